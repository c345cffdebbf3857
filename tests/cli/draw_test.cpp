/*
 * Runs the program's draw command with many command lines and compares the result with the bytes
 * the picture library makes for the same number. Each test works in a folder made for it, so
 * besides the picture it can check which names the folder holds afterwards: a stray temporary file
 * shows up there. Exit status 0 stands for a picture written, 2 for arguments refused before any
 * writing, and 1 for a write that failed. Targets that need special care, such as links, FIFOs,
 * devices and files with their own mode or owner, are covered per platform.
 */
#include "folder_test.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "picture/png.h"
#include "run_cli.h"
#include "text/text.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include "file_size_limit.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::isOneLine;
using test::readFile;
using test::runCli;
using test::writeFile;

// Computes the expected file from the library at run time, so a mismatch means the program and the
// library disagree. The result of DrawNumber is dereferenced unchecked: pass bare digits, such as
// 2201234, without the hyphen or space a user may type.
std::string bmp(std::u16string_view number, bool invert) {
    const std::vector<std::uint8_t> bytes = encodeBmp(*DrawNumber(number, invert));
    return {bytes.begin(), bytes.end()};
}

// The PNG counterpart of bmp(), with the same demand for bare digits.
std::string png(std::u16string_view number, bool invert) {
    const std::vector<std::uint8_t> bytes = encodePng(*DrawNumber(number, invert));
    return {bytes.begin(), bytes.end()};
}

// Every test gets a fresh folder of its own.
using Draw = test::FolderTest;

// The target is itself named like a number and has no suffix. That shows that the value of -o is
// not mistaken for the NUMBER, wherever the option stands, and that a name without a suffix gets a
// BMP file.
TEST_F(Draw, WritesThePictureToTheFileAsNamed) {
    const std::string file = in("220-1234");
    struct Case {
        std::vector<std::string> args;
        std::u16string number;
        bool invert;
    };
    // Separators are accepted only at certain places: a hyphen after the third of 7 digits or
    // after the seventh of 8, or a space after the fourth of 8. The same digits must come out as
    // the same picture in every spelling, so several rows share one expected number.
    const Case cases[] = {
        {{"draw", "2201234", "-o", file}, u"2201234", false},
        {{"draw", "-o", file, "2201234"}, u"2201234", false},
        {{"draw", "--invert", "-o", file, "2201234"}, u"2201234", true},
        {{"draw", "2201234", "-o", file, "--invert"}, u"2201234", true},
        {{"draw", "951-0046", "-o", file}, u"9510046", false},
        // An 8-digit number, painted in one row however it is written.
        {{"draw", "55650139", "-o", file}, u"55650139", false},
        {{"draw", "5565013-9", "-o", file}, u"55650139", false},
        {{"draw", "5565 0139", "--invert", "-o", file}, u"55650139", true},
        {{"draw", "--allow-wrong-check", "55650138", "-o", file}, u"55650138", false},
        // As pasted from a document: its dashes, no-break spaces and the line's end.
        {{"draw", "220–1234", "-o", file}, u"2201234", false},
        {{"draw", "220‐1234", "-o", file}, u"2201234", false},
        {{"draw", "220\u22121234\n", "-o", file}, u"2201234", false},
        {{"draw", "5565\u00A00139\r\n", "-o", file}, u"55650139", false},
        {{"draw", "5565013—9", "-o", file}, u"55650139", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        // Without this the picture of the row before, often the same one, would satisfy the
        // comparison even if the program wrote nothing. Removing a file that is not there yet is
        // no error.
        fs::remove(file);
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(file), bmp(c.number, c.invert));
        // Nothing is appended to the name, and nothing else is left in the folder.
        EXPECT_EQ(entries(), std::vector<std::string>{"220-1234"});
    }
}

// The last suffix decides, in upper or lower case: out.png.txt is refused although .png occurs in
// it, and out.pngx is not taken for a PNG file.
TEST_F(Draw, TheSuffixChoosesPngOrBmpAndRefusesAnyOther) {
    struct Case {
        std::string name;
        std::string bytes; // empty: refused
    };
    const Case cases[] = {
        {"out.png", png(u"2201234", true)},
        {"OUT.PNG", png(u"2201234", true)},
        {"out.bmp", bmp(u"2201234", true)},
        {"out.Bmp", bmp(u"2201234", true)},
        {"out", bmp(u"2201234", true)},
#ifndef _WIN32
        // Windows drops a dot at the end of a name.
        {"out.", bmp(u"2201234", true)},
#endif
        {"out.svg", ""},
        {"out.pdf", ""},
        {"out.png.txt", ""},
        {"out.pngx", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = in(c.name);
        const auto r = runCli({"draw", "2201234", "--invert", "-o", file});
        // An empty byte string marks a refused name. A refusal exits with 2, as for a wrong
        // argument, because the name is judged before anything is written.
        if (c.bytes.empty()) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "vagonum-cli: draw writes BMP and PNG files, and \"" + file +
                                 "\" names neither: end it in .bmp or .png (a name without a "
                                 "suffix gets a BMP file)\n");
            EXPECT_TRUE(entries().empty());
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(file), c.bytes);
        // The refused rows expect an empty folder, so each accepted row has to clear away its
        // file. It also keeps out.png and OUT.PNG apart on a file system that ignores case.
        fs::remove(file);
    }
}

TEST_F(Draw, DashWritesToStandardOutput) {
    const auto r = runCli({"draw", "8888888", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The picture must arrive on standard output byte for byte, and no file may appear in the
    // folder beside it.
    EXPECT_EQ(r.out, bmp(u"8888888", false));
    EXPECT_TRUE(entries().empty());
}

TEST_F(Draw, NamesInAnyScriptAreWrittenAsGiven) {
    fs::create_directory(test::pathOf(in("вагоны")));
    const std::string cases[] = {"цистерна.bmp", "вагоны/номер 220-1234.bmp", "Ёё ñ 中.bmp"};
    for (const std::string& name : cases) {
        SCOPED_TRACE(name);
        const auto r = runCli({"draw", "2201234", "-o", in(name)});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(readFile(in(name)), bmp(u"2201234", false));
    }
    // The comparison depends on order, and the list follows the code points: Ё is U+0401, в is
    // U+0432 and ц is U+0446. The file inside the subfolder is not listed, as entries() names the
    // top level only.
    EXPECT_EQ(entries(), (std::vector<std::string>{"Ёё ñ 中.bmp", "вагоны", "цистерна.bmp"}));
    // A complaint names the file as given, in UTF-8.
    const auto missing = runCli({"draw", "2201234", "-o", in("нет/файл.bmp")});
    // A missing folder is a failed write, hence 1 and not the 2 of a refused argument.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("нет/файл.bmp\": No such file or directory"), std::string::npos)
        << missing.err;
}

#ifndef _WIN32

TEST_F(Draw, ReplacesAnExistingFileWholeAndKeepsItsMode) {
    const std::string file = in("old.bmp");
    // Comparing the whole file afterwards catches any of these x bytes left behind the new
    // picture.
    writeFile(file, std::string(200000, 'x'));
    // This is mode 0640, which differs from the 0644 that a new file gets under the common umask
    // of 022, so a replacement that forgot to carry the mode over would show.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const auto r = runCli({"draw", "1111111", "-o", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile(file), bmp(u"1111111", false));
    EXPECT_EQ(fs::status(file).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The exact list also proves that no temporary or backup file stays beside the replaced one.
    EXPECT_EQ(entries(), std::vector<std::string>{"old.bmp"});
}

TEST_F(Draw, ReplacedFileKeepsItsOwnerAndSetIdBitsWhenRootWrites) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "only root may give a file to another user";
    }
    const std::string file = in("owned.bmp");
    writeFile(file, "old");
    // The owner is changed before the mode is set, because chown may clear the set-user-ID and
    // set-group-ID bits; in the other order the file could lose them before the program runs.
    ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod(file.c_str(), 06755), 0);
    const auto r = runCli({"draw", "2201234", "-o", file});
    EXPECT_EQ(r.status, 0) << r.err;
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, 65534u);
    EXPECT_EQ(status.st_gid, 65534u);
    // st_mode also holds the file type, so the mask 07777 keeps just the permission bits, with
    // 04000 and 02000 for the two set-ID bits of 06755.
    EXPECT_EQ(status.st_mode & 07777, 06755u);
}

// Root may write any file, so the program runs as a user who is not root.
test::CliResult runUnprivileged(const std::vector<std::string>& args) {
    constexpr uid_t kNobody = 65534;
    // Only root can switch to another user, so when the tests already run unprivileged the program
    // is started as the current user.
    return geteuid() == 0 ? test::runCliAs(kNobody, kNobody, args) : runCli(args);
}

TEST_F(Draw, FileTheUserMayNotWriteIsNotReplaced) {
    // The folder lets anybody make, rename and remove files in it, so only the check of the file
    // itself stands between the user and a replaced read-only file.
    fs::permissions(m_folder.path(), fs::perms::all);
    const fs::perms readOnly =
        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    writeFile(in("read-only.bmp"), "old");
    fs::permissions(in("read-only.bmp"), readOnly);
    writeFile(in("writable.bmp"), "old");
    fs::permissions(in("writable.bmp"), readOnly | fs::perms::owner_write | fs::perms::group_write |
                                            fs::perms::others_write);
    // A relative target is looked up from the folder of the link, so the bare name is enough.
    fs::create_symlink("read-only.bmp", in("link.bmp"));
    struct Case {
        std::string name;
        bool refused;
    };
    const Case cases[] = {
        {"read-only.bmp", true},
        {"link.bmp", true}, // the file it leads to is the one checked
        {"writable.bmp", false},
        {"new.bmp", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliResult r = runUnprivileged({"draw", "2201234", "-o", in(c.name)});
        // Status 127 together with this exact text means that the program was never started as the
        // other user, for instance because that user cannot reach it. That says nothing about
        // draw, so the test is skipped instead of failed.
        if (r.status == 127 && r.err == test::kCannotStartAs) {
            GTEST_SKIP() << "the program cannot be run as an unprivileged user here";
        }
        if (c.refused) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find(in(c.name) + "\": Permission denied"), std::string::npos) << r.err;
            // For link.bmp this reads through the link, so it checks the contents of read-only.bmp
            // again.
            EXPECT_EQ(readFile(in(c.name)), "old");
        } else {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(readFile(in(c.name)), bmp(u"2201234", false));
        }
    }
    // A refusal must not loosen the mode either, nor may the link have been replaced by a regular
    // file.
    EXPECT_EQ(fs::status(in("read-only.bmp")).permissions(), readOnly);
    EXPECT_TRUE(fs::is_symlink(in("link.bmp")));
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"link.bmp", "new.bmp", "read-only.bmp", "writable.bmp"}));
}

#else

TEST_F(Draw, ReadOnlyFileIsNotReplaced) {
    writeFile(in("read-only.bmp"), "old");
    fs::permissions(test::pathOf(in("read-only.bmp")), fs::perms::owner_read);
    const auto r = runCli({"draw", "2201234", "-o", in("read-only.bmp")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("read-only.bmp\": Permission denied"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(in("read-only.bmp")), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"read-only.bmp"});
    // Windows does not delete a read-only file, so the file is made writable again to let the
    // folder be removed.
    fs::permissions(test::pathOf(in("read-only.bmp")), fs::perms::owner_all);
}

TEST_F(Draw, DevicesAreWrittenAsTheyStand) {
    // Windows knows the device in either case of its name, and the name is given without a folder.
    for (const std::string name : {"NUL", "nul"}) {
        const auto r = runCli({"draw", "2201234", "-o", name});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(entries().empty());
}

#endif

TEST_F(Draw, BadNumberIsNamedAndNothingIsWritten) {
    const std::string file = in("out.bmp");
    struct Case {
        std::string number;
        std::string shown; // how the message names it
    };
    // The check digits expected here agree with doubling every other digit from the first, adding
    // the digits of each product and filling up to a multiple of ten: 1234567 gives 2+2+6+4+1+6+5
    // = 26, so 4 follows. The literal with \xff is split because a hex escape takes in all the hex
    // digits after it.
    const Case cases[] = {
        {"123456", "\"123456\""},
        {"123456789", "\"123456789\""},
        {"5565013-89", "\"5565013-89\""},
        {"5565-0139", "\"5565-0139\""},
        {"55 65 01 39", "\"55 65 01 39\""},
        // A wrong check digit, with the right one named.
        {"12345678", "the check digit of \"12345678\" is wrong, it should be 4 (1234567-4)"},
        {"5565 0138", "the check digit of \"5565 0138\" is wrong, it should be 9 (5565013-9)"},
        {"", "\"\""},
        {"200***0", "\"200***0\""},
        {"12A4567", "\"12A4567\""},
        {"123-456", "\"123-456\""},
        {"2201-234", "\"2201-234\""},
        {"220-12345", "\"220-12345\""},
        {"220--234", "\"220--234\""},
        {"2201–234", "\"2201–234\""}, // an en dash, as typed, where no dash may stand
        {"220123Т", "\"220123Т\""},
        {"１２３４５６７", "\"１２３４５６７\""},
#ifndef _WIN32
        // A Windows command line is UTF-16 and cannot carry bytes that are not UTF-8.
        {"\xff"
         "234567",
         "\"\\xff234567\""},
#endif
        {"22\n01234", "\"22\\x0a01234\""},
    };
    for (const Case& c : cases) {
        const auto r = runCli({"draw", c.number, "-o", file});
        EXPECT_EQ(r.status, 2) << c.shown;
        // One line is required even for the number with a line feed in it: the message shows that
        // byte as \x0a, so an argument cannot break the message into two lines.
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(file)) << c.shown;
    }
    // An existing file is left alone as well.
    writeFile(file, "old");
    // The number is judged before the output is touched, so a typing mistake costs nobody an older
    // picture.
    EXPECT_EQ(runCli({"draw", "12A4567", "-o", file}).status, 2);
    EXPECT_EQ(readFile(file), "old");
}

TEST_F(Draw, MisusedArgumentsAreNamedBeforeTheUsageLine) {
    const std::string file = in("out.bmp");
    struct Case {
        std::vector<std::string> args;
        std::string complaint;
    };
    // Where both the number and the file are missing, the number is the one named. A repeated
    // option or number is refused instead of letting the last one win, even when both values are
    // equal.
    const Case cases[] = {
        {{"draw"}, "draw needs a NUMBER"},
        {{"draw", "2201234"}, "draw needs -o FILE"},
        {{"draw", "--invert", "2201234"}, "draw needs -o FILE"},
        {{"draw", "-o", file}, "draw needs a NUMBER"},
        {{"draw", "2201234", "-o"}, "option -o needs a file name"},
        {{"draw", "2201234", "-o", file, "--bogus"}, "unknown option: \"--bogus\""},
        {{"draw", "2201234", "-x", "-o", file}, "unknown option: \"-x\""},
        {{"draw", "2201234", "2201234", "-o", file}, "draw takes one NUMBER"},
        {{"draw", "2201234", "-o", file, "-o", file}, "option -o given twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        const auto r = runCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(test::isComplaintAndUsage(r.err, c.complaint)) << r.err;
        EXPECT_FALSE(fs::exists(file));
    }
}

TEST_F(Draw, UnwritableTargetIsReportedAndLeavesNothingBehind) {
    fs::create_directory(in("taken.bmp"));
    struct Case {
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {in("missing/out.bmp"), "No such file or directory"},
        {in("taken.bmp"), "Is a directory"},
    };
    for (const Case& c : cases) {
        const auto r = runCli({"draw", "2201234", "-o", c.path});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // The directory must survive and stay empty, which also rules out a temporary file made inside
    // it.
    EXPECT_TRUE(fs::is_directory(in("taken.bmp")));
    EXPECT_TRUE(fs::is_empty(in("taken.bmp")));
    EXPECT_EQ(entries(), std::vector<std::string>{"taken.bmp"});
}

#ifndef _WIN32

TEST_F(Draw, WriteThatFailsPartWayKeepsTheExistingFile) {
    const std::string file = in("keep.bmp");
    writeFile(file, "old contents");
    // A file size limit far below the picture's makes the write fail in the middle. The limit
    // passes to the program; the signal it raises is ignored here, to keep this process alive,
    // but the program starts with it at its default action, which ends a program that does not
    // ignore it itself.
    test::CliResult r;
    {
        // The inner braces end the life of the limit as soon as the program has run, so the checks
        // below work without it.
        const test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        r = runCli({"draw", "2201234", "-o", file});
    }

    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    // The old contents can only survive if the picture is not written straight over the file: by
    // the time the limit is hit, part of the new bytes has already gone out.
    EXPECT_EQ(readFile(file), "old contents");
    EXPECT_EQ(entries(), std::vector<std::string>{"keep.bmp"});
}

TEST_F(Draw, DevicesAreWrittenAsTheyStand) {
    const auto toNull = runCli({"draw", "2201234", "-o", "/dev/null"});
    EXPECT_EQ(toNull.status, 0) << toNull.err;
    // Run as root, a program that replaced its target by renaming a temporary file over it would
    // turn the device into a regular file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    // This device can be opened but fails every write with "No space left on device", so the error
    // has to be caught while writing or closing, not when opening.
    const auto toFull = runCli({"draw", "2201234", "-o", "/dev/full"});
    EXPECT_EQ(toFull.status, 1);
    EXPECT_TRUE(isOneLine(toFull.err)) << toFull.err;
    EXPECT_NE(toFull.err.find("/dev/full"), std::string::npos) << toFull.err;
    EXPECT_NE(toFull.err.find("No space left on device"), std::string::npos) << toFull.err;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(Draw, FifoIsWrittenAndStaysAFifo) {
    const std::string fifo = in("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    std::atomic<bool> done{false};
    // Opening a FIFO blocks until the other end is opened too, so the reader needs a thread of its
    // own while this one waits for the program.
    std::thread reader([&] {
        received = readFile(fifo);
        done = true;
    });
    const auto r = runCli({"draw", "0123456", "-o", fifo});
    // Should the program never have opened the FIFO, a writer of our own lets the reader go.
    while (!done) {
        // With O_NONBLOCK the open fails at once when nobody reads. When it succeeds, closing
        // again without writing gives a waiting reader its end of file.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After the join the string can be read here without a lock, since its only writer has ended.
    reader.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(received, bmp(u"0123456", false));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(entries(), std::vector<std::string>{"pipe"});
}

TEST_F(Draw, SymbolicLinkIsFollowedAndKept) {
    writeFile(in("target.bmp"), "old");
    fs::create_symlink("target.bmp", in("link.bmp"));
    // Nothing named fresh.bmp exists yet, so writing through this link has to create the file it
    // names.
    fs::create_symlink("fresh.bmp", in("dangling.bmp"));
    // Five links, each naming the next, the last a file not made yet.
    for (int i = 1; i <= 5; ++i) {
        // This makes chain-1 name chain-2 and so on, up to chain-5, which names end.bmp.
        fs::create_symlink(i < 5 ? "chain-" + std::to_string(i + 1) : "end.bmp",
                           in("chain-" + std::to_string(i)));
    }
    fs::create_symlink("loop-b", in("loop-a"));
    fs::create_symlink("loop-a", in("loop-b"));
    struct Case {
        std::string link;
        std::u16string number;
        std::string file; // the file written through the link; none when the link is refused
    };
    // Each accepted link gets a different number, so a picture that landed in the wrong file
    // cannot pass for the right one.
    const Case cases[] = {
        {"link.bmp", u"2201234", "target.bmp"},
        {"dangling.bmp", u"9511111", "fresh.bmp"},
        {"chain-1", u"6041235", "end.bmp"},
        {"loop-a", u"2201234", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto r = runCli({"draw", toUtf8(c.number), "-o", in(c.link)});
        // Checked before the branch for refused links, so the looping one must still be a link as
        // well. is_symlink looks at the name itself and does not follow it.
        EXPECT_TRUE(fs::is_symlink(in(c.link)));
        if (c.file.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find("Too many levels of symbolic links"), std::string::npos) << r.err;
            continue;
        }
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(in(c.file)), bmp(c.number, false));
    }
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"chain-1", "chain-2", "chain-3", "chain-4", "chain-5",
                                        "dangling.bmp", "end.bmp", "fresh.bmp", "link.bmp",
                                        "loop-a", "loop-b", "target.bmp"}));
}

#endif

} // namespace
} // namespace vagonum
