#include "flipped.h"
#include "outline/outline.h"
#include "outline/rasterise.h"
#include "picture/glyphs.h"
#include "picture/number_picture.h"
#include "raster_checks.h"
#include "text/text.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum {
namespace {

using test::diff;

TEST(GlyphOutline, RasterisesToTheGlyphStrip) {
    const Raster& strip = glyphStrip();
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const GlyphSpan span = glyphSpans[static_cast<std::size_t>(glyph)];
        Raster cell(span.width(), Raster::kHeight);
        cell.copyRect(strip, span.left, 0, span.width(), Raster::kHeight, 0, 0);
        const Raster drawn = rasteriseOutline(glyphOutline(glyph), span.width(), Raster::kHeight);
        EXPECT_EQ(drawn, cell) << "glyph " << glyph << ": " << diff(cell, drawn);
    }
}

// Away from the pixel grid of the strip the outline must still be the union of the shapes: at a
// scale where no pixel centre falls on a border, sampling the shapes and filling the outline
// agree everywhere.
TEST(GlyphOutline, IsTheUnionOfTheShapesAtAFinerScale) {
    constexpr int kScale = 7;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const int width = glyphSpans[static_cast<std::size_t>(glyph)].width() * kScale;
        const int height = Raster::kHeight * kScale;
        const std::vector<GlyphShape> shapes = glyphShapes(glyph);
        Raster sampled(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const ShapePoint p{(x + 0.5) / kScale, (y + 0.5) / kScale};
                for (const GlyphShape& shape : shapes) {
                    if (shapeContains(shape, p)) {
                        sampled.setInk(x, y, true);
                    }
                }
            }
        }
        std::vector<std::uint8_t> bits(static_cast<std::size_t>((width + 7) / 8 * height));
        const BitImage image{bits.data(), width, height, static_cast<std::size_t>((width + 7) / 8)};
        fillOutline(image, glyphOutline(glyph), Placement::box(0, 0, 0, kScale, false), true);
        Raster filled(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                filled.setInk(x, y,
                              (bits[static_cast<std::size_t>(y) * image.stride +
                                    static_cast<std::size_t>(x / 8)] >>
                               (7 - x % 8)) &
                                  1);
            }
        }
        EXPECT_EQ(filled, sampled) << "glyph " << glyph << ": " << diff(sampled, filled);
    }
}

// A 1-bit image of its own memory, and the raster it holds.
class Bits {
public:
    Bits(int width, int height)
        : m_stride(static_cast<std::size_t>((width + 7) / 8)),
          m_bits(m_stride * static_cast<std::size_t>(height)), m_width(width), m_height(height) {}

    BitImage image() { return {m_bits.data(), m_width, m_height, m_stride}; }

    Raster toRaster() const {
        Raster raster(m_width, m_height);
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                raster.setInk(x, y,
                              (m_bits[static_cast<std::size_t>(y) * m_stride +
                                      static_cast<std::size_t>(x / 8)] >>
                               (7 - x % 8)) &
                                  1);
            }
        }
        return raster;
    }

private:
    std::size_t m_stride;
    std::vector<std::uint8_t> m_bits;
    int m_width;
    int m_height;
};

using test::flipped;

// Wide and narrow digits, every glyph, a repeated one and a number of "1"s only.
constexpr std::u16string_view kNumbers[] = {u"2201234", u"1111111", u"8888888",
                                            u"9999999", u"0123456", u"5678901"};

TEST(NumberOutline, RasterisesToTheNumberPicture) {
    for (const std::u16string_view number : kNumbers) {
        const std::string shown = toUtf8(number);
        const std::optional<Raster> picture = DrawNumber(number, false);
        const std::optional<Outline> outline = numberOutline(number);
        ASSERT_TRUE(picture && outline) << shown;
        EXPECT_EQ(numberWidth(number), picture->width()) << shown;
        const Raster drawn = rasteriseOutline(*outline, picture->width(), Raster::kHeight);
        EXPECT_EQ(drawn, *picture) << shown << ": " << diff(*picture, drawn);

        Bits bits(picture->width(), Raster::kHeight);
        fillOutline(bits.image(), *outline, Placement::box(0, 0, picture->width(), 1, false), true);
        const Raster filled = bits.toRaster();
        EXPECT_EQ(filled, *picture) << shown << ": " << diff(*picture, filled);
    }
}

TEST(NumberOutline, MirroredFillsThePictureFlippedLeftToRight) {
    for (const std::u16string_view number : kNumbers) {
        const std::string shown = toUtf8(number);
        const Raster want = flipped(*DrawNumber(number, false));
        Bits bits(want.width(), Raster::kHeight);
        fillOutline(bits.image(), *numberOutline(number),
                    Placement::box(0, 0, numberWidth(number), 1, true), true);
        const Raster mirrored = bits.toRaster();
        EXPECT_EQ(mirrored, want) << shown << ": " << diff(want, mirrored);
    }
}

// The knock-out decal is its box with the digits cleared: the inverted picture.
TEST(NumberOutline, BoxMinusDigitsIsTheInvertedPicture) {
    for (const std::u16string_view number : kNumbers) {
        const std::string shown = toUtf8(number);
        const Raster want = *DrawNumber(number, true);
        const int width = numberWidth(number);
        Bits bits(width, Raster::kHeight);
        fillRectangle(bits.image(), 0, 0, width, Raster::kHeight, true);
        fillOutline(bits.image(), *numberOutline(number), Placement::box(0, 0, width, 1, false),
                    false);
        const Raster knockedOut = bits.toRaster();
        EXPECT_EQ(knockedOut, want) << shown << ": " << diff(want, knockedOut);
    }
}

// Placed away from the image's corner, the picture moves by whole pixels and nothing else changes;
// what falls outside the image is left out.
TEST(NumberOutline, FillsWhereThePlacementPutsIt) {
    struct Case {
        double left, top;
    };
    constexpr Case kCases[] = {{7, 3}, {-5, 0}, {0, -9}, {12, 20}};
    const std::u16string_view number = u"2201234";
    const Raster picture = *DrawNumber(number, false);
    const int width = picture.width() + 10;
    const int height = Raster::kHeight + 10;
    for (const Case c : kCases) {
        Raster want(width, height);
        want.copyRect(picture, 0, 0, picture.width(), picture.height(), static_cast<int>(c.left),
                      static_cast<int>(c.top));
        Bits bits(width, height);
        fillOutline(bits.image(), *numberOutline(number),
                    Placement::box(c.left, c.top, picture.width(), 1, false), true);
        const Raster moved = bits.toRaster();
        EXPECT_EQ(moved, want) << c.left << "," << c.top << ": " << diff(want, moved);
    }
}

TEST(NumberOutline, NothingForTextsThatAreNotSevenDigits) {
    constexpr std::u16string_view kTexts[] = {
        u"",
        u"220123",
        u"22012345",
        u"220-1234",
        u"22O1234",
        u" 2201234",
        u"2201234 ",
        u"٢٢٠١٢٣٤",        // seven Arabic-Indic digits
        u"２２０１２３４", // seven full-width digits
    };
    for (const std::u16string_view text : kTexts) {
        EXPECT_FALSE(numberOutline(text)) << toUtf8(text);
        EXPECT_EQ(numberWidth(text), 0) << toUtf8(text);
    }
    EXPECT_TRUE(glyphOutline(-1).contours.empty());
    EXPECT_TRUE(glyphOutline(kGlyphCount).contours.empty());
}

} // namespace
} // namespace vagonum
