#include "sheet/page_raster.h"

#include "outline/outline.h"
#include "sheet/sheet_request.h"
#include "sheet/text_outline.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace vagonum {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMetresPerInch = 0.0254;

// The offsets must grow with the scales, or the digits would have the right size at the wrong
// place.
Placement scaled(const Placement& placement, double factor) {
    return {placement.scale * factor, placement.scaleX * factor, placement.offsetX * factor,
            placement.offsetY * factor};
}

void fillBox(const BitImage& image, double left, double top, double width, double height,
             double pixelsPerMm) {
    fillRectangle(image, left * pixelsPerMm, top * pixelsPerMm, (left + width) * pixelsPerMm,
                  (top + height) * pixelsPerMm, true);
}

// A straight piece of a text's border in pixels, top to bottom, which counts for the rows whose
// centre line y meets top <= y < bottom; `winding` is +1 where the border runs down, -1 up.
struct TextEdge {
    double top = 0;
    double bottom = 0;
    double x0 = 0; // x at y = top
    double slope = 0;
    int winding = 1;
};

// The largest distance between a flattened curve and the curve itself, in pixels.
constexpr double kFlatness = 1.0 / 64;

// At most this many pieces to a curve: enough for a sixty-fourth of a pixel on curves bent a
// million pixels, far beyond any page.
constexpr int kMaxCurveSteps = 4096;

// A pixel index for `v`, held within [`lo`, `hi`] before it becomes an int, so that a coordinate
// far off the image, or none at all, stays harmless.
int heldIndex(double v, int lo, int hi) {
    return static_cast<int>(std::min<double>(hi, std::max<double>(lo, v)));
}

void addTextEdge(std::vector<TextEdge>& edges, Point a, Point b) {
    // A piece without a place would spoil the sorting of them all.
    if (a.y == b.y || !std::isfinite(a.x + a.y + b.x + b.y)) {
        return;
    }
    TextEdge edge;
    edge.winding = a.y < b.y ? 1 : -1;
    if (a.y > b.y) {
        std::swap(a, b);
    }
    edge.top = a.y;
    edge.bottom = b.y;
    edge.x0 = a.x;
    edge.slope = (b.x - a.x) / (b.y - a.y);
    edges.push_back(edge);
}

// The quadratic curve from `a` through control `c` to `b` as segments: for n equal steps of its
// parameter the chords stray at most |a - 2c + b| / (4 n^2) from it.
void addTextCurve(std::vector<TextEdge>& edges, Point a, Point c, Point b) {
    const double bend = std::hypot(a.x - 2 * c.x + b.x, a.y - 2 * c.y + b.y);
    const int steps = heldIndex(std::ceil(std::sqrt(bend / (4 * kFlatness))), 1, kMaxCurveSteps);
    Point from = a;
    for (int k = 1; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const double u = 1 - t;
        const Point to = k == steps ? b
                                    : Point{u * u * a.x + 2 * u * t * c.x + t * t * b.x,
                                            u * u * a.y + 2 * u * t * c.y + t * t * b.y};
        addTextEdge(edges, from, to);
        from = to;
    }
}

void setSpan(const BitImage& image, int row, int first, int last) {
    std::uint8_t* bits = image.bits + static_cast<std::size_t>(row) * image.stride;
    const int firstByte = first >> 3;
    const int lastByte = last >> 3;
    const auto head = static_cast<std::uint8_t>(0xFFu >> (first & 7));
    const auto tail = static_cast<std::uint8_t>(0xFFu << (7 - (last & 7)));
    if (firstByte == lastByte) {
        bits[firstByte] = static_cast<std::uint8_t>(bits[firstByte] | (head & tail));
        return;
    }
    bits[firstByte] = static_cast<std::uint8_t>(bits[firstByte] | head);
    if (lastByte > firstByte + 1) {
        std::memset(bits + firstByte + 1, 0xFF, static_cast<std::size_t>(lastByte - firstByte - 1));
    }
    bits[lastByte] = static_cast<std::uint8_t>(bits[lastByte] | tail);
}

} // namespace

std::optional<PageGrid> pageGrid(const Sheet& sheet, std::size_t page, int dpi) {
    const Page& at = sheet.pages.at(page);
    if (dpi <= 0) {
        return std::nullopt;
    }
    // A4 at 300 dpi gives 210 * 300 / 25.4 = 2480.3, so 2480 pixels, by 3508, and 11811 dots per
    // metre. The sizes stay doubles until the limits are checked, since converting a double too
    // large for an int is undefined.
    const double width = std::max(1.0, std::round(at.width * dpi / kMillimetresPerInch));
    const double height = std::max(1.0, std::round(at.height * dpi / kMillimetresPerInch));
    const double dotsPerMetre = std::round(dpi / kMetresPerInch);
    constexpr double kMaxInt = std::numeric_limits<int>::max();
    // Written so that a size beyond every limit, or no number at all, is refused too.
    if (!(width * height <= static_cast<double>(kMaxPngPixels)) || width > kMaxInt ||
        height > kMaxInt || dotsPerMetre > kMaxInt) {
        return std::nullopt;
    }
    return PageGrid{static_cast<int>(width), static_cast<int>(height), dpi / kMillimetresPerInch,
                    static_cast<int>(dotsPerMetre)};
}

bool blackApart(const Sheet& sheet, std::size_t page) {
    const Page& at = sheet.pages.at(page);
    return sheet.style.ink != Ink{} && !(at.ruler.empty() && at.texts.empty());
}

void fillPageShapes(const Sheet& sheet, std::size_t page, double pixelsPerMm, const BitImage& ink,
                    const BitImage& black) {
    const Page& at = sheet.pages.at(page);
    for (const PlacedDecal& decal : at.decals) {
        // White alone is no ink of this page: the decals are the white plate's.
        if (sheet.style.white == WhitePlate::Only) {
            break;
        }
        const std::optional<Outline> outline = numberOutline(decal.number);
        if (!outline) {
            continue;
        }
        const Placement placement = scaled(decal.placement, pixelsPerMm);
        if (sheet.style.knockOut) {
            fillBox(ink, decal.left, decal.top, decal.width, decal.height, pixelsPerMm);
            fillOutline(ink, *outline, placement, false);
        } else {
            fillOutline(ink, *outline, placement, true);
        }
    }
    for (const Bar& bar : at.ruler) {
        fillBox(black, bar.left, bar.top, bar.width, bar.height, pixelsPerMm);
    }
}

void fillTextLine(const BitImage& image, const TextLine& line, double pixelsPerMm) {
    std::vector<TextEdge> edges;
    Point start;
    Point at;
    const auto pixel = [pixelsPerMm](Point p) {
        return Point{p.x * pixelsPerMm, p.y * pixelsPerMm};
    };
    for (const TextStep& step : textLineOutline(line)) {
        const Point to = pixel(step.to);
        switch (step.kind) {
        case TextStep::Kind::Move:
            start = to;
            break;
        case TextStep::Kind::Line:
            addTextEdge(edges, at, to);
            break;
        case TextStep::Kind::Quad:
            addTextCurve(edges, at, pixel(step.control), to);
            break;
        case TextStep::Kind::Close:
            addTextEdge(edges, at, start);
            break;
        }
        at = step.kind == TextStep::Kind::Close ? start : to;
    }
    if (edges.empty() || image.width <= 0 || image.height <= 0) {
        return;
    }
    std::sort(edges.begin(), edges.end(),
              [](const TextEdge& a, const TextEdge& b) { return a.top < b.top; });
    double bottom = 0;
    for (const TextEdge& edge : edges) {
        bottom = std::max(bottom, edge.bottom);
    }
    // The rows whose centre lines y = m + 0.5 fall within [top, bottom).
    const int firstRow = heldIndex(std::ceil(edges.front().top - 0.5), 0, image.height);
    const int endRow = heldIndex(std::ceil(bottom - 0.5), 0, image.height);
    std::vector<const TextEdge*> active;
    std::vector<std::pair<double, int>> crossings;
    std::size_t next = 0;
    for (int m = firstRow; m < endRow; ++m) {
        const double y = m + 0.5;
        while (next < edges.size() && edges[next].top <= y) {
            active.push_back(&edges[next++]);
        }
        std::erase_if(active, [y](const TextEdge* e) { return e->bottom <= y; });
        crossings.clear();
        for (const TextEdge* e : active) {
            crossings.emplace_back(e->x0 + (y - e->top) * e->slope, e->winding);
        }
        std::sort(crossings.begin(), crossings.end());
        // The centres x + 0.5 from where the winding leaves 0 up to where it comes back to it.
        int winding = 0;
        double enter = 0;
        for (const auto& [x, turn] : crossings) {
            if (winding == 0) {
                enter = x;
            }
            winding += turn;
            if (winding != 0) {
                continue;
            }
            const int first = heldIndex(std::ceil(enter - 0.5), 0, image.width);
            const int last = heldIndex(std::ceil(x - 0.5), 0, image.width) - 1;
            if (first <= last) {
                setSpan(image, m, first, last);
            }
        }
    }
}

void fillPageTexts(const Sheet& sheet, std::size_t page, double pixelsPerMm,
                   const BitImage& image) {
    for (const TextLine& line : sheet.pages.at(page).texts) {
        fillTextLine(image, line, pixelsPerMm);
    }
}

} // namespace vagonum
