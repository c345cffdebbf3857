#pragma once

#include <optional>
#include <string_view>
#include <vector>

/// The glyphs and numbers as exact outlines: closed contours of straight segments and circular
/// arcs, the one geometry that every print export draws.
namespace vagonum {

/// A point of a drawing. In glyph and number outlines the unit is one pixel of the picture and y
/// grows downwards, as in the picture.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(Point, Point) = default;
};

/// One piece of a contour's border, from `from` to `to`: a straight segment, or a circular arc
/// about `centre` with `radius`. The point at angle a of an arc is centre + radius * (cos a,
/// sin a); the arc runs from `startAngle` to `endAngle` (radians), so with y growing downwards a
/// rising angle turns clockwise on the page. No arc sweeps more than half a turn.
struct Edge {
    enum class Kind { Line, Arc };
    Kind kind = Kind::Line;
    Point from;
    Point to;
    Point centre;
    double radius = 0;
    double startAngle = 0;
    double endAngle = 0;
};

/// A closed contour: each edge ends where the next begins, and the last where the first begins.
using Contour = std::vector<Edge>;

/// A filled figure: the points inside an odd number of its contours. The contours of an outline
/// never cross each other; they may touch in single points.
struct Outline {
    std::vector<Contour> contours;
};

/// Scaling and moving a drawing, and mirroring it left to right: (x, y) becomes
/// (`scaleX` * x + `offsetX`, `scale` * y + `offsetY`). `scale` is positive; `scaleX` is `scale`
/// or, mirrored, `-scale`.
struct Placement {
    double scale = 1;
    double scaleX = 1;
    double offsetX = 0;
    double offsetY = 0;

    /// A drawing `width` units wide, its top-left corner at (`left`, `top`) and `scale` output
    /// units to one drawing unit; mirrored within the same box when `mirror` is set.
    static Placement box(double left, double top, double width, double scale, bool mirror);

    Point apply(Point p) const { return {scaleX * p.x + offsetX, scale * p.y + offsetY}; }
    bool mirrored() const { return scaleX < 0; }
};

/// The edge as `placement` puts it; a mirrored arc runs the other way round.
Edge placed(const Edge& edge, const Placement& placement);

struct GlyphShape;

/// The exact union of `shapes` (rings and convex polygons, each cut down to its half-planes): the
/// pieces of their borders between the union and the rest, joined into contours. The union lies
/// to the right of every edge as one travels along it on the page (y downwards), so outer contours
/// run clockwise and holes the other way; pieces that continue one segment or one arc are one
/// edge. Empty for no shapes. Exact for shapes at the glyphs' scale: within 1000 units of the
/// origin, and with distinct meetings of their borders, and their narrowest parts, far more than a
/// millionth of a unit apart; beyond that a contour may come out wrong or open. `glyphOutline` is
/// this union of each glyph's shapes.
Outline unionOfShapes(std::vector<GlyphShape> shapes);

/// The outline of glyph `glyph` (0 to 9 for the digits, 10 for the dash) in its cell's
/// coordinates: the exact union of its shapes, with the rings already cut down to their
/// half-planes, so that no output needs clipping. Filled by the pixel-centre rule at one unit to
/// the pixel it gives the glyph's cell of the glyph strip pixel for pixel. An empty outline for
/// any other value. Built once per glyph and kept.
const Outline& glyphOutline(int glyph);

/// The outline of a number laid out as its picture is: three digits, the dash and four digits of
/// a 7-digit number, or the eight digits of an 8-digit one, in their cells side by side, in the
/// picture's pixel coordinates. Nothing for a text that is neither.
std::optional<Outline> numberOutline(std::u16string_view number);

/// The width of the picture (and the decal's box) of a 7- or 8-digit number, in pixels of the
/// picture; the height is always 82. 0 for any other text.
int numberWidth(std::u16string_view number);

} // namespace vagonum
