#include "platform.h"
#include "run_cli.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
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
