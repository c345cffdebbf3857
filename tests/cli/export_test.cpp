#include "folder_test.h"
#include "run_cli.h"
#include "sheet/decal.h"
#include "sheet/svg.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::isOneLine;
using test::readFile;
using test::runCli;
using test::writeFile;

// Whether this build of the program writes PDF and PNG, which Qt draws.
constexpr bool kPdfPng = VAGONUM_CLI_PDF_PNG;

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
    const SheetLayout layout = layOutSheet(wide, size, style, options);
    return sheetPageSvg(*layout.sheet, page);
}

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return value;
}

// Every test gets a fresh folder of its own.
using Export = test::FolderTest;

TEST_F(Export, SvgIsWhatTheCoreDrawsForTheSameOptions) {
    const DecalSize h0 = DecalSize::atScale(*parseModelScale(u"H0"), 200);
    const DecalStyle plain;
    const DecalStyle both{true, true, {}};
    SheetOptions a5;
    a5.paper = parsePaper(u"A5");
    SheetOptions narrow = a5;
    narrow.margin = 5;
    narrow.gap = 0;
    narrow.labels = true;
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> numbers;
        DecalSize size;
        DecalStyle style;
        SheetOptions options;
    };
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
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", in("out.svg")});
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFile(in("out.svg")), coreSvg(c.numbers, c.size, c.style, c.options));
        EXPECT_EQ(entries(), std::vector<std::string>{"out.svg"});
    }
}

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
        if (!kPdfPng && c.magic != "<?xml") {
            continue;
        }
        fs::remove(in(c.file));
        std::vector<std::string> args{"export", "2201234", "--height", "2", "-o", in(c.file)};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 0) << c.file << ": " << r.err;
        EXPECT_EQ(readFile(in(c.file)).substr(0, c.magic.size()), c.magic) << c.file;
    }
}

TEST_F(Export, ABuildWithoutQtSaysItCannotWritePdfOrPng) {
    if (kPdfPng) {
        GTEST_SKIP() << "this build writes PDF and PNG";
    }
    struct Case {
        std::vector<std::string> args;
        std::string format;
    };
    const Case cases[] = {
        {{"-o", in("a.pdf")}, "PDF"},
        {{"-o", in("a.png")}, "PNG"},
        {{"-o", in("a.svg"), "--format", "png"}, "PNG"},
        {{"-o", "-", "--format", "pdf"}, "PDF"},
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

TEST_F(Export, PngIsOneBitAtTheAskedResolution) {
    if (!kPdfPng) {
        GTEST_SKIP() << "this build writes no PNG";
    }
    // 7 mm digits at 254 dpi: one picture pixel to one pixel of the file.
    const CliResult r =
        runCli({"export", "2201234", "--height", "7", "--dpi", "254", "-o", in("a.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = readFile(in("a.png"));
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(png, 16), 347u);
    EXPECT_EQ(bigEndian(png, 20), 82u);
    EXPECT_EQ(png[24], 1) << "bit depth";
    const std::size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(bigEndian(png, phys + 4), 10000u); // 254 dpi is 10000 dots a metre
}

TEST_F(Export, PagesOfASheetGoToNumberedFilesOrOnePdf) {
    // 20 mm digits leave room for only a few decals on an A5 page, so 30 numbers need several.
    std::vector<std::string> args{"export", "--height", "20", "--paper", "A5"};
    for (int i = 0; i < 30; ++i) {
        args.push_back("22012" + std::to_string(10 + i));
    }
    std::vector<std::string> svg = args;
    svg.insert(svg.end(), {"-o", in("train.svg")});
    const CliResult r = runCli(svg);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> pages = entries();
    ASSERT_GT(pages.size(), 1u);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i], "train-" + std::to_string(i + 1) + ".svg");
    }
    if (kPdfPng) {
        std::vector<std::string> pdf = args;
        pdf.insert(pdf.end(), {"-o", in("train.pdf")});
        ASSERT_EQ(runCli(pdf).status, 0);
        EXPECT_EQ(entries().size(), pages.size() + 1);
        EXPECT_TRUE(fs::exists(in("train.pdf")));
    }

    std::vector<std::string> toStdout = args;
    toStdout.insert(toStdout.end(), {"-o", "-", "--format", "svg"});
    const CliResult refused = runCli(toStdout);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.out, "");
}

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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        writeFile(in("numbers.txt"), c.input);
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

TEST_F(Export, OnePageGoesToStandardOutput) {
    const CliResult r =
        runCli({"export", "2201234", "--height", "2", "-o", "-", "--format", "svg"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string expected = coreSvg({"2201234"}, DecalSize::direct(2), {}, {});
    // A standard output in text mode would turn these line feeds into CR LF.
    ASSERT_NE(expected.find('\n'), std::string::npos);
    EXPECT_EQ(r.out, expected);
    EXPECT_TRUE(entries().empty());
}

TEST_F(Export, BadArgumentsAreNamedAndWriteNothing) {
    const std::string file = in("out.svg");
    struct Case {
        std::vector<std::string> args;
        std::string named; // what the complaint must quote or say
    };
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
        {{"22012345", "--height", "2"}, "\"22012345\""},
        {{"220-12345", "--height", "2"}, "\"220-12345\""},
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
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", file});
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        const std::string first = r.err.substr(0, r.err.find('\n'));
        EXPECT_NE(first.find("vagonum-cli: "), std::string::npos) << r.err;
        EXPECT_NE(first.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(entries().empty());
    }
    const CliResult noOutput = runCli({"export", "2201234", "--height", "2"});
    EXPECT_EQ(noOutput.status, 2);
    EXPECT_NE(noOutput.err.find("-o FILE"), std::string::npos) << noOutput.err;
    const CliResult noSuffix = runCli({"export", "2201234", "--height", "2", "-o", in("decal")});
    EXPECT_EQ(noSuffix.status, 2);
    EXPECT_NE(noSuffix.err.find("--format"), std::string::npos) << noSuffix.err;
    EXPECT_TRUE(entries().empty());
}

TEST_F(Export, AFailedWriteKeepsTheOldFilesAndLeavesNothingElse) {
    writeFile(in("train-1.svg"), "old one");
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
    EXPECT_EQ(readFile(in("train-1.svg")), "old one");
    EXPECT_EQ(entries(), (std::vector<std::string>{"train-1.svg", "train-2.svg"}));

    const CliResult missing = runCli({"export", "2201234", "--height", "2", "-o",
                                      in(kPdfPng ? "no/such/folder.pdf" : "no/such/folder.svg")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;
}

} // namespace
} // namespace vagonum
