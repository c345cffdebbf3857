#include "outline/outline.h"
#include "picture/number_picture.h"
#include "picture/raster.h"
#include "sheet/page_raster.h"
#include "sheet/text_outline.h"
#include "text/text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vagonum {
namespace {

// A cleared 1-bit image whose rows are padded past their last byte, as a toolkit's images are,
// so that a write past a row's pixels shows.
class Bits {
public:
    // Width 400 gives 50 bytes of pixels and a stride of 55. Code that took the row length from
    // the width would start its second row in the first row's padding.
    Bits(int width, int height)
        : m_width(width), m_height(height), m_stride((static_cast<std::size_t>(width) + 7) / 8 + 5),
          m_bytes(m_stride * static_cast<std::size_t>(height), 0) {}

    BitImage image() { return {m_bytes.data(), m_width, m_height, m_stride}; }

    // The leftmost pixel is a byte's highest bit: x = 9 reads byte 1 of its row with the mask
    // 0x40. x and y must lie inside the image.
    bool at(int x, int y) const {
        const std::uint8_t byte =
            m_bytes[static_cast<std::size_t>(y) * m_stride + static_cast<std::size_t>(x / 8)];
        return (byte & (0x80u >> (x % 8))) != 0;
    }

    int count() const {
        int n = 0;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                n += at(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    // Looks at whole bytes past the pixels. The images here are 400, 800 or 1600 pixels wide, so
    // the last byte of pixels has no spare bits left unchecked.
    bool paddingClear() const {
        const std::size_t used = (static_cast<std::size_t>(m_width) + 7) / 8;
        for (int y = 0; y < m_height; ++y) {
            for (std::size_t i = used; i < m_stride; ++i) {
                if (m_bytes[static_cast<std::size_t>(y) * m_stride + i] != 0) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    int m_width;
    int m_height;
    std::size_t m_stride;
    std::vector<std::uint8_t> m_bytes;
};

Sheet sheetOfPage(Page page) {
    Sheet sheet;
    sheet.pages.push_back(std::move(page));
    return sheet;
}

TEST(PageGrid, RoundsThePageToWholePixelsAtTheResolution) {
    struct Case {
        double width;
        double height;
        int dpi;
        int columns;
        int rows;
        int dotsPerMetre;
    };
    constexpr Case kCases[] = {
        {210, 297, 300, 2480, 3508, 11811},
        {210, 297, 1200, 9921, 14031, 47244},
        {215.9, 279.4, 72, 612, 792, 2835},
        // Never less than one pixel either way.
        {0.1, 0.1, 72, 1, 1, 2835},
    };
    for (const Case& c : kCases) {
        const Sheet sheet = sheetOfPage(Page{.width = c.width, .height = c.height});
        const std::optional<PageGrid> grid = pageGrid(sheet, 0, c.dpi);
        ASSERT_TRUE(grid) << c.width << " x " << c.height << " at " << c.dpi;
        EXPECT_EQ(grid->width, c.columns);
        EXPECT_EQ(grid->height, c.rows);
        EXPECT_EQ(grid->dotsPerMetre, c.dotsPerMetre);
        EXPECT_DOUBLE_EQ(grid->pixelsPerMm, c.dpi / 25.4);
    }
}

TEST(PageGrid, RefusesNoResolutionAndTooManyPixels) {
    const Sheet a4 = sheetOfPage(Page{.width = 210, .height = 297});
    EXPECT_THROW(pageGrid(a4, 1, 300), std::out_of_range);
    EXPECT_FALSE(pageGrid(a4, 0, 0));
    EXPECT_FALSE(pageGrid(a4, 0, -300));
    // 2 m square at 9600 dpi: far over 2^31 pixels.
    EXPECT_FALSE(pageGrid(sheetOfPage(Page{.width = 2000, .height = 2000}), 0, 9600));
}

TEST(BlackApart, OnlyForAColouredInkWithARulerOrText) {
    const Ink red{0x8B, 0x1A, 0x1A};
    const Bar bar{0, 0, 10, 1};
    const TextLine text{u"10 мм", 0, 5, 2, false};
    struct Case {
        Ink ink;
        bool ruler;
        bool texts;
        bool apart;
    };
    // With black ink nothing is apart, even with both a ruler and text. With red, either of them
    // is enough, and with neither there is nothing to keep apart.
    const Case kCases[] = {
        {Ink{}, true, true, false}, {red, true, true, true},    {red, false, true, true},
        {red, true, false, true},   {red, false, false, false},
    };
    for (const Case& c : kCases) {
        Page page{50, 50, {}, {}, {}};
        if (c.ruler) {
            page.ruler.push_back(bar);
        }
        if (c.texts) {
            page.texts.push_back(text);
        }
        Sheet sheet = sheetOfPage(page);
        sheet.style.ink = c.ink;
        EXPECT_EQ(blackApart(sheet, 0), c.apart) << c.ruler << c.texts;
    }
}

// At a whole number of pixels to a picture pixel's millimetres, each decal comes out as the
// number's picture at its place, a knock-out one as the inverted picture, and nothing else is
// marked: the scale of the page reaches the decals' boxes and their outlines alike.
TEST(FillPageShapes, DrawsEachDecalAsItsPicture) {
    constexpr std::u16string_view kNumbers[] = {u"2201234", u"55650139"};
    struct Case {
        double pixelsPerMm;
        double mmPerPicturePixel;
    };
    // Each pair multiplies to 1, so a picture pixel is exactly one page pixel and the decals'
    // corners fall on whole pixels: at 4 pixels per mm, the left edge at 4 mm is pixel 16. The
    // exact comparison below relies on that.
    constexpr Case kCases[] = {{1, 1}, {2, 0.5}, {4, 0.25}};
    for (const bool knockOut : {false, true}) {
        for (const Case& c : kCases) {
            Page page{400, 200, {}, {}, {}};
            double top = 2;
            for (const std::u16string_view number : kNumbers) {
                const double left = 4;
                const int width = numberWidth(number);
                page.decals.push_back(
                    PlacedDecal{std::u16string(number), left, top, width * c.mmPerPicturePixel,
                                Raster::kHeight * c.mmPerPicturePixel,
                                Placement::box(left, top, width, c.mmPerPicturePixel, false)});
                // The 3 mm between decals keep them from overlapping, so their marks can be added
                // up and compared with the count of the whole image.
                top += Raster::kHeight * c.mmPerPicturePixel + 3;
            }
            Sheet sheet = sheetOfPage(page);
            sheet.style.knockOut = knockOut;
            Bits ink(static_cast<int>(400 * c.pixelsPerMm), static_cast<int>(200 * c.pixelsPerMm));
            fillPageShapes(sheet, 0, c.pixelsPerMm, ink.image(), ink.image());

            int marked = 0;
            for (const PlacedDecal& decal : sheet.pages[0].decals) {
                const std::string shown = toUtf8(decal.number) + (knockOut ? " knocked out" : "");
                const Raster picture = *DrawNumber(decal.number, knockOut);
                const double pixels = c.mmPerPicturePixel * c.pixelsPerMm;
                const int x0 = static_cast<int>(decal.left * c.pixelsPerMm);
                const int y0 = static_cast<int>(decal.top * c.pixelsPerMm);
                int wrong = 0;
                for (int y = 0; y < static_cast<int>(picture.height() * pixels); ++y) {
                    for (int x = 0; x < static_cast<int>(picture.width() * pixels); ++x) {
                        const bool want =
                            picture.ink(static_cast<int>(x / pixels), static_cast<int>(y / pixels));
                        wrong += ink.at(x0 + x, y0 + y) != want ? 1 : 0;
                        marked += want ? 1 : 0;
                    }
                }
                EXPECT_EQ(wrong, 0) << shown << " at " << c.pixelsPerMm << " px/mm";
            }
            EXPECT_EQ(ink.count(), marked) << "marks outside the decals";
            EXPECT_TRUE(ink.paddingClear());
        }
    }
}

// The ruler's bars are whole millimetres of pixels in the plane given for black, and the ink's
// plane then holds the decals alone.
TEST(FillPageShapes, PutsTheRulerInTheBlackPlane) {
    // At 10 pixels per mm the first bar covers columns 50 to 149 and rows 100 to 119, and the
    // second, 254 pixels wide, columns 50 to 303 and rows 200 to 219. Together they make 2000 +
    // 5080 marks.
    const Page page{40, 40, {}, {Bar{5, 10, 10, 2}, Bar{5, 20, 25.4, 2}}, {}};
    const Sheet sheet = sheetOfPage(page);
    constexpr double kPixelsPerMm = 10;
    Bits ink(400, 400);
    Bits black(400, 400);
    fillPageShapes(sheet, 0, kPixelsPerMm, ink.image(), black.image());
    EXPECT_EQ(ink.count(), 0);
    EXPECT_EQ(black.count(), 100 * 20 + 254 * 20);
    EXPECT_TRUE(black.at(50, 100) && black.at(149, 119) && black.at(50, 200) && black.at(303, 219));
    // The pixels just left, right, above and below the first bar: its right and bottom edges are
    // not part of it.
    EXPECT_FALSE(black.at(49, 100) || black.at(150, 100) || black.at(50, 99) || black.at(50, 120));
    EXPECT_FALSE(black.at(304, 200));
    EXPECT_TRUE(black.paddingClear());

    Bits one(400, 400);
    fillPageShapes(sheet, 0, kPixelsPerMm, one.image(), one.image());
    EXPECT_EQ(one.count(), black.count());
}

// Where the line y (pixels) crosses the outline, worked out on the curves themselves: each
// crossing's x, with +1 where the border runs down and -1 where it runs up.
std::vector<std::pair<double, int>> crossingsAt(const std::vector<TextStep>& steps,
                                                double pixelsPerMm, double y) {
    std::vector<std::pair<double, int>> crossings;
    Point start;
    Point at;
    const auto pixel = [&](Point q) { return Point{q.x * pixelsPerMm, q.y * pixelsPerMm}; };
    const auto segment = [&](Point a, Point b) {
        if ((a.y <= y) != (b.y <= y)) {
            crossings.emplace_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y), b.y > a.y ? 1 : -1);
        }
    };
    // y(t) = (a - 2c + b) t^2 + 2 (c - a) t + a: the t in [0, 1) where it is y.
    const auto curve = [&](Point a, Point c, Point b) {
        const double qa = a.y - 2 * c.y + b.y;
        const double qb = 2 * (c.y - a.y);
        const double qc = a.y - y;
        std::vector<double> roots;
        if (std::abs(qa) < 1e-12) {
            if (qb != 0) {
                roots.push_back(-qc / qb);
            }
        } else if (const double d = qb * qb - 4 * qa * qc; d >= 0) {
            roots.push_back((-qb - std::sqrt(d)) / (2 * qa));
            roots.push_back((-qb + std::sqrt(d)) / (2 * qa));
        }
        for (const double t : roots) {
            const double dy = 2 * qa * t + qb;
            if (t >= 0 && t < 1 && dy != 0) {
                crossings.emplace_back(
                    (1 - t) * (1 - t) * a.x + 2 * (1 - t) * t * c.x + t * t * b.x, dy > 0 ? 1 : -1);
            }
        }
    };
    for (const TextStep& step : steps) {
        const Point to = pixel(step.to);
        switch (step.kind) {
        case TextStep::Kind::Move:
            start = to;
            break;
        case TextStep::Kind::Line:
            segment(at, to);
            break;
        case TextStep::Kind::Quad:
            curve(at, pixel(step.control), to);
            break;
        case TextStep::Kind::Close:
            segment(at, start);
            break;
        }
        at = step.kind == TextStep::Kind::Close ? start : to;
    }
    return crossings;
}

// How many times the crossings of a line wind round the point at `x` on it.
int windingOf(const std::vector<std::pair<double, int>>& crossings, double x) {
    int winding = 0;
    for (const auto& [at, turn] : crossings) {
        winding += at > x ? turn : 0;
    }
    return winding;
}

// A text is filled by the pixel-centre rule and the nonzero rule: a pixel is set exactly when the
// outline winds round its centre, but for centres within a sixteenth of a pixel of the border,
// which the flattened curves may give either way. The lines are placed so that no point of a
// glyph falls on a pixel's centre line. "TT" overlaps its two bars, which the nonzero rule fills
// where the even-odd rule would leave a gap; a line running off the image keeps to it.
TEST(FillTextLine, SetsThePixelsWhoseCentresTheOutlineWindsRound) {
    struct Case {
        const char* name;
        TextLine line;
        double pixelsPerMm;
        int width;
        int height;
    };
    const Case kCases[] = {
        {"digits", {u"0123456789", 0.313, 3.271, 2.2, false}, 47.2, 700, 180},
        {"caption", {u"VAGONUM · цифры 2,3 мм", 0.313, 3.271, 2.2, false}, 23.6, 600, 90},
        {"labels centred", {u"220-1234 ёЙ№«»", 15.1713, 2.561, 1.8, true}, 94.5, 2900, 320},
        {"overlapping bars", {u"TT", 0.1137, 1.1731, 1.3, false}, 400.3, 700, 560},
        {"missing glyph", {u"\u4E00", 0.1137, 1.1731, 1.3, false}, 400.3, 600, 700},
        {"off the image", {u"Щит", -1.2137, 1.6731, 2.3, false}, 81.1, 200, 100},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<TextStep> steps = textLineOutline(c.line);
        Bits bits(c.width, c.height);
        fillTextLine(bits.image(), c.line, c.pixelsPerMm);
        int inside = 0;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            const std::vector<std::pair<double, int>> row =
                crossingsAt(steps, c.pixelsPerMm, y + 0.5);
            for (int x = 0; x < c.width; ++x) {
                const Point centre{x + 0.5, y + 0.5};
                const bool holds = windingOf(row, centre.x) != 0;
                inside += holds;
                if (bits.at(x, y) == holds) {
                    continue;
                }
                bool border = false;
                for (int k = 0; k < 16 && !border; ++k) {
                    const double angle = k * std::numbers::pi / 8;
                    const Point near{centre.x + std::cos(angle) / 16,
                                     centre.y + std::sin(angle) / 16};
                    border = (windingOf(crossingsAt(steps, c.pixelsPerMm, near.y), near.x) != 0) !=
                             holds;
                }
                wrong += !border;
            }
        }
        EXPECT_GT(inside, 200);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(bits.paddingClear());
    }
}

// A line with no place, or one far beyond the image, sets nothing and stays within the image.
TEST(FillTextLine, LeavesTheImageClearForALineWithoutAPlaceOnIt) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kHuge = 1e300;
    struct Case {
        const char* name;
        TextLine line;
        double pixelsPerMm;
    };
    const Case kCases[] = {
        {"no x", {u"220-1234", kNaN, 3, 2, false}, 10},
        {"no baseline", {u"220-1234", 1, kNaN, 2, false}, 10},
        {"no size", {u"220-1234", 1, 3, kNaN, true}, 10},
        {"no resolution", {u"220-1234", 1, 3, 2, false}, kNaN},
        {"far right", {u"220-1234", kHuge, 3, 2, false}, 10},
        {"far left", {u"220-1234", -kHuge, 3, 2, true}, 10},
        {"far below", {u"220-1234", 1, kHuge, 2, false}, 10},
        {"far above", {u"220-1234", 1, -kHuge, 2, false}, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Bits bits(64, 16);
        fillTextLine(bits.image(), c.line, c.pixelsPerMm);
        EXPECT_EQ(bits.count(), 0);
        EXPECT_TRUE(bits.paddingClear());
    }
}

// The texts of a page go into the one image given, each line as `fillTextLine` fills it.
TEST(FillPageTexts, FillsEveryLineOfThePage) {
    Page page{40, 20};
    page.texts = {{u"10 мм", 2, 6, 2.2, false}, {u"220-1234", 20, 15, 1.8, true}};
    const Sheet sheet = sheetOfPage(page);
    constexpr double kPerMm = 11.811;
    Bits all(473, 237);
    fillPageTexts(sheet, 0, kPerMm, all.image());
    Bits each(473, 237);
    for (const TextLine& line : page.texts) {
        fillTextLine(each.image(), line, kPerMm);
    }
    Bits first(473, 237);
    fillTextLine(first.image(), page.texts[0], kPerMm);
    EXPECT_GT(each.count(), first.count());
    EXPECT_EQ(all.count(), each.count());
    for (int y = 0; y < 237; ++y) {
        for (int x = 0; x < 473; ++x) {
            ASSERT_EQ(all.at(x, y), each.at(x, y)) << x << ", " << y;
        }
    }
    EXPECT_THROW(fillPageTexts(sheet, 1, kPerMm, all.image()), std::out_of_range);
}

} // namespace
} // namespace vagonum
