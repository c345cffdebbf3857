#pragma once

#include "picture/raster.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace vagonum {

/// Where one glyph's cell lies in the glyph strip: columns `left` up to `right`, excluded.
struct GlyphSpan {
    std::int32_t left;
    std::int32_t right;
    constexpr std::int32_t width() const { return right - left; }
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
inline constexpr int kGlyphCount = 11;

/// The glyphs of a number's picture, left to right: a 7-digit number is three digits, the dash
/// and four digits; an 8-digit number is painted in one row, its eight digits with no dash. Both
/// come to eight cells. Nothing for any other text.
std::optional<std::array<int, 8>> numberGlyphs(std::u16string_view number);

/// A point of a glyph's cell, in pixel edges: x from the cell's left edge, y from the strip's
/// top edge. Pixel column k covers x from k to k + 1, pixel row m covers y from m to m + 1.
struct ShapePoint {
    double x;
    double y;
    friend bool operator==(ShapePoint, ShapePoint) = default;
};

/// The closed half-plane of the points with `nx` * x + `ny` * y <= `limit`.
struct HalfPlane {
    double nx;
    double ny;
    double limit;
    friend bool operator==(HalfPlane, HalfPlane) = default;
};

enum class ShapeKind {
    Ring,    ///< the points whose distance from `centre` is at least `inner` and at most `outer`
    Polygon, ///< the convex polygon with the `corners`, in order round its border
};

/// One piece of a glyph: a ring or a convex polygon, cut down to the half-planes `clips`. Every
/// piece is closed: its border belongs to it.
struct GlyphShape {
    ShapeKind kind = ShapeKind::Polygon;
    ShapePoint centre{};
    double inner = 0;
    double outer = 0;
    std::vector<ShapePoint> corners;
    std::vector<HalfPlane> clips;
    friend bool operator==(const GlyphShape&, const GlyphShape&) = default;
};

/// The pieces whose union is glyph `glyph` (0 to 9 for the digits, 10 for the dash), in its
/// cell's coordinates; the "9" is the "6" turned through 180 degrees about (23, 40.5). Nothing for
/// any other value.
std::vector<GlyphShape> glyphShapes(int glyph);

/// Whether `point` lies inside `shape` or on its border.
bool shapeContains(const GlyphShape& shape, ShapePoint point);

/// Rasterises the glyph strip, 500 x 82, from the glyph shapes: a pixel is ink when its centre
/// lies inside a shape or on its border.
Raster buildGlyphStrip();

/// The glyph strip, built on first use and kept for the rest of the run.
const Raster& glyphStrip();

} // namespace vagonum
