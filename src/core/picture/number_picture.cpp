#include "picture/number_picture.h"

#include "picture/glyphs.h"
#include "text/text.h"

#include <array>
#include <cstring>

namespace vagonum {

namespace {

// The picture area the inversion covers; it is wider than any picture, so it takes them whole.
constexpr int kPictureAreaWidth = 425;
constexpr std::size_t kDigits = 7;
constexpr std::size_t kCells = kDigits + 1;
constexpr std::size_t kDashBefore = 3;

// A cell row at a width known to the compiler turns into a few wide moves instead of a call.
template <int Width>
void CopyCellRow(std::uint8_t* to, const std::uint8_t* from) {
    std::memcpy(to, from, Width);
}

void CopyRow(std::uint8_t* to, const std::uint8_t* from, int width) {
    switch (width) {
    case 50:
        CopyCellRow<50>(to, from);
        break;
    case 20:
        CopyCellRow<20>(to, from);
        break;
    case 27:
        CopyCellRow<27>(to, from);
        break;
    default:
        std::memcpy(to, from, static_cast<std::size_t>(width));
        break;
    }
}

} // namespace

std::optional<Raster> DrawNumber(std::u16string_view number, bool invertColors) {
    if (!IsSevenDigits(number)) {
        return std::nullopt;
    }
    // The three digits, the dash and the four digits, as cells of the glyph strip.
    std::array<GlyphSpan, kCells> cells{};
    int width = 0;
    for (std::size_t i = 0, digit = 0; i < kCells; ++i) {
        const std::size_t glyph = i == kDashBefore
                                      ? std::size_t{kDashGlyph}
                                      : static_cast<std::size_t>(number[digit++] - u'0');
        cells[i] = glyphSpans[glyph];
        width += cells[i].Width();
    }

    // Every pixel is set by exactly one cell, so the picture is composed row by row in one pass
    // at its final width rather than widened cell by cell.
    const Raster& strip = GlyphStrip();
    Raster picture(width, Raster::kHeight);
    for (int y = 0; y < Raster::kHeight; ++y) {
        const std::uint8_t* from = strip.Row(y);
        std::uint8_t* to = picture.Row(y);
        for (const GlyphSpan& cell : cells) {
            CopyRow(to, from + cell.left, cell.Width());
            to += cell.Width();
        }
    }
    if (invertColors) {
        picture.InvertRect(0, 0, kPictureAreaWidth, Raster::kHeight);
    }
    return picture;
}

} // namespace vagonum
