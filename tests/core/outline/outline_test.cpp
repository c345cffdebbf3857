#include "outline/outline.h"
#include "outline/rasterise.h"
#include "picture/glyphs.h"

#include <gtest/gtest.h>
#include <string>

namespace vagonum {
namespace {

std::string Diff(const Raster& want, const Raster& got) {
    std::string shown;
    int count = 0;
    for (int y = 0; y < want.Height(); ++y) {
        for (int x = 0; x < want.Width(); ++x) {
            if (want.Ink(x, y) != got.Ink(x, y)) {
                if (++count <= 12) {
                    shown += " (" + std::to_string(x) + "," + std::to_string(y) +
                             (want.Ink(x, y) ? " missing)" : " extra)");
                }
            }
        }
    }
    return std::to_string(count) + " pixels differ:" + shown;
}

TEST(GlyphOutline, RasterisesToTheGlyphStrip) {
    const Raster& strip = GlyphStrip();
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const GlyphSpan span = glyphSpans[static_cast<std::size_t>(glyph)];
        Raster cell(span.Width(), Raster::kHeight);
        cell.CopyRect(strip, span.left, 0, span.Width(), Raster::kHeight, 0, 0);
        const Raster drawn = RasteriseOutline(GlyphOutline(glyph), span.Width(), Raster::kHeight);
        EXPECT_EQ(drawn, cell) << "glyph " << glyph << ": " << Diff(cell, drawn);
    }
}

// Away from the pixel grid of the strip the outline must still be the union of the shapes: at a
// scale where no pixel centre falls on a border, sampling the shapes and filling the outline
// agree everywhere.
TEST(GlyphOutline, IsTheUnionOfTheShapesAtAFinerScale) {
    constexpr int kScale = 7;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const int width = glyphSpans[static_cast<std::size_t>(glyph)].Width() * kScale;
        const int height = Raster::kHeight * kScale;
        const std::vector<GlyphShape> shapes = GlyphShapes(glyph);
        Raster sampled(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const ShapePoint p{(x + 0.5) / kScale, (y + 0.5) / kScale};
                for (const GlyphShape& shape : shapes) {
                    if (ShapeContains(shape, p)) {
                        sampled.SetInk(x, y, true);
                    }
                }
            }
        }
        std::vector<std::uint8_t> bits(static_cast<std::size_t>((width + 7) / 8 * height));
        const BitImage image{bits.data(), width, height, static_cast<std::size_t>((width + 7) / 8)};
        FillOutline(image, GlyphOutline(glyph), Placement::Box(0, 0, 0, kScale, false), true);
        Raster filled(width, height);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                filled.SetInk(x, y,
                              (bits[static_cast<std::size_t>(y) * image.stride +
                                    static_cast<std::size_t>(x / 8)] >>
                               (7 - x % 8)) &
                                  1);
            }
        }
        EXPECT_EQ(filled, sampled) << "glyph " << glyph << ": " << Diff(sampled, filled);
    }
}

} // namespace
} // namespace vagonum
