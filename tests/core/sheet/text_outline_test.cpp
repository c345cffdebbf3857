#include "sheet/decal.h"
#include "sheet/text_outline.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// The smallest box that holds every point of an outline, the curves' control points included.
struct Box {
    double left = std::numeric_limits<double>::infinity();
    double top = std::numeric_limits<double>::infinity();
    double right = -std::numeric_limits<double>::infinity();
    double bottom = -std::numeric_limits<double>::infinity();

    void add(Point p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
};

Box boxOf(const std::vector<TextStep>& steps) {
    Box box;
    for (const TextStep& step : steps) {
        box.add(step.to);
        if (step.kind == TextStep::Kind::Quad) {
            box.add(step.control);
        }
    }
    return box;
}

double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}

// The area the outline encloses, signed by the contours' turning, worked out on the curves: each
// piece adds its share of the integral of x dy - y dx.
double areaOf(const std::vector<TextStep>& steps) {
    double twice = 0;
    Point start;
    Point at;
    for (const TextStep& step : steps) {
        switch (step.kind) {
        case TextStep::Kind::Move:
            start = step.to;
            break;
        case TextStep::Kind::Line:
            twice += cross(at, step.to);
            break;
        case TextStep::Kind::Quad:
            twice += (2 * cross(at, step.control) + 2 * cross(step.control, step.to) +
                      cross(at, step.to)) /
                     3;
            break;
        case TextStep::Kind::Close:
            twice += cross(at, start);
            break;
        }
        at = step.kind == TextStep::Kind::Close ? start : step.to;
    }
    return twice / 2;
}

std::size_t contoursOf(const std::vector<TextStep>& steps) {
    return static_cast<std::size_t>(
        std::count_if(steps.begin(), steps.end(),
                      [](const TextStep& s) { return s.kind == TextStep::Kind::Move; }));
}

// At 2048 mm to the em one font unit is one millimetre, so that the font's own figures show as
// they are, with y turned downwards.
TextLine atFontUnits(std::u16string text, double x = 0, bool centred = false) {
    return TextLine{std::move(text), x, 0, 2048, centred};
}

// DejaVu Sans's own figures for a few glyphs, in font units (y up): the advance, the ink box as
// the font states it, the number of contours, and the area inside them. A character the set lacks
// is the missing glyph, a box with a box cut out of it.
TEST(TextLineOutline, GivesTheFontsGlyphs) {
    struct Case {
        const char* name;
        char16_t c;
        int advance;
        int xMin, yMin, xMax, yMax;
        std::size_t contours;
        double area;
    };
    constexpr Case kCases[] = {
        {"zero", u'0', 1303, 135, -29, 1167, 1520, 2, 679519.1667},
        {"eight", u'8', 1303, 139, -29, 1163, 1520, 3, 770151.75},
        {"Zhe", u'Ж', 2206, 40, 0, 2166, 1493, 1, 1080308},
        {"io, two dots over e", u'ё', 1260, 113, -29, 1151, 1552, 4, 651422.75},
        {"numero", u'№', 2130, 54, 0, 1985, 1493, 4, 1139210.6667},
        {"missing", u'\u4E00', 1229, 102, -362, 1126, 1444, 2, 595629},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(textAdvance(c.c), c.advance / 2048.0);
        const std::vector<TextStep> steps = textLineOutline(atFontUnits(std::u16string(1, c.c)));
        EXPECT_EQ(contoursOf(steps), c.contours);
        EXPECT_NEAR(std::abs(areaOf(steps)), c.area, 0.01);
        const Box box = boxOf(steps);
        EXPECT_DOUBLE_EQ(box.left, c.xMin);
        EXPECT_DOUBLE_EQ(box.right, c.xMax);
        EXPECT_DOUBLE_EQ(box.top, -c.yMax);
        EXPECT_DOUBLE_EQ(box.bottom, -c.yMin);
    }
    EXPECT_DOUBLE_EQ(textAdvance(u'0'), 1303.0 / 2048);
    EXPECT_DOUBLE_EQ(textAdvance(u' '), 651.0 / 2048);
    EXPECT_TRUE(textLineOutline(atFontUnits(u"  ")).empty());
}

// Glyphs follow each other at their advances, without kerning, from `x` or centred on it, the
// em `size` mm and the baseline at `baseline`, y down.
TEST(TextLineOutline, PlacesTheGlyphsAtTheirAdvances) {
    struct Case {
        const char* name;
        TextLine line;
        double left, top, right, bottom;
    };
    const double unit = 3.0 / 2048; // a font unit at an em of 3 mm
    const Case kCases[] = {
        {"two zeros from x",
         {u"00", 10, 20, 3, false},
         10 + 135 * unit,
         20 - 1520 * unit,
         10 + (1303 + 1167) * unit,
         20 + 29 * unit},
        {"two zeros centred on x",
         {u"00", 10, 20, 3, true},
         10 - 1303 * unit + 135 * unit,
         20 - 1520 * unit,
         10 + 1167 * unit,
         20 + 29 * unit},
        // A 'T' whose bar reaches six units left of its origin, after a space.
        {"after a space", {u" T", 0, 5, 3, false}, (651 - 6) * unit, 5 - 1493 * unit, 0, 5},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Box box = boxOf(textLineOutline(c.line));
        EXPECT_NEAR(box.left, c.left, 1e-12);
        EXPECT_NEAR(box.top, c.top, 1e-12);
        if (c.right != 0) {
            EXPECT_NEAR(box.right, c.right, 1e-12);
            EXPECT_NEAR(box.bottom, c.bottom, 1e-12);
        }
    }
}

// Each contour is closed: it begins with a move, its last piece ends where it began, and a close
// ends it; pieces join end to start.
TEST(TextLineOutline, ClosesEveryContour) {
    const std::vector<TextStep> steps =
        textLineOutline({u"VAGONUM · цифры 2,3 мм «ёЙ» №1…", 4, 9, 2.2, false});
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(steps.front().kind, TextStep::Kind::Move);
    EXPECT_EQ(steps.back().kind, TextStep::Kind::Close);
    Point start;
    Point at;
    bool open = false;
    for (const TextStep& step : steps) {
        switch (step.kind) {
        case TextStep::Kind::Move:
            EXPECT_FALSE(open);
            start = at = step.to;
            open = true;
            break;
        case TextStep::Kind::Line:
        case TextStep::Kind::Quad:
            EXPECT_TRUE(open);
            at = step.to;
            break;
        case TextStep::Kind::Close:
            EXPECT_TRUE(open);
            EXPECT_EQ(at, start);
            EXPECT_EQ(step.to, start);
            open = false;
            break;
        }
    }
}

// Every character that a sheet's caption, ruler or labels hold, whatever the settings, and the
// signs the texts quote with, has a glyph of its own rather than the missing glyph.
TEST(TextLineOutline, HasAGlyphForEveryCharacterOfTheTexts) {
    std::set<char16_t> used;
    for (char16_t c = 0x20; c < 0x7F; ++c) {
        used.insert(c);
    }
    for (char16_t c = 0x400; c < 0x460; ++c) {
        used.insert(c);
    }
    for (const char16_t c : std::u16string_view(u"\u00A0·×«»–—…№°‘’“”")) {
        used.insert(c);
    }
    SheetOptions marked;
    marked.paper = Paper{u"A4", 210, 297};
    marked.labels = true;
    marked.cut = 1;
    marked.marks = RegistrationMarks{};
    SheetOptions plain;
    plain.paper = Paper{u"A5", 148, 210};
    plain.labels = true;
    const std::vector<DecalSize> sizes = {DecalSize::direct(2.3),
                                          DecalSize::atScale(*parseModelScale(u"TT"), 200),
                                          DecalSize::atScale(*parseModelScale(u"1:64"), 200)};
    const std::vector<DecalStyle> styles = {
        {},
        {true, true, {}},
        {false, false, *parseInk(u"8B1A1A")},
        {false, false, {}, WhitePlate::Under, kDefaultChoke},
        {false, false, {}, WhitePlate::Only, 0},
    };
    std::size_t texts = 0;
    for (const DecalSize& size : sizes) {
        for (const DecalStyle& style : styles) {
            for (const SheetOptions& options : {marked, plain}) {
                const SheetLayout layout =
                    layOutSheet({u"2201234", u"55650139"}, size, style, options);
                ASSERT_TRUE(layout.sheet);
                for (const Page& page : layout.sheet->pages) {
                    for (const TextLine& line : page.texts) {
                        used.insert(line.text.begin(), line.text.end());
                        ++texts;
                    }
                }
            }
        }
    }
    EXPECT_GT(texts, 0u);
    for (const char16_t c : used) {
        EXPECT_TRUE(hasTextGlyph(c))
            << "U+" << std::hex << static_cast<int>(c) << " " << toUtf8(std::u16string(1, c));
    }
    EXPECT_FALSE(hasTextGlyph(u'\u4E00'));
    EXPECT_FALSE(hasTextGlyph(u'\0'));
}

} // namespace
} // namespace vagonum
