/*
 * Runs the program's export command and compares the files it writes with what the core library
 * lays out and draws for the same numbers and options. Most tests keep tables of cases: they build
 * a command line, run the program in a fresh folder, then check the exit status, the one-line
 * complaint and the exact list of files left. A refused command line gives 2 and a failed write
 * gives 1, and neither may change an old file or leave a new one. The last tests, not built on
 * Windows, stop the program halfway by making one page a FIFO and then send it signals.
 */
#include "folder_test.h"
#include "run_cli.h"
#include "sheet/decal.h"
#include "sheet/page_raster.h"
#include "sheet/pdf.h"
#include "sheet/svg.h"
#include "text/text.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::isOneLine;
using test::readFile;
using test::runCli;
using test::writeFile;

// Whether this build of the program writes PNG, which Qt draws; every build writes PDF.
constexpr bool kPng = VAGONUM_CLI_PNG;

// Copies each char into one UTF-16 unit without decoding, so it is right for ASCII only; a UTF-8
// letter of two bytes would become two wrong units.
std::u16string widened(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// What the core writes for one page of the same numbers and options.
std::string coreSvg(const std::vector<std::string>& numbers, const DecalSize& size,
                    const DecalStyle& style, const SheetOptions& options, std::size_t page = 0) {
    std::vector<std::u16string> wide;
    for (const std::string& n : numbers) {
        wide.push_back(widened(n));
    }
    // The sheet is dereferenced below without a check, so the caller must pass numbers and options
    // that can be laid out. The page counts from 0 and has to exist.
    const SheetLayout layout = layOutSheet(wide, size, style, options);
    return sheetPageSvg(*layout.sheet, page);
}

// Reads four bytes with the highest first, as PNG stores its integers: 00 00 01 5B gives 1 * 256 +
// 91 = 347. The caller makes sure that four bytes follow the position.
std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast comes first because char may be signed: a byte of 0x80 or more would otherwise
        // widen to a negative number and set all the higher bits.
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// Every test gets a fresh folder of its own.
using Export = test::FolderTest;

// 64-bit FNV-1a, a fingerprint of a file's bytes.
std::uint64_t fingerprint(const std::string& bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        // The byte is mixed in before the multiplication, which is what sets FNV-1a apart from
        // FNV-1. The product wraps modulo 2^64, as unsigned arithmetic defines it, so the result
        // is the same on every platform.
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 1099511628211ull;
    }
    return hash;
}

// Every build, the Windows one included, writes the core's document, byte for byte the one the
// Linux build writes: the fingerprint is that build's, of a sheet without texts.
TEST_F(Export, PdfIsTheCoresDocumentOnEverySystem) {
    const CliResult r = runCli({"export", "2201234", "55650139", "--height", "7", "--paper", "A5",
                                "--invert", "--mirror", "--ink", "8B1A1A", "--no-ruler",
                                "--no-caption", "-o", in("sheet.pdf")});
    ASSERT_EQ(r.status, 0) << r.err;
    // These options repeat the command line above by hand. Labels stay off by default, and with
    // the ruler and the caption off too, no text is left on the page.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    options.ruler = false;
    options.caption = false;
    const SheetLayout layout = layOutSheet({u"2201234", u"55650139"}, DecalSize::direct(7),
                                           {true, true, {0x8B, 0x1A, 0x1A}}, options);
    ASSERT_TRUE(layout.sheet);
    const std::string pdf = readFile(in("sheet.pdf"));
    // This comparison covers how the program reads its options. It cannot notice a change in the
    // core itself, since both sides would change together.
    EXPECT_EQ(pdf, sheetPdf(*layout.sheet));
    // The fixed value covers that other half: any change to the bytes of the PDF, even a wanted
    // one, fails here until the constant is updated to match.
    EXPECT_EQ(fingerprint(pdf), 12464350040394555068u);
}

// Checks that each command line is read as the options meant, by asking the core for the same page
// directly. The SVG is compared as a whole, so a wrong size, gap, ink or missing caption shows up
// as a difference.
TEST_F(Export, SvgIsWhatTheCoreDrawsForTheSameOptions) {
    // A prototype height of 200 mm at 1:87 makes digits of about 2.3 mm.
    const DecalSize h0 = DecalSize::atScale(*parseModelScale(u"H0"), 200);
    const DecalStyle plain;
    const DecalStyle both{true, true, {}};
    SheetOptions a5;
    a5.paper = parsePaper(u"A5");
    // Copied once the paper is set, so this and the later copies of a5 start from A5 and change
    // only the fields named after them.
    SheetOptions narrow = a5;
    narrow.margin = 5;
    narrow.gap = 0;
    narrow.labels = true;
    SheetOptions bare = a5;
    bare.copies = 3;
    bare.skip = 5;
    bare.ruler = false;
    bare.caption = false;
    // One number in several copies, or after skipped places, is a sheet of A4.
    SheetOptions pair;
    // The paper has to be given here by hand: with one number and no paper, the core lays out a
    // page for a single decal instead of a sheet.
    pair.paper = defaultPaper();
    pair.copies = 2;
    SheetOptions skipped;
    skipped.paper = defaultPaper();
    skipped.skip = 7;
    SheetOptions many;
    // Two numbers in 100 copies make 200 decals. At 2 mm they must still fit one page, since the
    // loop below expects a single out.svg without a page number.
    many.copies = 100;
    // Either part of the foot goes without the other.
    SheetOptions noRuler = a5;
    noRuler.ruler = false;
    SheetOptions noCaption = a5;
    noCaption.caption = false;
    DecalStyle red;
    red.ink = *parseInk(u"8B1A1A");
    DecalStyle redKnockOut = red;
    // knockOut is what --invert sets; here it is combined with a coloured ink.
    redKnockOut.knockOut = true;
    // args is what the user types, and the other fields are what it should be read as. The numbers
    // are bare digits in the order given, with repeats kept.
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> numbers;
        DecalSize size;
        DecalStyle style;
        SheetOptions options;
    };
    // Height and prototype height take a decimal point or a comma, so 2.3 and 2,3 expect the same
    // page. Names of scales and papers and the hex digits of the ink work in either case, and the
    // numbers may stand before, between or after the options.
    const Case cases[] = {
        {{"220-1234", "--height", "2.3"}, {"2201234"}, DecalSize::direct(2.3), plain, {}},
        {{"2201234", "--height", "2,3"}, {"2201234"}, DecalSize::direct(2.3), plain, {}},
        {{"2201234", "--scale", "h0", "--prototype-height", "200"}, {"2201234"}, h0, plain, {}},
        {{"9511111", "--scale", "1:87", "--prototype-height", "200", "--invert", "--mirror"},
         {"9511111"},
         DecalSize::atScale(*parseModelScale(u"1:87"), 200),
         both,
         {}},
        {{"2201234", "6041235", "--height", "5", "--paper", "A5"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         a5},
        {{"2201234", "6041235", "--height", "5", "--paper", "a5", "--margin", "5", "--gap", "0",
          "--labels"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         narrow},
        {{"2201234", "6041235", "--height", "5"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         SheetOptions{}},
        {{"2201234", "6041235", "--height", "5", "--paper", "A5", "--copies", "3", "--skip", "5",
          "--no-ruler", "--no-caption"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         bare},
        {{"2201234", "6041235", "--height", "5", "--paper", "A5", "--no-ruler"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         noRuler},
        {{"2201234", "6041235", "--height", "5", "--paper", "A5", "--no-caption"},
         {"2201234", "6041235"},
         DecalSize::direct(5),
         plain,
         noCaption},
        {{"2201234", "--height", "5", "--copies", "2"},
         {"2201234"},
         DecalSize::direct(5),
         plain,
         pair},
        {{"2201234", "--skip", "7", "--height", "5"},
         {"2201234"},
         DecalSize::direct(5),
         plain,
         skipped},
        {{"2201234", "6041235", "--height", "2", "--copies", "100"},
         {"2201234", "6041235"},
         DecalSize::direct(2),
         plain,
         many},
        {{"2201234", "--height", "2", "--ink", "8b1a1a"},
         {"2201234"},
         DecalSize::direct(2),
         red,
         {}},
        {{"2201234", "--height", "2", "--ink", "#8B1A1A", "--invert"},
         {"2201234"},
         DecalSize::direct(2),
         redKnockOut,
         {}},
        // 8-digit numbers in each way they are written, alone or beside 7-digit ones.
        {{"55650139", "--height", "2.3"}, {"55650139"}, DecalSize::direct(2.3), plain, {}},
        {{"5565013-9", "--height", "5", "--paper", "A5", "--labels", "--margin", "5", "--gap", "0",
          "2201234", "5565 0139", "11111119"},
         {"55650139", "2201234", "55650139", "11111119"},
         DecalSize::direct(5),
         plain,
         narrow},
        {{"2201234", "60012937", "--height", "5", "--copies", "3", "--skip", "5", "--paper", "A5",
          "--no-ruler", "--no-caption"},
         {"2201234", "60012937"},
         DecalSize::direct(5),
         plain,
         bare},
        // A wrong check digit only when asked, wherever the option stands.
        {{"55650138", "--height", "2.3", "--allow-wrong-check"},
         {"55650138"},
         DecalSize::direct(2.3),
         plain,
         {}},
        // The smallest and the largest digits there are.
        {{"2201234", "--height", "0.1"}, {"2201234"}, DecalSize::direct(0.1), plain, {}},
        {{"2201234", "--scale", "1:1000", "--prototype-height", "100"},
         {"2201234"},
         DecalSize::atScale(*parseModelScale(u"1:1000"), 100),
         plain,
         {}},
        {{"2201234", "--scale", "1:0.5", "--prototype-height", "50000"},
         {"2201234"},
         DecalSize::atScale(*parseModelScale(u"1:0.5"), 50000),
         plain,
         {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", in("out.svg")});
        // Many rows share a number, so a failure is traced with the whole command line.
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        const std::string svg = readFile(in("out.svg"));
        EXPECT_EQ(svg, coreSvg(c.numbers, c.size, c.style, c.options));
        EXPECT_EQ(entries(), std::vector<std::string>{"out.svg"});
        // What the page's foot holds, seen in the file itself: the core agrees with whatever the
        // options were read as.
        const bool sheet = c.numbers.size() > 1 || c.options.paper;
        // The ruler's and the caption's text must be there exactly when the page is a sheet and
        // the option is on. A single number without paper has neither, although both options are
        // on by default; the same number in two copies has both.
        EXPECT_EQ(svg.find(">10 мм</text>") != std::string::npos, sheet && c.options.ruler);
        EXPECT_EQ(svg.find(">VAGONUM · ") != std::string::npos, sheet && c.options.caption);
    }
}

// The suffix picks the format in either case of letters, --format overrules it, and a name without
// a suffix needs the option. The first bytes of the file tell which writer really ran.
TEST_F(Export, TheFormatComesFromTheSuffixOrTheOption) {
    struct Case {
        std::string file;
        std::vector<std::string> extra;
        std::string magic;
    };
    const Case cases[] = {
        {"a.svg", {}, "<?xml"},
        {"a.SVG", {}, "<?xml"},
        {"a.pdf", {}, "%PDF-"},
        {"a.png", {}, "\x89PNG\r\n\x1a\n"},
        {"a.png", {"--format", "svg"}, "<?xml"},
        {"decal", {"--format", "PDF"}, "%PDF-"},
    };
    for (const Case& c : cases) {
        // Only the PNG signature starts with the byte 0x89, so this leaves out the PNG row where
        // the build cannot write one. The row that writes SVG into a.png still runs.
        if (!kPng && c.magic[0] == '\x89') {
            continue;
        }
        // Two rows write to a.png, so the file of the earlier one must not be there to be read in
        // place of the later one.
        fs::remove(in(c.file));
        std::vector<std::string> args{"export", "2201234", "--height", "2", "-o", in(c.file)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
        EXPECT_EQ(readFile(in(c.file)).substr(0, c.magic.size()), c.magic) << c.file;
    }
}

TEST_F(Export, ABuildWithoutQtSaysItCannotWritePng) {
    if (kPng) {
        GTEST_SKIP() << "this build writes PNG";
    }
    struct Case {
        std::vector<std::string> args;
        std::string format;
    };
    // PNG can be asked for by suffix, by --format against the suffix, or for standard output, and
    // each way has to end in the same refusal.
    const Case cases[] = {
        {{"-o", in("a.png")}, "PNG"},
        {{"-o", in("a.svg"), "--format", "png"}, "PNG"},
        {{"-o", "-", "--format", "png"}, "PNG"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export", "2201234", "--height", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("cannot write " + c.format + " files"), std::string::npos) << r.err;
        EXPECT_TRUE(entries().empty());
    }
}

// Checks the numbers in the header of the PNG directly, without a decoder: size in pixels, bits
// per sample and stated resolution.
TEST_F(Export, PngIsOneBitAtTheAskedResolution) {
    if (!kPng) {
        GTEST_SKIP() << "this build writes no PNG";
    }
    // 7 mm digits at 254 dpi: one picture pixel to one pixel of the file.
    const CliResult r =
        runCli({"export", "2201234", "--height", "7", "--dpi", "254", "-o", in("a.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = readFile(in("a.png"));
    // The signature takes 8 bytes and the IHDR chunk 25: 4 of length, 4 of type, 13 of data and 4
    // of checksum. Past this check, the fixed positions read below are inside the string.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // 254 dpi is 10 pixels a millimetre, and a decal is 347/70 of its digits' height wide: 7 mm
    // digits make it 34.7 mm, so 347 pixels. The height follows at position 20, and the bit depth
    // at 24.
    EXPECT_EQ(bigEndian(png, 16), 347u);
    EXPECT_EQ(bigEndian(png, 20), 82u);
    EXPECT_EQ(png[24], 1) << "bit depth";
    // Position 0 of the match is the chunk's type, so the horizontal resolution starts 4 bytes on.
    // The chunk is searched for because its place in the file is not fixed.
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(bigEndian(png, phys + 4), 10000u); // 254 dpi is 10000 dots a metre
}

TEST_F(Export, PagesOfASheetGoToNumberedFilesOrOnePdf) {
    // 20 mm digits leave room for only a few decals on an A5 page, so 30 numbers need several.
    std::vector<std::string> args{"export", "--height", "20", "--paper", "A5"};
    for (int i = 0; i < 30; ++i) {
        // Starting at 10 keeps the tail at two digits, so the numbers run from 2201210 to 2201239
        // with seven digits each.
        args.push_back("22012" + std::to_string(10 + i));
    }
    std::vector<std::string> svg = args;
    svg.insert(svg.end(), {"-o", in("train.svg")});
    const CliResult r = runCli(svg);
    ASSERT_EQ(r.status, 0) << r.err;
    // The folder held nothing before, so its whole list is the pages. How many there are is not
    // fixed here, only that there is more than one.
    const std::vector<std::string> pages = entries();
    ASSERT_GT(pages.size(), 1u);
    // The numbers count from 1 and have no leading zeros. Comparing by position relies on a sorted
    // list and on fewer than ten pages, as train-10 would sort before train-2.
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i], "train-" + std::to_string(i + 1) + ".svg");
    }
    {
        std::vector<std::string> pdf = args;
        pdf.insert(pdf.end(), {"-o", in("train.pdf")});
        ASSERT_EQ(runCli(pdf).status, 0);
        // However many pages the sheet has, the PDF adds one file, and the SVG pages written
        // before stay in place.
        EXPECT_EQ(entries().size(), pages.size() + 1);
        EXPECT_TRUE(fs::exists(in("train.pdf")));
    }

    std::vector<std::string> toStdout = args;
    // Standard output can take one file only, so several SVG pages are refused there before any
    // byte is sent.
    toStdout.insert(toStdout.end(), {"-o", "-", "--format", "svg"});
    const CliResult refused = runCli(toStdout);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
}

// A dash in place of the numbers reads them from standard input, a line at a time. Blanks around a
// number are dropped, and blank lines hold no number but still count, so a complaint names the
// line an editor would show.
TEST_F(Export, DashReadsTheNumbersFromStandardInput) {
    struct Case {
        std::string input;
        int status;
        std::string complaint; // on the one stderr line, when refused
    };
    const Case cases[] = {
        {"2201234\r\n 220-1235\t\n\n6041236", 0, ""},
        {"2201234\nabc\n2201235\n", 2, "line 2 of standard input: \"abc\""},
        {"2201234\n\n22\xff"
         "1234\n",
         2, "line 3 of standard input: \"22\\xff1234\""},
        {"\n \n", 2, "standard input held none"},
        // A byte-order mark, as editors on Windows write one, is no part of the first line.
        {"\xEF\xBB\xBF"
         "2201234\r\n 220-1235\t\n\n6041236",
         0, ""},
        {"2201234\n\xEF\xBB\xBF"
         "2201235\n",
         2, "line 2 of standard input: \"\\uFEFF2201235\""},
        {"\xEF\xBB\xBF\xEF\xBB\xBF"
         "2201234\n",
         2, "line 1 of standard input: \"\\uFEFF2201234\""},
        {"2201234\n5565 0138\n", 2,
         "the check digit of \"5565 0138\" on line 2 of standard input is wrong, it should be 9 "
         "(5565013-9)"},
        // A lone "\r" ends a line as well, and the lines after it are counted on.
        {"2201234\r2201235\r6041236\nabc\n", 2, "line 4 of standard input: \"abc\""},
        {"2201234\r2201235\r\n6041236\nabc\n", 2, "line 4 of standard input: \"abc\""},
        // As copied from a document: its dashes and no-break spaces, read as the plain ones.
        {"2201234\n220–1235\u00A0\n604\u2212 1236", 0, ""},
        {"2201234\n2201–235\n", 2, "line 2 of standard input: \"2201–235\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        writeFile(in("numbers.txt"), c.input);
        // Clears the page of the row before, so that a refused row can check that no file was
        // made.
        fs::remove(in("out.svg"));
        const CliResult r =
            runCli({"export", "-", "--height", "5", "-o", in("out.svg")}, in("numbers.txt"));
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(readFile(in("out.svg")),
                      coreSvg({"2201234", "2201235", "6041236"}, DecalSize::direct(5), {}, {}));
        } else {
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find(c.complaint), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(in("out.svg")));
        }
    }
}

// 8-digit numbers read from standard input as a typed list reads them, beside 7-digit ones, a
// wrong check digit among them only when asked.
TEST_F(Export, StandardInputMixesSevenAndEightDigitNumbers) {
    writeFile(in("numbers.txt"), "2201234\n5565013-9\n5565 0139, 60012937\n55650138\n");
    const std::vector<std::string> args{"export", "-", "--height", "5", "-o", in("out.svg")};
    const CliResult refused = runCli(args, in("numbers.txt"));
    EXPECT_EQ(refused.status, 2);
    EXPECT_TRUE(isOneLine(refused.err)) << refused.err;
    EXPECT_NE(refused.err.find("\"55650138\" on line 4"), std::string::npos) << refused.err;
    // One bad line refuses the whole input, so not even the good numbers before it are drawn.
    EXPECT_TRUE(entries() == std::vector<std::string>{"numbers.txt"});

    std::vector<std::string> allowed = args;
    allowed.push_back("--allow-wrong-check");
    const CliResult r = runCli(allowed, in("numbers.txt"));
    EXPECT_EQ(r.status, 0) << r.err;
    // The number that stands in the input twice is drawn twice, and the order of the lines is
    // kept.
    EXPECT_EQ(readFile(in("out.svg")),
              coreSvg({"2201234", "55650139", "55650139", "60012937", "55650138"},
                      DecalSize::direct(5), {}, {}));
}

// Goes one step past each limit and compares the entire message, because the wording tells the
// user what exactly is being counted.
TEST_F(Export, TheLimitsOfASheetSayWhatTheyCount) {
    const auto repeated = [](const std::string& line, std::size_t times) {
        std::string text;
        for (std::size_t i = 0; i < times; ++i) {
            text += line;
        }
        return text;
    };
    // The input goes to standard input by way of a file, and extra holds the options that only
    // some rows need.
    struct Case {
        std::string input;
        std::vector<std::string> extra;
        std::string complaint;
    };
    const Case cases[] = {
        {"2201234\n" + std::string(65537, '1') + "\n",
         {},
         "line 2 of standard input is too long: more than 65536 bytes"},
        {std::string(65537, ' '),
         {},
         "line 1 of standard input is too long: more than 65536 bytes"},
        {repeated("2201234\n", 100001),
         {},
         "too many numbers: more than 100000, counting those given and the lines of standard "
         "input that hold one"},
        // Reading stops at the number too many: what follows it is never read.
        {repeated("2201234\n", 100001) + "abc\n" + std::string(65537, '1'),
         {},
         "too many numbers: more than 100000, counting those given and the lines of standard "
         "input that hold one"},
        // Blank lines take no room, however many there are.
        {std::string(1600001, '\n') + "2201234\nabc\n",
         {},
         "not a 7- or 8-digit number on line 1600003 of standard input: \"abc\""},
        {repeated("2201234\n", 1001),
         {"--copies", "100"},
         "too many decals: 1001 numbers in 100 copies make 100100, and at most 100000 go on one "
         "sheet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.complaint);
        writeFile(in("numbers.txt"), c.input);
        std::vector<std::string> args{"export", "-", "--height", "5", "-o", in("out.svg")};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = runCli(args, in("numbers.txt"));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "vagonum-cli: " + c.complaint + "\n");
        // Only the input file itself may be in the folder, so nothing was written before the limit
        // was noticed.
        EXPECT_EQ(entries(), std::vector<std::string>{"numbers.txt"});
    }
}

// The limit holds for either side of the page and for any way to reach it: a height, a scale or a
// paper size. Exactly 5080 mm still passes, and 5081 mm does not.
TEST_F(Export, PdfPagesAreNoLargerThanPdfReadersOpen) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // A decal is 347/70 of its digits' height wide: 1024,6 mm digits make one 5079,09 mm wide,
    // within the 5080 mm of 200 inches, and 1024,9 mm one 5080,58 mm wide.
    const Case cases[] = {
        {{"2201234", "--height", "1024.6"}, 0},
        {{"2201234", "--height", "1024.9"}, 2},
        {{"2201234", "--scale", "1:1", "--prototype-height", "2000"}, 2},
        {{"2201234", "6041235", "--height", "5", "--paper", "5080x100"}, 0},
        {{"2201234", "6041235", "--height", "5", "--paper", "100x5081"}, 2},
    };
    for (const Case& c : cases) {
        // The output comes first, so its path is always at index 2 and can be exchanged below for
        // the SVG run, whatever options follow.
        std::vector<std::string> args{"export", "-o", in("big.pdf")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        // A row that succeeds leaves its PDF behind, while a refused row expects the folder to be
        // empty.
        fs::remove(in("big.pdf"));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(readFile(in("big.pdf")).substr(0, 5), "%PDF-");
            continue;
        }
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        // Only the end of the message is matched, as what stands before it depends on the size of
        // the page.
        EXPECT_NE(r.err.find("(200 inches) a side that PDF readers open: write SVG or PNG instead"),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(entries().empty());
        // The same decals as SVG are fine.
        args[2] = in("big.svg");
        EXPECT_EQ(runCli(args).status, 0);
        fs::remove(in("big.svg"));
    }
    // A resolution has no meaning for a PDF, and the option is refused instead of ignored, so
    // nobody believes it had an effect.
    const CliResult dpi =
        runCli({"export", "2201234", "--height", "2", "--dpi", "600", "-o", in("a.pdf")});
    EXPECT_EQ(dpi.status, 2);
    EXPECT_EQ(dpi.err, "vagonum-cli: --dpi is for PNG files: a PDF file is drawn at its true size "
                       "at any resolution\n");
}

// A page too large for a PNG file at the resolution asked for names the highest at which every
// page of the sheet fits, or says that none does.
TEST_F(Export, PngTooLargeNamesTheHighestResolutionThatFits) {
    // A build without PNG refuses earlier and with another message, so there is nothing to compare
    // here.
    if (!kPng) {
        GTEST_SKIP() << "this build writes no PNG";
    }
    struct Case {
        std::vector<std::u16string> numbers;
        std::string height;
        std::string paper; // empty for a single decal's page
        std::string dpi;
    };
    // Rows with a paper give a sheet, the others a single decal's page. The last asks for the
    // lowest resolution allowed with the largest digits allowed, so that no resolution can fit.
    const Case cases[] = {
        {{u"2201234"}, "1000", "", "1200"},
        {{u"2201234"}, "1000", "", "9600"},
        {{u"2201234", u"6041235"}, "5", "A4", "9600"},
        {{u"2201234", u"6041235"}, "100", "600x400", "4800"},
        {{u"2201234"}, "100000", "", "72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        SheetOptions options;
        std::vector<std::string> args{"export"};
        for (const std::u16string& number : c.numbers) {
            args.push_back(toUtf8(number));
        }
        args.insert(args.end(), {"--height", c.height, "--dpi", c.dpi, "-o", in("big.png")});
        if (!c.paper.empty()) {
            options.paper = parsePaper(fromAscii(c.paper));
            args.insert(args.end(), {"--paper", c.paper});
        }
        // Lays out the same sheet as the program does, to work out the right answer here on its
        // own. The heights are whole numbers, which std::stod reads the same in any locale.
        const SheetLayout layout =
            layOutSheet(c.numbers, DecalSize::direct(std::stod(c.height)), {}, options);
        ASSERT_TRUE(layout.sheet);
        const Sheet& sheet = *layout.sheet;
        // pageGrid gives nothing for a page too large at that resolution. One such page is enough
        // to say no, since the resolution applies to the whole sheet.
        const auto fits = [&](int dpi) {
            for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
                if (!pageGrid(sheet, page, dpi)) {
                    return false;
                }
            }
            return true;
        };
        // Guards the table itself: a row whose page fits at the asked resolution would not test
        // the refusal at all.
        ASSERT_FALSE(fits(std::stoi(c.dpi)));
        // One below 72, the lowest resolution the option takes, so the value stays under 72 when
        // nothing fits, and this picks the other message below.
        int highest = 71;
        // Tries each resolution in turn and stops at the first that fails or just below the asked
        // one. In the row with 72 dpi the first comparison, 72 < 72, is already false, so highest
        // stays 71.
        while (highest + 1 < std::stoi(c.dpi) && fits(highest + 1)) {
            ++highest;
        }
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err,
                  highest < 72
                      ? "vagonum-cli: the page is too large for a PNG file even at 72 dpi: write "
                        "SVG or PDF instead\n"
                      : "vagonum-cli: the page is too large for a PNG file at " + c.dpi +
                            " dpi: choose --dpi " + std::to_string(highest) + " or lower\n");
        EXPECT_TRUE(entries().empty());
    }
}

// 1200 dpi unless asked otherwise, and every resolution from 72 to 9600 dpi, in the pixels and
// in the resolution the file states.
TEST_F(Export, PngIsWrittenAtItsResolution) {
    if (!kPng) {
        GTEST_SKIP() << "this build writes no PNG";
    }
    struct Case {
        std::string dpi;            // empty for none given
        std::uint32_t dotsPerMetre; // 0 for a resolution refused
    };
    // The file states dots per metre as a whole number, so dpi / 0.0254 is rounded: 1200 gives
    // 47244.09 and so 47244, and 72 gives 2834.6 and so 2835. The values 71 and 9601 lie just
    // outside the range.
    const Case cases[] = {
        {"", 47244}, {"71", 0}, {"72", 2835}, {"9600", 377953}, {"9601", 0},
    };
    // Copied and not bound to a reference, because the layout it comes from is a temporary that is
    // gone at the end of this statement.
    const Page page = layOutSheet({u"2201234"}, DecalSize::direct(2), {}, {}).sheet->pages[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // Without this, the file of the 72 dpi row, for one, would still be there when the refused
        // 9601 expects an empty folder.
        fs::remove(in("a.png"));
        std::vector<std::string> args{"export", "2201234", "--height", "2", "-o", in("a.png")};
        if (!c.dpi.empty()) {
            args.insert(args.end(), {"--dpi", c.dpi});
        }
        const CliResult r = runCli(args);
        if (c.dotsPerMetre == 0) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err,
                      "vagonum-cli: option --dpi needs a resolution (72 to 9600 dpi), not \"" +
                          c.dpi + "\"\n");
            EXPECT_TRUE(entries().empty());
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        const double dpi = c.dpi.empty() ? 1200 : std::stod(c.dpi);
        const std::string png = readFile(in("a.png"));
        ASSERT_GT(png.size(), 33u);
        // Page sizes are in millimetres, and 25.4 of them make an inch. A decal with 2 mm digits
        // is about 9.91 mm wide, which at 72 dpi is 28.1 pixels, rounded to 28.
        EXPECT_EQ(bigEndian(png, 16),
                  static_cast<std::uint32_t>(std::lround(page.width * dpi / 25.4)));
        EXPECT_EQ(bigEndian(png, 20),
                  static_cast<std::uint32_t>(std::lround(page.height * dpi / 25.4)));
        // After the four letters of the type come the horizontal resolution at 4, the vertical one
        // at 8 and one byte for the unit at 12.
        const std::size_t phys = png.find("pHYs");
        ASSERT_NE(phys, std::string::npos);
        EXPECT_EQ(bigEndian(png, phys + 4), c.dotsPerMetre);
        EXPECT_EQ(bigEndian(png, phys + 8), c.dotsPerMetre);
        EXPECT_EQ(png[phys + 12], 1) << "the unit, the metre";
    }
}

TEST_F(Export, OnePageGoesToStandardOutput) {
    // With a dash there is no suffix to take the format from, so --format has to name it.
    const CliResult r =
        runCli({"export", "2201234", "--height", "2", "-o", "-", "--format", "svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected = coreSvg({"2201234"}, DecalSize::direct(2), {}, {});
    // A standard output in text mode would turn these line feeds into CR LF.
    ASSERT_NE(expected.find('\n'), std::string::npos);
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(entries().empty());
}

// Every row must be refused with status 2, an empty standard output and no file. The wrong value
// is quoted as typed, so that the user can find it on a long command line.
TEST_F(Export, BadArgumentsAreNamedAndWriteNothing) {
    const std::string file = in("out.svg");
    struct Case {
        std::vector<std::string> args;
        std::string named; // what the complaint must quote or say
    };
    // Some rows are wrong in one value, others only in combination, such as a scale without a
    // prototype height, or sheet options with one number and no paper. Sizes made at a scale are
    // judged by their result: 100000 mm at 1:0.0001 is 1000000000 mm, and 50000,01 mm at 1:0.5 is
    // 100000,02 mm, just over the limit of 100000.
    const Case cases[] = {
        {{"2201234", "--height", "0"}, "\"0\""},
        {{"2201234", "--height", "abc"}, "\"abc\""},
        {{"2201234", "--height", "-1"}, "\"-1\""},
        {{"2201234", "--height", "1e3"}, "\"1e3\""},
        {{"2201234", "--scale", "H1", "--prototype-height", "200"}, "\"H1\""},
        {{"2201234", "--scale", "1:0", "--prototype-height", "200"}, "\"1:0\""},
        {{"2201234", "--scale", "H0", "--prototype-height", "0,0"}, "\"0,0\""},
        {{"2201234", "--scale", "H0"}, "--prototype-height"},
        {{"2201234", "--prototype-height", "200"}, "--scale"},
        {{"2201234", "--height", "2", "--scale", "H0", "--prototype-height", "200"}, "not both"},
        {{"2201234"}, "--height"},
        {{"2201234", "--height"}, "--height"},
        {{"2201234", "--height", "2", "--height", "3"}, "twice"},
        {{"220123456", "--height", "2"}, "not a 7- or 8-digit number: \"220123456\""},
        {{"220-12345", "--height", "2"}, "\"220-12345\""},
        {{"556-50139", "--height", "2"}, "\"556-50139\""},
        {{"5565013 9", "--height", "2"}, "\"5565013 9\""},
        {{"2201234,", "--height", "2"}, "\"2201234,\""},
        {{" 2201234", "--height", "2"}, "\" 2201234\""},
        {{"2201234 2201235", "--height", "2"}, "\"2201234 2201235\""},
        // A wrong check digit, named as written, with the right one.
        {{"22012345", "--height", "2"},
         "the check digit of \"22012345\" is wrong, it should be 8 (2201234-8); "
         "--allow-wrong-check"},
        {{"2201234", "5565 0138", "--height", "2", "--paper", "A5"},
         "the check digit of \"5565 0138\" is wrong, it should be 9 (5565013-9)"},
        {{"55650138", "--height", "2", "--allow-wrong-check", "--allow-wrong-check"}, "twice"},
        {{"2201234", "--height", "2", "--dpi", "0"}, "\"0\""},
        {{"2201234", "--height", "2", "--dpi", "600.5"}, "\"600.5\""},
        {{"2201234", "--height", "2", "--dpi", "100000"}, "\"100000\""},
        {{"2201234", "--height", "2", "--paper", "A3"}, "\"A3\""},
        {{"2201234", "--height", "2", "--paper", "0x100"}, "\"0x100\""},
        {{"2201234", "--height", "2", "--paper", "A5", "--margin", "x"}, "\"x\""},
        {{"2201234", "--height", "2", "--format", "bmp"}, "\"bmp\""},
        {{"2201234", "--height", "2", "--bogus\nforged"}, "\"--bogus\\x0aforged\""},
        {{"2201234", "--height", "2", "--labels"}, "--paper"},
        {{"2201234", "--height", "2", "--margin", "3"}, "--paper"},
        {{"2201234", "--height", "100", "--paper", "A5"}, "larger than"},
        {{"2201234", "--height", "2", "--paper", "30x30"}, "too small"},
        {{"2201234", "--height", "2", "--copies", "0"}, "copies (1 to 100), not \"0\""},
        {{"2201234", "--height", "2", "--copies", "101"}, "\"101\""},
        {{"2201234", "--height", "2", "--copies", "2.5"}, "\"2.5\""},
        {{"2201234", "--height", "2", "--copies", ""}, "\"\""},
        {{"2201234", "--height", "2", "--copies", "2", "--copies", "2"}, "twice"},
        {{"2201234", "--height", "2", "--skip", "-1"}, "places (0 to 100000), not \"-1\""},
        {{"2201234", "--height", "2", "--skip", "100001"}, "\"100001\""},
        {{"2201234", "--height", "2", "--skip", "1e3"}, "\"1e3\""},
        {{"2201234", "--height", "5", "--paper", "60x40", "--skip", "1"},
         "cannot skip 1 place: the first page holds 1,"},
        {{"2201234", "--height", "5", "--paper", "A5", "--skip", "100000"},
         "cannot skip 100000 places: the first page holds 88,"},
        {{"2201234", "--height", "2", "--ink", "12345"}, "a colour (RRGGBB or #RRGGBB"},
        {{"2201234", "--height", "2", "--ink", "#12345G"}, "\"#12345G\""},
        {{"2201234", "--height", "2", "--ink", "red"}, "\"red\""},
        {{"2201234", "--height", "2", "--ink", "##8B1A1A"}, "\"##8B1A1A\""},
        {{"2201234", "--height", "2", "--ink", "8B1A1A "}, "\"8B1A1A \""},
        {{"2201234", "--height", "2", "--ink", "\u00A08B1A1A"}, "\"\\u00A08B1A1A\""},
        {{"2201234", "--height", "2", "--ink"}, "--ink needs a colour"},
        {{"2201234", "--height", "2", "--no-ruler", "--paper", "A5", "--no-ruler"}, "twice"},
        {{"2201234", "--height", "2", "--no-ruler"}, "--paper"},
        {{"2201234", "--height", "2", "--no-caption"}, "--paper"},
        {{"2201234", "--height", "2", "--dpi", "300"}, "--dpi is for PNG files"},
        {{"2201234", "6041235", "--height", "2", "--dpi", "1200"}, "--dpi is for PNG files"},
        // Digits that collapse into nothing, or that no page could hold, typed or made at a
        // scale.
        {{"2201234", "--height", "0.09"}, "from 0,1 to 100000 mm, not \"0.09\""},
        {{"2201234", "--height", "0,001"}, "from 0,1 to 100000 mm, not \"0,001\""},
        {{"2201234", "--scale", "Z", "--prototype-height", "20"}, "are 0,09 mm high"},
        {{"2201234", "--scale", "1:100000", "--prototype-height", "1"},
         "are less than 0,01 mm high; they must be from 0,1 to 100000 mm"},
        {{"2201234", "--scale", "1:0.0001", "--prototype-height", "100000"},
         "are 1000000000 mm high"},
        {{"2201234", "--scale", "1:0.5", "--prototype-height", "50000,01"}, "100000,02 mm"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // Added last to each row, so the rows that end in an option without a value have -o right
        // after it and must still be refused.
        args.insert(args.end(), {"-o", file});
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Only the first line is searched, as the usage may follow and also names the options: a
        // hit there would prove nothing. It also means that the line feed in --bogus must be shown
        // as \x0a, or the quoted text would be cut off.
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find("vagonum-cli: "), std::string::npos) << r.err;
        EXPECT_NE(first.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(entries().empty());
    }
    // Run apart from the table because the loop above adds -o to each of its rows.
    const CliResult noOutput = runCli({"export", "2201234", "--height", "2"});
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_NE(noOutput.err.find("-o FILE"), std::string::npos) << noOutput.err;
    // Unlike draw, which writes a BMP file for a name without a suffix, export has no format to
    // fall back on and asks for one.
    const CliResult noSuffix = runCli({"export", "2201234", "--height", "2", "-o", in("decal")});
    EXPECT_EQ(noSuffix.status, 2);
    EXPECT_NE(noSuffix.err.find("--format"), std::string::npos) << noSuffix.err;
    EXPECT_TRUE(entries().empty());
}

TEST_F(Export, AFailedWriteKeepsTheOldFilesAndLeavesNothingElse) {
    writeFile(in("train-1.svg"), "old one");
    // A directory with the name of the second page makes that page impossible to write, while the
    // first would succeed on its own.
    fs::create_directory(in("train-2.svg"));
    std::vector<std::string> args{"export", "--height", "20",           "--paper",
                                  "A5",     "-o",       in("train.svg")};
    for (int i = 0; i < 30; ++i) {
        args.push_back("22012" + std::to_string(10 + i));
    }
    const CliResult r = runCli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("train-2.svg"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Is a directory"), std::string::npos) << r.err;
    // The first page could have been written, yet its old contents must still be there: the pages
    // of a sheet replace the old files together or not at all.
    EXPECT_EQ(readFile(in("train-1.svg")), "old one");
    EXPECT_EQ(entries(), (std::vector<std::string>{"train-1.svg", "train-2.svg"}));

    // The folder for the output is not made on demand, so a path through missing ones is a failed
    // write with status 1.
    const CliResult missing =
        runCli({"export", "2201234", "--height", "2", "-o", in("no/such/folder.pdf")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
}

TEST_F(Export, ALargeExportSaysBeforehandHowLargeItWillBe) {
    // 50,000 decals of an SVG, some 120 MB in all: over the line, and still quick to write.
    std::vector<std::string> args{"export", "--height", "1", "--copies", "100", "--paper", "A4"};
    // The three middle digits run from 100 to 599, which gives 500 different numbers of seven
    // digits, from 2201000 to 2205990. With 100 copies each they make the 50,000 decals.
    for (int i = 0; i < 500; ++i) {
        args.push_back("220" + std::to_string(100 + i) + "0");
    }
    // Picks the page count and the megabytes out of the first line of the error output. A lambda
    // that returns a value cannot use the ASSERT macros, so trouble is recorded as a failure and
    // the pair comes back as far as it was filled in.
    const auto said = [](const std::string& err) {
        const std::vector<std::string> lines = test::linesOf(err);
        std::pair<std::size_t, double> pagesAndMegabytes{0, 0};
        if (!lines.empty() &&
            std::sscanf(lines[0].c_str(), "vagonum-cli: writing %zu pages, about %lf MB…",
                        &pagesAndMegabytes.first, &pagesAndMegabytes.second) != 2) {
            ADD_FAILURE() << "not the size beforehand: " << lines[0];
        }
        // sscanf counts only the two numbers it stored and would not report a mismatch in the text
        // after the second, so the end of the line is checked apart.
        EXPECT_TRUE(lines.empty() || lines[0].ends_with(" MB…")) << err;
        return pagesAndMegabytes;
    };

    // Before anything is made: a write that fails afterwards is told of on the next line, with
    // the exit status it always has.
    fs::create_directory(in("big-3.svg"));
    // A copy, since the same arguments are used again below for the run that succeeds.
    std::vector<std::string> failing = args;
    failing.insert(failing.end(), {"-o", in("big.svg")});
    const CliResult failed = runCli(failing);
    EXPECT_EQ(failed.status, 1);
    const std::vector<std::string> lines = test::linesOf(failed.err);
    // One line for the size and one for the failure; the next check reads the second, so the count
    // has to hold first.
    ASSERT_EQ(lines.size(), 2u) << failed.err;
    EXPECT_NE(lines[1].find("cannot write "), std::string::npos) << failed.err;
    EXPECT_NE(lines[1].find("big-3.svg"), std::string::npos) << failed.err;
    // The pages before the third must not be left behind, although they had no trouble of their
    // own.
    EXPECT_EQ(entries(), std::vector<std::string>{"big-3.svg"});
    // Clears the way for the second run, which has to write page 3 as a file.
    fs::remove(in("big-3.svg"));

    args.insert(args.end(), {"-o", in("big.svg")});
    const CliResult r = runCli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    const auto [pages, megabytes] = said(r.err);
    // The estimate depends on the sheet alone, so the failed run and the good one must announce
    // the same figures.
    EXPECT_EQ(said(failed.err), said(r.err));
    // As many pages as it wrote, and about as many bytes, rounded to two digits.
    const std::vector<std::string> files = entries();
    // This run writes nothing but its pages into the folder, so the number of entries is the
    // number of pages.
    EXPECT_EQ(pages, files.size());
    std::uintmax_t bytes = 0;
    for (const std::string& file : files) {
        bytes += fs::file_size(in(file));
    }
    EXPECT_GT(bytes, 100'000'000u);
    // A megabyte is 1,000,000 bytes here. Rounding to two digits alone can shift the figure by
    // almost 5 %, as from 104.9 to 100, so 15 % leaves some room for the estimate itself.
    EXPECT_NEAR(megabytes, static_cast<double>(bytes) / 1e6,
                static_cast<double>(bytes) / 1e6 * 0.15);
}

#ifndef _WIN32

// A new file gets the mode the user's umask leaves of 0666, as any program's would.
TEST_F(Export, NewFilesHonourTheUmask) {
    struct Case {
        std::vector<std::string> args;
        std::string file;
    };
    // Both commands are tried, as each is to give its new files the same mode. Each argument list
    // ends in -o, and the path is added in the loop.
    const Case commands[] = {
        {{"draw", "2201234", "-o"}, "a.bmp"},
        {{"export", "2201234", "--height", "2", "-o"}, "a.svg"},
    };
    // The masks turn 0666 into 0644, 0600 and 0664. The last keeps the write bit of the group,
    // which a mode fixed at 0644 would lose.
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        for (const Case& c : commands) {
            SCOPED_TRACE(c.file + " with umask " + std::to_string(mask));
            // The file has to be new on each round: one left from the round before could pass on
            // its own mode instead of getting one from the umask.
            fs::remove(in(c.file));
            std::vector<std::string> args = c.args;
            args.push_back(in(c.file));
            const CliResult r = test::runCliWithUmask(mask, args);
            ASSERT_EQ(r.status, 0) << r.err;
            struct stat status {};
            ASSERT_EQ(stat(in(c.file).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask);
        }
    }
}

// Killed while it writes, the program leaves the folder as it was: no temporary file, and every
// old file as it stood. The second of five pages is a FIFO that nobody reads, so the program stops
// there with the temporary files of the others written and not yet moved, for as long as it takes
// the test to see one.
class ExportKilled : public test::FolderTest {
protected:
    void SetUp() override {
        writeFile(in("train-1.svg"), "old first page");
        // Opening a FIFO for writing blocks until somebody opens it for reading. That holds the
        // program at page two for as long as the test likes, without any guess at timing.
        ASSERT_EQ(mkfifo(in("train-2.svg").c_str(), 0600), 0);
        m_args = {"export", "--height", "20", "--paper", "A5", "-o", in("train.svg")};
        // At this size 30 numbers fill five A5 pages, so there are pages on both sides of the
        // FIFO.
        for (int i = 0; i < 30; ++i) {
            m_args.push_back("22012" + std::to_string(10 + i));
        }
    }

    // Recognises a temporary file by the start of its name. If the program ever names them
    // otherwise, this prefix must change too, or the tests below wait in vain.
    bool temporaryIsThere() const {
        const std::vector<std::string> names = entries();
        return std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return name.starts_with(".vagonum-cli-");
        });
    }

    // Waits for a temporary file to appear, for a minute at most.
    bool awaitTemporary(pid_t pid) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!temporaryIsThere()) {
            // With WNOHANG, waitpid gives 0 while the program runs. Any other result means it has
            // ended, and then this call has already collected it, so after false the caller must
            // not wait for the same pid again; the tests stop there.
            if (std::chrono::steady_clock::now() > until || waitpid(pid, nullptr, WNOHANG) != 0) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Whether the program has ended, leaving it to be waited for.
    static bool hasEnded(pid_t pid) {
        // Zeroed first because waitid with WNOHANG also returns 0 when the program is still
        // running, and then si_pid tells the two apart: it stays 0 until there is an ended child
        // to report.
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == pid;
    }

    // Reads what the program `pid` writes to the FIFO train-2.svg, for a minute at most; nothing
    // when the program ends without writing it.
    std::string readFifo(pid_t pid) const {
        // With O_NONBLOCK, opening for reading succeeds at once even without a writer, so a
        // program that has already died cannot hang the test. A blocking open could wait forever.
        const int fd = open(in("train-2.svg").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            return {};
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::string page;
        char buffer[65536];
        bool opened = false; // by the program, for writing
        while (std::chrono::steady_clock::now() < until) {
            // A positive count is data, 0 means that no writer has the FIFO open, and -1 usually
            // that a writer has it open but has sent nothing yet. The last two cases wait a
            // millisecond and try again, unless the end is certain.
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n > 0) {
                page.append(buffer, static_cast<std::size_t>(n));
                opened = true;
                continue;
            }
            // No writer yet reads as the end too: only once the program has written, or has
            // ended, is it the end.
            if (n == 0 && (opened || hasEnded(pid))) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        close(fd);
        return page;
    }

    // The command line for five pages, with the FIFO in the place of the second. The tests start
    // the program with it as it stands, more than once.
    std::vector<std::string> m_args;
};

TEST_F(ExportKilled, BySignalLeavesNoTemporaryFile) {
    // The signals that dump a core would leave one in the test's folder otherwise.
    const rlimit noCore{0, 0};
    // The limit is inherited by the programs started below. It stays in force for this test
    // process as well, since nothing sets it back.
    setrlimit(RLIMIT_CORE, &noCore);
    // All rounds share one folder without any tidying between them: a round that leaves something
    // behind fails its own list check, and the next one starts from the same two files.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        const pid_t pid = test::startCli(m_args);
        // Only when a temporary file is seen does the signal test anything: sent earlier, there
        // would be nothing to clean up and the test would pass for no reason.
        ASSERT_TRUE(awaitTemporary(pid));
        ASSERT_EQ(kill(pid, signal), 0);
        const int status = test::waitFor(pid);
        // Ended by the signal itself, as a program without the clean-up would have been.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        // A program that cleaned up and then called exit would count as exited, not as ended by a
        // signal, and a shell or script that started it could not tell that it was interrupted.
        EXPECT_EQ(WTERMSIG(status), signal);
        // The list includes names that start with a dot, so a temporary file left over would
        // appear here.
        EXPECT_EQ(entries(), (std::vector<std::string>{"train-1.svg", "train-2.svg"}));
        EXPECT_EQ(readFile(in("train-1.svg")), "old first page");
        EXPECT_TRUE(fs::is_fifo(in("train-2.svg")));
    }
}

// A program started with SIGHUP ignored, as nohup starts it, keeps on when the terminal goes;
// SIGPIPE, which it ignores itself so that a closed pipe is a failed write, does not end it either.
TEST_F(ExportKilled, IgnoredSignalStaysIgnored) {
    struct Case {
        int signal;
        std::vector<int> ignored; // at the start
    };
    // SIGHUP is ignored from the start, by whoever launches the program. SIGPIPE is not in the
    // list, so there the program has to ignore it by its own doing.
    const Case cases[] = {{SIGHUP, {SIGHUP}}, {SIGPIPE, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal));
        // The round before replaced this page, so the old text is put back to show at the end that
        // this round replaced it as well.
        writeFile(in("train-1.svg"), "old first page");
        const pid_t pid = test::startCli(m_args, c.ignored);
        // The program is now held at the FIFO, so the signal sent next arrives while its temporary
        // files exist, the moment when a clean-up could be set off by mistake.
        ASSERT_TRUE(awaitTemporary(pid));
        ASSERT_EQ(kill(pid, c.signal), 0);
        // Reading the FIFO lets the program go on; had the signal ended it, the read would see
        // none.
        const std::string page = readFifo(pid);
        // The program is still there to be waited for, because hasEnded() looks at its state
        // without collecting it.
        const int status = test::waitFor(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_EQ(page.substr(0, 5), "<?xml");
        const std::vector<std::string> names = entries();
        // With the FIFO read, the remaining pages are moved to their names and no temporary file
        // stays.
        EXPECT_EQ(names, (std::vector<std::string>{"train-1.svg", "train-2.svg", "train-3.svg",
                                                   "train-4.svg", "train-5.svg"}));
        // Page one must have been replaced after the signal came, which shows that the program
        // finished its work and did not merely survive.
        EXPECT_NE(readFile(in("train-1.svg")), "old first page");
    }
}

#endif

} // namespace
} // namespace vagonum
