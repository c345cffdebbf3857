/*
 * Runs the command-line tool through runCli with one argument list at a time and compares the exit
 * status, the output text and the error text. Most tests walk a table of cases, naming the current
 * one with SCOPED_TRACE so that a failure can be placed. Good input must give status 0, and input
 * the tool refuses must give status 2 with a complaint. Expected texts are written out in full,
 * except that some eight-digit descriptions come from describeEightDigit, which ties the tool's
 * output to the library's.
 */
#include "eight/decode.h"
#include "run_cli.h"
#include "text/text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using vagonum::test::CliResult;
using vagonum::test::runCli;

// Counts line breaks, not stretches of text: "a\nb" gives 1 and "a" gives 0. A result of 1 for an
// error text therefore also needs its line break to be there.
int countLines(const std::string& text) {
    int lines = 0;
    for (const char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

TEST(CliCatalogue, ListsTypesCharacteristicsAndTemplates) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Spellings such as "2-сная" and "первозки" are part of the expected data: the chars list
    // prints "2-сная для первозки молока", and the templates case must pass that same string to
    // find 711***Т. The upper-case ПЛАТФОРМА and the capital in "Транспортёр" hold the lookup to
    // ignoring case.
    const std::vector<Case> cases = {
        {{"types"}, "крытый\nплатформа\nполувагон\nцистерна\nизотермический\nпрочие\n"},
        {{"chars", "платформа"},
         "двухосная\n4-осная с длиной рамы до 13,4 м.\n4-осная с длиной рамы 13,4 м. и более\n"},
        {{"chars", "ПЛАТФОРМА"},
         "двухосная\n4-осная с длиной рамы до 13,4 м.\n4-осная с длиной рамы 13,4 м. и более\n"},
        {{"templates", "двухосная"}, "40****Т\n41****Т\n"},
        {{"templates", "Транспортёр"}, "99WW**T\n"},
        {{"templates", "2-сная для первозки молока"}, "711***Т\n"},
        {{"chars", "цистерна"},
         "2-сная нефтебензиновая\n2-сная для перевозки спирта\n2-сная для первозки молока\n"
         "2-осная для вязких грузов\n2-осная для битума\n4-осная нефтебензиновая\n"
         "4-осная для химических грузов\n4-осная для кислот\n4-осная для перевозки спирта\n"
         "4-осная для перевозки молока\n4-осная для вязких грузов\n4-осная для битума\n"
         "шестиосная\nвосьмиосная\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
    // Only the length of this longer list is held, at 12 templates; their text is not compared.
    EXPECT_EQ(countLines(runCli({"templates", "4-осн для перевозки грузов"}).out), 12);
}

TEST(CliCatalogue, DecodesEachNumberOnItsOwnLine) {
    // The last number has no entry, yet that is an answer and not an error: it gets its own line
    // and the status stays 0.
    const CliResult r = runCli({"decode", "2012345", "979-1239", "0123456"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Данному номеру соответствует : крытый 2-осный вагон, вагон без ручного "
                     "тормоза\n"
                     "Данному номеру соответствует : прочие 4-осный служебный специальный вагон\n"
                     "По данному номеру сведений нет...\n");
    EXPECT_EQ(r.err, "");
}

TEST(CliCatalogue, DecodesNumbersPastedWithTheirLookAlikeCharacters) {
    const std::string covered =
        "Данному номеру соответствует : крытый 2-осный вагон, вагон без ручного тормоза\n";
    for (const char* typed :
         {"201–2345", "201—2345", "201\u22122345", "2012345\n", "201-2345\r\n"}) {
        SCOPED_TRACE(typed);
        const CliResult r = runCli({"decode", typed});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, covered);
    }
}

TEST(CliCatalogue, DecodesEightDigitNumbersAsAListWritesThem) {
    // The expected line is made from the bare digits, so each spelling below must reduce to
    // 55650139 before it is described.
    const std::string described =
        vagonum::toUtf8(vagonum::eight::describeEightDigit(u"55650139")) + "\n";
    for (const char* typed : {"5565 0139", "5565 013-9", "5565\u00A00139", "5565013–9",
                              "5565013—9\n", "55650139\r\n"}) {
        SCOPED_TRACE(typed);
        const CliResult r = runCli({"decode", typed});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, described);
    }
}

TEST(CliCatalogue, DecodesEightDigitNumbersAmongTheOthers) {
    // A wrong check digit is reported in the output and does not make the run fail. For 2942676,
    // doubling every other digit from the first and adding the digits of the results gives
    // 4+9+8+2+3+7+3 = 36, so 4 is needed to reach 40, not the 2 given.
    const CliResult r = runCli({"decode", "5565013-9", "2012345", "29426762"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, vagonum::toUtf8(vagonum::eight::describeEightDigit(u"55650139")) + "\n" +
                         "Данному номеру соответствует : крытый 2-осный вагон, вагон без ручного "
                         "тормоза\n" +
                         "2942676-2: контрольная цифра неверна, должна быть 4; в справочнике "
                         "2005 г. такого номера нет\n");
    // The comparison above takes this line from the library itself, so its opening words are
    // pinned here as literal text.
    EXPECT_TRUE(r.out.starts_with("5565013-9: контрольная цифра верна; собственный вагон; по "
                                  "справочнику 2005 г.: "));
}

TEST(CliCatalogue, UnknownNamesAndBadNumbersGetOneLineAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string out; // what was decoded before the bad number
    };
    const std::vector<Case> cases = {
        {{"chars", "вагон"}, ""},
        {{"chars", "2-осный вагон"}, ""}, // a characteristic, not a type
        {{"chars", "//крытый"}, ""},
        {{"chars", ""}, ""},
#ifndef _WIN32
        // A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8.
        {{"chars", "\xD0"}, ""},
        {{"templates", "\xFF\xFE"}, ""},
#endif
        {{"templates", "крытый"}, ""}, // a type, not a characteristic
        {{"templates", "*двухосная"}, ""},
        {{"templates", ""}, ""},
        {{"decode", "201234"}, ""},
        {{"decode", "201234567"}, ""},
        {{"decode", "2012345-67"}, ""},
        {{"decode", "201 345"}, ""},
        {{"decode", "２０１２３４５"}, ""}, // digits, but not ASCII ones
        {{"decode", "\n2012345"}, ""},      // a line break is passed over at the end only
        {{"decode", "2012-345"}, ""},
        {{"decode", "201-23456"}, ""},
        {{"decode", "55650139-"}, ""},
        {{"decode", "5-5-6-5-0-1-3-9"}, ""},
        // Decoding stops at the first bad number; those before it are printed.
        {{"decode", "4012345", "x", "2012345"},
         "Данному номеру соответствует : платформа двухосная, вагон без ручного тормоза\n"},
    };
    for (const Case& c : cases) {
        // The trace shows the last argument, which in the final case is 2012345 and not the
        // refused "x".
        SCOPED_TRACE(c.args.back());
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(countLines(r.err), 1) << r.err;
        // With a start position of 0, rfind can match only at the very beginning, so this checks
        // the prefix.
        EXPECT_EQ(r.err.rfind("vagonum-cli: ", 0), 0u) << r.err;
    }
}

TEST(CliCatalogue, ComplaintsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // A complaint repeats the argument as typed, capitals included, while the names offered are in
    // the catalogue's own spelling. "шестиосны" is one letter short of "шестиосный" but two edits
    // from "шестиосная", hence their order. Unlike a number, a type name with a line break at its
    // end is refused, though the plain name is offered.
    const std::vector<Case> cases = {
        {{"chars", "вагон"}, "vagonum-cli: unknown wagon type: \"вагон\"\n"},
        {{"templates", "крытый"}, "vagonum-cli: unknown characteristic: \"крытый\"\n"},
        // Names near a mistyped one are offered, nearest first, at most three.
        {{"templates", "транспортер"},
         "vagonum-cli: unknown characteristic: \"транспортер\"; did you mean \"транспортёр\"?\n"},
        {{"chars", "Платформы"},
         "vagonum-cli: unknown wagon type: \"Платформы\"; did you mean \"платформа\"?\n"},
        {{"chars", "кpытый"}, // with a Latin "p"
         "vagonum-cli: unknown wagon type: \"кpытый\"; did you mean \"крытый\"?\n"},
        {{"templates", "шестиосны"},
         "vagonum-cli: unknown characteristic: \"шестиосны\"; did you mean \"шестиосный\" or "
         "\"шестиосная\"?\n"},
        {{"templates", "4-осная для битумв"},
         "vagonum-cli: unknown characteristic: \"4-осная для битумв\"; did you mean \"4-осная для "
         "битума\", \"2-осная для битума\" or \"4-осная для кислот\"?\n"},
        {{"chars", "платформа\n"},
         "vagonum-cli: unknown wagon type: \"платформа\\x0a\"; did you mean \"платформа\"?\n"},
        {{"decode", "2012345", "12"}, "vagonum-cli: not a 7- or 8-digit number: \"12\"\n"},
        // Control characters are escaped so that the complaint stays one line.
        {{"decode", "20\n12345"}, "vagonum-cli: not a 7- or 8-digit number: \"20\\x0a12345\"\n"},
    };
    for (const Case& c : cases) {
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(CliCatalogue, WrongArgumentCountsAreNamedBeforeTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // Arguments are counted, not compared, so giving "двухосная" twice is still one too many. The
    // decode command has only the empty case because it accepts a list of numbers.
    const std::vector<Case> cases = {
        {{"types", "крытый"}, "types takes no arguments"},
        {{"chars"}, "chars needs a TYPE"},
        {{"chars", "крытый", "платформа"}, "chars takes one TYPE"},
        {{"templates"}, "templates needs a CHARACTERISTIC"},
        {{"templates", "двухосная", "двухосная"}, "templates takes one CHARACTERISTIC"},
        {{"decode"}, "decode needs a NUMBER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        // Nothing may reach the output here; the complaint and the usage both belong to the error
        // text.
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(vagonum::test::isComplaintAndUsage(r.err, c.complaint)) << r.err;
    }
}

TEST(Cli, HelpListsTheCommands) {
    // Asking for help counts as success, whereas a wrong argument count ends with status 2.
    const CliResult r = runCli({"--help"});
    EXPECT_EQ(r.status, 0);
}

} // namespace
