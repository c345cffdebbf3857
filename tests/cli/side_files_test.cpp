/*
 * Runs the export command through runCli and checks what it leaves in the test's folder when white
 * plates and cut lines get files beside the pages. Expected bytes come from sheetOf, which lays
 * out the same sheet by calling the core directly, so a test's command line and its style must
 * agree number for number. File names are compared as whole listings, which also catches stray
 * files. Further tests cover refused arguments, which end with status 2, a failed write that must
 * change nothing, with status 1, and the removal of an earlier export's pages.
 */
#include "folder_test.h"
#include "run_cli.h"
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/page_set.h"
#include "sheet/svg.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::CliResult;
using test::readFile;
using test::runCli;
using test::writeFile;

// Whether this build of the program writes PDF and PNG, which Qt draws.
constexpr bool kPdfPng = VAGONUM_CLI_PDF_PNG;

// `args` is taken by value, so a shared base list stays unchanged. `more` goes last, which lets a
// caller find the output path with back().
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// The sheet the command line lays out for these numbers at 5 mm on A5.
Sheet sheetOf(const std::vector<std::u16string>& numbers, const DecalStyle& style,
              std::optional<double> cut) {
    // The paper and the 5 mm height repeat what the tests pass as arguments; a change in one place
    // needs the other. The layout's sheet is dereferenced unchecked, so the numbers must be ones
    // that can be laid out.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    options.cut = cut;
    const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(5), style, options);
    return *layout.sheet;
}

using SideFiles = test::FolderTest;

// Each side set is a page set of its own, named after the pages, numbered as they are, and
// holding what the core writes for the same sheet.
TEST_F(SideFiles, GoBesideThePagesNumberedAsTheyAre) {
    const std::vector<std::string> one{"export", "2201234", "6041235", "--height",
                                       "5",      "--paper", "A5"};
    // The same values as `--white --choke 0.2` and `--cut 1.5` below, because the files of case c
    // are compared with this sheet byte for byte.
    DecalStyle under;
    under.white = WhitePlate::Under;
    under.choke = 0.2;
    const Sheet sheet = sheetOf({u"2201234", u"6041235"}, under, 1.5);
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> files;
    };
    // Each case writes to a folder of its own, a to e, so its listing holds that run's files
    // alone. The expected names stand in sorted order: "t-white.svg" comes before "t.svg" because
    // '-' sorts before '.'.
    const Case cases[] = {
        {"white",
         with(one, {"--white", "--choke", "0.2", "-o", in("a/t.svg")}),
         {"t-white.svg", "t.svg"}},
        {"cut",
         with(one, {"--cut", "1.5", "-o", in("b/t.svg")}),
         {"t-cut.dxf", "t-cut.svg", "t.svg"}},
        {"both",
         with(one, {"--white", "--choke", "0.2", "--cut", "1.5", "-o", in("c/t.svg")}),
         {"t-cut.dxf", "t-cut.svg", "t-white.svg", "t.svg"}},
        {"white alone",
         with(one, {"--ink", "Белый", "-o", in("d/t.svg")}),
         {"t-white.svg", "t.svg"}},
        {"masks", with(one, {"--cut", "1.5", "-o", in("e/t.dxf")}), {"t.dxf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes the folder from the last argument, ".../a/t.svg" giving ".../a", so the output
        // path must stay last in every case.
        const std::string folder = c.args.back().substr(0, c.args.back().rfind('/'));
        fs::create_directory(test::pathOf(folder));
        const CliResult r = runCli(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "");
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(test::pathOf(folder))) {
            names.push_back(test::utf8Of(entry.path().filename()));
        }
        // A directory iterator gives its entries in no specified order.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.files);
    }
    EXPECT_EQ(readFile(in("c/t-white.svg")), sheetPageWhiteSvg(sheet, 0));
    EXPECT_EQ(readFile(in("c/t-cut.svg")), sheetPageCutSvg(sheet, 0));
    EXPECT_EQ(readFile(in("c/t-cut.dxf")), sheetPageDxf(sheet, 0, DxfContent::Cut));
    // Run e had no --white, yet its file is compared with the sheet that has a white plate under
    // the ink: a mask must come out the same with or without one.
    EXPECT_EQ(readFile(in("e/t.dxf")), sheetPageDxf(sheet, 0, DxfContent::Mask));
    DecalStyle only;
    only.white = WhitePlate::Only;
    // No cut here, since run d was given none.
    const Sheet alone = sheetOf({u"2201234", u"6041235"}, only, std::nullopt);
    EXPECT_EQ(readFile(in("d/t-white.svg")), sheetPageWhiteSvg(alone, 0));
    // The ink's page keeps the ruler and the texts, and leaves the decals to the white.
    EXPECT_EQ(readFile(in("d/t.svg")), sheetPageSvg(alone, 0));
    // The comparison above would also pass if the core itself drew the decals on the ink's page;
    // this check does not depend on the core being right.
    EXPECT_EQ(readFile(in("d/t.svg")).find("fill-rule"), std::string::npos);

    // Two pages: each set numbered.
    std::vector<std::string> many{"export",  "--height", "20", "--paper", "A5",
                                  "--white", "--cut",    "1",  "-o",      in("train.svg")};
    // Eight numbers, 2201210 to 2201217, which at 20 mm take two A5 pages.
    for (int i = 0; i < 8; ++i) {
        many.push_back("22012" + std::to_string(10 + i));
    }
    const CliResult r = runCli(many);
    ASSERT_EQ(r.status, 0) << r.err;
    // The page number follows the set's name, as in "train-cut-1.svg". The folders a to e are
    // still there from the cases above.
    EXPECT_EQ(entries(), (std::vector<std::string>{
                             "a", "b", "c", "d", "e", "train-1.svg", "train-2.svg",
                             "train-cut-1.dxf", "train-cut-1.svg", "train-cut-2.dxf",
                             "train-cut-2.svg", "train-white-1.svg", "train-white-2.svg"}));
}

// A PNG's white plate is a PNG of the same grid, resolution and mark, in one bit.
TEST_F(SideFiles, ThePngWhitePlateIsAPngOfThePagesGrid) {
    if (!kPdfPng) {
        GTEST_SKIP() << "this build writes no PNG";
    }
    const CliResult r = runCli({"export", "2201234", "--height", "5", "--paper", "A5", "--white",
                                "--dpi", "300", "-o", in("t.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(entries(), (std::vector<std::string>{"t-white.png", "t.png"}));
    const std::string ink = readFile(in("t.png"));
    const std::string white = readFile(in("t-white.png"));
    // The header's width and height, and the pHYs chunk's resolution.
    EXPECT_EQ(white.substr(16, 8), ink.substr(16, 8));
    // Byte 24 follows the 8-byte signature, the chunk's length and type of 4 bytes each, and the
    // width and height of 4 bytes each.
    EXPECT_EQ(white[24], 1) << "bit depth";
    const std::size_t phys = ink.find("pHYs");
    // Must stop the test here, as substr throws when it starts at npos.
    ASSERT_NE(phys, std::string::npos);
    // 13 bytes are the chunk's 4-byte name and its 9 bytes of data: two 4-byte densities and the
    // unit.
    EXPECT_NE(white.find(ink.substr(phys, 13)), std::string::npos);
    // The length is given because the text holds a zero byte, at which a plain literal would end:
    // 8 + 1 + 7 = 16.
    EXPECT_NE(white.find(std::string("Software\0VAGONUM", 16)), std::string::npos);
    // Black, opaque, where the plate is; clear elsewhere.
    EXPECT_NE(white.find(std::string("PLTE\xff\xff\xff\0\0\0", 10)), std::string::npos);
}

TEST_F(SideFiles, BadArgumentsAreNamedAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string named;
    };
    // `named` is a part of the complaint that must appear on standard error. Values are tried on
    // both sides of a range, 1.5 and -0.1 for a choke from 0 to 1, and a thickness equal to the
    // length, 3 and 3, is refused too.
    const Case cases[] = {
        {{"--choke", "0.2"}, "--choke needs --white"},
        {{"--white", "--choke", "1.5"}, "from 0 to 1, not \"1.5\""},
        {{"--white", "--choke", "-0.1"}, "\"-0.1\""},
        {{"--white", "--white"}, "twice"},
        {{"--white", "--ink", "white"}, "not both"},
        {{"--cut", "6"}, "from 0 to 5, not \"6\""},
        {{"--cut", "x"}, "\"x\""},
        {{"--marks", "summa"}, "silhouette, the only one), not \"summa\""},
        {{"--marks"}, "--marks needs"},
        {{"--mark-inset", "5"}, "--mark-inset needs --marks"},
        {{"--mark-length", "5"}, "--mark-length needs --marks"},
        {{"--mark-thickness", "1"}, "--mark-thickness needs --marks"},
        {{"--marks", "silhouette", "--mark-length", "0"}, "\"0\""},
        {{"--marks", "silhouette", "--mark-thickness", "3", "--mark-length", "3"},
         "thickness of 3 mm must be less than their length of 3 mm"},
        {{"--ink", "weiss"}, "or white), not \"weiss\""},
        {{"--white", "--format", "dxf"}, "--white is for SVG, PDF and PNG files"},
        {{"--ink", "white", "--format", "dxf"}, "--ink white is for SVG, PDF and PNG files"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"export", "2201234", "6041235",    "--height",
                                      "2",      "-o",      in("out.svg")};
        // The case's options are added to an otherwise complete export, so the refusal comes from
        // them.
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        const CliResult r = runCli(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("vagonum-cli: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        // The cases share one folder, so a file left by one would also fail those after it.
        EXPECT_TRUE(entries().empty());
    }
}

TEST_F(SideFiles, StandardOutputTakesNoPageWithSideFiles) {
    // Each of these options alone asks for a side file, and "-" gives no file name to derive that
    // file's name from.
    for (const std::vector<std::string>& more :
         {std::vector<std::string>{"--white"}, {"--cut", "1"}, {"--ink", "white"}}) {
        SCOPED_TRACE(more.front());
        const CliResult r = runCli(with(
            {"export", "2201234", "--height", "2", "--paper", "A5", "--format", "svg", "-o", "-"},
            more));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("files of their own beside the page, not to standard output"),
                  std::string::npos)
            << r.err;
    }
    // A mask is a page like any other.
    const CliResult dxf =
        runCli({"export", "2201234", "--height", "2", "--format", "dxf", "-o", "-"});
    EXPECT_EQ(dxf.status, 0) << dxf.err;
    EXPECT_TRUE(dxf.out.starts_with(kDxfMarker));
}

// The pages and their side files are written all or none: a side file that cannot be written
// leaves every earlier file as it was and no new one.
TEST_F(SideFiles, AFailedSideFileWritesNoneOfTheExport) {
    writeFile(in("t.svg"), "old page");
    writeFile(in("t-white.svg"), "old white");
    // A folder that already has the side file's name makes writing that file fail.
    fs::create_directory(test::pathOf(in("t-cut.dxf")));
    const CliResult r = runCli({"export", "2201234", "--height", "2", "--paper", "A5", "--white",
                                "--cut", "1", "-o", in("t.svg")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("t-cut.dxf"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(in("t.svg")), "old page");
    EXPECT_EQ(readFile(in("t-white.svg")), "old white");
    // "t-cut.dxf" is the folder made above. The absence of "t-cut.svg" shows that the side file
    // that could have been written was not kept either.
    EXPECT_EQ(entries(), (std::vector<std::string>{"t-cut.dxf", "t-white.svg", "t.svg"}));
}

// Side pages of an earlier export that this one has not are removed as its pages are, and only
// when this program wrote them.
TEST_F(SideFiles, EarlierSidePagesGoAsEarlierPagesDo) {
    std::vector<std::string> two{"export",  "--height", "20", "--paper", "A5",
                                 "--white", "--cut",    "1",  "-o",      in("train.svg")};
    for (int i = 0; i < 8; ++i) {
        two.push_back("22012" + std::to_string(10 + i));
    }
    // Leaves eight files: two pages each of ink, white, cut SVG and cut DXF.
    ASSERT_EQ(runCli(two).status, 0);
    // The name continues the white set's numbering, so only the contents tell that the program did
    // not write it.
    writeFile(in("train-white-3.svg"), "someone else's");
    const CliResult one = runCli(
        {"export", "2201234", "--height", "20", "--paper", "A5", "--white", "-o", in("train.svg")});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(entries(),
              (std::vector<std::string>{"train-white-3.svg", "train-white.svg", "train.svg"}));
    // The eight are all the numbered files of the first export, as a single page has no number.
    // The message gives the first with its path and the last by name alone, and the status stays
    // 0.
    EXPECT_EQ(one.err, "vagonum-cli: removed 8 pages of an earlier export: \"" + in("train-1.svg") +
                           "\" … \"train-cut-2.dxf\"\n");
    const CliResult plain =
        runCli({"export", "2201234", "--height", "20", "--paper", "A5", "-o", in("train.svg")});
    ASSERT_EQ(plain.status, 0) << plain.err;
    // Without --white, the previous run's "train-white.svg" goes as well.
    EXPECT_EQ(entries(), (std::vector<std::string>{"train-white-3.svg", "train.svg"}));
    // A mask's pages are a set of their own, whatever SVG files lie beside.
    writeFile(in("train-cut.svg"), readFile(in("train.svg")));
    // "train-cut.svg" is a copy of a page the program wrote, so its contents would not protect it;
    // it stays because a DXF export leaves SVG sets alone. The empty standard error shows that
    // nothing was removed.
    const CliResult masks =
        runCli({"export", "2201234", "--height", "20", "--paper", "A5", "-o", in("train.dxf")});
    ASSERT_EQ(masks.status, 0) << masks.err;
    EXPECT_EQ(masks.err, "");
    EXPECT_EQ(entries(), (std::vector<std::string>{"train-cut.svg", "train-white-3.svg",
                                                   "train.dxf", "train.svg"}));
}

} // namespace
} // namespace vagonum
