#include "outline/outline.h"

#include "picture/glyphs.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

namespace vagonum {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTurn = 2 * kPi;

// Points closer than this are one point; the shapes' corners are whole or half units apart, and the
// intersections of their borders lie far further apart than this.
constexpr double kSame = 1e-7;
// How far beside a piece of border the union is probed to tell inside from outside: far above the
// shapes' border slack and far below their smallest features.
constexpr double kProbe = 1e-6;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// One curve that may carry the union's border: a straight segment (polygon edges, and the lines of
// the half-planes, long enough to cross the whole cell) or a full circle (the sides of a ring).
struct Curve {
    bool circle = false;
    Point a, b;   // segment
    Point centre; // circle
    double radius = 0;

    Point at(double t) const {
        if (circle) {
            return {centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
        }
        return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    }
    // The direction of travel at parameter t, not normalised.
    Point direction(double t) const {
        if (circle) {
            return {-std::sin(t), std::cos(t)};
        }
        return {b.x - a.x, b.y - a.y};
    }
    // The parameter of `p` when it lies on the curve, or nothing.
    std::optional<double> parameter(Point p) const {
        if (circle) {
            if (std::abs(distance(p, centre) - radius) > kSame) {
                return std::nullopt;
            }
            double angle = std::atan2(p.y - centre.y, p.x - centre.x);
            return angle < 0 ? angle + kTurn : angle;
        }
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
        const double slack = kSame / std::sqrt(length2);
        if (t < -slack || t > 1 + slack || distance(at(t), p) > kSame) {
            return std::nullopt;
        }
        return std::clamp(t, 0.0, 1.0);
    }
};

Curve segment(Point a, Point b) {
    Curve c;
    c.a = a;
    c.b = b;
    return c;
}

Curve circle(Point centre, double radius) {
    Curve c;
    c.circle = true;
    c.centre = centre;
    c.radius = radius;
    return c;
}

// The line of a half-plane's border, as a segment that reaches far past any cell.
Curve borderLine(const HalfPlane& h) {
    const double n2 = h.nx * h.nx + h.ny * h.ny;
    const Point foot{h.nx * h.limit / n2, h.ny * h.limit / n2};
    const double reach = 1000 / std::sqrt(n2);
    return segment({foot.x + h.ny * reach, foot.y - h.nx * reach},
                   {foot.x - h.ny * reach, foot.y + h.nx * reach});
}

void addLineCircle(const Curve& line, const Curve& circle, std::vector<Point>& points) {
    const double dx = line.b.x - line.a.x, dy = line.b.y - line.a.y;
    const double fx = line.a.x - circle.centre.x, fy = line.a.y - circle.centre.y;
    const double a = dx * dx + dy * dy;
    const double b = 2 * (fx * dx + fy * dy);
    const double c = fx * fx + fy * fy - circle.radius * circle.radius;
    double disc = b * b - 4 * a * c;
    // A line that touches the circle meets it once, at the foot of the perpendicular; rounding
    // may put the discriminant a hair either side of zero.
    const double tangent = 4 * a * 2 * circle.radius * kSame;
    if (disc < -tangent) {
        return;
    }
    disc = std::max(disc, 0.0);
    for (const double sign : {-1.0, 1.0}) {
        const double t = (-b + sign * std::sqrt(disc)) / (2 * a);
        if (t >= 0 && t <= 1) {
            points.push_back(line.at(t));
        }
    }
}

void addSegmentSegment(const Curve& p, const Curve& q, std::vector<Point>& points) {
    const double rx = p.b.x - p.a.x, ry = p.b.y - p.a.y;
    const double sx = q.b.x - q.a.x, sy = q.b.y - q.a.y;
    const double denominator = rx * sy - ry * sx;
    // Parallel segments meet only where one's end lies on the other, and every end is a vertex
    // of its own.
    if (std::abs(denominator) < 1e-12 * std::hypot(rx, ry) * std::hypot(sx, sy)) {
        return;
    }
    const double qx = q.a.x - p.a.x, qy = q.a.y - p.a.y;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    if (t >= -1e-12 && t <= 1 + 1e-12 && u >= -1e-12 && u <= 1 + 1e-12) {
        points.push_back(p.at(t));
    }
}

void addCircleCircle(const Curve& p, const Curve& q, std::vector<Point>& points) {
    const double d = distance(p.centre, q.centre);
    if (d < kSame) {
        return; // concentric circles never meet, or are the same circle
    }
    const double a = (d * d + p.radius * p.radius - q.radius * q.radius) / (2 * d);
    double h2 = p.radius * p.radius - a * a;
    if (h2 < -2 * p.radius * kSame) {
        return;
    }
    h2 = std::max(h2, 0.0);
    const double ux = (q.centre.x - p.centre.x) / d, uy = (q.centre.y - p.centre.y) / d;
    const Point mid{p.centre.x + a * ux, p.centre.y + a * uy};
    const double h = std::sqrt(h2);
    points.push_back({mid.x - h * uy, mid.y + h * ux});
    points.push_back({mid.x + h * uy, mid.y - h * ux});
}

void addMeetings(const Curve& p, const Curve& q, std::vector<Point>& points) {
    if (p.circle && q.circle) {
        addCircleCircle(p, q, points);
    } else if (p.circle) {
        addLineCircle(q, p, points);
    } else if (q.circle) {
        addLineCircle(p, q, points);
    } else {
        addSegmentSegment(p, q, points);
    }
}

std::vector<Curve> curvesOf(const GlyphShape& shape) {
    std::vector<Curve> curves;
    if (shape.kind == ShapeKind::Ring) {
        curves.push_back(circle({shape.centre.x, shape.centre.y}, shape.outer));
        if (shape.inner > 0) {
            curves.push_back(circle({shape.centre.x, shape.centre.y}, shape.inner));
        }
    } else {
        const std::size_t n = shape.corners.size();
        for (std::size_t i = 0; i < n; ++i) {
            const ShapePoint a = shape.corners[i], b = shape.corners[(i + 1) % n];
            curves.push_back(segment({a.x, a.y}, {b.x, b.y}));
        }
    }
    for (const HalfPlane& clip : shape.clips) {
        curves.push_back(borderLine(clip));
    }
    return curves;
}

// A piece of one curve between two vertices, oriented so that the union lies to its right as one
// travels along it on the page (y downwards): the outer contours run clockwise.
struct Piece {
    std::size_t curve;
    std::size_t from, to; // vertex indices
    double start, end;    // curve parameters, in the direction of travel
    bool used = false;
};

// Where a vertex lies on a curve: its parameter there.
struct Cut {
    double t;
    std::size_t vertex;
};

class UnionBuilder {
public:
    explicit UnionBuilder(std::vector<GlyphShape> shapes) : m_shapes(std::move(shapes)) {
        for (const GlyphShape& shape : m_shapes) {
            for (const Curve& curve : curvesOf(shape)) {
                m_curves.push_back(curve);
            }
        }
    }

    Outline build() {
        collectVertices();
        for (std::size_t i = 0; i < m_curves.size(); ++i) {
            cutCurve(i);
        }
        return chain();
    }

private:
    bool inUnion(Point p) const {
        return std::any_of(m_shapes.begin(), m_shapes.end(), [p](const GlyphShape& s) {
            return shapeContains(s, {p.x, p.y});
        });
    }

    std::size_t vertexOf(Point p) {
        for (std::size_t i = 0; i < m_vertices.size(); ++i) {
            if (distance(m_vertices[i], p) < kSame) {
                return i;
            }
        }
        m_vertices.push_back(p);
        return m_vertices.size() - 1;
    }

    void collectVertices() {
        std::vector<Point> points;
        for (std::size_t i = 0; i < m_curves.size(); ++i) {
            const Curve& c = m_curves[i];
            if (!c.circle) {
                points.push_back(c.a);
                points.push_back(c.b);
            }
            for (std::size_t j = i + 1; j < m_curves.size(); ++j) {
                addMeetings(c, m_curves[j], points);
            }
        }
        for (const Point p : points) {
            vertexOf(p);
        }
    }

    void cutCurve(std::size_t index) {
        const Curve& curve = m_curves[index];
        std::vector<Cut> cuts;
        for (std::size_t v = 0; v < m_vertices.size(); ++v) {
            if (const std::optional<double> t = curve.parameter(m_vertices[v])) {
                cuts.push_back({*t, v});
            }
        }
        std::sort(cuts.begin(), cuts.end(), [](const Cut& a, const Cut& b) { return a.t < b.t; });
        // A vertex near angle 0 may also be found near a full turn.
        cuts.erase(std::unique(cuts.begin(), cuts.end(),
                               [](const Cut& a, const Cut& b) { return a.vertex == b.vertex; }),
                   cuts.end());
        if (curve.circle && cuts.size() > 1 && cuts.front().vertex == cuts.back().vertex) {
            cuts.pop_back();
        }
        if (curve.circle && cuts.size() < 2) {
            // A circle that nothing meets, or touches once, still needs two ends for its arcs.
            const double t = cuts.empty() ? 0 : cuts.front().t;
            if (cuts.empty()) {
                cuts.push_back({t, vertexOf(curve.at(t))});
            }
            cuts.push_back({t + kPi, vertexOf(curve.at(t + kPi))});
        }
        const std::size_t n = cuts.size();
        const std::size_t pieces = curve.circle ? n : n - 1;
        for (std::size_t k = 0; k < pieces; ++k) {
            const Cut from = cuts[k];
            const Cut to = cuts[(k + 1) % n];
            if (from.vertex == to.vertex) {
                continue;
            }
            double end = to.t;
            if (curve.circle && k + 1 == n) {
                end += kTurn;
            }
            addPieces(index, from, to, end);
        }
    }

    void addPieces(std::size_t index, Cut from, Cut to, double end) {
        const Curve& curve = m_curves[index];
        if (curve.circle && end - from.t > kPi + 1e-9) {
            // Halve an arc of more than half a turn at its middle.
            const double middle = (from.t + end) / 2;
            const Cut half{middle, vertexOf(curve.at(middle))};
            addPieces(index, from, half, middle);
            addPieces(index, half, to, end);
            return;
        }
        const double mid = (from.t + end) / 2;
        const Point m = curve.at(mid);
        const Point d = curve.direction(mid);
        const double length = std::hypot(d.x, d.y);
        // The right-hand side on the page, with y downwards.
        const Point right{-d.y / length, d.x / length};
        const bool inRight = inUnion({m.x + kProbe * right.x, m.y + kProbe * right.y});
        const bool inLeft = inUnion({m.x - kProbe * right.x, m.y - kProbe * right.y});
        if (inRight == inLeft) {
            return;
        }
        Piece piece{index, from.vertex, to.vertex, from.t, end};
        if (inLeft) {
            std::swap(piece.from, piece.to);
            std::swap(piece.start, piece.end);
        }
        // Shapes that share a stretch of border with the union on the same side give that stretch
        // twice; it must be drawn once.
        for (const Piece& other : m_pieces) {
            if (other.from == piece.from && other.to == piece.to &&
                m_curves[other.curve].circle == curve.circle && sameCourse(other, piece)) {
                return;
            }
        }
        m_pieces.push_back(piece);
    }

    bool sameCourse(const Piece& a, const Piece& b) const {
        const Curve& p = m_curves[a.curve];
        const Curve& q = m_curves[b.curve];
        if (!p.circle) {
            return true; // two segments between the same two points are the same segment
        }
        return distance(p.centre, q.centre) < kSame && std::abs(p.radius - q.radius) < kSame;
    }

    Edge edgeOf(const Piece& piece) const {
        const Curve& curve = m_curves[piece.curve];
        Edge edge;
        edge.from = m_vertices[piece.from];
        edge.to = m_vertices[piece.to];
        if (curve.circle) {
            edge.kind = Edge::Kind::Arc;
            edge.centre = curve.centre;
            edge.radius = curve.radius;
            edge.startAngle = piece.start;
            edge.endAngle = piece.end;
        }
        return edge;
    }

    Outline chain() {
        Outline outline;
        for (Piece& first : m_pieces) {
            if (first.used) {
                continue;
            }
            Contour contour;
            Piece* piece = &first;
            while (piece != nullptr && !piece->used) {
                piece->used = true;
                append(contour, edgeOf(*piece));
                piece = next(piece->to);
            }
            if (contour.size() > 1 && mergeable(contour.back(), contour.front())) {
                merge(contour.back(), contour.front());
                contour.erase(contour.begin());
            }
            outline.contours.push_back(std::move(contour));
        }
        return outline;
    }

    Piece* next(std::size_t vertex) {
        for (Piece& piece : m_pieces) {
            if (!piece.used && piece.from == vertex) {
                return &piece;
            }
        }
        return nullptr;
    }

    // Two edges that continue one segment or one arc become one edge.
    static bool mergeable(const Edge& a, const Edge& b) {
        if (a.kind != b.kind) {
            return false;
        }
        if (a.kind == Edge::Kind::Line) {
            const double cross = (a.to.x - a.from.x) * (b.to.y - b.from.y) -
                                 (a.to.y - a.from.y) * (b.to.x - b.from.x);
            const double dot = (a.to.x - a.from.x) * (b.to.x - b.from.x) +
                               (a.to.y - a.from.y) * (b.to.y - b.from.y);
            return dot > 0 &&
                   std::abs(cross) < kSame * distance(a.from, a.to) * distance(b.from, b.to);
        }
        const double sweepA = a.endAngle - a.startAngle, sweepB = b.endAngle - b.startAngle;
        return distance(a.centre, b.centre) < kSame && std::abs(a.radius - b.radius) < kSame &&
               (sweepA > 0) == (sweepB > 0) && std::abs(sweepA + sweepB) <= kPi + 1e-9;
    }

    static void merge(Edge& into, const Edge& next) {
        if (into.kind == Edge::Kind::Arc) {
            into.endAngle = into.startAngle + (into.endAngle - into.startAngle) +
                            (next.endAngle - next.startAngle);
        }
        into.to = next.to;
    }

    static void append(Contour& contour, const Edge& edge) {
        if (!contour.empty() && mergeable(contour.back(), edge)) {
            merge(contour.back(), edge);
        } else {
            contour.push_back(edge);
        }
    }

    std::vector<GlyphShape> m_shapes;
    std::vector<Curve> m_curves;
    std::vector<Point> m_vertices;
    std::vector<Piece> m_pieces;
};

} // namespace

Outline unionOfShapes(std::vector<GlyphShape> shapes) {
    return UnionBuilder(std::move(shapes)).build();
}

Placement Placement::box(double left, double top, double width, double scale, bool mirror) {
    Placement p;
    p.scale = scale;
    p.scaleX = mirror ? -scale : scale;
    p.offsetX = mirror ? left + width * scale : left;
    p.offsetY = top;
    return p;
}

Edge placed(const Edge& edge, const Placement& placement) {
    Edge placed = edge;
    placed.from = placement.apply(edge.from);
    placed.to = placement.apply(edge.to);
    if (edge.kind == Edge::Kind::Arc) {
        placed.centre = placement.apply(edge.centre);
        placed.radius = edge.radius * placement.scale;
        if (placement.mirrored()) {
            // x becomes -x: the angle a becomes pi - a, and the arc turns the other way.
            placed.startAngle = kPi - edge.startAngle;
            placed.endAngle = kPi - edge.endAngle;
        }
    }
    return placed;
}

const Outline& glyphOutline(int glyph) {
    static const std::array<Outline, kGlyphCount> outlines = [] {
        std::array<Outline, kGlyphCount> all;
        for (int g = 0; g < kGlyphCount; ++g) {
            all[static_cast<std::size_t>(g)] = unionOfShapes(glyphShapes(g));
        }
        return all;
    }();
    static const Outline none;
    return glyph >= 0 && glyph < kGlyphCount ? outlines[static_cast<std::size_t>(glyph)] : none;
}

int numberWidth(std::u16string_view number) {
    const std::optional<std::array<int, 8>> glyphs = numberGlyphs(number);
    if (!glyphs) {
        return 0;
    }
    int width = 0;
    for (const int glyph : *glyphs) {
        width += glyphSpans[static_cast<std::size_t>(glyph)].width();
    }
    return width;
}

std::optional<Outline> numberOutline(std::u16string_view number) {
    const std::optional<std::array<int, 8>> glyphs = numberGlyphs(number);
    if (!glyphs) {
        return std::nullopt;
    }
    Outline outline;
    double x = 0;
    for (const int glyph : *glyphs) {
        for (const Contour& contour : glyphOutline(glyph).contours) {
            Contour& moved = outline.contours.emplace_back(contour);
            for (Edge& edge : moved) {
                edge.from.x += x;
                edge.to.x += x;
                edge.centre.x += x;
            }
        }
        x += glyphSpans[static_cast<std::size_t>(glyph)].width();
    }
    return outline;
}

} // namespace vagonum
