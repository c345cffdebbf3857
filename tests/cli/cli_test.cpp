#include "platform.h"
#include "run_cli.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using cli::FileToSave;
using cli::saveFiles;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// `text` in double quotes.
std::string inQuotes(const std::string& text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

FileToSave file(const std::string& path, const std::string& contents) {
    return {path, std::vector<std::uint8_t>(contents.begin(), contents.end())};
}

TEST(AtomicFile, SavesEveryFileOfASet) {
    const TempFolder folder;
    writeFile(folder.in("a.svg"), "old a");
    writeFile(folder.in("c.svg"), "old c");
#ifdef _WIN32
    // Symbolic links take a privilege on Windows; a device stands in the set instead.
    const std::string third = "NUL";
    const std::string cAfter = "old c";
    std::vector<std::string> names = {"a.svg", "c.svg", "б.svg"};
#else
    const std::string third = folder.in("link.svg");
    const std::string cAfter = "new c";
    std::vector<std::string> names = {"a.svg", "c.svg", "link.svg", "б.svg"};
    fs::create_symlink("c.svg", folder.in("link.svg"));
#endif
    const std::vector<FileToSave> files = {
        file(folder.in("a.svg"), "new a"),
        file(folder.in("б.svg"), "new b"),
        file(third, "new c"),
    };
    std::string failed = "untouched";
    EXPECT_FALSE(saveFiles(files, failed));
    EXPECT_EQ(failed, "untouched");
    EXPECT_EQ(readFile(folder.in("a.svg")), "new a");
    EXPECT_EQ(readFile(folder.in("б.svg")), "new b");
    EXPECT_EQ(readFile(folder.in("c.svg")), cAfter);
#ifndef _WIN32
    EXPECT_TRUE(fs::is_symlink(folder.in("link.svg")));
#endif
    EXPECT_EQ(folder.entries(), names);

    EXPECT_FALSE(saveFiles({}, failed));
}

// A set with one file that cannot be written changes nothing, however far the others had got.
TEST(AtomicFile, FailedSetLeavesEveryFileAsItWas) {
    const TempFolder folder;
    fs::create_directory(folder.in("dir"));
    struct Case {
        std::string bad;
        std::errc error;
    };
    writeFile(folder.in("read-only.svg"), "old");
    fs::permissions(folder.in("read-only.svg"), fs::perms::owner_read);
    const Case cases[] = {
        {folder.in("dir"), std::errc::is_a_directory},                      // refused at once
        {folder.in("missing/b.svg"), std::errc::no_such_file_or_directory}, // its temporary fails
#ifdef _WIN32
        {folder.in("read-only.svg"), std::errc::permission_denied}, // refused at once
#else
        {"/dev/full", std::errc::no_space_on_device}, // fails with every temporary written
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        writeFile(folder.in("a.svg"), "old a");
        const std::vector<FileToSave> files = {
            file(folder.in("a.svg"), "new a"),
            file(c.bad, "new bad"),
            file(folder.in("c.svg"), "new c"),
        };
        std::string failed;
        EXPECT_EQ(saveFiles(files, failed), c.error);
        EXPECT_EQ(failed, c.bad);
        EXPECT_EQ(readFile(folder.in("a.svg")), "old a");
        EXPECT_EQ(readFile(folder.in("read-only.svg")), "old");
        EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.svg", "dir", "read-only.svg"}));
    }
}

// Each file is made only once the one before is written to its temporary, so that no two are
// held at once; one that cannot be made ends the save with nothing written and nothing left.
TEST(AtomicFile, MakesEachFileOnlyWhenItIsWritten) {
    const TempFolder folder;
    const auto temporaries = [&folder] {
        const std::vector<std::string> names = folder.entries();
        return static_cast<std::size_t>(
            std::count_if(names.begin(), names.end(), [](const std::string& name) {
                return name.starts_with(".vagonum-cli-");
            }));
    };
    cli::SaveRequest request;
    request.paths = {folder.in("a.svg"), folder.in("b.svg"), folder.in("c.svg")};
    std::vector<std::size_t> asked;
    std::vector<std::size_t> writtenBefore;
    request.make = [&](std::size_t i) {
        writtenBefore.push_back(temporaries());
        asked.push_back(i);
        const std::string text = "file " + std::to_string(i);
        return std::optional(std::vector<std::uint8_t>(text.begin(), text.end()));
    };
    cli::SaveOutcome outcome;
    EXPECT_FALSE(saveFiles(request, outcome));
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(writtenBefore, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(readFile(folder.in("c.svg")), "file 2");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.svg", "b.svg", "c.svg"}));

    writeFile(folder.in("a.svg"), "old a");
    request.make = [](std::size_t i) -> std::optional<std::vector<std::uint8_t>> {
        if (i == 1) {
            return std::nullopt;
        }
        return std::vector<std::uint8_t>{'n', 'e', 'w'};
    };
    EXPECT_EQ(saveFiles(request, outcome), std::errc::operation_canceled);
    EXPECT_EQ(outcome.failedPath, folder.in("b.svg"));
    EXPECT_EQ(readFile(folder.in("a.svg")), "old a");
    EXPECT_EQ(readFile(folder.in("c.svg")), "file 2");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"a.svg", "b.svg", "c.svg"}));
}

TEST(Cli, UnknownWordsAreQuotedOnOneLineBeforeTheUsage) {
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    const Case cases[] = {
        {{"dr\naw"}, "unknown command: \"dr\\x0aaw\""},
        {{"\x1b[2J"}, "unknown command: \"\\x1b[2J\""},
        {{"draw", "2201234", "-o", "x.bmp", "--in\nvert"}, "unknown option: \"--in\\x0avert\""},
        {{"dr\x7f"
          "aw"},
         "unknown command: \"dr\\x7faw\""},
#ifndef _WIN32
        // A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8.
        {{"draw", "-\xff"}, "unknown option: \"-\\xff\""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        const test::CliResult r = test::runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(test::isComplaintAndUsage(r.err, c.complaint)) << r.err;
    }
}

// A quote shows what was given so that it can pass for no other value: invisible characters are
// escaped, and a long argument is cut short after the closing quote.
TEST(Cli, QuotesShowInvisibleCharactersAndCutLongArguments) {
    struct Case {
        std::string arg;
        std::string shown;
    };
    const std::string x79(79, 'x');
    const std::string x80(80, 'x');
    const Case cases[] = {
        {"220\u00A01234", "\"220\\u00A01234\""}, // no-break space
        {"\uFEFF2201234", "\"\\uFEFF2201234\""}, // byte-order mark
        {"22\u200B01234", "\"22\\u200B01234\""}, // zero-width space
        {"22\u202E01234", "\"22\\u202E01234\""}, // right-to-left override
        {"22\u2028x", "\"22\\u2028x\""},         // line separator
        {"a\u0085b", "\"a\\u0085b\""},           // C1 control: next line
        {"a\u2009b\u3000c", "\"a\\u2009b\\u3000c\""},
        {"a\U000E0041b", "\"a\\U000E0041b\""}, // a tag character
        {"a\tb\rc", "\"a\\x09b\\x0dc\""},
        {"цистерна 中", "\"цистерна 中\""}, // visible letters stay as they are
        // A quote inside never passes for the one that ends the value.
        {"a\"b", "\"a\\\"b\""},
        {"\"\"", "\"\\\"\\\"\""},
        {"a\\b", "\"a\\b\""},
        {x80, inQuotes(x80)},
        {x80 + "x", inQuotes(x80) + "…"},
        {x80 + x80 + "\n", inQuotes(x80) + "…"},
        // Characters are counted, not bytes, and an escape is one character.
        {x79 + "ёё", inQuotes(x79 + "ё") + "…"},
        {x79 + "\u00A0\u00A0", inQuotes(x79 + "\\u00A0") + "…"},
#ifndef _WIN32
        // A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8.
        {x79 + "\xff\xfe", inQuotes(x79 + "\\xff") + "…"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const test::CliResult r = test::runCli({c.arg});
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(test::isComplaintAndUsage(r.err, "unknown command: " + c.shown)) << r.err;
    }
    // A file name is shown whole, since the user needs all of it to find the file.
    const TempFolder folder;
    const std::string path = folder.in(std::string(120, 'f') + "/a.bmp");
    const test::CliResult missing = test::runCli({"draw", "2201234", "-o", path});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "vagonum-cli: cannot write " + inQuotes(path) + ": No such file or directory\n");
}

// Every command has its own help, from "--help" or "-h" anywhere an option may stand; the
// program's help holds every command's.
TEST(Cli, EveryCommandShowsItsOwnHelp) {
    struct Case {
        std::vector<std::string> args;
        std::string usage;  // the command's usage line, after "usage: vagonum-cli "
        std::string option; // an option only its help names
    };
    const Case cases[] = {
        {{"draw", "--help"}, "draw NUMBER -o FILE [--invert]", "--invert"},
        {{"draw", "2201234", "-h"}, "draw NUMBER -o FILE [--invert]", "--invert"},
        {{"export", "--help"},
         "export NUMBER... -o FILE (--height MM | --scale S --prototype-height MM) [OPTION...]",
         "--copies N"},
        {{"export", "2201234", "--height", "2", "-h"}, "export NUMBER...", "--no-caption"},
        {{"numbers", "--help"},
         "numbers PATTERN [--any] [--count N [--seed S | --from NUMBER]]",
         "--from NUMBER"},
        {{"numbers", "220????", "--count", "3", "--help"}, "numbers PATTERN", "--seed S"},
        {{"types", "--help"}, "types", "list the wagon types"},
        {{"chars", "--help"}, "chars TYPE", "characteristics of a wagon type"},
        {{"templates", "-h"}, "templates CHARACTERISTIC", "number templates"},
        {{"decode", "2201234", "--help"}, "decode NUMBER...", "brake equipment"},
    };
    const test::CliResult all = test::runCli({"--help"});
    EXPECT_EQ(all.status, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const test::CliResult r = test::runCli(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out.starts_with("usage: vagonum-cli " + c.usage)) << r.out;
        EXPECT_NE(r.out.find(c.option), std::string::npos) << r.out;
        EXPECT_TRUE(r.out.ends_with("Exit status: 0 done, 1 the output could not be written, 2 "
                                    "a bad argument.\n"))
            << r.out;
        EXPECT_NE(all.out.find(c.option), std::string::npos) << c.option;
    }
    // Only its own: the help of draw names none of export's options.
    EXPECT_EQ(test::runCli({"draw", "--help"}).out.find("--copies"), std::string::npos);
    // A value that looks like the option is still a value.
    const TempFolder folder;
    const test::CliResult named = test::runCli({"draw", "2201234", "-o", folder.in("--help")});
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"--help"});
}

// A shell puts the names of the files that match a word with "?" or "*" in its place: an example
// a user copies must quote every pattern.
TEST(Cli, ExamplesOfTheHelpQuoteEveryPattern) {
    const test::CliResult r = test::runCli({"--help"});
    ASSERT_EQ(r.status, 0);
    std::size_t examples = 0;
    for (const std::string& line : test::linesOf(r.out)) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, 12, "vagonum-cli ") != 0) {
            continue;
        }
        ++examples;
        char quote = 0;
        for (const char c : line.substr(start)) {
            if (quote != 0) {
                quote = c == quote ? 0 : quote;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else {
                EXPECT_TRUE(c != '?' && c != '*' && c != '[') << line;
            }
        }
        EXPECT_EQ(quote, 0) << line;
    }
    EXPECT_GT(examples, 0u) << r.out;
}

TEST(Cli, VersionIsTheProjectsVersion) {
    const test::CliResult r = test::runCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "vagonum-cli " VAGONUM_VERSION "\n");
    EXPECT_TRUE(std::regex_match(r.out, std::regex("vagonum-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << r.out;
    EXPECT_EQ(r.err, "");
}

} // namespace
} // namespace vagonum
