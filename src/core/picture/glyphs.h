#pragma once

#include "picture/raster.h"

#include <array>
#include <cstdint>

namespace vagonum {

/// Where one glyph's cell lies in the glyph strip: columns `left` up to `right`, excluded.
struct GlyphSpan {
    std::int32_t left;
    std::int32_t right;
    constexpr std::int32_t Width() const { return right - left; }
};

/// The cells of the glyphs "0" to "9" (entries 0 to 9) and "-" (entry 10) in the glyph strip.
inline constexpr std::array<GlyphSpan, 11> glyphSpans{{{3, 53},
                                                       {53, 73},
                                                       {73, 123},
                                                       {123, 173},
                                                       {173, 223},
                                                       {223, 273},
                                                       {273, 323},
                                                       {323, 373},
                                                       {373, 423},
                                                       {423, 473},
                                                       {473, 500}}};

inline constexpr int kStripWidth = 500;
inline constexpr int kDashGlyph = 10;

/// Rasterises the glyph strip, 500 x 82, from the glyph shapes: a pixel is ink when its centre
/// lies inside a shape or on its border.
Raster BuildGlyphStrip();

/// The glyph strip, built on first use and kept for the rest of the run.
const Raster& GlyphStrip();

} // namespace vagonum
