#include "folder_test.h"
#include "run_cli.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

using test::isComplaintAndUsage;
using test::isOneLine;
using test::runCli;
using Check = test::FolderTest;

TEST_F(Check, AnswersEachNumberOnALineInItsOrder) {
    struct Case {
        std::vector<std::string> numbers;
        int status;
        std::string out;
    };
    const Case cases[] = {
        {{"55650139"}, 0, "5565013-9: верен\n"},
        {{"5565 0139", "5565013-9", " 2389927-1 "},
         0,
         "5565013-9: верен\n5565013-9: верен\n2389927-1: верен\n"},
        {{"5565013", "000-0000"}, 0, "5565013 → 5565013-9\n0000000 → 0000000-0\n"},
        {{"60012937", "6001293-0"},
         1,
         "6001293-7: верен\n6001293-0: неверен, контрольная цифра должна быть 7"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"check"};
        args.insert(args.end(), c.numbers.begin(), c.numbers.end());
        const auto r = runCli(args);
        EXPECT_EQ(r.status, c.status) << c.numbers.front() << r.err;
        EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(Check, NamesTheNumbersAWrongOneWasLikelyMeantToBe) {
    // The swaps of neighbours come first, then the one-digit corrections from the check digit
    // on; every one has its check digit right and is a number the 2005 table knows.
    const auto r = runCli({"check", "6001293-0"});
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(isOneLine(r.out)) << r.out;
    const std::string head = "6001293-0: неверен, контрольная цифра должна быть 7; может быть, ";
    ASSERT_TRUE(r.out.starts_with(head)) << r.out;
    const std::string likely = r.out.substr(head.size(), r.out.size() - head.size() - 1);
    EXPECT_TRUE(likely.starts_with("6001239-0, 6001290-3, 6001293-7, 6001296-0")) << likely;
    std::vector<std::string> numbers;
    for (std::size_t start = 0; start <= likely.size();) {
        const std::size_t end = std::min(likely.find(", ", start), likely.size());
        numbers.push_back(likely.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_LE(numbers.size(), 10u);
    for (const std::string& number : numbers) {
        const auto checked = runCli({"check", number});
        EXPECT_EQ(checked.out, number + ": верен\n");
    }
    // 2942676-4 is right but a 29 number of no row: only what the table knows is offered.
    EXPECT_EQ(runCli({"check", "29426762"}).out,
              "2942676-2: неверен, контрольная цифра должна быть 4; может быть, 2142676-2\n");
}

TEST_F(Check, ReadsStandardInputOneNumberALine) {
    const std::string input = "\xEF\xBB\xBF"
                              "55650139\r\n\n  5934 973-8 \n4330206-0\n";
    test::writeFile(in("numbers.txt"), input);
    const auto r = runCli({"check", "-"}, in("numbers.txt"));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = test::linesOf(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "5565013-9: верен");
    EXPECT_EQ(lines[1], "5934973-8: верен");
    EXPECT_TRUE(lines[2].starts_with("4330206-0: неверен, контрольная цифра должна быть 6"));
}

TEST_F(Check, RefusesWhatIsNoNumberBeforeAnsweringAny) {
    struct Case {
        std::vector<std::string> args;
        std::string input;
        std::string complaint;
    };
    const Case cases[] = {
        {{"check", "55650139", "556501399"}, "", "not a 7- or 8-digit number: \"556501399\""},
        {{"check", "5565O139"}, "", "not a 7- or 8-digit number: \"5565O139\""},
        {{"check", "-5565013"}, "", "not a 7- or 8-digit number: \"-5565013\""},
        {{"check", "556501"}, "", "not a 7- or 8-digit number: \"556501\""},
        {{"check", "-"},
         "55650139\n5565013?\n",
         "not a 7- or 8-digit number on line 2 of standard input: \"5565013?\""},
    };
    for (const Case& c : cases) {
        std::string input = test::kNoInput;
        if (!c.input.empty()) {
            input = in("input.txt");
            test::writeFile(input, c.input);
        }
        const auto r = runCli(c.args, input);
        EXPECT_EQ(r.status, 2) << c.args.back();
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_EQ(r.err, "vagonum-cli: " + c.complaint + "\n");
    }
    EXPECT_TRUE(isComplaintAndUsage(runCli({"check"}).err,
                                    "check needs a NUMBER, or - for standard input"));
}

} // namespace
} // namespace vagonum
