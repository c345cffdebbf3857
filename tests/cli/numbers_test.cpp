/*
 * Runs the built command-line program with its numbers command and checks exit status, standard
 * output and standard error. Expected output comes from two sources: the core library, asked the
 * same question directly, and literal counts and numbers written into the tests. The literals
 * matter because a change in the core would move both sides of a core comparison together.
 * Patterns of seven places are checked against the seven-digit catalogue, patterns of eight
 * against the 2005 table or, with --any, against every number with a right check digit. Refused
 * requests are split in two groups: a bad value gets a single line, misuse of the arguments also
 * gets the usage line. The tests share no state, so they can run in any order.
 */
#include "catalogue/number_list.h"
#include "eight/numbers.h"
#include "run_cli.h"
#include "text/text.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace vagonum {
namespace {

using test::isComplaintAndUsage;
using test::isOneLine;
using test::linesOf;
using test::runCli;

// What the command should print for these numbers.
std::string lines(const std::vector<std::uint32_t>& numbers) {
    // Every number ends in a newline, the last one too, and an empty list gives an empty string.
    // Comparing this with the whole output therefore also catches a missing final newline or a
    // stray extra line.
    std::string text;
    for (const std::uint32_t number : numbers) {
        text += toUtf8(formatNumber(number)) + "\n";
    }
    return text;
}

// The parse result is dereferenced unchecked, so the pattern must be one the core parser accepts.
// Callers pass it without a dash or blank and with the brake letter in upper case.
std::string listed(std::u16string_view pattern) {
    return lines(builtInValidNumbers().list(*parseNumberPattern(pattern)));
}

TEST(Numbers, ListsEveryValidNumberThatFitsInIncreasingOrder) {
    struct Case {
        std::string pattern;
        std::u16string_view same; // the pattern as the core reads it
        std::size_t lines;
    };
    // The counts can be worked out by hand. 220***Т leaves four places open, and the brake digit
    // may be 0 to 8, so 10 × 10 × 10 × 9 = 9000. 99WW**T has one more open place, hence 90,000.
    // 220?4?1 fixes the last digit, which leaves 10 × 10 = 100. The brake letter may be typed in
    // Latin or Cyrillic, so rows that look alike can differ in bytes; keep both kinds when
    // editing.
    const Case cases[] = {
        {"220***Т", u"220***Т", 9000},
        {"220***T", u"220***Т", 9000},
        {"220-?4?1", u"220?4?1", 100},
        {"99WW**T", u"99WW**T", 90'000},
        {"2??????", u"2??????", 720'000},
        {"2201234", u"2201234", 1},
        // The brake place in lower case, a blank or a pasted dash after the third place.
        {"220-***т", u"220***Т", 9000},
        {"220***t", u"220***Т", 9000},
        {"99WW**t", u"99WW**T", 90'000},
        {"220 ?4?1", u"220?4?1", 100},
        {"220–?4?1", u"220?4?1", 100},
    };
    for (const Case& c : cases) {
        const auto r = runCli({"numbers", c.pattern});
        EXPECT_EQ(r.status, 0) << c.pattern << r.err;
        EXPECT_EQ(r.err, "");
        // The count is a literal because the comparison after it takes its expected text from the
        // core: a catalogue that lost numbers could still agree with itself there.
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), c.lines) << c.pattern;
        EXPECT_EQ(r.out, listed(c.same)) << c.pattern;
    }
    // From here to the end of the test this variable hides the helper function lines(), so the
    // helper cannot be called below.
    const std::vector<std::string> lines = linesOf(runCli({"numbers", "220***Т"}).out);
    ASSERT_EQ(lines.size(), 9000u);
    EXPECT_EQ(lines.front(), "2200000");
    // Indexes 0 to 8 hold 2200000 to 2200008. 2200009 is left out because 9 is no brake digit, so
    // index 9 is already 2200010.
    EXPECT_EQ(lines[9], "2200010");
    EXPECT_EQ(lines.back(), "2209998");
}

// The eight-digit counterpart of lines(), with the same newline after every number. The two
// numberings have separate formatters, so a list must go to the helper of its own kind.
std::string eightLines(const std::vector<std::uint32_t>& numbers) {
    std::string text;
    for (const std::uint32_t number : numbers) {
        text += toUtf8(eight::formatEightDigit(number)) + "\n";
    }
    return text;
}

// Takes the pattern as the user typed it, with stars or the dash before the check place, and
// leaves the reading to the core parser. The pattern must parse, since the result is dereferenced
// unchecked.
std::string eightListed(std::u16string_view pattern) {
    return eightLines(eight::eightNumbers().list(*eight::parseEightPattern(pattern)));
}

TEST(Numbers, ListsTheValidEightDigitNumbersOfAnEightCharacterPattern) {
    struct Case {
        std::string pattern;
        std::size_t lines;
        std::string first; // the first line, when there is one
    };
    const Case cases[] = {
        {"5565013?", 1, "55650139"},       {"5565?139", 1, "55650139"},
        {"55650139", 1, "55650139"},       {"6001??3?", 100, "60010030"},
        {"6001??3-?", 100, "60010030"},    {"6001**3*", 100, "60010030"},
        {"6???????", 909'000, "60000007"},
    };
    for (const Case& c : cases) {
        const auto r = runCli({"numbers", c.pattern});
        EXPECT_EQ(r.status, 0) << c.pattern << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::string> lines = linesOf(r.out);
        EXPECT_EQ(lines.size(), c.lines) << c.pattern;
        if (!c.first.empty()) {
            // An assertion, not an expectation, because front() on an empty vector is undefined. A
            // failure here ends the whole test, so the remaining cases are not run.
            ASSERT_FALSE(lines.empty()) << c.pattern;
            EXPECT_EQ(lines.front(), c.first) << c.pattern;
        }
        EXPECT_EQ(r.out, eightListed(*fromUtf8(c.pattern))) << c.pattern;
    }
}

TEST(Numbers, CountSeedAndFromTakeEightDigitPatternsToo) {
    const eight::EightPattern gondolas = *eight::parseEightPattern(u"6001??3?");
    const eight::EightPattern wide = *eight::parseEightPattern(u"6???????");
    const std::vector<std::uint32_t> hundred = eight::eightNumbers().list(gondolas);
    // The cases below index the first three elements, so the test has to stop here if the list is
    // shorter.
    ASSERT_EQ(hundred.size(), 100u);
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // The first row pins the choice for seed 0 with literal numbers; the row with seed 7 on the
    // wide pattern only demands agreement with the core. Asking for 100 out of 100 must return the
    // full list in order, whatever the seed. 60010031 lies just past hundred[0], which is
    // 60010030, so that list starts at hundred[1]. Eight zeros are accepted as a starting point,
    // although they lie below every number that fits.
    const Case cases[] = {
        {{"numbers", "6001??3?", "--count", "5", "--seed", "0"},
         "60011830\n60012531\n60013737\n60014735\n60017936\n"},
        {{"numbers", "6???????", "--count", "100", "--seed", "7"},
         eightLines(*eight::eightNumbers().choose(wide, 100, 7).numbers)},
        {{"numbers", "6001??3?", "--count", "100", "--seed", "7"}, eightLines(hundred)},
        {{"numbers", "6001??3?", "--count", "2", "--from", "60010030"},
         eightLines({hundred[0], hundred[1]})},
        {{"numbers", "6001??3?", "--count", "2", "--from", "6001003-1"},
         eightLines({hundred[1], hundred[2]})},
        {{"numbers", "6???????", "--count", "3", "--from", "00000000"},
         eightLines(*eight::eightNumbers().from(wide, 3, 0).numbers)},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        // The failure text reads args[5], the value of the last option, so each row needs at least
        // six arguments.
        EXPECT_EQ(r.status, 0) << c.args[1] << " " << c.args[5] << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1] << " " << c.args[5];
    }
    // Without a seed: distinct numbers of the pattern, in increasing order.
    const auto r = runCli({"numbers", "6001??3?", "--count", "30"});
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 30u);
    // is_sorted lets equal neighbours pass, so the adjacent_find check is needed as well; together
    // they prove a strictly increasing list. Comparing text gives the numeric order because all
    // the numbers have the same length.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_TRUE(std::adjacent_find(lines.begin(), lines.end()) == lines.end());
    const std::string all = eightLines(hundred);
    for (const std::string& line : lines) {
        EXPECT_NE(all.find(line + "\n"), std::string::npos) << line;
    }
}

// A wagon renumbered since 2005 bears a right number the table does not know.
TEST(Numbers, AnyListsEveryEightDigitNumberWithARightCheckDigit) {
    // CheckedNumbers holds its pattern, so list() and choose() are called without one, unlike the
    // calls on eightNumbers(). One open place besides the check digit gives the ten numbers
    // asserted next, and the cases below rely on that size when they use ten[8] and ten[9].
    const eight::CheckedNumbers open(*eight::parseEightPattern(u"2?42676?"));
    const std::vector<std::uint32_t> ten = open.list();
    ASSERT_EQ(ten.size(), 10u);
    EXPECT_EQ(ten.back(), 29426764u);
    const eight::CheckedNumbers wide(*eight::parseEightPattern(u"11??????"));
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // --any may stand before or after the pattern. Choosing 10 out of 10 must return the full list
    // for any seed. 28426765 is ten[8] and is itself listed when given to --from; 28426766, typed
    // with a dash, is one past it and has a wrong check digit, so only ten[9] follows.
    const Case cases[] = {
        {{"numbers", "--any", "2942676?"}, "29426764\n"},
        {{"numbers", "2942676-?", "--any"}, "29426764\n"},
        {{"numbers", "2?42676?", "--any"}, eightLines(ten)},
        {{"numbers", "11??????", "--any"}, eightLines(wide.list())},
        {{"numbers", "2?42676?", "--any", "--count", "10", "--seed", "3"}, eightLines(ten)},
        {{"numbers", "11??????", "--any", "--count", "4", "--seed", "3"},
         eightLines(*wide.choose(4, 3).numbers)},
        {{"numbers", "2?42676?", "--any", "--count", "2", "--from", "28426765"},
         eightLines({ten[8], ten[9]})},
        {{"numbers", "2?42676?", "--any", "--count", "1", "--from", "2842676-6"},
         eightLines({ten[9]})},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << c.args[1] << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
    // Five free places and a derived check digit give 10 to the fifth power, 100,000. The literal
    // backs up the row above, whose expected text comes from the core.
    EXPECT_EQ(linesOf(runCli({"numbers", "11??????", "--any"}).out).size(), 100'000u);
}

TEST(Numbers, ListsTheWholeCatalogue) {
    // Seven open places select the seven-digit catalogue. At seven digits and a newline per number
    // the output is about 27 MB, far more than a pipe holds, so this also exercises the runner
    // with a large output.
    const auto r = runCli({"numbers", "???????"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3'402'000);
    EXPECT_EQ(r.out, listed(u"???????"));
}

TEST(Numbers, SeedGivesTheSameChoiceEveryTime) {
    const auto a = runCli({"numbers", "2??????", "--count", "100", "--seed", "7"});
    // The same request with its arguments in another order, which must not affect the choice.
    const auto b = runCli({"numbers", "--seed", "7", "--count", "100", "2??????"});
    const auto other = runCli({"numbers", "2??????", "--count", "100", "--seed", "8"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    // Without this check, a program that ignored the seed and used a fixed one would pass the
    // comparison of a and b.
    EXPECT_NE(a.out, other.out);
    EXPECT_EQ(
        a.out,
        lines(*builtInValidNumbers().choose(*parseNumberPattern(u"2??????"), 100, 7).numbers));
    // The example of the help text, fixed for good.
    const auto example = runCli({"numbers", "220***Т", "--count", "5", "--seed", "1"});
    // These literals fix the selection method itself. A change to the generator, or to which
    // numbers fit the pattern, can break them even while the program and the core still agree.
    EXPECT_EQ(example.out, "2202493\n2203795\n2205617\n2206925\n2208623\n");
    // 2^64 - 1, the largest seed that is accepted; one more is refused in
    // BadValuesAreNamedOnOneLine.
    const auto largest =
        runCli({"numbers", "220***Т", "--count", "2", "--seed", "18446744073709551615"});
    EXPECT_EQ(largest.status, 0) << largest.err;
    EXPECT_EQ(linesOf(largest.out).size(), 2u);
    EXPECT_TRUE(largest.out.ends_with('\n')) << largest.out;
}

// Every bit of the seed counts: a seed cut to 32 bits would give 2^32 the choice of 0, and 2^63
// that of 0 as well.
TEST(Numbers, SeedIsTakenWithAllItsSixtyFourBits) {
    struct Case {
        std::string seed;
        std::string out;
    };
    // 4294967297 is 2^32 + 1 and would give the choice of seed 1 if cut to 32 bits; the last seed
    // has all 64 bits set. All six results differ, which is what proves the point. Seed 1 shares
    // no number here with the help text example, which asks for five: the count takes part in the
    // choice, so a smaller request is not the start of a larger one.
    const Case cases[] = {
        {"0", "2202711\n2207421\n2209216\n"},
        {"1", "2201183\n2207867\n2208433\n"},
        {"4294967296", "2200284\n2204521\n2207404\n"},
        {"4294967297", "2200728\n2201241\n2207357\n"},
        {"9223372036854775808", "2201137\n2202256\n2206918\n"},
        {"18446744073709551615", "2203334\n2203560\n2206588\n"},
    };
    for (const Case& c : cases) {
        const auto r = runCli({"numbers", "220***Т", "--count", "3", "--seed", c.seed});
        EXPECT_EQ(r.status, 0) << c.seed << ": " << r.err;
        EXPECT_EQ(r.out, c.out) << c.seed;
    }
}

TEST(Numbers, WithoutASeedChoosesDistinctFittingNumbers) {
    const auto r = runCli({"numbers", "220***Т", "--count", "50"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    // The choice differs from run to run, so the test can only check properties: the size, the
    // strict order, and that each number is valid and fits the pattern.
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_TRUE(r.out.ends_with('\n')) << r.out;
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_TRUE(std::adjacent_find(lines.begin(), lines.end()) == lines.end());
    for (const std::string& line : lines) {
        EXPECT_TRUE(line.starts_with("220") && isValidNumber(*fromUtf8(line))) << line;
    }
    // The whole set, when that many are asked for.
    EXPECT_EQ(runCli({"numbers", "220***Т", "--count", "9000"}).out, listed(u"220***Т"));
}

TEST(Numbers, FromListsOnFromTheNumber) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // 220-9995 leaves exactly four numbers up to 2209998, so a count of 4 just succeeds; a count
    // of 5 from there is refused in the next test. Starting at 2799999 jumps the gap to 4000000,
    // and starting at zero reaches the first number of the catalogue.
    const Case cases[] = {
        {{"numbers", "220***Т", "--count", "3", "--from", "2200000"},
         "2200000\n2200001\n2200002\n"},
        {{"numbers", "220***Т", "--from", "220-9995", "--count", "4"},
         "2209995\n2209996\n2209997\n2209998\n"},
        // Not valid itself (brake digit 9): the next one.
        {{"numbers", "220***Т", "--count", "2", "--from", "2200009"}, "2200010\n2200011\n"},
        {{"numbers", "???????", "--count", "2", "--from", "2799999"}, "4000000\n4000001\n"},
        {{"numbers", "???????", "--count", "1", "--from", "0000000"}, "2000000\n"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        // args[5] is the last argument of each row: the starting number, or the count where --from
        // comes first. A row with fewer than six arguments would read past the end.
        EXPECT_EQ(r.status, 0) << c.args[5] << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[5];
    }
}

TEST(Numbers, BadValuesAreNamedOnOneLine) {
    struct Case {
        // These requests are well formed as far as options go; it is a value that cannot be used,
        // so the answer is one line without the usage text.
        std::vector<std::string> args;
        std::string message; // the line without "vagonum-cli: " and its end
    };
    // Quoted values are made printable: a newline appears as \x0a, which keeps the message on one
    // line, and a stray byte as \xff. The \xff literal is split from 220 because a hex escape
    // would swallow the digits after it. A value of 100 characters is cut to 80, with the ellipsis
    // outside the quotes. Patterns are repeated as typed, but starting numbers lose their dash:
    // 220-9998 is reported as 2209998. The wording follows the count, as in "1 valid number fits"
    // against "4 valid numbers fit".
    const Case cases[] = {
        {{"numbers", "22"}, "\"22\""},
        {{"numbers", "220?4?"}, "\"220?4?\""},
        {{"numbers", "22****Ж"}, "\"22****Ж\""},
        {{"numbers", "220-***ж"}, "\"220-***ж\""},
        {{"numbers", "220\n????"}, "\"220\\x0a????\""},
#ifndef _WIN32
        // A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8.
        {{"numbers", "\xff"
                     "220????"},
         "\"\\xff220????\""},
#endif
        {{"numbers", "220????", "--count", "0"},
         "--count needs a positive whole number, not \"0\""},
        {{"numbers", "220????", "--count", "-1"},
         "--count needs a positive whole number, not \"-1\""},
        {{"numbers", "220????", "--count", "+5"},
         "--count needs a positive whole number, not \"+5\""},
        {{"numbers", "220????", "--count", "2.5"},
         "--count needs a positive whole number, not \"2.5\""},
        {{"numbers", "220????", "--count", ""}, "--count needs a positive whole number, not \"\""},
        // A count beyond 64 bits is a count too large, not a bad one.
        {{"numbers", "220????", "--count", "18446744073709551616"},
         "--count 18446744073709551616 is too large: only 9000 valid numbers fit \"220????\""},
        {{"numbers", "220***Т", "--count", std::string(100, '9')},
         "--count \"" + std::string(80, '9') +
             "\"… is too large: only 9000 valid numbers fit "
             "\"220***Т\""},
        {{"numbers", "220????", "--count", "1", "--seed", "18446744073709551616"},
         "--seed needs a whole number from 0 to 18446744073709551615, not "
         "\"18446744073709551616\""},
        {{"numbers", "220????", "--count", "1", "--seed", "x1"},
         "--seed needs a whole number from 0 to 18446744073709551615, not \"x1\""},
        {{"numbers", "220????", "--count", "1", "--from", "220123"},
         "--from needs a 7-digit number, not \"220123\""},
        {{"numbers", "220????", "--count", "1", "--from", "220***Т"},
         "--from needs a 7-digit number, not \"220***Т\""},
        // Too many asked for.
        {{"numbers", "220***Т", "--count", "9001"},
         "--count 9001 is too large: only 9000 valid numbers fit \"220***Т\""},
        {{"numbers", "220***Т", "--count", "18446744073709551615", "--seed", "3"},
         "--count 18446744073709551615 is too large: only 9000 valid numbers fit \"220***Т\""},
        // A pattern that no valid number fits, of either numbering, is said to be one.
        {{"numbers", "220???9", "--count", "1"}, "no valid number fits \"220???9\""},
        {{"numbers", "220???9"}, "no valid number fits \"220???9\""}, // no brake digit 9
        {{"numbers", "55650138"}, "no number of the 2005 table fits \"55650138\""}, // wrong check
        {{"numbers", "55650138", "--any"}, "no number with a right check digit fits \"55650138\""},
        {{"numbers", "000????"}, "no valid number fits \"000????\""},
        // Numbers the table does not know, whose check digit is right, are pointed to.
        {{"numbers", "11??????"},
         "no number of the 2005 table fits \"11??????\"; 100000 numbers with a right check digit "
         "do (--any lists them)"},
        {{"numbers", "2942676?"},
         "no number of the 2005 table fits \"2942676?\"; 1 number with a right check digit does "
         "(--any lists it)"},
        {{"numbers", "11??????", "--count", "1", "--seed", "1"},
         "no number of the 2005 table fits \"11??????\"; 100000 numbers with a right check digit "
         "do (--any lists them)"},
        {{"numbers", "5565013-?", "--count", "1", "--from", "55650140"},
         "no number of the 2005 table fits \"5565013-?\" from 55650140 on"},
        {{"numbers", "2?42676?", "--count", "10"},
         "--count 10 is too large: only 9 numbers of the 2005 table fit \"2?42676?\"; 10 numbers "
         "with a right check digit do (--any lists them)"},
        {{"numbers", "2?42676?", "--count", "11", "--any", "--seed", "1"},
         "--count 11 is too large: only 10 numbers with a right check digit fit \"2?42676?\""},
        {{"numbers", "2?42676?", "--any", "--count", "2", "--from", "29426764"},
         "--count 2 is too large: only 1 number with a right check digit fits \"2?42676?\" from "
         "29426764 on"},
        {{"numbers", "220????", "--any"},
         "--any is for a pattern of eight digits, not \"220????\""},
        {{"numbers", "220***Т", "--count", "5", "--from", "2209995"},
         "--count 5 is too large: only 4 valid numbers fit \"220***Т\" from 2209995 on"},
        {{"numbers", "220***Т", "--count", "2", "--from", "220-9998"},
         "--count 2 is too large: only 1 valid number fits \"220***Т\" from 2209998 on"},
        {{"numbers", "220***Т", "--count", "1", "--from", "9000000"},
         "no valid number fits \"220***Т\" from 9000000 on"},
        // Eight characters, or nine with the dash before the check place, and no other.
        {{"numbers", "556501390"}, "\"556501390\""},
        {{"numbers", "5565013A"}, "\"5565013A\""},
        {{"numbers", "5565013Т"}, "\"5565013Т\""},
        {{"numbers", "556-5013?"}, "\"556-5013?\""},
        {{"numbers", "6001??3-"}, "\"6001??3-\""},
        {{"numbers", "5565-?3"}, "\"5565-?3\""},
        {{"numbers", "6001??3?", "--count", "1", "--from", "6001003"},
         "--from needs an 8-digit number, not \"6001003\""},
        {{"numbers", "6001??3?", "--count", "1", "--from", "600100300"},
         "--from needs an 8-digit number, not \"600100300\""},
        {{"numbers", "220????", "--count", "1", "--from", "60010030"},
         "--from needs a 7-digit number, not \"60010030\""},
        {{"numbers", "5565013?", "--count", "2"},
         "--count 2 is too large: only 1 number of the 2005 table fits \"5565013?\""},
        {{"numbers", "6001??3?", "--count", "101", "--seed", "1"},
         "--count 101 is too large: only 100 numbers of the 2005 table fit \"6001??3?\""},
        {{"numbers", "6001??3?", "--count", "2", "--from", "6001993-0"},
         "--count 2 is too large: only 1 number of the 2005 table fits \"6001??3?\" from 60019930 "
         "on"},
        {{"numbers", "6001??3?", "--count", "1", "--from", "99999999"},
         "no number of the 2005 table fits \"6001??3?\" from 99999999 on"},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_TRUE(r.err.starts_with("vagonum-cli: ")) << r.err;
        // Only the end of the line is compared. Where a row gives just the quoted pattern, the
        // words before it are left open and may change without breaking the test.
        EXPECT_TRUE(r.err.ends_with(c.message + "\n")) << r.err;
        // A refused request must print nothing to standard output, so the checks have to come
        // before the first number is written.
        EXPECT_EQ(r.out, "") << c.message;
    }
}

TEST(Numbers, MisusedArgumentsSayWhatIsWrongAndGiveTheUsageLine) {
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // A repeated option is refused even when both values are the same, and a flag without a value
    // such as --any is treated alike. An option at the very end lacks its value, which is misuse;
    // an empty string given as the value is a bad value and belongs to the test above.
    const Case cases[] = {
        {{"numbers"}, "numbers needs a PATTERN"},
        {{"numbers", "--count", "3"}, "numbers needs a PATTERN"},
        {{"numbers", "220????", "--seed", "1"}, "--seed needs --count"},
        {{"numbers", "220????", "--from", "2200000"}, "--from needs --count"},
        {{"numbers", "220????", "--count", "1", "--seed", "1", "--from", "2200000"},
         "--seed and --from cannot be given together"},
        {{"numbers", "220????", "--count", "1", "--count", "2"}, "option --count given twice"},
        {{"numbers", "220????", "--count", "1", "--seed", "1", "--seed", "1"},
         "option --seed given twice"},
        {{"numbers", "220????", "--count"}, "option --count needs a value"},
        {{"numbers", "220????", "--count", "1", "--from"}, "option --from needs a value"},
        {{"numbers", "220????", "--bogus"}, "unknown option: \"--bogus\""},
        {{"numbers", "2942676?", "--any", "--any"}, "option --any given twice"},
        {{"numbers", "220????", "2201234"}, "numbers takes one PATTERN, not also \"2201234\""},
    };
    for (const Case& c : cases) {
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 2) << c.complaint;
        EXPECT_TRUE(isComplaintAndUsage(r.err, c.complaint)) << r.err;
        EXPECT_EQ(r.out, "") << c.complaint;
    }
}

// The runner gives the program a pipe; a full device needs the shell's redirection.
#ifndef _WIN32

TEST(Numbers, FailedWriteIsReportedWithStatusOne) {
    // Every command that writes standard output says so in the same words.
    const char* const commands[] = {
        "numbers '99WW**T'",
        "check 55650139",
        "draw 2201234 -o -",
        "export 2201234 --height 5 --format svg -o -",
    };
    // These strings go through the shell, so the single quotes around 99WW**T keep its stars from
    // being expanded as file names. That command writes 90,000 lines, while a short output may
    // stay in a buffer until the final flush, where a failure must be noticed too.
    for (const char* const arguments : commands) {
        SCOPED_TRACE(arguments);
        // Made anew for each command, so an error file left by one command cannot be read as the
        // result of the next.
        const test::TempFolder folder;
        const std::string errors = folder.in("errors");
        // Writes to /dev/full fail as on a full disk. Both paths stand in single quotes so that
        // blanks in them do no harm; a path with a single quote in it would end the quoting early.
        const std::string command =
            std::string("'") + VAGONUM_CLI + "' " + arguments + " >/dev/full 2>'" + errors + "'";
        const int status = std::system(command.c_str());
        const std::string err = test::readFile(errors);
        // system() returns a wait status, not the exit code. WEXITSTATUS means something only if
        // the process ended by itself, so this has to be asserted first.
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
        // Comparing the whole text also proves that the failure is reported once, not once for
        // every write that fails.
        EXPECT_EQ(err, "vagonum-cli: cannot write standard output: No space left on device\n");
    }
}

#endif

} // namespace
} // namespace vagonum
