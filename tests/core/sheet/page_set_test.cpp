/*
 * Checks how the page files of a set are named and how the program knows its own pages again.
 * pageSetFileName makes a name from a page index, pageOfSet reads the page number back out of a
 * name, and isOurPage judges a page by its first bytes. Hand-made heads try the rules of isOurPage
 * one by one; the last test lays out a real sheet and hands it what the SVG and DXF writers
 * produce.
 */
#include "sheet/decal.h"
#include "sheet/dxf.h"
#include "sheet/page_set.h"
#include "sheet/svg.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// The plain name gives 0, a numbered one its number, and a name outside the set no value at all,
// so 0 must not be taken for "not a member". The number has one spelling: "-07" and "-+1" are
// refused although a lenient parser would read them, and so is "-0", as 0 belongs to the plain
// name.
TEST(PageSet, MembersAreTheNameAndItsNumberedPages) {
    const PageSetName train{"train", ".svg"};
    struct Case {
        const char* name;
        std::optional<std::size_t> page;
    };
    const Case cases[] = {
        {"train.svg", 0},
        {"train-1.svg", 1},
        {"train-7.svg", 7},
        {"train-120.svg", 120},
        {"train-0.svg", std::nullopt},
        {"train-07.svg", std::nullopt},
        {"train-.svg", std::nullopt},
        {"train-1a.svg", std::nullopt},
        {"train--1.svg", std::nullopt},
        {"train-+1.svg", std::nullopt},
        {"train-1.svg.bak", std::nullopt},
        {"train-1.png", std::nullopt},
        {"trains-1.svg", std::nullopt},
        {"xtrain-1.svg", std::nullopt},
        {"train1.svg", std::nullopt},
        {"train-2-1.svg", std::nullopt},
        {"train-99999999999.svg", std::nullopt},
        {"Train-1.svg", std::nullopt},
        {".svg", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageOfSet(c.name, train), c.page);
    }
    // A stem that itself ends in a page number is a set of its own.
    EXPECT_EQ(pageOfSet("train-3-2.svg", {"train-3", ".svg"}), 2u);
    // The stem decides: here "train-3.svg" is the plain name, while in the set "train" it would be
    // page 3.
    EXPECT_EQ(pageOfSet("train-3.svg", {"train-3", ".svg"}), 0u);
    // A name without a suffix.
    EXPECT_EQ(pageOfSet("train-4", {"train", ""}), 4u);
    EXPECT_EQ(pageOfSet("train-4.svg", {"train", ""}), std::nullopt);
    // Where the file system ignores case, so does the set.
    EXPECT_EQ(pageOfSet("TRAIN-2.SVG", train, true), 2u);
    EXPECT_EQ(pageOfSet("TRAIN-2.SVG", train), std::nullopt);
}

// The page argument counts from 0 and the name from 1, so index 2 of 3 gives "train-3.png". Twelve
// pages take the round trip from one-digit numbers to two-digit ones.
TEST(PageSet, FileNamesNumberPagesOnlyOfASetOfSeveral) {
    const PageSetName train{"train", ".png"};
    EXPECT_EQ(pageSetFileName(train, 0, 1), "train.png");
    EXPECT_EQ(pageSetFileName(train, 0, 3), "train-1.png");
    EXPECT_EQ(pageSetFileName(train, 2, 3), "train-3.png");
    for (std::size_t page = 0; page < 12; ++page) {
        EXPECT_EQ(pageOfSet(pageSetFileName(train, page, 12), train), page + 1);
    }
}

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A PNG file's start: the signature and the given chunks, each with a check sum that is not
// looked at.
std::string png(const std::vector<std::pair<std::string, std::string>>& chunks) {
    std::string out("\x89PNG\r\n\x1a\n", 8);
    for (const auto& [type, data] : chunks) {
        // A PNG chunk's length is four bytes, highest first, and counts the data alone: 13 bytes
        // give 0, 0, 0, 13.
        const auto n = static_cast<std::uint32_t>(data.size());
        out += static_cast<char>(n >> 24);
        out += static_cast<char>(n >> 16 & 0xff);
        out += static_cast<char>(n >> 8 & 0xff);
        out += static_cast<char>(n & 0xff);
        // These four letters fill the check sum's place; without them a reader that steps from
        // chunk to chunk would land inside the next one.
        out += type + data + "CRC!";
    }
    return out;
}

TEST(PageSet, OurPagesAreToldByTheirContent) {
    // The length is spelled out because the text holds a zero byte, where a plain literal would
    // end: 8 + 1 + 7 = 16.
    const std::string software("Software\0VAGONUM", 16);
    const std::string header(13, '\1');
    struct Case {
        const char* name;
        std::string head;
        bool ours;
    };
    // The marker counts only in its own place, so most of the heads that must fail do contain it.
    // The length 0xfffffff0 is close to 2^32: adding 16 to it in 32 bits gives 0.
    const Case cases[] = {
        {"svg with the marker",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Made with VAGONUM -->\n<svg>", true},
        {"svg without it", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg>", false},
        {"the marker elsewhere",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg>\n<!-- Made with VAGONUM -->\n", false},
        {"the marker alone", "<!-- Made with VAGONUM -->\n", false},
        {"png with the text",
         png({{"IHDR", header}, {"PLTE", "abcdef"}, {"tEXt", software}, {"IDAT", "x"}}), true},
        {"png with another program's",
         png({{"IHDR", header}, {"tEXt", std::string("Software\0GIMP", 13)}, {"IDAT", "x"}}),
         false},
        {"png with it after the image data",
         png({{"IHDR", header}, {"IDAT", "x"}, {"tEXt", software}}), false},
        {"png with it in another chunk", png({{"IHDR", header}, {"zTXt", software}}), false},
        {"png with a longer text",
         png({{"IHDR", header}, {"tEXt", software + " and more"}, {"IDAT", "x"}}), false},
        {"png cut short inside the text", png({{"IHDR", header}, {"tEXt", software}}).substr(0, 40),
         false},
        {"png whose chunk claims more than there is",
         std::string("\x89PNG\r\n\x1a\n\xff\xff\xff\xf0tEXt", 16) + software, false},
        {"dxf with the comment", "999\nMade with VAGONUM\n  0\nSECTION\n", true},
        {"dxf with another comment", "999\nMade by hand\n  0\nSECTION\n", false},
        {"dxf with the comment later", "  0\nSECTION\n999\nMade with VAGONUM\n", false},
        {"dxf without one", "  0\nSECTION\n  2\nHEADER\n", false},
        {"a pdf", "%PDF-1.4\n", false},
        {"nothing", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isOurPage(bytes(c.head)), c.ours);
    }
}

TEST(PageSet, TheWritersMarkTheirPages) {
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    const SheetLayout layout =
        layOutSheet({u"2201234", u"55650139"}, DecalSize::direct(5), DecalStyle{}, options);
    ASSERT_TRUE(layout.sheet);
    const Sheet& sheet = *layout.sheet;
    for (const std::string& page :
         {sheetPageSvg(sheet, 0), sheetPageCutSvg(sheet, 0), sheetPageWhiteSvg(sheet, 0),
          sheetPageDxf(sheet, 0, DxfContent::Mask), sheetPageDxf(sheet, 0, DxfContent::Cut)}) {
        // Only the head is passed on, so a writer that put its marker beyond kPageHeadBytes would
        // fail here.
        EXPECT_TRUE(isOurPage(bytes(page.substr(0, kPageHeadBytes)))) << page.substr(0, 80);
    }
}

} // namespace
} // namespace vagonum
