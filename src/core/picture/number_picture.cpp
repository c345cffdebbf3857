#include "picture/number_picture.h"

#include "picture/glyphs.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vagonum {

namespace {

// The glyph strip in both colourings, and the rows that hold ink in some cell: outside them
// every row of every cell is ground.
struct Strips {
    Raster plain;
    Raster inverted;
    int firstInkRow = Raster::kHeight;
    int lastInkRow = -1;
};

Strips makeStrips() {
    Strips strips{glyphStrip(), glyphStrip()};
    // The picture area inverts a rectangle wider than any picture, which comes to inverting the
    // whole picture, and so every cell of the strip it is made of.
    strips.inverted.invertRect(0, 0, strips.inverted.width(), strips.inverted.height());
    for (int y = 0; y < strips.plain.height(); ++y) {
        const std::uint8_t* row = strips.plain.row(y);
        const std::uint8_t* end = row + strips.plain.width();
        if (std::find(row, end, std::uint8_t{1}) != end) {
            strips.firstInkRow = std::min(strips.firstInkRow, y);
            strips.lastInkRow = y;
        }
    }
    return strips;
}

const Strips& theStrips() {
    static const Strips strips = makeStrips();
    return strips;
}

// Copies one cell, rows `first` to `last`, into the picture at column `x`; at a width known to
// the compiler each row is a few wide moves rather than a call.
template <int Width>
void copyCellAt(const Raster& strip, int left, int first, int last, Raster& picture, int x) {
    for (int y = first; y <= last; ++y) {
        std::memcpy(picture.row(y) + x, strip.row(y) + left, Width);
    }
}

void copyCell(const Raster& strip, GlyphSpan cell, int first, int last, Raster& picture, int x) {
    switch (cell.width()) {
    case 50:
        copyCellAt<50>(strip, cell.left, first, last, picture, x);
        break;
    case 20:
        copyCellAt<20>(strip, cell.left, first, last, picture, x);
        break;
    case 27:
        copyCellAt<27>(strip, cell.left, first, last, picture, x);
        break;
    default:
        for (int y = first; y <= last; ++y) {
            std::memcpy(picture.row(y) + x, strip.row(y) + cell.left,
                        static_cast<std::size_t>(cell.width()));
        }
        break;
    }
}

} // namespace

std::optional<Raster> DrawNumber(std::u16string_view number, bool invertColors) {
    const std::optional<std::array<int, 8>> glyphs = numberGlyphs(number);
    if (!glyphs) {
        return std::nullopt;
    }
    std::array<GlyphSpan, 8> cells{};
    int width = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i] = glyphSpans[static_cast<std::size_t>((*glyphs)[i])];
        width += cells[i].width();
    }

    // Every pixel is set by exactly one cell, so the picture is composed in one pass at its final
    // width rather than widened cell by cell; an inverted picture is composed from the inverted
    // strip. Rows with no ink in any cell are ground in every cell and need no copying.
    const Strips& strips = theStrips();
    const Raster& strip = invertColors ? strips.inverted : strips.plain;
    Raster picture(width, Raster::kHeight);
    if (invertColors) {
        for (int y = 0; y < Raster::kHeight; ++y) {
            if (y < strips.firstInkRow || y > strips.lastInkRow) {
                std::memset(picture.row(y), 1, static_cast<std::size_t>(width));
            }
        }
    }
    int x = 0;
    for (const GlyphSpan& cell : cells) {
        copyCell(strip, cell, strips.firstInkRow, strips.lastInkRow, picture, x);
        x += cell.width();
    }
    return picture;
}

bool NumberPicture::draw(std::u16string_view number, bool invertColors) {
    if (m_picture && invertColors == m_invertColors && number == m_number) {
        return false;
    }
    std::optional<Raster> picture = DrawNumber(number, invertColors);
    if (!picture) {
        return false;
    }
    m_picture = std::move(picture);
    m_number = number;
    m_invertColors = invertColors;
    return true;
}

} // namespace vagonum
