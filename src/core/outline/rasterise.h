#pragma once

#include "outline/outline.h"
#include "picture/raster.h"

#include <cstddef>
#include <cstdint>

namespace vagonum {

/// A 1-bit image in memory that the caller owns: `width` x `height` pixels, row y starting at
/// `bits` + y * `stride`, pixel x in bit 7 - x % 8 of the row's byte x / 8 (the most significant
/// bit first). A set bit is ink.
struct BitImage {
    std::uint8_t* bits = nullptr;
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
};

/// Sets (`ink`) or clears every pixel of `image` whose centre lies inside `outline` as `placement`
/// puts it in pixel coordinates, or on its border. What falls outside the image is left out.
void fillOutline(const BitImage& image, const Outline& outline, const Placement& placement,
                 bool ink);

/// Sets or clears every pixel whose centre lies in the rectangle from (`left`, `top`) to
/// (`right`, `bottom`), pixel coordinates, its border included.
void fillRectangle(const BitImage& image, double left, double top, double right, double bottom,
                   bool ink);

/// The outline at one unit to the pixel, as a `width` x `height` raster: the pixel-centre rule of
/// the glyph strip.
Raster rasteriseOutline(const Outline& outline, int width, int height);

} // namespace vagonum
