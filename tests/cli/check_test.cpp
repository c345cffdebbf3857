#include "eight/check_digit.h"
#include "eight/decode.h"
#include "folder_test.h"
#include "run_cli.h"
#include "text/text.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vagonum {
namespace {

using test::isComplaintAndUsage;
using test::isOneLine;
using test::runCli;
using Check = test::FolderTest;

// The longest line of standard input that is read.
constexpr std::size_t kMaxInputLine = 65536;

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
        // Pasted with a no-break space, an en or em dash, a line break or CR; several parted by
        // commas, as an export list has them.
        {{"5565\u00A00139", "5565013\u20139", "5565013\u20149\n", "55650139\r"},
         0,
         "5565013-9: верен\n5565013-9: верен\n5565013-9: верен\n5565013-9: верен\n"},
        {{"55650139, 2389927-1; 5565 013-9"},
         0,
         "5565013-9: верен\n2389927-1: верен\n5565013-9: верен\n"},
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
    // The corrected check digit comes first, then the swaps of neighbours and the other one-digit
    // corrections from the seventh place back that the 2005 table knows; every one has its check
    // digit right.
    const auto r = runCli({"check", "6001293-0"});
    EXPECT_EQ(r.status, 1);
    ASSERT_TRUE(isOneLine(r.out)) << r.out;
    const std::string head = "6001293-0: неверен, контрольная цифра должна быть 7; может быть, ";
    ASSERT_TRUE(r.out.starts_with(head)) << r.out;
    const std::string likely = r.out.substr(head.size(), r.out.size() - head.size() - 1);
    EXPECT_TRUE(likely.starts_with("6001293-7, 6001239-0, 6001290-3, 6001296-0")) << likely;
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
    // 2942676-4 is a 29 number of no row, yet a wagon renumbered since may bear it; of the rest
    // only what the table knows is offered.
    EXPECT_EQ(runCli({"check", "29426762"}).out,
              "2942676-2: неверен, контрольная цифра должна быть 4; может быть, 2942676-4, "
              "2142676-2\n");
}

TEST_F(Check, ReadsStandardInputOneNumberALine) {
    // The literal is broken after the byte-order mark because a hexadecimal escape swallows the
    // hex digits that follow it: joined, \xBF and 55650139 would be one escape.
    const std::string input = "\xEF\xBB\xBF"
                              "55650139\r\n\n  5934 973-8 \n4330206-0\n";
    test::writeFile(in("numbers.txt"), input);
    const auto r = runCli({"check", "-"}, in("numbers.txt"));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::vector<std::string> lines = test::linesOf(r.out);
    // The input has four lines, one of them blank, and a blank line gets no answer. The test must
    // stop here on another count, as the lines are indexed below.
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
        // A dash stands only before the check digit, or after the third of seven digits.
        {{"check", "5-5-6-5-0-1-3-9"}, "", "not a 7- or 8-digit number: \"5-5-6-5-0-1-3-9\""},
        {{"check", "55650139-"}, "", "not a 7- or 8-digit number: \"55650139-\""},
        {{"check", "5565-0139"}, "", "not a 7- or 8-digit number: \"5565-0139\""},
        {{"check", "55650139, x"}, "", "not a 7- or 8-digit number: \"55650139, x\""},
        // An argument after standard input is made sure of before standard input is read.
        {{"check", "-", "5565O139"}, "55650139\n", "not a 7- or 8-digit number: \"5565O139\""},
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

// The answer for one number built from the core's rules one at a time, as the command answered
// before it read its numbers off their bytes.
std::string answerByTheRules(const std::u16string& number) {
    const auto setApart = [](std::u16string_view digits) {
        return toUtf8(digits.substr(0, 7)) + '-' + toUtf8(digits.substr(7));
    };
    if (number.size() == 7) {
        return toUtf8(number) + " → " + setApart(*eight::withCheckDigit(number)) + '\n';
    }
    if (eight::hasRightCheckDigit(number)) {
        return setApart(number) + ": верен\n";
    }
    std::string line = setApart(number) + ": неверен, контрольная цифра должна быть " +
                       std::to_string(*eight::checkDigit(number.substr(0, 7)));
    // An answer carries at most 10 suggestions. With none, the line ends after the right check
    // digit.
    const std::vector<std::u16string> likely = eight::likelyIntended(number, 10);
    for (std::size_t i = 0; i < likely.size(); ++i) {
        line += (i == 0 ? "; может быть, " : ", ") + setApart(likely[i]);
    }
    return line + '\n';
}

TEST_F(Check, ABigMixedInputIsAnsweredAsTheRulesAnswerEachNumber) {
    // Right and wrong numbers over the whole range, 7 digits among them, written in every way
    // the command takes: spaces and dashes inside, pasted no-break spaces and en dashes, two
    // numbers on a line, blanks around, CRLF, blank lines, and equal neighbours and 0 and 9 side
    // by side, which the swaps treat apart.
    std::string input = "\xEF\xBB\xBF";
    std::string expected;
    std::uint64_t state = 0x853C49E6748FEA9Bu;
    const auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state >> 33;
    };
    bool wrong = false;
    for (int i = 0; i < 30000; ++i) {
        std::u16string number(next() % 4 == 0 ? 7 : 8, u'0');
        for (char16_t& digit : number) {
            const std::uint64_t pick = next() % 16;
            digit = static_cast<char16_t>(u'0' + (pick < 10 ? pick : pick < 13 ? 0 : 9));
        }
        if (number.size() == 8 && next() % 2 == 0) {
            number = *eight::withCheckDigit(number.substr(0, 7));
        }
        wrong = wrong || (number.size() == 8 && !eight::hasRightCheckDigit(number));
        std::string written = toUtf8(number);
        const bool eightDigits = number.size() == 8;
        switch (next() % 8) {
        case 0:
            written.insert(4, 1, ' ');
            break;
        case 1:
            written.insert(eightDigits ? 7 : 3, 1, '-');
            break;
        case 6:
            // Pasted: a no-break space between the groups, an en dash before the check digit.
            written.insert(eightDigits ? 7 : 4, eightDigits ? "\xE2\x80\x93" : "\xC2\xA0");
            break;
        case 7:
            // Two numbers on a line, as a list has them.
            written += ", " + toUtf8(*eight::withCheckDigit(u"5565013"));
            expected += answerByTheRules(number);
            number = u"55650139";
            break;
        case 2:
            written = " \t" + written + "\t ";
            break;
        case 3:
            written += "\r";
            break;
        case 4:
            input += "\n  \n";
            break;
        default:
            break;
        }
        input += written + "\n";
        expected += answerByTheRules(number);
    }
    test::writeFile(in("numbers.txt"), input);
    const auto r = runCli({"check", "-"}, in("numbers.txt"));
    EXPECT_EQ(r.status, wrong ? 1 : 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected); // the texts are too long to print

    // Arguments and standard input answered in the order given.
    const auto mixed = runCli({"check", "5565013", "-", "29426762"}, in("numbers.txt"));
    EXPECT_EQ(mixed.out, answerByTheRules(u"5565013") + expected + answerByTheRules(u"29426762"));
}

TEST_F(Check, StandardInputIsAnsweredUpToALineItCannotTake) {
    // More answers than are written at once come before the line: they are all written, and
    // nothing after it.
    std::string many;
    std::string answered = "5565013-9: верен\n";
    for (int i = 0; i < 50000; ++i) {
        many += i % 2 == 0 ? "29426762\n" : "5565013-9\n";
        answered += i % 2 == 0 ? "2942676-2: неверен, контрольная цифра должна быть 4; может "
                                 "быть, 2942676-4, 2142676-2\n"
                               : "5565013-9: верен\n";
    }
    const std::string padded = std::string(kMaxInputLine - 8, ' ') + "55650139";
    struct Case {
        std::string name;
        std::string input;
        std::string out; // after the answer of the first argument
        std::string complaint;
    };
    const Case cases[] = {
        {"a line that is no number far on", many + "5565013\n55650139 x\n55650139\n",
         answered + "5565013 → 5565013-9\n",
         "not a 7- or 8-digit number on line 50002 of standard input: \"55650139 x\""},
        {"a line that is no number at once", "5565013?\n55650139\n", "5565013-9: верен\n",
         "not a 7- or 8-digit number on line 1 of standard input: \"5565013?\""},
        {"a line too long to be held",
         "5565013\n" + std::string(kMaxInputLine + 1, '5') + "\n55650139\n",
         "5565013-9: верен\n5565013 → 5565013-9\n",
         "line 2 of standard input is too long: more than 65536 bytes"},
        {"a last line too long, without a line break", "\n\n" + std::string(3 * kMaxInputLine, ' '),
         "5565013-9: верен\n", "line 3 of standard input is too long: more than 65536 bytes"},
        {"a line as long as a line may be", "5565013\n" + padded + "\n" + padded,
         "5565013-9: верен\n5565013 → 5565013-9\n5565013-9: верен\n5565013-9: верен\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(in("numbers.txt"), c.input);
        const auto r = runCli({"check", "55650139", "-", "5565013"}, in("numbers.txt"));
        if (c.complaint.empty()) {
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, c.out + "5565013 → 5565013-9\n");
            EXPECT_EQ(r.err, "");
            continue;
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out.size(), c.out.size());
        EXPECT_TRUE(r.out == c.out); // the texts are too long to print
        EXPECT_EQ(r.err, "vagonum-cli: " + c.complaint + "\n");
    }
}

#ifndef _WIN32
// Reads from `fd` until a line break has come, or `seconds` have passed without one.
std::string readLineWithin(int fd, int seconds) {
    std::string text;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!text.ends_with('\n')) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd wait{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&wait, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char c = 0;
        if (read(fd, &c, 1) != 1) {
            break;
        }
        text += c;
    }
    return text;
}

TEST_F(Check, StandardInputIsAnsweredAsEachLineComes) {
    // A number typed, or written into a pipe by a program that waits for its answer, is answered
    // before the next one comes.
    int input[2];
    int output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    for (const int fd : {input[0], input[1], output[0], output[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    std::string program = VAGONUM_CLI;
    std::string command = "check";
    std::string dash = "-";
    char* argv[] = {program.data(), command.data(), dash.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    const std::pair<std::string, std::string> exchanges[] = {
        {"55650139\n", "5565013-9: верен\n"},
        {"\n5565013\n", "5565013 → 5565013-9\n"},
        {"5565 01", ""}, // half a line has no answer yet
        {"39\r\n", "5565013-9: верен\n"},
    };
    for (const auto& [line, answer] : exchanges) {
        SCOPED_TRACE(line);
        ASSERT_EQ(write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        if (!answer.empty()) {
            EXPECT_EQ(readLineWithin(output[0], 10), answer);
        }
    }
    // At the end of the input it ends, with nothing more to say.
    close(input[1]);
    EXPECT_EQ(readLineWithin(output[0], 10), "");
    close(output[0]);
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
        ADD_FAILURE() << "check - did not end at the end of its input";
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(Check, StandardInputThatCannotBeReadIsNamedWithTheReason) {
    // A folder opens as a file but cannot be read as one.
    std::filesystem::create_directory(in("folder"));
    const auto r = runCli({"check", "55650139", "-"}, in("folder"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "5565013-9: верен\n");
    EXPECT_EQ(r.err, "vagonum-cli: cannot read standard input: Is a directory\n");
}
#endif

} // namespace
} // namespace vagonum
