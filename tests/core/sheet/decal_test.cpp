#include "outline/outline.h"
#include "picture/raster.h"
#include "sheet/decal.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum {
namespace {

std::string shown(std::u16string_view text) {
    return toUtf8(text);
}

TEST(ParseModelScale, AcceptsThePresetsAndRatios) {
    struct Case {
        std::u16string_view text;
        std::u16string_view name;
        double ratio;
    };
    constexpr Case kCases[] = {
        {u"0", u"0", 43.5},
        {u"0m", u"0m", 45},
        {u"0M", u"0m", 45},
        {u"H0", u"H0", 87},
        {u"h0", u"H0", 87},
        {u"TT", u"TT", 120},
        {u"tt", u"TT", 120},
        {u"tT", u"TT", 120},
        {u"N", u"N", 160},
        {u"n", u"N", 160},
        {u"Z", u"Z", 220},
        {u"z", u"Z", 220},
        {u"1:87", u"1:87", 87},
        {u"1:43,5", u"1:43,5", 43.5},
        {u"1:43.5", u"1:43.5", 43.5},
        {u"1:22,5", u"1:22,5", 22.5},
        {u"1:1", u"1:1", 1},
        {u"1:0,5", u"1:0,5", 0.5},
        // Typed on a Cyrillic keyboard: the letters that look alike.
        {u"Н0", u"H0", 87},
        {u"н0", u"H0", 87},
        {u"ТТ", u"TT", 120},
        {u"Тт", u"TT", 120},
        {u"0м", u"0m", 45},
        // Other ways of writing a ratio.
        {u"1/87", u"1:87", 87},
        {u"1 : 87", u"1:87", 87},
        {u"1 :87", u"1:87", 87},
        {u"1/ 43,5", u"1:43,5", 43.5},
        // The list's labels read back.
        {u"H0 (1:87)", u"H0", 87},
        {u"0 (1:43,5)", u"0", 43.5},
        {u"0m (1:45)", u"0m", 45},
        {u"Н0 (1:87)", u"H0", 87},
        // H0 with the letter O in place of the digit, as it is often written.
        {u"HO", u"H0", 87},
        {u"ho", u"H0", 87},
        {u"НО", u"H0", 87},
        {u"нo", u"H0", 87},
        {u"HО", u"H0", 87},
        {u"HO (1:87)", u"H0", 87},
    };
    for (const Case& c : kCases) {
        const std::optional<ModelScale> scale = parseModelScale(c.text);
        ASSERT_TRUE(scale) << shown(c.text);
        EXPECT_EQ(scale->name, c.name) << shown(c.text);
        EXPECT_DOUBLE_EQ(scale->ratio, c.ratio) << shown(c.text);
    }
}

// A scale's label in the list shows its ratio, with the sheet's decimal comma, and reads back as
// the scale; a scale written another way has the same caption as the one it is.
TEST(ScaleLabel, ShowsTheRatioAndReadsBack) {
    struct Case {
        std::u16string_view name;
        std::u16string_view label;
    };
    constexpr Case kCases[] = {
        {u"0", u"0 (1:43,5)"}, {u"0m", u"0m (1:45)"}, {u"H0", u"H0 (1:87)"}, {u"TT", u"TT (1:120)"},
        {u"N", u"N (1:160)"},  {u"Z", u"Z (1:220)"},  {u"1:87", u"1:87"},    {u"1:22,5", u"1:22,5"},
    };
    for (const Case& c : kCases) {
        const ModelScale scale = *parseModelScale(c.name);
        EXPECT_EQ(scaleLabel(scale), c.label) << shown(c.label);
        EXPECT_EQ(parseModelScale(scaleLabel(scale)), scale) << shown(c.label);
    }
    for (const ModelScale& preset : modelScalePresets()) {
        EXPECT_EQ(parseModelScale(scaleLabel(preset)), preset) << shown(preset.name);
    }
    const auto caption = [](std::u16string_view scale) {
        return sheetCaption(DecalSize::atScale(*parseModelScale(scale), 200), {}, 1, 1);
    };
    EXPECT_EQ(caption(u"Н0"), caption(u"H0"));
    EXPECT_EQ(caption(u"H0 (1:87)"), caption(u"H0"));
    EXPECT_EQ(
        caption(u"H0"),
        u"VAGONUM · цифры 2,3 мм (H0 1:87, на прототипе 200 мм) · чёрные цифры · лист 1 из 1");
    EXPECT_EQ(caption(u"1 / 87"), caption(u"1:87"));
}

TEST(ParseModelScale, RefusesEverythingElse) {
    constexpr std::u16string_view kTexts[] = {
        u"",        u"H",         u"H00",      u"HOO",     u"HO0",         u"O",
        u"Om", // the letter O stands for the digit only in H0
        u"H0 ",     u" H0",       u"1:",       u"1:0",     u"1:0,0",       u"1:-5",  u"2:87",
        u"1:8 7",   u"1::87",     u"1:/87",    u"1\\87",   u":87",         u"87",    u"1:87:1",
        u"1:1e3",   u"1:inf",     u"1:nan",    u"1:8,7,",  u"1:.",         u"0mm",   u"TTT",
        u"1:٨٧", // Arabic-Indic digits
        u"1 : 87 ", u"H0 (1:88)", u"H0 (1:87", u"H0 1:87", u"1:87 (1:87)", u"H0 ()", u"H0 (H0)",
    };
    for (const std::u16string_view text : kTexts) {
        EXPECT_FALSE(parseModelScale(text)) << shown(text);
    }
}

TEST(ParseMillimetres, AcceptsPositiveDecimals) {
    struct Case {
        std::u16string_view text;
        double mm;
    };
    constexpr Case kCases[] = {
        {u"200", 200}, {u"2.3", 2.3},   {u"2,3", 2.3},       {u"0.5", 0.5},
        {u"007", 7},   {u"0,05", 0.05}, {u"100000", 100000}, {u"99999,9", 99999.9},
        {u"5.", 5},    {u".5", 0.5}, // digits with one point, at either end
    };
    for (const Case& c : kCases) {
        const std::optional<double> mm = parseMillimetres(c.text);
        ASSERT_TRUE(mm) << shown(c.text);
        EXPECT_DOUBLE_EQ(*mm, c.mm) << shown(c.text);
        const std::optional<double> orZero = parseMillimetresOrZero(c.text);
        ASSERT_TRUE(orZero) << shown(c.text);
        EXPECT_DOUBLE_EQ(*orZero, c.mm) << shown(c.text);
    }
}

TEST(ParseMillimetres, ZeroOnlyWhereZeroIsAllowed) {
    for (const std::u16string_view text : {u"0", u"0,0", u"000", u"0.000"}) {
        EXPECT_FALSE(parseMillimetres(text)) << shown(text);
        const std::optional<double> mm = parseMillimetresOrZero(text);
        ASSERT_TRUE(mm) << shown(text);
        EXPECT_EQ(*mm, 0) << shown(text);
    }
}

TEST(ParseMillimetres, RefusesEverythingElse) {
    constexpr std::u16string_view kTexts[] = {
        u"",
        u"-1",
        u"+1",
        u"-0",
        u"1e3",
        u"1E3",
        u"1.2.3",
        u"1,2.3",
        u".",
        u",",
        u"inf",
        u"nan",
        u"NaN",
        u" 5",
        u"5 ",
        u"5 mm",
        u"5mm",
        u"0x10",
        u"100000,01",
        u"100001",
        u"1e309",
        u"99999999999999999999999999999999", // far past the largest
        u"٥",                                // an Arabic-Indic five
    };
    for (const std::u16string_view text : kTexts) {
        EXPECT_FALSE(parseMillimetres(text)) << shown(text);
        EXPECT_FALSE(parseMillimetresOrZero(text)) << shown(text);
    }
}

TEST(ParsePaper, AcceptsTheNamedPapersAndSizes) {
    struct Case {
        std::u16string_view text;
        std::u16string_view name;
        double width, height;
    };
    constexpr Case kCases[] = {
        {u"A4", u"A4", 210, 297},
        {u"a4", u"A4", 210, 297},
        {u"A5", u"A5", 148, 210},
        {u"a5", u"A5", 148, 210},
        {u"Letter", u"Letter", 215.9, 279.4},
        {u"LETTER", u"Letter", 215.9, 279.4},
        {u"letter", u"Letter", 215.9, 279.4},
        {u"100x150", u"100x150", 100, 150},
        {u"99,5X70", u"99,5X70", 99.5, 70},
        {u"100×150", u"100×150", 100, 150},
        {u"150x100", u"150x100", 150, 100}, // landscape stays as given
        {u"0.5x0,5", u"0.5x0,5", 0.5, 0.5},
        {u"А4", u"A4", 210, 297}, // Cyrillic А
        {u"а5", u"A5", 148, 210},
        {u"100х150", u"100х150", 100, 150}, // Cyrillic х
        {u"100Х150", u"100Х150", 100, 150},
        {u"100 x 150", u"100 x 150", 100, 150},
    };
    for (const Case& c : kCases) {
        const std::optional<Paper> paper = parsePaper(c.text);
        ASSERT_TRUE(paper) << shown(c.text);
        EXPECT_EQ(paper->name, c.name) << shown(c.text);
        EXPECT_DOUBLE_EQ(paper->width, c.width) << shown(c.text);
        EXPECT_DOUBLE_EQ(paper->height, c.height) << shown(c.text);
    }
    const Paper a4 = defaultPaper();
    EXPECT_EQ(a4.name, u"A4");
    EXPECT_EQ(a4.width, 210);
    EXPECT_EQ(a4.height, 297);
}

TEST(ParsePaper, RefusesEverythingElse) {
    constexpr std::u16string_view kTexts[] = {
        u"",         u"A3",      u"A4 ",   u"А3", // a Cyrillic letter A
        u"0x10",     u"10x0",    u"x",     u"100x",     u"x150",    u"100x150x2", u"100 150",
        u"-1x5",     u"100*150", u"1e3x5", u"100xx150", u"LetterX", u"100хх150",
        u"100001x5", // past the largest length
    };
    for (const std::u16string_view text : kTexts) {
        EXPECT_FALSE(parsePaper(text)) << shown(text);
    }
}

TEST(FormatMillimetres, TwoDecimalsAtMostWithADecimalComma) {
    struct Case {
        double mm;
        std::u16string_view text;
    };
    const Case kCases[] = {
        {200, u"200"},
        {2.3, u"2,3"},
        {200.0 / 87, u"2,3"},
        {0.46, u"0,46"},
        {0.05, u"0,05"},
        {2.5, u"2,5"},
        {2.50001, u"2,5"},
        {12.345678, u"12,35"},
        {43.5, u"43,5"},
        {99.999, u"100"},
        {0.004, u"0"},
        {0.006, u"0,01"},
        {0, u"0"},
        {100000, u"100000"},
        {25.4, u"25,4"},
        {7, u"7"},
        // Past what hundredths can be counted in: the digits at 1:0.000000000001.
        {1e17, u"100000000000000000"},
        {1e23, u"99999999999999991611392"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(formatMillimetres(c.mm), c.text) << c.mm;
    }
}

TEST(DecalSize, AtAScaleTheDigitsAreThePrototypesScaledDown) {
    const DecalSize h0 = DecalSize::atScale(*parseModelScale(u"H0"), 200);
    EXPECT_DOUBLE_EQ(h0.digitHeight, 200.0 / 87);
    EXPECT_DOUBLE_EQ(h0.prototypeHeight, 200);
    ASSERT_TRUE(h0.scale);
    EXPECT_EQ(h0.scale->name, u"H0");
    EXPECT_DOUBLE_EQ(h0.unit(), 200.0 / 87 / 70);

    const DecalSize zero = DecalSize::atScale(*parseModelScale(u"1:43,5"), 100);
    EXPECT_DOUBLE_EQ(zero.digitHeight, 100 / 43.5);

    const DecalSize direct = DecalSize::direct(7);
    EXPECT_DOUBLE_EQ(direct.digitHeight, 7);
    EXPECT_FALSE(direct.scale);
    EXPECT_DOUBLE_EQ(direct.unit(), 0.1);
}

TEST(SheetCaption, SaysTheSizeTheScaleTheVariantAndThePage) {
    struct Case {
        DecalSize size;
        DecalStyle style;
        std::size_t page, pages;
        std::u16string_view caption;
    };
    const Case kCases[] = {
        {DecalSize::atScale(*parseModelScale(u"H0"), 200),
         {true, true, {}},
         1,
         2,
         u"VAGONUM · цифры 2,3 мм (H0 1:87, на прототипе 200 мм) · выворотка, зеркально · лист 1 "
         u"из 2"},
        {DecalSize::direct(5), {}, 1, 1, u"VAGONUM · цифры 5 мм · чёрные цифры · лист 1 из 1"},
        {DecalSize::direct(7.25),
         {false, true, {}},
         2,
         3,
         u"VAGONUM · цифры 7,25 мм · чёрные цифры, зеркально · лист 2 из 3"},
        {DecalSize::atScale(*parseModelScale(u"1:43,5"), 100),
         {true, false, {}},
         10,
         12,
         u"VAGONUM · цифры 2,3 мм (1:43,5, на прототипе 100 мм) · выворотка · лист 10 из 12"},
        {DecalSize::atScale(*parseModelScale(u"0"), 150),
         {},
         1,
         1,
         u"VAGONUM · цифры 3,45 мм (0 1:43,5, на прототипе 150 мм) · чёрные цифры · лист 1 из 1"},
        // A colour other than black is named, the digits' or a knock-out's ground.
        {DecalSize::direct(5),
         {false, false, {0x8B, 0x1A, 0x1A}},
         1,
         1,
         u"VAGONUM · цифры 5 мм · цифры цвета #8B1A1A · лист 1 из 1"},
        {DecalSize::direct(5),
         {false, true, {0xFF, 0xFF, 0xFF}},
         1,
         1,
         u"VAGONUM · цифры 5 мм · цифры цвета #FFFFFF, зеркально · лист 1 из 1"},
        {DecalSize::direct(5),
         {true, false, {0x1A, 0x4B, 0x8B}},
         1,
         1,
         u"VAGONUM · цифры 5 мм · выворотка, фон #1A4B8B · лист 1 из 1"},
        {DecalSize::direct(5),
         {true, true, {0, 0, 1}},
         1,
         1,
         u"VAGONUM · цифры 5 мм · выворотка, фон #000001, зеркально · лист 1 из 1"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(sheetCaption(c.size, c.style, c.page, c.pages), c.caption) << shown(c.caption);
    }
}

constexpr double kEps = 1e-9;

struct Box {
    double left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right - kEps && b.left < a.right - kEps && a.top < b.bottom - kEps &&
           b.top < a.bottom - kEps;
}

bool inside(const Box& box, const Box& area) {
    return box.left >= area.left - kEps && box.right <= area.right + kEps &&
           box.top >= area.top - kEps && box.bottom <= area.bottom + kEps;
}

std::string shownBox(const Box& b) {
    std::ostringstream shown;
    shown << '[' << b.left << ", " << b.top << " - " << b.right << ", " << b.bottom << ']';
    return shown.str();
}

Box boxOf(const PlacedDecal& d) {
    return {d.left, d.top, d.left + d.width, d.top + d.height};
}

Box boxOf(const Bar& b) {
    return {b.left, b.top, b.left + b.width, b.top + b.height};
}

Box boxOf(const CutLine& c) {
    return {c.left, c.top, c.left + c.width, c.top + c.height};
}

// The advance widths of DejaVu Sans Book, in ems, as its font file gives them (rounded up), for the
// characters of the sheet's texts; any other character is taken as a full em.
double advance(char16_t c) {
    constexpr std::u16string_view kChars =
        u"0123456789 -,.:·()=VAGONUMHTZабвгдежзийклмнопрстуфхцчшщъыьэюяё";
    constexpr double kAdvances[] = {
        0.637, 0.637, 0.637, 0.637, 0.637, 0.637, 0.637, 0.637, 0.637, 0.637, // digits
        0.318, 0.361, 0.318, 0.318, 0.337, 0.318, 0.391, 0.391, 0.838,        // signs
        0.684, 0.684, 0.776, 0.788, 0.749, 0.733, 0.864, 0.752, 0.612, 0.686, // Latin capitals
        0.614, 0.617, 0.590, 0.525, 0.692, 0.616, 0.902, 0.533, 0.650, 0.650, // а to й
        0.604, 0.639, 0.754, 0.654, 0.613, 0.654, 0.635, 0.550, 0.583, 0.592, // к to у
        0.856, 0.592, 0.681, 0.591, 0.915, 0.942, 0.707, 0.790, 0.590, 0.549, // ф to э
        0.842, 0.602, 0.616,                                                  // ю, я, ё
    };
    static_assert(std::size(kAdvances) == kChars.size());
    const std::size_t at = kChars.find(c);
    return at == std::u16string_view::npos ? 1.0 : kAdvances[at];
}

// A text's box, estimated generously: a full em above the baseline (the font's tallest glyphs reach
// 0.76 em) and `descent` ems below it, as wide as its advances.
Box boxOf(const TextLine& t, double descent) {
    double width = 0;
    for (const char16_t c : t.text) {
        width += advance(c) * t.size;
    }
    const double left = t.centred ? t.x - width / 2 : t.x;
    return {left, t.baseline - t.size, left + width, t.baseline + descent * t.size};
}

// Between texts and the other things on the page, a generous 0.3 em below the baseline.
constexpr double kGenerousDescent = 0.3;
// The margins hold against the font's own descent, 483/2048 em: below it no glyph of DejaVu Sans
// reaches, and the caption sits on it.
constexpr double kFontDescent = 0.236;

// A label as the decal paints its number: a 7-digit one with the dash, an 8-digit one in one row.
std::u16string labelOf(std::u16string_view number) {
    if (number.size() == 8) {
        return std::u16string(number);
    }
    return std::u16string(number.substr(0, 3)) + u"-" + std::u16string(number.substr(3));
}

// Numbers of many widths, from no "1" to seven.
std::vector<std::u16string> mixedNumbers(std::size_t count) {
    std::vector<std::u16string> numbers;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string digits = std::to_string(1000000 + (i * 7919 + 1111) % 9000000);
        std::u16string number(digits.begin(), digits.end());
        // Every third number gets more "1"s, down to a number of "1"s only.
        for (std::size_t k = 0; k < (i % 3 == 0 ? i % 8 : 0); ++k) {
            number[k] = u'1';
        }
        numbers.push_back(number);
    }
    return numbers;
}

// Numbers of both numberings mixed: every second one of `mixedNumbers` with an eighth digit, and
// now and then eight "1"s, the narrowest decal of all.
std::vector<std::u16string> bothNumberings(std::size_t count) {
    std::vector<std::u16string> numbers = mixedNumbers(count);
    for (std::size_t i = 1; i < count; i += 2) {
        numbers[i] += static_cast<char16_t>(u'0' + i % 10);
        if (i % 6 == 3) {
            numbers[i] = u"11111111";
        }
    }
    return numbers;
}

// The area for decals, derived by hand: inside the margins, above the foot of the page (9.5 mm for
// the ruler and caption, 6.1 for the ruler alone, 3.9 for the caption alone) and the gap kept over
// it, at least 1 mm; with neither ruler nor caption, everything inside the margins.
struct Area {
    double width, height;
};

Area areaFor(const Paper& paper, const SheetOptions& options) {
    const double foot = options.ruler ? (options.caption ? 9.5 : 6.1) : (options.caption ? 3.9 : 0);
    const double above = foot > 0 ? foot + std::max(options.gap, 1.0) : 0;
    return {paper.width - 2 * options.margin, paper.height - 2 * options.margin - above};
}

// Each number `copies` times in a row.
std::vector<std::u16string> withCopies(const std::vector<std::u16string>& numbers, int copies) {
    std::vector<std::u16string> out;
    for (const std::u16string& number : numbers) {
        out.insert(out.end(), static_cast<std::size_t>(copies), number);
    }
    return out;
}

// Everything the layout promises of a sheet of pages.
void expectSoundSheet(const Sheet& sheet, const std::vector<std::u16string>& numbers,
                      const DecalSize& size, const DecalStyle& style, const SheetOptions& options) {
    const Paper paper = options.paper.value_or(defaultPaper());
    const double unit = size.digitHeight / 70;
    const double labelsBelow = options.labels ? 2.3 : 0; // the room a label may take, generously
    const std::size_t pages = sheet.pages.size();
    ASSERT_GE(pages, 1u);
    EXPECT_DOUBLE_EQ(sheet.size.digitHeight, size.digitHeight);
    EXPECT_EQ(sheet.style.knockOut, style.knockOut);
    EXPECT_EQ(sheet.style.mirror, style.mirror);
    EXPECT_EQ(sheet.style.ink, style.ink);

    std::vector<std::u16string> laidOut;
    for (std::size_t p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1) + " of " + std::to_string(pages));
        const Page& page = sheet.pages[p];
        EXPECT_DOUBLE_EQ(page.width, paper.width);
        EXPECT_DOUBLE_EQ(page.height, paper.height);
        const Box area{options.margin, options.margin, paper.width - options.margin,
                       paper.height - options.margin};
        EXPECT_FALSE(page.decals.empty());
        // A label's digits are never taller than the decal's.
        for (const TextLine& text : page.texts) {
            if (text.centred) {
                EXPECT_LE(0.729 * text.size, size.digitHeight + 1e-9) << shown(text.text);
            }
        }

        std::vector<Box> decals;
        for (std::size_t i = 0; i < page.decals.size(); ++i) {
            const PlacedDecal& d = page.decals[i];
            laidOut.push_back(d.number);
            const Box box = boxOf(d);
            decals.push_back(box);
            EXPECT_NEAR(d.width, numberWidth(d.number) * unit, 1e-9) << shown(d.number);
            EXPECT_NEAR(d.height, Raster::kHeight * unit, 1e-9) << shown(d.number);
            EXPECT_TRUE(inside(box, area)) << shown(d.number) << " at " << shownBox(box);
            // The picture's corners land on the box's corners, swapped left to right in a mirror.
            const Point topLeft = d.placement.apply({0, 0});
            const Point bottomRight =
                d.placement.apply({static_cast<double>(numberWidth(d.number)), Raster::kHeight});
            EXPECT_NEAR(topLeft.x, style.mirror ? box.right : box.left, 1e-9);
            EXPECT_NEAR(bottomRight.x, style.mirror ? box.left : box.right, 1e-9);
            EXPECT_NEAR(topLeft.y, box.top, 1e-9);
            EXPECT_NEAR(bottomRight.y, box.bottom, 1e-9);
            EXPECT_EQ(d.placement.mirrored(), style.mirror);
            if (i > 0) {
                // Row by row, left to right: the next decal is to the right in the same row, or
                // in a row wholly below.
                const Box& before = decals[i - 1];
                const bool sameRow = std::abs(box.top - before.top) < kEps;
                EXPECT_TRUE((sameRow && box.left >= before.right - kEps) ||
                            box.top >= before.bottom + labelsBelow - kEps)
                    << shown(d.number) << " at " << shownBox(box) << " after " << shownBox(before);
            }
        }
        for (std::size_t i = 0; i < decals.size(); ++i) {
            for (std::size_t j = i + 1; j < decals.size(); ++j) {
                EXPECT_FALSE(overlap(decals[i], decals[j]))
                    << shownBox(decals[i]) << " " << shownBox(decals[j]);
            }
        }

        ASSERT_EQ(page.ruler.size(), options.ruler ? 2u : 0u);
        std::vector<double> barWidths;
        std::vector<Box> bars;
        for (const Bar& bar : page.ruler) {
            barWidths.push_back(bar.width);
            bars.push_back(boxOf(bar));
            EXPECT_GT(bar.height, 0);
            EXPECT_TRUE(inside(bars.back(), area)) << shownBox(bars.back());
            for (const Box& decal : decals) {
                EXPECT_FALSE(overlap(bars.back(), decal))
                    << "bar " << shownBox(bars.back()) << " decal " << shownBox(decal);
            }
        }
        std::sort(barWidths.begin(), barWidths.end());
        if (options.ruler) {
            EXPECT_DOUBLE_EQ(barWidths[0], 10);
            EXPECT_DOUBLE_EQ(barWidths[1], 25.4);
            EXPECT_FALSE(overlap(bars[0], bars[1]));
        }

        const std::u16string caption = sheetCaption(size, style, p + 1, pages, options.marks);
        EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(),
                                [&](const TextLine& t) { return t.text == caption; }),
                  options.caption ? 1 : 0)
            << shown(caption);
        std::vector<const TextLine*> labels;
        for (const TextLine& text : page.texts) {
            const Box box = boxOf(text, kGenerousDescent);
            EXPECT_GT(text.size, 0) << shown(text.text);
            EXPECT_TRUE(inside(boxOf(text, kFontDescent), area))
                << shown(text.text) << " at " << shownBox(boxOf(text, kFontDescent));
            for (const Box& decal : decals) {
                EXPECT_FALSE(overlap(box, decal))
                    << shown(text.text) << " at " << shownBox(box) << " decal " << shownBox(decal);
            }
            for (const Box& bar : bars) {
                EXPECT_FALSE(overlap(box, bar))
                    << shown(text.text) << " at " << shownBox(box) << " bar " << shownBox(bar);
            }
            for (const TextLine& other : page.texts) {
                if (&other != &text) {
                    EXPECT_FALSE(overlap(box, boxOf(other, kGenerousDescent)))
                        << shown(text.text) << " and " << shown(other.text);
                }
            }
            if (text.centred) {
                labels.push_back(&text);
            }
        }
        // One label per decal, centred under it; the ruler's two labels and the caption besides.
        EXPECT_EQ(page.texts.size(),
                  (options.ruler ? 2u : 0u) + (options.caption ? 1u : 0u) + labels.size());
        EXPECT_EQ(labels.size(), options.labels ? page.decals.size() : 0);
        if (options.labels) {
            for (const PlacedDecal& d : page.decals) {
                const double bottom = d.top + d.height;
                // A label goes under its decal's cut line, when there is one.
                const double below = bottom + 2 * options.cut.value_or(0);
                EXPECT_EQ(std::count_if(labels.begin(), labels.end(),
                                        [&](const TextLine* t) {
                                            return t->text == labelOf(d.number) &&
                                                   std::abs(t->x - (d.left + d.width / 2)) < 1e-9 &&
                                                   t->baseline - 0.76 * t->size > bottom &&
                                                   t->baseline < below + 2 * t->size;
                                        }),
                          1)
                    << shown(d.number) << " at " << shownBox(boxOf(d));
            }
        }
    }
    EXPECT_EQ(laidOut, withCopies(numbers, options.copies));
}

struct Sized {
    const char* name;
    DecalSize size;
};

TEST(LayOutSheet, KeepsEveryPromiseOverCountsPapersSizesAndLabels) {
    const Sized kSizes[] = {
        {"H0 at 200 mm", DecalSize::atScale(*parseModelScale(u"H0"), 200)},
        {"5 mm", DecalSize::direct(5)},
        {"20 mm", DecalSize::direct(20)},
    };
    const std::u16string_view kPapers[] = {u"A4", u"A5", u"Letter", u"70x100"};
    const std::size_t kCounts[] = {1, 2, 24, 100, 250};
    const DecalStyle kStyles[] = {
        {false, false, {}}, {true, false, {}}, {false, true, {}}, {true, true, {}}};
    std::size_t run = 0;
    for (const Sized& sized : kSizes) {
        for (const std::u16string_view paperName : kPapers) {
            for (const std::size_t count : kCounts) {
                for (const bool labels : {false, true, {}}) {
                    const DecalStyle style = kStyles[run++ % std::size(kStyles)];
                    SheetOptions options;
                    options.paper = parsePaper(paperName);
                    options.labels = labels;
                    SCOPED_TRACE(std::string(sized.name) + " on " + shown(paperName) + ", " +
                                 std::to_string(count) + " numbers" + (labels ? ", labels" : "") +
                                 (style.knockOut ? ", knock-out" : "") +
                                 (style.mirror ? ", mirrored" : ""));
                    const std::vector<std::u16string> numbers = mixedNumbers(count);
                    const SheetLayout layout = layOutSheet(numbers, sized.size, style, options);
                    const Area area = areaFor(*options.paper, options);
                    // Whether every decal fits the area, with its label when there is one.
                    const double labelRoom = labels ? 2.3 : 0;
                    const double decalHeight = Raster::kHeight * sized.size.unit();
                    bool fits = decalHeight + labelRoom <= area.height;
                    for (const std::u16string& number : numbers) {
                        fits = fits && numberWidth(number) * sized.size.unit() <= area.width;
                    }
                    if (!fits) {
                        ASSERT_TRUE(layout.error);
                        EXPECT_FALSE(layout.sheet);
                        EXPECT_EQ(layout.error->kind, SheetError::Kind::DecalTooLarge);
                        EXPECT_TRUE(layout.error->needWidth > layout.error->areaWidth ||
                                    layout.error->needHeight > layout.error->areaHeight);
                        continue;
                    }
                    ASSERT_TRUE(layout.sheet)
                        << "error kind " << static_cast<int>(layout.error->kind);
                    EXPECT_FALSE(layout.error);
                    expectSoundSheet(*layout.sheet, numbers, sized.size, style, options);
                }
            }
        }
    }
}

// 7- and 8-digit numbers on one sheet, in the order given, each decal as wide as its own picture
// and labelled as it is painted.
TEST(LayOutSheet, MixesSevenAndEightDigitNumbersOnOneSheet) {
    const Sized kSizes[] = {
        {"H0 at 200 mm", DecalSize::atScale(*parseModelScale(u"H0"), 200)},
        {"5 mm", DecalSize::direct(5)},
    };
    for (const Sized& sized : kSizes) {
        for (const std::u16string_view paperName : {u"A5", u"70x100"}) {
            for (const std::size_t count : {std::size_t{2}, std::size_t{101}}) {
                for (const bool labels : {false, true, {}}) {
                    SheetOptions options;
                    options.paper = parsePaper(paperName);
                    options.labels = labels;
                    options.copies = count == 2 ? 3 : 1;
                    SCOPED_TRACE(std::string(sized.name) + " on " + shown(paperName) + ", " +
                                 std::to_string(count) + " numbers" + (labels ? ", labels" : ""));
                    const std::vector<std::u16string> numbers = bothNumberings(count);
                    const SheetLayout layout = layOutSheet(numbers, sized.size, {}, options);
                    ASSERT_TRUE(layout.sheet)
                        << "error kind " << static_cast<int>(layout.error->kind);
                    expectSoundSheet(*layout.sheet, numbers, sized.size, {}, options);
                }
            }
        }
    }

    // Worked out by hand: 5 mm digits are 1/14 mm a unit; an 8-digit decal is 400 units less 30
    // for each "1", a 7-digit one 377 less 30 for each.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    const std::vector<std::u16string> numbers{u"2201234", u"55650139", u"11111111", u"8888888"};
    const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(5), {}, options);
    ASSERT_TRUE(layout.sheet);
    const std::vector<PlacedDecal>& decals = layout.sheet->pages.front().decals;
    ASSERT_EQ(decals.size(), 4u);
    const double widths[] = {347, 370, 160, 377};
    double left = 10;
    for (std::size_t i = 0; i < decals.size(); ++i) {
        EXPECT_EQ(decals[i].number, numbers[i]);
        EXPECT_NEAR(decals[i].width, widths[i] / 14, 1e-9) << i;
        EXPECT_NEAR(decals[i].height, 82.0 / 14, 1e-9) << i;
        EXPECT_NEAR(decals[i].left, left, 1e-9) << i;
        EXPECT_NEAR(decals[i].top, 10, 1e-9) << i;
        left += widths[i] / 14 + options.gap;
    }

    // An 8-digit number alone without a paper gets a page of its own size.
    const SheetLayout alone = layOutSheet({u"55650139"}, DecalSize::direct(7), {}, {});
    ASSERT_TRUE(alone.sheet);
    EXPECT_NEAR(alone.sheet->pages.front().width, 370 * 0.1, 1e-9);
    EXPECT_NEAR(alone.sheet->pages.front().height, 82 * 0.1, 1e-9);
}

TEST(LayOutSheet, SeveralNumbersWithoutAPaperGoOnA4) {
    const std::vector<std::u16string> numbers = mixedNumbers(3);
    const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(5), {}, {});
    ASSERT_TRUE(layout.sheet);
    expectSoundSheet(*layout.sheet, numbers, DecalSize::direct(5), {}, {});
    EXPECT_EQ(layout.sheet->pages.front().width, 210);
    EXPECT_EQ(layout.sheet->pages.front().height, 297);
}

// The area for decals, its height worked out by hand for each case: the tallest decal that fits
// it is laid out, one a hair taller is not, and the area lies above the ruler with the gap, and at
// least 1 mm, to spare.
TEST(LayOutSheet, TheAreaForDecalsLiesAboveTheFoot) {
    struct Case {
        std::u16string_view paper;
        double margin, gap;
        bool ruler, caption;
        double width, height;
    };
    constexpr Case kCases[] = {
        {u"A5", 10, 0, true, true, 128, 179.5}, // 210 - 2 * 10 - 9.5 - 1, the floor
        {u"A5", 10, 2, true, true, 128, 178.5}, // 210 - 2 * 10 - 9.5 - 2
        {u"A4", 0, 0, true, true, 210, 286.5},  // 297 - 9.5 - 1
        {u"A4", 10, 2, true, true, 190, 265.5},
        {u"Letter", 5, 0.5, true, true, 205.9, 258.9},
        {u"70x100", 12.5, 3, true, true, 45, 62.5},
        {u"A5", 10, 2, true, false, 128, 181.9}, // the ruler alone: 6.1 mm
        {u"A5", 10, 2, false, true, 128, 184.1}, // the caption alone: 3.9 mm
        {u"A5", 10, 0, false, true, 128, 185.1},
        {u"A5", 10, 2, false, false, 128, 190}, // no foot, and no gap kept above it
        {u"A5", 10, 0, false, false, 128, 190},
        {u"40x30", 0, 0, false, false, 40, 30},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(shown(c.paper) + " margin " + std::to_string(c.margin) + " gap " +
                     std::to_string(c.gap) + (c.ruler ? " ruler" : "") +
                     (c.caption ? " caption" : ""));
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.margin = c.margin;
        options.gap = c.gap;
        options.ruler = c.ruler;
        options.caption = c.caption;
        // Ten rows of decals exactly fill the height; a hair taller, and the tenth row goes on
        // the next page.
        constexpr int kRows = 10;
        const double height = (c.height - (kRows - 1) * c.gap) / kRows;
        const double digits = height / Raster::kHeight * kDigitUnits;
        const std::vector<std::u16string> numbers(200, u"2201234");
        const auto lowestOnFirstPage = [&](double scale) {
            const SheetLayout layout =
                layOutSheet(numbers, DecalSize::direct(digits * scale), {}, options);
            EXPECT_TRUE(layout.sheet);
            double lowest = 0;
            if (layout.sheet) {
                for (const PlacedDecal& d : layout.sheet->pages.front().decals) {
                    lowest = std::max(lowest, d.top + d.height);
                }
                for (const Bar& bar : layout.sheet->pages.front().ruler) {
                    EXPECT_LE(c.margin + c.height + std::max(c.gap, 1.0), bar.top + kEps);
                }
            }
            return lowest;
        };
        EXPECT_NEAR(lowestOnFirstPage(1 - 1e-9), c.margin + c.height, 1e-6);
        EXPECT_NEAR(lowestOnFirstPage(1 + 1e-9), c.margin + c.height - height - c.gap, 1e-6);
        const SheetLayout tall =
            layOutSheet(numbers, DecalSize::direct(kMaxDigitHeight), {}, options);
        ASSERT_TRUE(tall.error);
        EXPECT_EQ(tall.error->kind, SheetError::Kind::DecalTooLarge);
        EXPECT_NEAR(tall.error->areaWidth, c.width, 1e-9);
        EXPECT_NEAR(tall.error->areaHeight, c.height, 1e-9);
    }
}

// With decals all alike and no labels the pages follow from the area by a direct rule: so many to
// a row, so many rows above the ruler.
TEST(LayOutSheet, FillsPagesRowByRowAsTheAreaAllows) {
    struct Case {
        const char* name;
        DecalSize size;
        std::u16string_view paper;
        double margin, gap;
        std::size_t fullPages; // the count is this many pages' worth and `extra` decals more
        int extra;
    };
    const DecalSize h0 = DecalSize::atScale(*parseModelScale(u"H0"), 200);
    const Case kCases[] = {
        {"H0 on A4, 100", h0, u"A4", 10, 2, 0, 100},
        {"H0 on A4, a page", h0, u"A4", 10, 2, 1, 0},
        {"H0 on A4, a page and one", h0, u"A4", 10, 2, 1, 1},
        {"5 mm on A4, three pages less one", DecalSize::direct(5), u"A4", 10, 2, 3, -1},
        {"5 mm on A5, two pages and some", DecalSize::direct(5), u"A5", 10, 2, 2, 17},
        {"20 mm on A5, a column", DecalSize::direct(20), u"A5", 10, 2, 2, 3},
        {"12 mm on Letter, tight", DecalSize::direct(12), u"Letter", 5, 0.5, 1, 5},
        {"3 mm on a card", DecalSize::direct(3), u"80x60", 8, 1.5, 4, 2},
        {"no gap", DecalSize::direct(4), u"A5", 10, 0, 1, 3},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.margin = c.margin;
        options.gap = c.gap;
        const Area area = areaFor(*options.paper, options);
        const double width = numberWidth(u"2201234") * c.size.unit();
        const double height = Raster::kHeight * c.size.unit();
        const auto perRow =
            static_cast<std::size_t>(std::floor((area.width + c.gap) / (width + c.gap)));
        const auto rows =
            static_cast<std::size_t>(std::floor((area.height + c.gap) / (height + c.gap)));
        ASSERT_GT(perRow * rows, 0u);
        const std::size_t count =
            static_cast<std::size_t>(static_cast<long long>(c.fullPages * perRow * rows) + c.extra);
        const std::vector<std::u16string> numbers(count, u"2201234");
        const SheetLayout layout = layOutSheet(numbers, c.size, {}, options);
        ASSERT_TRUE(layout.sheet);
        const std::size_t pages = (count + perRow * rows - 1) / (perRow * rows);
        EXPECT_EQ(layout.sheet->pages.size(), pages)
            << perRow << " to a row, " << rows << " rows, " << count << " decals";
        // Every page but the last is full; each row holds `perRow`, the gap between neighbours.
        for (std::size_t p = 0; p < layout.sheet->pages.size(); ++p) {
            const Page& page = layout.sheet->pages[p];
            const std::size_t onPage = p + 1 < pages ? perRow * rows : count - p * perRow * rows;
            ASSERT_EQ(page.decals.size(), onPage) << "page " << p + 1;
            for (std::size_t i = 0; i < onPage; ++i) {
                const PlacedDecal& d = page.decals[i];
                EXPECT_NEAR(d.left, c.margin + static_cast<double>(i % perRow) * (width + c.gap),
                            1e-9)
                    << "page " << p + 1 << " decal " << i;
                EXPECT_NEAR(d.top, c.margin + static_cast<double>(i / perRow) * (height + c.gap),
                            1e-9)
                    << "page " << p + 1 << " decal " << i;
            }
        }
        expectSoundSheet(*layout.sheet, numbers, c.size, {}, options);
    }
}

TEST(LayOutSheet, OneNumberWithoutAPaperGetsAPageOfItsOwnSize) {
    for (const bool labels : {false, true, {}}) {
        for (const std::u16string_view number : {u"2201234", u"1111111", u"8888888"}) {
            SheetOptions options;
            options.labels = labels;
            // Digits far too large for any paper still fit a page of their own.
            for (const double digits : {7.0, 100.0, 2.3}) {
                const DecalSize size = DecalSize::direct(digits);
                const SheetLayout layout =
                    layOutSheet({std::u16string(number)}, size, {true, true, {}}, options);
                ASSERT_TRUE(layout.sheet) << shown(number);
                EXPECT_FALSE(layout.error);
                ASSERT_EQ(layout.sheet->pages.size(), 1u);
                const Page& page = layout.sheet->pages.front();
                EXPECT_NEAR(page.width, numberWidth(number) * digits / 70, 1e-9);
                EXPECT_NEAR(page.height, Raster::kHeight * digits / 70, 1e-9);
                ASSERT_EQ(page.decals.size(), 1u);
                EXPECT_EQ(page.decals[0].number, number);
                EXPECT_EQ(page.decals[0].left, 0);
                EXPECT_EQ(page.decals[0].top, 0);
                EXPECT_NEAR(page.decals[0].width, page.width, 1e-12);
                EXPECT_NEAR(page.decals[0].height, page.height, 1e-12);
                EXPECT_TRUE(page.decals[0].placement.mirrored());
                EXPECT_TRUE(page.ruler.empty());
                EXPECT_TRUE(page.texts.empty());
            }
        }
    }
}

TEST(LayOutSheet, OneNumberOnAPaperGetsTheRulerAndCaption) {
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    const std::vector<std::u16string> numbers{u"2201234"};
    const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(5), {}, options);
    ASSERT_TRUE(layout.sheet);
    ASSERT_EQ(layout.sheet->pages.size(), 1u);
    expectSoundSheet(*layout.sheet, numbers, DecalSize::direct(5), {}, options);
    EXPECT_EQ(layout.sheet->pages.front().decals.front().left, options.margin);
    EXPECT_EQ(layout.sheet->pages.front().decals.front().top, options.margin);
}

TEST(LayOutSheet, NamesWhatIsWrongWithTheNumbers) {
    const SheetLayout none = layOutSheet({}, DecalSize::direct(5), {}, {});
    EXPECT_FALSE(none.sheet);
    ASSERT_TRUE(none.error);
    EXPECT_EQ(none.error->kind, SheetError::Kind::NoNumbers);

    constexpr std::u16string_view kBad[] = {u"",          u"220-1234", u"220123456",
                                            u"22O1234",   u"220123",   u"5565013-9",
                                            u"5565 0139", u"5565O139", u"5565013?"};
    for (const std::u16string_view bad : kBad) {
        for (const bool paper : {false, true, {}}) {
            SheetOptions options;
            if (paper) {
                options.paper = defaultPaper();
            }
            const std::vector<std::vector<std::u16string>> lists{
                {std::u16string(bad)},
                {u"2201234", u"5678901", std::u16string(bad), u"3333333"},
            };
            for (const std::vector<std::u16string>& numbers : lists) {
                const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(5), {}, options);
                EXPECT_FALSE(layout.sheet) << shown(bad);
                ASSERT_TRUE(layout.error) << shown(bad);
                EXPECT_EQ(layout.error->kind, SheetError::Kind::BadNumber) << shown(bad);
                EXPECT_EQ(layout.error->number, bad);
            }
        }
    }
}

TEST(LayOutSheet, ADecalLargerThanTheAreaIsAnErrorWithTheSizes) {
    struct Case {
        const char* name;
        std::u16string_view paper;
        double digits;
        std::u16string_view number;
        bool labels;
    };
    constexpr Case kCases[] = {
        {"100 mm digits on A5", u"A5", 100, u"2201234", false},
        {"too tall for a wide strip", u"300x60", 30, u"1111111", false},
        {"too wide for a narrow page", u"60x400", 20, u"8888888", false},
        {"with labels", u"A4", 100, u"2201234", true},
        {"a hair too wide", u"A5", 25.9, u"2201234", false},    // 128.4 mm on 128
        {"a hair too tall", u"300x60", 24.5, u"1111111", true}, // 28.7 mm on 28.5
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.labels = c.labels;
        const std::vector<std::u16string> numbers{u"1111111", std::u16string(c.number)};
        const DecalSize size = DecalSize::direct(c.digits);
        const SheetLayout layout = layOutSheet(numbers, size, {}, options);
        EXPECT_FALSE(layout.sheet);
        ASSERT_TRUE(layout.error);
        EXPECT_EQ(layout.error->kind, SheetError::Kind::DecalTooLarge);
        const SheetError& e = *layout.error;
        // The first decal that does not fit is named, with at least its own size.
        EXPECT_TRUE(e.number == u"1111111" || e.number == c.number) << shown(e.number);
        EXPECT_GE(e.needWidth, numberWidth(e.number) * size.unit() - 1e-9);
        EXPECT_GE(e.needHeight, Raster::kHeight * size.unit() - 1e-9);
        EXPECT_DOUBLE_EQ(e.areaWidth, options.paper->width - 2 * options.margin);
        EXPECT_GT(e.areaHeight, 0);
        EXPECT_LT(e.areaHeight, options.paper->height - 2 * options.margin);
        EXPECT_TRUE(e.needWidth > e.areaWidth || e.needHeight > e.areaHeight);
    }
    // The sizes of the first case, to the hundredth.
    SheetOptions a5;
    a5.paper = parsePaper(u"A5");
    const SheetLayout layout = layOutSheet({u"2201234"}, DecalSize::direct(100), {}, a5);
    ASSERT_TRUE(layout.error);
    EXPECT_NEAR(layout.error->needWidth, 347 * 100.0 / 70, 0.01);
    EXPECT_NEAR(layout.error->needHeight, 82 * 100.0 / 70, 0.01);
    EXPECT_DOUBLE_EQ(layout.error->areaWidth, 128);
}

// The foot must fit inside the margins, and the margins must leave some paper: each is named
// with what it needs.
TEST(LayOutSheet, APageTooSmallForTheFootOrItsMarginsIsAnError) {
    using Kind = SheetError::Kind;
    struct Case {
        std::u16string_view paper;
        double margin;
        bool ruler, caption;
        Kind kind;
        double needWidth, needHeight; // the foot's, or for the margins the paper's
    };
    constexpr Case kCases[] = {
        {u"30x30", 10, true, true, Kind::PageTooSmall, 39.4, 9.5},
        {u"50x200", 10, true, true, Kind::PageTooSmall, 39.4, 9.5},
        {u"100x25", 10, true, true, Kind::PageTooSmall, 39.4, 9.5},
        {u"100x25", 10, true, false, Kind::PageTooSmall, 39.4, 6.1},
        {u"100x23", 10, false, true, Kind::PageTooSmall, 0, 3.9},
        {u"A4", 150, true, true, Kind::MarginsTooLarge, 210, 297},
        {u"A4", 105, true, true, Kind::MarginsTooLarge, 210, 297},
        {u"A4", 148.5, false, false, Kind::MarginsTooLarge, 210, 297},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(shown(c.paper) + " margin " + std::to_string(c.margin));
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.margin = c.margin;
        options.ruler = c.ruler;
        options.caption = c.caption;
        // Even one tiny decal: the foot goes on every page of a sheet.
        const SheetLayout layout = layOutSheet({u"1111111"}, DecalSize::direct(0.5), {}, options);
        EXPECT_FALSE(layout.sheet);
        ASSERT_TRUE(layout.error);
        EXPECT_EQ(layout.error->kind, c.kind);
        const SheetError& e = *layout.error;
        EXPECT_DOUBLE_EQ(e.needWidth, c.needWidth);
        EXPECT_DOUBLE_EQ(e.needHeight, c.needHeight);
        EXPECT_DOUBLE_EQ(e.margin, c.margin);
        if (c.kind == Kind::PageTooSmall) {
            EXPECT_DOUBLE_EQ(e.areaWidth, options.paper->width - 2 * c.margin);
            EXPECT_DOUBLE_EQ(e.areaHeight, options.paper->height - 2 * c.margin);
        }
    }
    // The foot fits, but leaves less than the least gap above it: the page is what is too small.
    struct NoRoom {
        std::u16string_view paper;
        bool ruler, caption;
    };
    constexpr NoRoom kNoRoom[] = {
        {u"100x30", true, true},  // 10 mm inside, 9.5 of foot
        {u"100x27", true, false}, // 7 inside, 6.1 of ruler
        {u"100x24", false, true}, // 4 inside, 3.9 of caption
    };
    for (const NoRoom& c : kNoRoom) {
        SCOPED_TRACE(shown(c.paper));
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.ruler = c.ruler;
        options.caption = c.caption;
        const DecalSize size = DecalSize::direct(0.5);
        const SheetLayout layout = layOutSheet({u"1111111", u"2201234"}, size, {}, options);
        ASSERT_TRUE(layout.error);
        EXPECT_EQ(layout.error->kind, SheetError::Kind::NoRoomAboveFoot);
        EXPECT_EQ(layout.error->number, u"1111111");
        EXPECT_DOUBLE_EQ(layout.error->needWidth, numberWidth(u"1111111") * size.unit());
        EXPECT_DOUBLE_EQ(layout.error->needHeight, Raster::kHeight * size.unit());
        EXPECT_DOUBLE_EQ(layout.error->areaWidth, 80);
        EXPECT_DOUBLE_EQ(layout.error->areaHeight, options.paper->height - 20);
        // Three millimetres more leave room for the gap of 2 mm and the decal.
        options.paper->height += 3;
        EXPECT_TRUE(layOutSheet({u"1111111", u"2201234"}, size, {}, options).sheet);
    }

    // Without the ruler a narrow strip of paper takes decals.
    SheetOptions strip;
    strip.paper = parsePaper(u"30x40");
    strip.margin = 2;
    strip.ruler = false;
    const SheetLayout layout =
        layOutSheet({u"1111111", u"2201234"}, DecalSize::direct(1.2), {}, strip);
    ASSERT_TRUE(layout.sheet);
    expectSoundSheet(*layout.sheet, {u"1111111", u"2201234"}, DecalSize::direct(1.2), {}, strip);
}

// A gap too large to leave room above the foot is named as the gap; a decal too large even with
// the least gap is named as the decal.
TEST(LayOutSheet, AGapThatLeavesNoRoomIsNamedAsTheGap) {
    struct Case {
        double gap, digits;
        bool ruler, caption;
        std::optional<SheetError::Kind> kind; // nothing for a sheet
    };
    using Kind = SheetError::Kind;
    const Case kCases[] = {
        {176, 5, true, true, Kind::GapTooLarge},
        {178, 5, true, true, Kind::GapTooLarge}, // 180.5 mm above the foot, 5.86 mm of decal
        {174, 5, true, true, std::nullopt},
        {185, 5, false, true, Kind::GapTooLarge}, // 186.1 mm above the caption
        {1000, 5, false, false, std::nullopt},    // no foot: the gap is only between decals
        {150, 100, true, true, Kind::DecalTooLarge},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + " digits " + std::to_string(c.digits));
        SheetOptions options;
        options.paper = parsePaper(u"A5");
        options.gap = c.gap;
        options.ruler = c.ruler;
        options.caption = c.caption;
        const std::vector<std::u16string> numbers{u"2201234", u"1111111"};
        const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(c.digits), {}, options);
        if (!c.kind) {
            ASSERT_TRUE(layout.sheet);
            expectSoundSheet(*layout.sheet, numbers, DecalSize::direct(c.digits), {}, options);
            continue;
        }
        ASSERT_TRUE(layout.error);
        EXPECT_EQ(layout.error->kind, *c.kind);
        EXPECT_DOUBLE_EQ(layout.error->gap, c.gap);
        EXPECT_NEAR(layout.error->needHeight, Raster::kHeight * c.digits / 70, 1e-9);
    }
}

// Each number comes as many times as asked, in a row, and the copies fill pages as any decals.
TEST(LayOutSheet, LaysOutTheCopiesOfEachNumberInARow) {
    struct Case {
        std::vector<std::u16string> numbers;
        int copies;
        std::optional<std::u16string_view> paper;
        bool labels;
    };
    const Case kCases[] = {
        {{u"2201234", u"1111111"}, 1, u"A5", false},
        {{u"2201234", u"1111111"}, 2, u"A5", true},
        {{u"2201234"}, 3, u"A4", false},
        {{u"2201234"}, 2, std::nullopt, false}, // two decals: a sheet on A4
        {mixedNumbers(5), kMaxCopies, u"A4", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.numbers.size()) + " numbers, " + std::to_string(c.copies) +
                     " copies");
        SheetOptions options;
        if (c.paper) {
            options.paper = parsePaper(*c.paper);
        }
        options.copies = c.copies;
        options.labels = c.labels;
        const DecalSize size = DecalSize::direct(3);
        const SheetLayout layout = layOutSheet(c.numbers, size, {}, options);
        ASSERT_TRUE(layout.sheet);
        expectSoundSheet(*layout.sheet, c.numbers, size, {}, options);
    }
    for (const int copies : {0, -1, kMaxCopies + 1}) {
        SheetOptions options;
        options.copies = copies;
        EXPECT_THROW(layOutSheet({u"2201234"}, DecalSize::direct(3), {}, options),
                     std::invalid_argument)
            << copies;
    }
}

// How many places of the widest decal the first page holds, worked out by hand: the widest of
// either numbering is eight digits with no "1", 400 units.
std::size_t placesOnAPage(const DecalSize& size, const SheetOptions& options) {
    const double width = 400 * size.unit();
    const double height = Raster::kHeight * size.unit();
    const Area area = areaFor(*options.paper, options);
    const auto perRow = std::floor((area.width + options.gap) / (width + options.gap));
    const auto rows = std::floor((area.height + options.gap) / (height + options.gap));
    return static_cast<std::size_t>(perRow * rows);
}

// The places skipped on the first page cover every decal an earlier print of the same size and
// paper put there, whatever its numbers, so a sheet partly cut can go through the printer again.
TEST(LayOutSheet, SkippedPlacesCoverTheDecalsAlreadyPrinted) {
    struct Case {
        const char* name;
        std::vector<std::u16string> before; // the earlier print, of which `skip` are cut off
        std::size_t skip;
        bool labels;
        std::optional<double> cut{};
    };
    const std::vector<std::u16string> narrow(60, u"1111111");
    const Case kCases[] = {
        {"one place", mixedNumbers(10), 1, false},
        {"a row and more of narrow decals", narrow, 25, false},
        {"mixed widths, with labels", mixedNumbers(60), 33, true},
        {"wide decals", std::vector<std::u16string>(60, u"8888888"), 17, false},
        // An 8-digit decal is wider than any 7-digit one: places skipped for it are too, even on
        // a sheet of 7-digit numbers.
        {"wide 8-digit decals", std::vector<std::u16string>(60, u"00000000"), 19, false},
        {"8-digit decals, with labels", std::vector<std::u16string>(60, u"08080808"), 23, true},
        {"both numberings, with labels", bothNumberings(60), 29, true},
        // Cut out along their cut lines, which the places hold as the decals' cells do.
        {"cut lines", bothNumberings(60), 21, false, 1.5},
        {"wide decals with cut lines and labels", std::vector<std::u16string>(60, u"00000000"), 13,
         true, 1.5},
    };
    const DecalSize size = DecalSize::direct(5);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = parsePaper(u"A5");
        options.labels = c.labels;
        options.cut = c.cut;
        const SheetLayout before = layOutSheet(c.before, size, {}, options);
        ASSERT_TRUE(before.sheet);
        ASSERT_GE(before.sheet->pages.front().decals.size(), c.skip);
        options.skip = c.skip;
        const std::vector<std::u16string> numbers = mixedNumbers(200);
        const SheetLayout after = layOutSheet(numbers, size, {}, options);
        ASSERT_TRUE(after.sheet);
        expectSoundSheet(*after.sheet, numbers, size, {}, options);
        const Page& first = after.sheet->pages.front();
        for (std::size_t i = 0; i < c.skip; ++i) {
            const PlacedDecal& cut = before.sheet->pages.front().decals[i];
            // The label under a cut decal was cut off with it, and so was its cut line.
            const double grow = c.cut.value_or(0);
            const Box box{cut.left - grow, cut.top - grow, cut.left + cut.width + grow,
                          cut.top + cut.height + grow + (c.labels ? 2.3 : 0)};
            for (std::size_t k = 0; k < first.decals.size(); ++k) {
                const PlacedDecal& d = first.decals[k];
                const Box now = c.cut ? boxOf(first.cuts[k]) : boxOf(d);
                EXPECT_FALSE(overlap(box, now))
                    << shown(d.number) << " at " << shownBox(now) << " on " << shownBox(box);
            }
        }
    }

    // The places and one more for a decal must fit the first page.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    const std::size_t places = placesOnAPage(size, options);
    ASSERT_GT(places, 1u);
    options.skip = places - 1;
    const SheetLayout last = layOutSheet({u"2201234", u"2201234"}, size, {}, options);
    ASSERT_TRUE(last.sheet);
    EXPECT_EQ(last.sheet->pages.front().decals.size(), 1u) << "the last place of the first page";
    options.skip = places;
    for (const std::size_t skip :
         {places, places + 1, std::size_t{1000000}, std::numeric_limits<std::size_t>::max()}) {
        options.skip = skip;
        const SheetLayout layout = layOutSheet({u"2201234", u"2201234"}, size, {}, options);
        ASSERT_TRUE(layout.error) << skip;
        EXPECT_EQ(layout.error->kind, SheetError::Kind::SkipTooLarge);
        EXPECT_EQ(layout.error->skip, skip);
        EXPECT_EQ(layout.error->places, places);
    }
    // One decal without a paper has a page of its own, with no places.
    SheetOptions own;
    own.skip = 3;
    const SheetLayout alone = layOutSheet({u"2201234"}, size, {}, own);
    ASSERT_TRUE(alone.sheet);
    EXPECT_EQ(alone.sheet->pages.front().decals.front().left, 0);
}

// A label is small plain text, and under small digits smaller still.
TEST(LayOutSheet, LabelsAreNeverTallerThanTheDigits) {
    for (const double digits : {0.1, 0.5, 1.0, 1.31, 2.3, 20.0}) {
        SheetOptions options;
        options.paper = parsePaper(u"A5");
        options.labels = true;
        const std::vector<std::u16string> numbers{u"2201234", u"1111111"};
        const SheetLayout layout = layOutSheet(numbers, DecalSize::direct(digits), {}, options);
        ASSERT_TRUE(layout.sheet);
        expectSoundSheet(*layout.sheet, numbers, DecalSize::direct(digits), {}, options);
        for (const TextLine& text : layout.sheet->pages.front().texts) {
            if (text.centred) {
                EXPECT_NEAR(text.size, std::min(1.8, digits / 0.729), 1e-9) << digits;
            }
        }
    }
}

TEST(LayOutSheet, RefusesSizesThatAreNoLengths) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double digits;
        double margin;
        double gap;
        double paperWidth;
    };
    constexpr Case kCases[] = {
        {"NaN digits", nan, 10, 2, 210},
        {"infinite digits", inf, 10, 2, 210},
        {"zero digits", 0, 10, 2, 210},
        {"negative digits", -5, 10, 2, 210},
        {"digits whose box is infinite", 1e308, 10, 2, 210},
        {"digits whose box is nothing", 1e-323, 10, 2, 210},
        {"digits below the least", 0.099, 10, 2, 210},
        {"digits above the largest", 100000.5, 10, 2, 210},
        {"NaN margin", 5, nan, 2, 210},
        {"negative margin", 5, -1, 2, 210},
        {"infinite gap", 5, 10, inf, 210},
        {"NaN gap", 5, 10, nan, 210},
        {"NaN paper", 5, 10, 2, nan},
        {"zero paper", 5, 10, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = Paper{u"A4", c.paperWidth, 297};
        options.margin = c.margin;
        options.gap = c.gap;
        const std::vector<std::u16string> numbers{u"2201234", u"5557001"};
        EXPECT_THROW(layOutSheet(numbers, DecalSize::direct(c.digits), {}, options),
                     std::invalid_argument);
        // A single decal without a paper has no margins, but its size is looked at all the same.
        if (c.digits != 5) {
            EXPECT_THROW(layOutSheet({u"2201234"}, DecalSize::direct(c.digits), {}, {}),
                         std::invalid_argument);
        }
    }
}

// The least distance between two boxes; 0 when they touch or overlap.
double distance(const Box& a, const Box& b) {
    const double dx = std::max({0.0, a.left - b.right, b.left - a.right});
    const double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

Box boxOf(const std::vector<Point>& polygon) {
    Box box{polygon.front().x, polygon.front().y, polygon.front().x, polygon.front().y};
    for (const Point& p : polygon) {
        box = {std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
               std::max(box.bottom, p.y)};
    }
    return box;
}

Box grown(const Box& b, double by) {
    return {b.left - by, b.top - by, b.right + by, b.bottom + by};
}

// Twice the signed area: positive for corners that run clockwise on a page whose y grows down.
double turning(const std::vector<Point>& polygon) {
    double sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point& a = polygon[i];
        const Point& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

// The same corners in the same turn, from whichever corner the polygon starts at, within 0.01 mm.
bool sameCorners(const std::vector<Point>& got, const std::vector<Point>& want) {
    if (got.size() != want.size()) {
        return false;
    }
    for (std::size_t start = 0; start < got.size(); ++start) {
        bool same = true;
        for (std::size_t i = 0; i < want.size() && same; ++i) {
            const Point& g = got[(start + i) % got.size()];
            same = std::abs(g.x - want[i].x) <= 0.01 && std::abs(g.y - want[i].y) <= 0.01;
        }
        if (same) {
            return true;
        }
    }
    return false;
}

// What the layout promises of cut lines and marks on every page, besides `expectSoundSheet`: a
// cut line is its decal's box grown by the cut, no two come within 1 mm, every one inside the
// margins and a gap (1 mm at least) above the foot, labels below them; the marks where asked,
// and nothing else within 2 mm of them.
void expectCutsAndMarks(const Sheet& sheet, const SheetOptions& options,
                        const std::vector<std::vector<Point>>& marks) {
    const Paper paper = options.paper.value_or(defaultPaper());
    for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const Page& page = sheet.pages[p];
        const double cut = options.cut.value_or(0);
        ASSERT_EQ(page.cuts.size(), options.cut ? page.decals.size() : 0u);
        std::vector<Box> cuts;
        for (std::size_t i = 0; i < page.cuts.size(); ++i) {
            const CutLine& line = page.cuts[i];
            const PlacedDecal& d = page.decals[i];
            EXPECT_NEAR(line.left, d.left - cut, 0.01) << shown(d.number);
            EXPECT_NEAR(line.top, d.top - cut, 0.01) << shown(d.number);
            EXPECT_NEAR(line.width, d.width + 2 * cut, 0.01) << shown(d.number);
            EXPECT_NEAR(line.height, d.height + 2 * cut, 0.01) << shown(d.number);
            EXPECT_DOUBLE_EQ(line.radius, cut);
            cuts.push_back(boxOf(line));
            EXPECT_TRUE(
                inside(cuts.back(), {options.margin, options.margin, paper.width - options.margin,
                                     paper.height - options.margin}))
                << shownBox(cuts.back());
        }
        for (std::size_t i = 0; i < cuts.size(); ++i) {
            for (std::size_t j = i + 1; j < cuts.size(); ++j) {
                EXPECT_GE(distance(cuts[i], cuts[j]), 1 - kEps)
                    << shownBox(cuts[i]) << " " << shownBox(cuts[j]);
            }
        }
        // The foot's top: the bars, or the caption's line when there is no ruler.
        double foot = paper.height;
        std::vector<Box> others; // the bars and texts, which the blade and the marks keep off
        for (const Bar& bar : page.ruler) {
            foot = std::min(foot, bar.top);
            others.push_back(boxOf(bar));
        }
        for (const TextLine& text : page.texts) {
            const Box box = boxOf(text, kFontDescent);
            if (!text.centred) {
                foot = std::min(foot, box.top);
            }
            others.push_back(box);
            for (const Box& c : cuts) {
                EXPECT_FALSE(overlap(box, c)) << shown(text.text) << " on " << shownBox(c);
            }
        }
        for (const Box& c : cuts) {
            EXPECT_LE(c.bottom, foot - std::max(options.gap, 1.0) + kEps) << shownBox(c);
        }
        if (options.labels && options.cut) {
            std::size_t at = 0;
            for (const TextLine& text : page.texts) {
                if (text.centred) {
                    // Labels come in the order of their decals, each under its cut line.
                    ASSERT_LT(at, cuts.size());
                    EXPECT_GE(boxOf(text, kFontDescent).top, cuts[at++].bottom) << shown(text.text);
                }
            }
        }

        ASSERT_EQ(page.marks.size(), marks.size());
        for (std::size_t m = 0; m < marks.size(); ++m) {
            EXPECT_TRUE(sameCorners(page.marks[m], marks[m])) << "mark " << m;
            EXPECT_GT(turning(page.marks[m]), 0) << "mark " << m << " runs clockwise";
            const Box keepOut = grown(boxOf(marks[m]), 2);
            for (const PlacedDecal& d : page.decals) {
                EXPECT_FALSE(overlap(boxOf(d), keepOut)) << shown(d.number) << " mark " << m;
            }
            for (const Box& c : cuts) {
                EXPECT_FALSE(overlap(c, keepOut)) << shownBox(c) << " mark " << m;
            }
            for (const Box& other : others) {
                EXPECT_FALSE(overlap(other, keepOut)) << shownBox(other) << " mark " << m;
            }
        }
    }
}

TEST(LayOutSheet, DrawsACutLineAroundEachDecalApartFromTheOthers) {
    const DecalSize size = DecalSize::atScale(*parseModelScale(u"H0"), 200);
    const std::vector<std::u16string> numbers = bothNumberings(150);
    for (const std::u16string_view paper : {u"A4", u"100x150"}) {
        for (const double cut : {0.0, 0.4, 1.0, 2.5, 5.0}) {
            for (const double gap : {0.0, 2.0, 12.0}) {
                for (const bool labels : {false, true}) {
                    SCOPED_TRACE(shown(paper) + ", cut " + std::to_string(cut) + ", gap " +
                                 std::to_string(gap) + (labels ? ", labels" : ""));
                    SheetOptions options;
                    options.paper = parsePaper(paper);
                    options.cut = cut;
                    options.gap = gap;
                    options.labels = labels;
                    const SheetLayout layout = layOutSheet(numbers, size, {}, options);
                    ASSERT_TRUE(layout.sheet);
                    expectSoundSheet(*layout.sheet, numbers, size, {}, options);
                    expectCutsAndMarks(*layout.sheet, options, {});
                    const Page& first = layout.sheet->pages.front();
                    ASSERT_GE(first.decals.size(), 2u);
                    // The decals keep the gap asked for, and grow it for the cut lines' sake;
                    // wider labels keep them farther apart.
                    const double apart =
                        first.decals[1].left - (first.decals[0].left + first.decals[0].width);
                    if (labels) {
                        EXPECT_GE(apart, std::max(gap, 2 * cut + 1) - kEps);
                    } else {
                        EXPECT_NEAR(apart, std::max(gap, 2 * cut + 1), 0.01);
                    }
                }
            }
        }
    }
}

TEST(LayOutSheet, ADecalsOwnPageGrowsByItsCutLine) {
    for (const double cut : {0.0, 1.0, 5.0}) {
        SCOPED_TRACE(cut);
        SheetOptions options;
        options.cut = cut;
        const DecalSize size = DecalSize::direct(7);
        const SheetLayout layout = layOutSheet({u"2201234"}, size, {true, false, {}}, options);
        ASSERT_TRUE(layout.sheet);
        ASSERT_EQ(layout.sheet->pages.size(), 1u);
        const Page& page = layout.sheet->pages.front();
        ASSERT_EQ(page.decals.size(), 1u);
        ASSERT_EQ(page.cuts.size(), 1u);
        const PlacedDecal& d = page.decals.front();
        // The cut line a millimetre inside the page's edges, the decal the cut inside the line.
        EXPECT_NEAR(page.width, numberWidth(u"2201234") * 0.1 + 2 * cut + 2, 0.01);
        EXPECT_NEAR(page.height, Raster::kHeight * 0.1 + 2 * cut + 2, 0.01);
        EXPECT_NEAR(d.left, cut + 1, 0.01);
        EXPECT_NEAR(d.top, cut + 1, 0.01);
        EXPECT_NEAR(page.cuts[0].left, 1, 0.01);
        EXPECT_NEAR(page.cuts[0].top, 1, 0.01);
        EXPECT_NEAR(page.cuts[0].left + page.cuts[0].width, page.width - 1, 0.01);
        EXPECT_NEAR(page.cuts[0].top + page.cuts[0].height, page.height - 1, 0.01);
        EXPECT_DOUBLE_EQ(page.cuts[0].radius, cut);
        EXPECT_NEAR(d.placement.apply({0, 0}).x, d.left, 1e-9);
        EXPECT_TRUE(page.ruler.empty());
        EXPECT_TRUE(page.texts.empty());
        EXPECT_TRUE(page.marks.empty());
    }
}

TEST(LayOutSheet, PutsTheRegistrationMarksOnEveryPage) {
    struct Case {
        const char* name;
        std::u16string_view paper;
        RegistrationMarks marks;
        std::vector<std::vector<Point>> want; // the square, the top-right L, the bottom-left L
        std::optional<double> cut;
        bool labels;
        bool ruler;
    };
    const Case kCases[] = {
        {"A4",
         u"A4",
         {},
         {{{10, 10}, {15, 10}, {15, 15}, {10, 15}},
          {{180, 10}, {200, 10}, {200, 30}, {199.7, 30}, {199.7, 10.3}, {180, 10.3}},
          {{10, 267}, {10.3, 267}, {10.3, 286.7}, {30, 286.7}, {30, 287}, {10, 287}}},
         std::nullopt,
         false,
         true},
        {"A4 with cut lines and labels",
         u"A4",
         {},
         {{{10, 10}, {15, 10}, {15, 15}, {10, 15}},
          {{180, 10}, {200, 10}, {200, 30}, {199.7, 30}, {199.7, 10.3}, {180, 10.3}},
          {{10, 267}, {10.3, 267}, {10.3, 286.7}, {30, 286.7}, {30, 287}, {10, 287}}},
         1.5,
         true,
         true},
        // Arms shorter than the square: the square is what the top band clears.
        {"a custom paper, short arms",
         u"150x100",
         {7, 4, 0.5},
         {{{7, 7}, {12, 7}, {12, 12}, {7, 12}},
          {{139, 7}, {143, 7}, {143, 11}, {142.5, 11}, {142.5, 7.5}, {139, 7.5}},
          {{7, 89}, {7.5, 89}, {7.5, 92.5}, {11, 92.5}, {11, 93}, {7, 93}}},
         0.5,
         true,
         false},
        {"a custom paper, long arms",
         u"160x240",
         {12.5, 30, 1},
         {{{12.5, 12.5}, {17.5, 12.5}, {17.5, 17.5}, {12.5, 17.5}},
          {{117.5, 12.5},
           {147.5, 12.5},
           {147.5, 42.5},
           {146.5, 42.5},
           {146.5, 13.5},
           {117.5, 13.5}},
          {{12.5, 197.5},
           {13.5, 197.5},
           {13.5, 226.5},
           {42.5, 226.5},
           {42.5, 227.5},
           {12.5, 227.5}}},
         std::nullopt,
         false,
         true},
    };
    const DecalSize size = DecalSize::direct(4);
    const std::vector<std::u16string> numbers = bothNumberings(400);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.marks = c.marks;
        options.cut = c.cut;
        options.labels = c.labels;
        options.ruler = c.ruler;
        const SheetLayout layout = layOutSheet(numbers, size, {}, options);
        ASSERT_TRUE(layout.sheet);
        EXPECT_GE(layout.sheet->pages.size(), 2u);
        expectSoundSheet(*layout.sheet, numbers, size, {}, options);
        expectCutsAndMarks(*layout.sheet, options, c.want);
    }
    // One decal asks for a page of its own, but the marks need a sheet.
    SheetOptions options;
    options.marks = RegistrationMarks{};
    const SheetLayout alone = layOutSheet({u"2201234"}, size, {}, options);
    ASSERT_TRUE(alone.sheet);
    EXPECT_EQ(alone.sheet->pages.front().width, 210);
    expectCutsAndMarks(*alone.sheet, options, kCases[0].want);
}

TEST(LayOutSheet, APaperTooSmallForTheMarksAndOneDecalIsAnError) {
    const DecalSize size = DecalSize::direct(5);
    const double decalWidth = numberWidth(u"88888888") * size.unit();
    const double decalHeight = Raster::kHeight * size.unit();
    struct Case {
        const char* name;
        RegistrationMarks marks;
        std::optional<double> cut;
        bool ruler;
        double marksWidth, needHeight; // worked out by hand
    };
    const Case kCases[] = {
        // The bands of 10 + 20 + 2 mm at the top and the bottom, the foot with its gap, a decal.
        {"the marks as they come", {}, std::nullopt, true, 47, 64 + 9.5 + 2 + decalHeight},
        {"wide marks", {20, 40, 0.5}, std::nullopt, true, 87, 124 + 9.5 + 2 + decalHeight},
        {"a cut line", {20, 40, 0.5}, 2, true, 87, 124 + 9.5 + 2 + decalHeight + 4},
        // The square is taller than the arms: the top band clears it.
        {"short arms, no ruler",
         {10, 3, 0.3},
         std::nullopt,
         false,
         30,
         17 + 15 + 3.9 + 2 + decalHeight},
        {"a long cut", {3, 10, 0.3}, 5, true, 25, 15 + 15 + 9.5 + 2 + decalHeight + 10},
    };
    const std::vector<std::u16string> numbers{u"2201234", u"88888888", u"1111111"};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.marks = c.marks;
        options.cut = c.cut;
        options.ruler = c.ruler;
        // Across, the least paper holds the marks apart, and the widest decal and the ruler
        // between the margins.
        const double cellWidth = 20 + decalWidth + 2 * c.cut.value_or(0);
        const double rulerWidth = c.ruler ? 20 + 39.4 : 0;
        const double needWidth = std::max({c.marksWidth, cellWidth, rulerWidth});
        // A paper of the least size holds them; a little lower does not, and a little narrower
        // not either, for the marks' sake when they are the widest.
        options.paper = Paper{u"least", needWidth + 0.001, c.needHeight + 0.001};
        const SheetLayout fits = layOutSheet(numbers, size, {}, options);
        ASSERT_TRUE(fits.sheet);
        expectCutsAndMarks(*fits.sheet, options, fits.sheet->pages.front().marks);
        const SheetError::Kind narrow = needWidth == c.marksWidth ? SheetError::Kind::NoRoomForMarks
                                        : needWidth == cellWidth  ? SheetError::Kind::DecalTooLarge
                                                                  : SheetError::Kind::PageTooSmall;
        for (const Paper& paper : {Paper{u"narrow", needWidth - 0.05, c.needHeight + 50},
                                   Paper{u"low", needWidth + 50, c.needHeight - 0.05}}) {
            SCOPED_TRACE(shown(paper.name));
            options.paper = paper;
            const SheetLayout layout = layOutSheet(numbers, size, {}, options);
            ASSERT_TRUE(layout.error);
            const bool low = paper.name == u"low";
            EXPECT_EQ(layout.error->kind, low ? SheetError::Kind::NoRoomForMarks : narrow);
            if (layout.error->kind != SheetError::Kind::NoRoomForMarks) {
                continue;
            }
            EXPECT_EQ(layout.error->number, u"88888888") << "the widest decal";
            EXPECT_EQ(layout.error->marks, c.marks);
            EXPECT_NEAR(layout.error->needWidth, needWidth, 0.01);
            EXPECT_NEAR(layout.error->needHeight, c.needHeight, 0.01);
            EXPECT_DOUBLE_EQ(layout.error->areaWidth, paper.width);
            EXPECT_DOUBLE_EQ(layout.error->areaHeight, paper.height);
        }
    }
    // A decal too large for the paper without any marks is too large, whatever the marks.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    options.marks = RegistrationMarks{};
    const SheetLayout large = layOutSheet(numbers, DecalSize::direct(40), {}, options);
    ASSERT_TRUE(large.error);
    EXPECT_EQ(large.error->kind, SheetError::Kind::DecalTooLarge);
}

TEST(LayOutSheet, RefusesCutLinesAndMarksThatAreNoLengths) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::optional<double> cut;
        std::optional<RegistrationMarks> marks;
    };
    const Case kCases[] = {
        {"a negative cut", -0.1, std::nullopt},
        {"a cut beyond the most", kMaxCut + 0.01, std::nullopt},
        {"a NaN cut", nan, std::nullopt},
        {"no inset", std::nullopt, RegistrationMarks{0, 20, 0.3}},
        {"a NaN length", std::nullopt, RegistrationMarks{10, nan, 0.3}},
        {"no thickness", std::nullopt, RegistrationMarks{10, 20, 0}},
        {"arms as thick as long", std::nullopt, RegistrationMarks{10, 20, 20}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = defaultPaper();
        options.cut = c.cut;
        options.marks = c.marks;
        EXPECT_THROW(layOutSheet({u"2201234", u"2201235"}, DecalSize::direct(5), {}, options),
                     std::invalid_argument);
    }
}

TEST(SheetCaption, SaysTheWhitePlateAndTheMarks) {
    struct Case {
        DecalStyle style;
        std::optional<RegistrationMarks> marks;
        std::u16string_view caption;
    };
    const Case kCases[] = {
        {{false, false, {}, WhitePlate::Under},
         std::nullopt,
         u"VAGONUM · цифры 5 мм · чёрные цифры, белая подложка, сужение 0,1 мм · лист 1 из 2"},
        {{true, true, {0x8B, 0x1A, 0x1A}, WhitePlate::Under, 0.25},
         std::nullopt,
         u"VAGONUM · цифры 5 мм · выворотка, фон #8B1A1A, белая подложка, сужение 0,25 мм, "
         u"зеркально · лист 1 из 2"},
        // White alone is white whatever the ink, and not choked.
        {{false, false, {0x8B, 0x1A, 0x1A}, WhitePlate::Only},
         std::nullopt,
         u"VAGONUM · цифры 5 мм · белые цифры · лист 1 из 2"},
        {{true, true, {}, WhitePlate::Only},
         std::nullopt,
         u"VAGONUM · цифры 5 мм · выворотка, белый фон, зеркально · лист 1 из 2"},
        {{},
         RegistrationMarks{},
         u"VAGONUM · цифры 5 мм · чёрные цифры · метки: отступ 10 мм, длина 20 мм, толщина 0,3 мм "
         u"· лист 1 из 2"},
        {{false, false, {}, WhitePlate::Under, 0},
         RegistrationMarks{7.5, 12.25, 1},
         u"VAGONUM · цифры 5 мм · чёрные цифры, белая подложка, сужение 0 мм · метки: отступ 7,5 "
         u"мм, длина 12,25 мм, толщина 1 мм · лист 1 из 2"},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(sheetCaption(DecalSize::direct(5), c.style, 1, 2, c.marks), c.caption)
            << shown(c.caption);
    }
    // Every page of a sheet with marks says them.
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    options.marks = RegistrationMarks{8, 15, 0.5};
    const SheetLayout layout =
        layOutSheet(mixedNumbers(300), DecalSize::direct(5), kCases[0].style, options);
    ASSERT_TRUE(layout.sheet);
    ASSERT_GE(layout.sheet->pages.size(), 2u);
    for (std::size_t p = 0; p < layout.sheet->pages.size(); ++p) {
        EXPECT_EQ(layout.sheet->pages[p].texts.back().text,
                  u"VAGONUM · цифры 5 мм · чёрные цифры, белая подложка, сужение 0,1 мм · метки: "
                  u"отступ 8 мм, длина 15 мм, толщина 0,5 мм · лист " +
                      fromAscii(std::to_string(p + 1)) + u" из " +
                      fromAscii(std::to_string(layout.sheet->pages.size())));
    }
}

} // namespace
} // namespace vagonum
