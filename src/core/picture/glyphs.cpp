#include "picture/glyphs.h"

#include "text/text.h"

#include <algorithm>
#include <cmath>

namespace vagonum {

namespace {

// Pixel centres lie on half-integers and most corners are exact; the slack only absorbs the
// rounding of the few computed corners, so that a centre on a slanted border stays ink.
constexpr double kBorderSlack = 1e-9;

GlyphShape ring(double a, double b, double inner, double outer, std::vector<HalfPlane> clips = {}) {
    GlyphShape shape;
    shape.kind = ShapeKind::Ring;
    shape.centre = {a, b};
    shape.inner = inner;
    shape.outer = outer;
    shape.clips = std::move(clips);
    return shape;
}

GlyphShape polygon(std::vector<ShapePoint> corners) {
    GlyphShape shape;
    shape.kind = ShapeKind::Polygon;
    shape.corners = std::move(corners);
    return shape;
}

GlyphShape rect(double left, double top, double right, double bottom) {
    return polygon({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

constexpr HalfPlane above(double y) {
    return {0, 1, y};
}
constexpr HalfPlane below(double y) {
    return {0, -1, -y};
}
constexpr HalfPlane leftOf(double x) {
    return {1, 0, x};
}
constexpr HalfPlane rightOf(double x) {
    return {-1, 0, -x};
}

// The ring of the "0" and the lower ring of the "6" and "8"; the "0" uses its halves.
constexpr double kRingX = 23, kInner = 11, kOuter = 20;
constexpr double kUpperRingY = 26, kLowerRingY = 56;

GlyphShape upperHalfOfZero() {
    return ring(kRingX, kUpperRingY, kInner, kOuter, {above(kUpperRingY)});
}

// The bowl shared by "3" and "5": the right half of a ring and the tail that sweeps left,
// ending in a vertical cut at x 4.
void addBowl(std::vector<GlyphShape>& shapes) {
    shapes.push_back(ring(22, 55, 12, 21, {rightOf(22)}));
    shapes.push_back(ring(19, 42, 25, 34, {leftOf(22), below(55), rightOf(4)}));
}

std::vector<GlyphShape> zero() {
    return {upperHalfOfZero(), rect(3, 26, 12, 56), rect(34, 26, 43, 56),
            ring(kRingX, kLowerRingY, kInner, kOuter, {below(kLowerRingY)})};
}

std::vector<GlyphShape> one() {
    return {polygon({{8.5, 6}, {13, 6}, {13, 76}, {4, 76}, {4, 15}})};
}

std::vector<GlyphShape> two() {
    // The left edge of the diagonal, carried on as the base's left end.
    const auto edge = [](double y) { return 34.5 - (y - 28) * 2 / 3; };
    constexpr double kWidth = 11, kRight = 43, kTop = 28, kBase = 66, kBottom = 76;
    // Where the diagonal's right edge leaves the cut at x 43.
    const double cutEnd = kTop + (edge(kTop) + kWidth - kRight) * 3 / 2;
    return {
        upperHalfOfZero(), rect(34, 26, kRight, kTop),
        polygon({{edge(kTop), kTop},
                 {kRight, kTop},
                 {kRight, cutEnd},
                 {edge(kBase) + kWidth, kBase},
                 {edge(kBase), kBase}}),
        polygon(
            {{edge(kBase), kBase}, {kRight, kBase}, {kRight, kBottom}, {edge(kBottom), kBottom}})};
}

std::vector<GlyphShape> three() {
    const auto rightEdge = [](double y) { return 42 - (y - 6) * (42 - 25.4) / (34 - 6); };
    std::vector<GlyphShape> shapes{
        polygon({{5, 6}, {42, 6}, {rightEdge(15), 15}, {5, 15}}),
        polygon({{31, 6}, {42, 6}, {25.4, 34}, {14.4, 34}}),
        rect(13, 34, 22, 43),
    };
    addBowl(shapes);
    return shapes;
}

std::vector<GlyphShape> four() {
    const auto edge = [](double y) { return 30.5 - (y - 6) * (30.5 - 4.5) / (49 - 6); };
    constexpr double kBandStart = 26, kBand = 10;
    return {rect(29, 6, 38, 76), rect(4, 49, 43, 58),
            polygon({{edge(6), 6}, {38, 6}, {38, kBandStart}, {edge(kBandStart), kBandStart}}),
            polygon({{edge(kBandStart), kBandStart},
                     {edge(kBandStart) + kBand, kBandStart},
                     {edge(49) + kBand, 49},
                     {edge(49), 49}})};
}

std::vector<GlyphShape> five() {
    std::vector<GlyphShape> shapes{rect(5, 6, 39, 15), rect(5, 15, 14, 34), rect(5, 34, 22, 43)};
    addBowl(shapes);
    return shapes;
}

std::vector<GlyphShape> six() {
    return {ring(kRingX, kLowerRingY, kInner, kOuter),
            polygon({{25.5, 6}, {34.5, 6}, {14.5, 46}, {5.5, 46}})};
}

std::vector<GlyphShape> seven() {
    const auto rightEdge = [](double y) { return 43 - (y - 6) * (43 - 23) / (76 - 6); };
    return {polygon({{4, 6}, {43, 6}, {rightEdge(14), 14}, {4, 14}}),
            polygon({{34, 6}, {43, 6}, {23, 76}, {14, 76}})};
}

std::vector<GlyphShape> eight() {
    // The two rings alone would pinch the waist to 24 columns at row 39. A small spur on each side
    // of the waist keeps rows 38 and 39 at 26 columns (10 to 35) and lets the lower ring open out
    // from row 40 (9 to 36): it reaches exactly to the centres of the four pixels it adds and no
    // further, so that a decal printed large shows a slight spur there rather than a step.
    return {ring(23, 25, 10, 19), ring(kRingX, kLowerRingY, kInner, kOuter),
            polygon({{11, 39}, {9.5, 40.5}, {9.5, 42}, {12.5, 41}}),
            polygon({{35, 39}, {36.5, 40.5}, {36.5, 42}, {33.5, 41}})};
}

// The "9" is the "6" turned through 180 degrees about (23, 40.5): (x, y) -> (46 - x, 81 - y).
constexpr double kTurnX = 46, kTurnY = 81;

ShapePoint turned(ShapePoint p) {
    return {kTurnX - p.x, kTurnY - p.y};
}

std::vector<GlyphShape> nine() {
    std::vector<GlyphShape> shapes = six();
    for (GlyphShape& shape : shapes) {
        shape.centre = shape.kind == ShapeKind::Ring ? turned(shape.centre) : ShapePoint{};
        // A half-turn keeps the order of the corners round the border.
        for (ShapePoint& corner : shape.corners) {
            corner = turned(corner);
        }
        for (HalfPlane& clip : shape.clips) {
            clip = {-clip.nx, -clip.ny, clip.limit - clip.nx * kTurnX - clip.ny * kTurnY};
        }
    }
    return shapes;
}

std::vector<GlyphShape> dash() {
    return {rect(0, 35, 20, 45)};
}

bool insideClips(const GlyphShape& shape, ShapePoint p) {
    return std::all_of(shape.clips.begin(), shape.clips.end(), [p](const HalfPlane& h) {
        return h.nx * p.x + h.ny * p.y <= h.limit + kBorderSlack;
    });
}

bool insideConvex(const std::vector<ShapePoint>& corners, ShapePoint p) {
    // Inside means on the same side of every edge; the side is taken from the first edge that
    // does not pass through the point, so either winding works.
    double side = 0;
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ShapePoint a = corners[i];
        const ShapePoint b = corners[(i + 1) % n];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (std::abs(cross) <= kBorderSlack) {
            continue;
        }
        if (side == 0) {
            side = cross;
        } else if ((cross > 0) != (side > 0)) {
            return false;
        }
    }
    return n >= 3;
}

struct Box {
    int left, top, right, bottom; // pixel columns and rows, both ends included
};

// The pixels whose centres may lie in the shape.
Box bounds(const GlyphShape& shape) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (shape.kind == ShapeKind::Ring) {
        x0 = shape.centre.x - shape.outer;
        x1 = shape.centre.x + shape.outer;
        y0 = shape.centre.y - shape.outer;
        y1 = shape.centre.y + shape.outer;
    } else if (!shape.corners.empty()) {
        x0 = x1 = shape.corners.front().x;
        y0 = y1 = shape.corners.front().y;
        for (const ShapePoint& c : shape.corners) {
            x0 = std::min(x0, c.x);
            x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y);
            y1 = std::max(y1, c.y);
        }
    }
    return {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
            static_cast<int>(std::floor(x1)), static_cast<int>(std::floor(y1))};
}

} // namespace

std::vector<GlyphShape> glyphShapes(int glyph) {
    switch (glyph) {
    case 0:
        return zero();
    case 1:
        return one();
    case 2:
        return two();
    case 3:
        return three();
    case 4:
        return four();
    case 5:
        return five();
    case 6:
        return six();
    case 7:
        return seven();
    case 8:
        return eight();
    case 9:
        return nine();
    case kDashGlyph:
        return dash();
    default:
        return {};
    }
}

bool shapeContains(const GlyphShape& shape, ShapePoint point) {
    if (!insideClips(shape, point)) {
        return false;
    }
    if (shape.kind == ShapeKind::Ring) {
        const double dx = point.x - shape.centre.x;
        const double dy = point.y - shape.centre.y;
        const double d2 = dx * dx + dy * dy;
        return d2 >= shape.inner * shape.inner - kBorderSlack &&
               d2 <= shape.outer * shape.outer + kBorderSlack;
    }
    return insideConvex(shape.corners, point);
}

Raster buildGlyphStrip() {
    Raster strip(kStripWidth, Raster::kHeight);
    constexpr int kSix = 6, kNine = 9;
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        if (glyph == kNine) {
            continue;
        }
        const GlyphSpan span = glyphSpans[static_cast<std::size_t>(glyph)];
        for (const GlyphShape& shape : glyphShapes(glyph)) {
            const Box box = bounds(shape);
            const int left = std::max(box.left, 0);
            const int right = std::min(box.right, span.width() - 1);
            const int top = std::max(box.top, 0);
            const int bottom = std::min(box.bottom, Raster::kHeight - 1);
            for (int y = top; y <= bottom; ++y) {
                std::uint8_t* row = strip.row(y) + span.left;
                for (int x = left; x <= right; ++x) {
                    if (shapeContains(shape, {x + 0.5, y + 0.5})) {
                        row[x] = 1;
                    }
                }
            }
        }
    }
    // The "9" is taken pixel for pixel from the "6", so that the two stay exact turns of each
    // other whatever the rounding of the shapes.
    const GlyphSpan six = glyphSpans[kSix];
    const GlyphSpan nine = glyphSpans[kNine];
    for (int y = 0; y < Raster::kHeight; ++y) {
        const int fromY = static_cast<int>(kTurnY) - 1 - y;
        if (fromY < 0 || fromY >= Raster::kHeight) {
            continue;
        }
        for (int x = 0; x < nine.width(); ++x) {
            const int fromX = static_cast<int>(kTurnX) - 1 - x;
            if (fromX >= 0 && fromX < six.width() && strip.ink(six.left + fromX, fromY)) {
                strip.setInk(nine.left + x, y, true);
            }
        }
    }
    return strip;
}

const Raster& glyphStrip() {
    static const Raster strip = buildGlyphStrip();
    return strip;
}

std::optional<std::array<int, 8>> numberGlyphs(std::u16string_view number) {
    std::array<int, 8> glyphs{};
    if (isEightDigits(number)) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            glyphs[i] = number[i] - u'0';
        }
        return glyphs;
    }
    if (!isSevenDigits(number)) {
        return std::nullopt;
    }
    // The dash stands before the fourth digit.
    for (std::size_t i = 0, digit = 0; i < glyphs.size(); ++i) {
        glyphs[i] = i == 3 ? kDashGlyph : number[digit++] - u'0';
    }
    return glyphs;
}

} // namespace vagonum
