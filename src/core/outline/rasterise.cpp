#include "outline/rasterise.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace vagonum {

namespace {

constexpr double kPi = std::numbers::pi;
// A pixel centre this close to a border counts as on it: the glyphs' slanted borders pass exactly
// through some centres, which rounding may move a hair.
constexpr double kOnBorder = 1e-7;

// A piece of border that a horizontal line meets at most once: a segment, or an arc that only
// rises or only falls. It covers the lines at y with `top` <= y < `bottom`, so that a line through
// a corner meets exactly one of the corner's two pieces when the border goes on past it, and both
// or neither where it turns back.
struct Crossing {
    double top = 0;
    double bottom = 0;
    bool arc = false;
    double x0 = 0, y0 = 0, slope = 0;            // segment: x = x0 + (y - y0) * slope
    double cx = 0, cy = 0, radius = 0, side = 1; // arc: x = cx + side * sqrt(r^2 - (y - cy)^2)

    double x(double y) const {
        if (!arc) {
            return x0 + (y - y0) * slope;
        }
        const double dy = y - cy;
        return cx + side * std::sqrt(std::max(radius * radius - dy * dy, 0.0));
    }
};

void addSegment(Point a, Point b, std::vector<Crossing>& out) {
    if (a.y == b.y) {
        return;
    }
    Crossing c;
    c.top = std::min(a.y, b.y);
    c.bottom = std::max(a.y, b.y);
    c.x0 = a.x;
    c.y0 = a.y;
    c.slope = (b.x - a.x) / (b.y - a.y);
    out.push_back(c);
}

void addMonotoneArc(const Edge& arc, double from, double to, Point a, Point b,
                    std::vector<Crossing>& out) {
    if (a.y == b.y) {
        return;
    }
    Crossing c;
    c.arc = true;
    c.top = std::min(a.y, b.y);
    c.bottom = std::max(a.y, b.y);
    c.cx = arc.centre.x;
    c.cy = arc.centre.y;
    c.radius = arc.radius;
    c.side = std::cos((from + to) / 2) < 0 ? -1 : 1;
    out.push_back(c);
}

// Splits an arc where it turns from rising to falling: at its lowest and highest points.
void addArc(const Edge& arc, std::vector<Crossing>& out) {
    const double lo = std::min(arc.startAngle, arc.endAngle);
    const double hi = std::max(arc.startAngle, arc.endAngle);
    const bool forward = arc.endAngle >= arc.startAngle;
    Point start = forward ? arc.from : arc.to;
    const Point end = forward ? arc.to : arc.from;
    double at = lo;
    // The extremes lie at pi/2 + k * pi.
    for (double turn = std::floor((lo - kPi / 2) / kPi) + 1;; turn += 1) {
        const double extreme = kPi / 2 + turn * kPi;
        if (extreme >= hi) {
            break;
        }
        const Point p{arc.centre.x + arc.radius * std::cos(extreme),
                      arc.centre.y + arc.radius * std::sin(extreme)};
        // The point itself is exact in y: the centre's y plus or minus the radius.
        const Point q{p.x, arc.centre.y + (std::sin(extreme) > 0 ? arc.radius : -arc.radius)};
        addMonotoneArc(arc, at, extreme, start, q, out);
        start = q;
        at = extreme;
    }
    addMonotoneArc(arc, at, hi, start, end, out);
}

std::vector<Crossing> crossingsOf(const Outline& outline, const Placement& placement) {
    std::vector<Crossing> crossings;
    for (const Contour& contour : outline.contours) {
        for (const Edge& edge : contour) {
            const Edge onPage = placed(edge, placement);
            if (onPage.kind == Edge::Kind::Line) {
                addSegment(onPage.from, onPage.to, crossings);
            } else {
                addArc(onPage, crossings);
            }
        }
    }
    return crossings;
}

void fillSpan(std::uint8_t* row, int first, int last, bool ink) {
    // Bits first..last, most significant first.
    int byte = first >> 3;
    const int lastByte = last >> 3;
    const auto headMask = static_cast<std::uint8_t>(0xFFu >> (first & 7));
    const auto tailMask = static_cast<std::uint8_t>(0xFFu << (7 - (last & 7)));
    if (byte == lastByte) {
        const auto mask = static_cast<std::uint8_t>(headMask & tailMask);
        row[byte] = ink ? static_cast<std::uint8_t>(row[byte] | mask)
                        : static_cast<std::uint8_t>(row[byte] & ~mask);
        return;
    }
    row[byte] = ink ? static_cast<std::uint8_t>(row[byte] | headMask)
                    : static_cast<std::uint8_t>(row[byte] & ~headMask);
    ++byte;
    if (lastByte > byte) {
        std::memset(row + byte, ink ? 0xFF : 0x00, static_cast<std::size_t>(lastByte - byte));
    }
    row[lastByte] = ink ? static_cast<std::uint8_t>(row[lastByte] | tailMask)
                        : static_cast<std::uint8_t>(row[lastByte] & ~tailMask);
}

// Calls span(row, first, last) for every run of pixels of a row whose centres lie inside the
// even-odd figure of `crossings` or on its border, clipped to width x height.
template <typename Span>
void scan(std::vector<Crossing>& crossings, int width, int height, Span span) {
    if (crossings.empty() || width <= 0 || height <= 0) {
        return;
    }
    std::sort(crossings.begin(), crossings.end(),
              [](const Crossing& a, const Crossing& b) { return a.top < b.top; });
    double bottom = crossings.front().bottom;
    for (const Crossing& c : crossings) {
        bottom = std::max(bottom, c.bottom);
    }
    // The rows whose centre lines y = m + 0.5 fall within [top, bottom).
    const int firstRow = std::max(0, static_cast<int>(std::ceil(crossings.front().top - 0.5)));
    const int endRow = std::min(height, static_cast<int>(std::ceil(bottom - 0.5)));
    std::vector<const Crossing*> active;
    std::vector<double> xs;
    std::size_t next = 0;
    for (int m = firstRow; m < endRow; ++m) {
        const double y = m + 0.5;
        while (next < crossings.size() && crossings[next].top <= y) {
            active.push_back(&crossings[next++]);
        }
        std::erase_if(active, [y](const Crossing* c) { return c->bottom <= y; });
        xs.clear();
        for (const Crossing* c : active) {
            if (c->top <= y) {
                xs.push_back(c->x(y));
            }
        }
        std::sort(xs.begin(), xs.end());
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int first = std::max(0, static_cast<int>(std::ceil(xs[i] - 0.5 - kOnBorder)));
            const int last =
                std::min(width - 1, static_cast<int>(std::floor(xs[i + 1] - 0.5 + kOnBorder)));
            if (first <= last) {
                span(m, first, last);
            }
        }
    }
}

} // namespace

void fillOutline(const BitImage& image, const Outline& outline, const Placement& placement,
                 bool ink) {
    std::vector<Crossing> crossings = crossingsOf(outline, placement);
    scan(crossings, image.width, image.height, [&](int m, int first, int last) {
        fillSpan(image.bits + static_cast<std::size_t>(m) * image.stride, first, last, ink);
    });
}

void fillRectangle(const BitImage& image, double left, double top, double right, double bottom,
                   bool ink) {
    const int firstRow = std::max(0, static_cast<int>(std::ceil(top - 0.5 - kOnBorder)));
    const int lastRow =
        std::min(image.height - 1, static_cast<int>(std::floor(bottom - 0.5 + kOnBorder)));
    const int first = std::max(0, static_cast<int>(std::ceil(left - 0.5 - kOnBorder)));
    const int last =
        std::min(image.width - 1, static_cast<int>(std::floor(right - 0.5 + kOnBorder)));
    if (first > last) {
        return;
    }
    for (int m = firstRow; m <= lastRow; ++m) {
        fillSpan(image.bits + static_cast<std::size_t>(m) * image.stride, first, last, ink);
    }
}

Raster rasteriseOutline(const Outline& outline, int width, int height) {
    Raster raster(width, height);
    std::vector<Crossing> crossings = crossingsOf(outline, Placement{});
    scan(crossings, raster.width(), raster.height(), [&](int m, int first, int last) {
        std::fill(raster.row(m) + first, raster.row(m) + last + 1, std::uint8_t{1});
    });
    return raster;
}

} // namespace vagonum
