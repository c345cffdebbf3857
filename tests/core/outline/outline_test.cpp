#include "flipped.h"
#include "outline/outline.h"
#include "outline/rasterise.h"
#include "picture/glyphs.h"
#include "picture/number_picture.h"
#include "raster_checks.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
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

// Wide and narrow digits, every glyph, a repeated one and a number of "1"s only, in both
// numberings.
constexpr std::u16string_view kNumbers[] = {u"2201234",  u"1111111",  u"8888888",
                                            u"9999999",  u"0123456",  u"5678901",
                                            u"55650139", u"11111111", u"90817263"};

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

TEST(NumberOutline, NothingForTextsThatAreNotSevenOrEightDigits) {
    constexpr std::u16string_view kTexts[] = {
        u"",
        u"220123",
        u"220123456",
        u"5565013-9",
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

// The union of shapes on its own, against the shapes sampled finely: shapes as the glyphs use
// them, but meeting in ways that no single glyph shows all of.
GlyphShape ringShape(ShapePoint centre, double inner, double outer,
                     std::vector<HalfPlane> clips = {}) {
    GlyphShape shape;
    shape.kind = ShapeKind::Ring;
    shape.centre = centre;
    shape.inner = inner;
    shape.outer = outer;
    shape.clips = std::move(clips);
    return shape;
}

GlyphShape polygonShape(std::vector<ShapePoint> corners, std::vector<HalfPlane> clips = {}) {
    GlyphShape shape;
    shape.corners = std::move(corners);
    shape.clips = std::move(clips);
    return shape;
}

GlyphShape bar(double left, double top, double right, double bottom) {
    return polygonShape({{left, top}, {right, top}, {right, bottom}, {left, bottom}});
}

constexpr double kPi = 3.14159265358979323846;

Point pointAt(const Edge& arc, double angle) {
    return {arc.centre.x + arc.radius * std::cos(angle),
            arc.centre.y + arc.radius * std::sin(angle)};
}

double distanceOf(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Whether `angle` lies on the arc, its ends included.
bool onArc(const Edge& arc, double angle) {
    const double low = std::min(arc.startAngle, arc.endAngle);
    const double high = std::max(arc.startAngle, arc.endAngle);
    const double past = std::fmod(std::fmod(angle - low, 2 * kPi) + 2 * kPi, 2 * kPi);
    return past <= high - low + 1e-9 || past >= 2 * kPi - 1e-9;
}

// A piece of border that runs only down or only up the page, so that it crosses a row at most
// once: a segment, or an arc split where it turns.
struct Stretch {
    Point from, to;
    bool arc = false;
    Point centre;
    double radius = 0;
    bool rightHalf = false; ///< an arc on the right of its centre

    double xAt(double y) const {
        if (!arc) {
            return from.x + (y - from.y) / (to.y - from.y) * (to.x - from.x);
        }
        const double dy = y - centre.y;
        const double dx = std::sqrt(std::max(0.0, radius * radius - dy * dy));
        return centre.x + (rightHalf ? dx : -dx);
    }
};

std::vector<Stretch> stretchesOf(const Outline& outline) {
    std::vector<Stretch> stretches;
    for (const Contour& contour : outline.contours) {
        for (const Edge& e : contour) {
            if (e.kind == Edge::Kind::Line) {
                stretches.push_back({e.from, e.to, false, {}, 0, false});
                continue;
            }
            const double low = std::min(e.startAngle, e.endAngle);
            const double high = std::max(e.startAngle, e.endAngle);
            std::vector<double> cuts{low};
            for (double turn = std::ceil((low - kPi / 2) / kPi) * kPi + kPi / 2; turn < high;
                 turn += kPi) {
                if (turn > low) {
                    cuts.push_back(turn);
                }
            }
            cuts.push_back(high);
            for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
                stretches.push_back({pointAt(e, cuts[i]), pointAt(e, cuts[i + 1]), true, e.centre,
                                     e.radius, std::cos((cuts[i] + cuts[i + 1]) / 2) > 0});
            }
        }
    }
    return stretches;
}

// Even-odd along the ray to the right of `p`, with the half-open rule at the ends of every stretch.
bool insideStretches(const std::vector<Stretch>& stretches, Point p) {
    bool inside = false;
    for (const Stretch& s : stretches) {
        if ((s.from.y > p.y) != (s.to.y > p.y) && s.xAt(p.y) > p.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Where the curves of two edges meet, within both edges; a shared stretch of one line or one
// circle is reported as its middle, which lies at no end.
std::vector<Point> meetings(const Edge& a, const Edge& b) {
    std::vector<Point> found;
    const auto onEdge = [](const Edge& e, Point p) {
        if (e.kind == Edge::Kind::Arc) {
            return onArc(e, std::atan2(p.y - e.centre.y, p.x - e.centre.x));
        }
        const double dx = e.to.x - e.from.x, dy = e.to.y - e.from.y;
        const double t = ((p.x - e.from.x) * dx + (p.y - e.from.y) * dy) / (dx * dx + dy * dy);
        return t >= -1e-9 && t <= 1 + 1e-9;
    };
    if (a.kind == Edge::Kind::Line && b.kind == Edge::Kind::Line) {
        const double rx = a.to.x - a.from.x, ry = a.to.y - a.from.y;
        const double sx = b.to.x - b.from.x, sy = b.to.y - b.from.y;
        const double qx = b.from.x - a.from.x, qy = b.from.y - a.from.y;
        const double denominator = rx * sy - ry * sx;
        if (std::abs(denominator) > 1e-12) {
            const Point p{a.from.x + rx * (qx * sy - qy * sx) / denominator,
                          a.from.y + ry * (qx * sy - qy * sx) / denominator};
            if (onEdge(a, p) && onEdge(b, p)) {
                found.push_back(p);
            }
        } else if (std::abs(qx * ry - qy * rx) < 1e-9 * std::hypot(rx, ry)) {
            // On one line: the middle of the stretch they share, if they share one.
            const double length2 = rx * rx + ry * ry;
            const double t0 = (qx * rx + qy * ry) / length2;
            const double t1 = ((b.to.x - a.from.x) * rx + (b.to.y - a.from.y) * ry) / length2;
            const double low = std::max(0.0, std::min(t0, t1));
            const double high = std::min(1.0, std::max(t0, t1));
            if (high - low > 1e-9) {
                const double t = (low + high) / 2;
                found.push_back({a.from.x + t * rx, a.from.y + t * ry});
            }
        }
        return found;
    }
    if (a.kind == Edge::Kind::Line) {
        return meetings(b, a);
    }
    if (b.kind == Edge::Kind::Line) {
        const double dx = b.to.x - b.from.x, dy = b.to.y - b.from.y;
        const double fx = b.from.x - a.centre.x, fy = b.from.y - a.centre.y;
        const double qa = dx * dx + dy * dy, qb = 2 * (fx * dx + fy * dy);
        const double qc = fx * fx + fy * fy - a.radius * a.radius;
        const double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            for (const double sign : {-1.0, 1.0}) {
                const double t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
                const Point p{b.from.x + t * dx, b.from.y + t * dy};
                if (onEdge(a, p) && onEdge(b, p)) {
                    found.push_back(p);
                }
            }
        }
        return found;
    }
    const double d = distanceOf(a.centre, b.centre);
    if (d < 1e-9) {
        if (std::abs(a.radius - b.radius) < 1e-9) {
            // One circle: the arcs share a stretch when the middle of either lies on the other.
            for (const auto& [one, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
                const double middle = (one->startAngle + one->endAngle) / 2;
                if (onArc(*other, middle)) {
                    found.push_back(pointAt(*one, middle));
                }
            }
        }
        return found;
    }
    const double along = (d * d + a.radius * a.radius - b.radius * b.radius) / (2 * d);
    const double h2 = a.radius * a.radius - along * along;
    if (h2 < -1e-9) {
        return found;
    }
    const double h = std::sqrt(std::max(0.0, h2));
    const double ux = (b.centre.x - a.centre.x) / d, uy = (b.centre.y - a.centre.y) / d;
    for (const double sign : {-1.0, 1.0}) {
        const Point p{a.centre.x + along * ux - sign * h * uy,
                      a.centre.y + along * uy + sign * h * ux};
        if (onEdge(a, p) && onEdge(b, p)) {
            found.push_back(p);
        }
    }
    return found;
}

// The closed contours the outline's contract promises: each edge ends where the next begins, an
// arc's ends lie at its angles, no arc sweeps more than half a turn, and the union lies to the
// right of every edge and not to its left.
std::string contourFaults(const Outline& outline, const std::vector<GlyphShape>& shapes) {
    const auto inShapes = [&](Point p) {
        return std::any_of(shapes.begin(), shapes.end(), [p](const GlyphShape& s) {
            return shapeContains(s, {p.x, p.y});
        });
    };
    std::string faults;
    for (std::size_t c = 0; c < outline.contours.size(); ++c) {
        const Contour& contour = outline.contours[c];
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Edge& e = contour[i];
            const std::string name = " contour " + std::to_string(c) + " edge " + std::to_string(i);
            if (distanceOf(e.to, contour[(i + 1) % contour.size()].from) > 1e-9) {
                faults += name + " is open;";
            }
            Point middle{(e.from.x + e.to.x) / 2, (e.from.y + e.to.y) / 2};
            Point direction{e.to.x - e.from.x, e.to.y - e.from.y};
            if (e.kind == Edge::Kind::Arc) {
                if (distanceOf(pointAt(e, e.startAngle), e.from) > 1e-9 ||
                    distanceOf(pointAt(e, e.endAngle), e.to) > 1e-9) {
                    faults += name + " has ends off its angles;";
                }
                if (std::abs(e.endAngle - e.startAngle) > kPi + 1e-9) {
                    faults += name + " sweeps more than half a turn;";
                }
                const double angle = (e.startAngle + e.endAngle) / 2;
                const double way = e.endAngle > e.startAngle ? 1 : -1;
                middle = pointAt(e, angle);
                direction = {-way * std::sin(angle), way * std::cos(angle)};
            }
            const double length = std::hypot(direction.x, direction.y);
            const Point right{-direction.y / length * 1e-4, direction.x / length * 1e-4};
            if (!inShapes({middle.x + right.x, middle.y + right.y}) ||
                inShapes({middle.x - right.x, middle.y - right.y})) {
                faults += name + " does not have the union on its right only;";
            }
        }
    }
    return faults;
}

// Pairs of edges that cross or share a stretch: they may meet only at ends of both.
std::string crossings(const Outline& outline) {
    std::vector<std::pair<std::size_t, const Edge*>> edges;
    for (std::size_t c = 0; c < outline.contours.size(); ++c) {
        for (const Edge& e : outline.contours[c]) {
            edges.emplace_back(c, &e);
        }
    }
    std::string found;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        for (std::size_t j = i + 1; j < edges.size(); ++j) {
            const Edge& a = *edges[i].second;
            const Edge& b = *edges[j].second;
            for (const Point p : meetings(a, b)) {
                const auto atEnd = [p](const Edge& e) {
                    return distanceOf(p, e.from) < 1e-6 || distanceOf(p, e.to) < 1e-6;
                };
                if (!atEnd(a) || !atEnd(b)) {
                    found += " (" + std::to_string(p.x) + "," + std::to_string(p.y) +
                             ") in contours " + std::to_string(edges[i].first) + " and " +
                             std::to_string(edges[j].first) + ";";
                }
            }
        }
    }
    return found;
}

struct UnionCase {
    const char* name;
    std::vector<GlyphShape> shapes;
};

// Names each case in CTest's list.
void PrintTo(const UnionCase& c, std::ostream* out) {
    *out << c.name;
}

// The half-plane of the points with nx * x + ny * y <= limit.
HalfPlane keep(double nx, double ny, double limit) {
    return {nx, ny, limit};
}

const UnionCase kUnionCases[] = {
    {"RingsMeetingDiagonally", {ringShape({20, 20}, 7, 12), ringShape({34, 34}, 7, 12)}},
    // Each outer circle cuts into the other ring's hole.
    {"RingsMeetingVertically", {ringShape({20, 20}, 6, 10), ringShape({20, 34}, 6, 10)}},
    {"RingsOfTwoSizesMeetingHorizontally", {ringShape({20, 20}, 5, 10), ringShape({35, 20}, 4, 8)}},
    {"RingsTouchingInAPoint", {ringShape({15, 20}, 5, 10), ringShape({35, 20}, 5, 10)}},
    {"ARingInAnothersHole", {ringShape({25, 25}, 10, 14), ringShape({25, 25}, 3, 7)}},
    {"ARingCutThroughItsHoleByASlantedHalfPlane", {ringShape({20, 20}, 6, 12, {keep(1, 2, 64)})}},
    {"ARingWithItsSideCutOffByAHalfPlane", {ringShape({20, 20}, 6, 12, {keep(1, 0, 29)})}},
    {"AHalfRingAndAWholeRing",
     {ringShape({20, 20}, 6, 10, {keep(0, 1, 20)}), ringShape({20, 33}, 5, 9)}},
    {"ARingAndABarThroughItsHole", {ringShape({20, 20}, 6, 12), bar(16, 4, 24, 50)}},
    {"ARingAndATriangleAcrossItsSide",
     {ringShape({20, 20}, 6, 12), polygonShape({{26, 12}, {45, 2}, {45, 30}})}},
    {"ATriangleCutByAHalfPlaneAcrossARing",
     {polygonShape({{2, 40}, {40, 2}, {40, 40}}, {keep(0, 1, 30)}), ringShape({30, 30}, 4, 9)}},
    // The line of the bar's half-plane cuts the half ring's circles where they are no corners;
    // the pieces must be joined again, also across angle 0.
    {"AHalfRingCrossedByAnotherShapesHalfPlane",
     {ringShape({30, 25}, 5, 10, {keep(-1, 0, -30)}),
      polygonShape({{2, 40}, {8, 40}, {8, 46}, {2, 46}}, {keep(0, -1, -27)})}},
    {"AThinRingAndABar", {ringShape({25, 25}, 9.75, 10), bar(14, 2, 16, 48)}},
    {"BarsSharingASide", {bar(2, 2, 12, 6), bar(12, 2, 22, 6)}},
    {"BarsOverlappingAlongASide", {bar(2, 2, 14, 6), bar(10, 2, 22, 9)}},
};

std::string caseName(const testing::TestParamInfo<UnionCase>& param) {
    return param.param.name;
}

class UnionOfShapes : public testing::TestWithParam<UnionCase> {};

TEST_P(UnionOfShapes, IsTheShapesSampledFinely) {
    const std::vector<GlyphShape>& shapes = GetParam().shapes;
    const Outline outline = unionOfShapes(shapes);
    ASSERT_FALSE(outline.contours.empty());
    EXPECT_EQ(contourFaults(outline, shapes), "");
    EXPECT_EQ(crossings(outline), "") << "edges cross at";
    // A grid of 1/8 unit over every case's shapes, shifted off the whole and half units so that
    // no point lies on a border.
    constexpr double kStep = 0.125;
    constexpr int kPoints = 50 * 8;
    const Point shift{0.0625 + 0.00414213562, 0.0625 + 0.00732050808};
    const std::vector<Stretch> stretches = stretchesOf(outline);
    int ink = 0;
    int wrong = 0;
    std::string shown;
    for (int row = 0; row < kPoints; ++row) {
        for (int column = 0; column < kPoints; ++column) {
            const Point p{column * kStep + shift.x, row * kStep + shift.y};
            const bool want = std::any_of(shapes.begin(), shapes.end(), [p](const GlyphShape& s) {
                return shapeContains(s, {p.x, p.y});
            });
            ink += want;
            if (insideStretches(stretches, p) != want && ++wrong <= 8) {
                shown += " (" + std::to_string(p.x) + "," + std::to_string(p.y) +
                         (want ? " missing)" : " extra)");
            }
        }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(wrong, 0) << "points differ:" << shown;
}

INSTANTIATE_TEST_SUITE_P(Cases, UnionOfShapes, testing::ValuesIn(kUnionCases), caseName);

TEST(UnionOfNoShapes, IsEmpty) {
    EXPECT_TRUE(unionOfShapes({}).contours.empty());
}

} // namespace
} // namespace vagonum
