#include "sheet/text_outline.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace vagonum {

namespace {

struct TextGlyph {
    char16_t c;
    std::uint16_t advance;
    std::uint16_t firstContour;
    std::uint16_t contours;
};

struct TextGlyphPoint {
    std::int16_t x, y;
    std::uint8_t onCurve;
};

#include "sheet/text_glyphs.inc"

const TextGlyph* ownGlyph(char16_t c) {
    const auto* first = std::begin(kTextGlyphs) + 1;
    const auto* found =
        std::lower_bound(first, std::end(kTextGlyphs), c,
                         [](const TextGlyph& g, char16_t key) { return g.c < key; });
    return found != std::end(kTextGlyphs) && found->c == c ? found : nullptr;
}

const TextGlyph& glyphOf(char16_t c) {
    const TextGlyph* own = ownGlyph(c);
    return own ? *own : kTextGlyphs[0];
}

// Where a glyph's point in font units (y up) falls on the page (y down).
struct GlyphPlacement {
    double scale = 0;
    double x = 0; // the glyph's origin
    double baseline = 0;

    Point apply(double px, double py) const { return {x + px * scale, baseline - py * scale}; }
};

Point midpoint(const TextGlyphPoint& a, const TextGlyphPoint& b, const GlyphPlacement& at) {
    return at.apply((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
}

// A TrueType contour: between two control points in a row lies an implied point on the curve,
// halfway; the contour may begin with a control point, or hold no point on the curve at all.
void addContour(std::vector<TextStep>& steps, const TextGlyphPoint* points, std::size_t count,
                const GlyphPlacement& at) {
    if (count < 2) {
        return;
    }
    std::size_t begin = 0;
    while (begin < count && !points[begin].onCurve) {
        ++begin;
    }
    const bool anyOnCurve = begin < count;
    const Point start = anyOnCurve ? at.apply(points[begin].x, points[begin].y)
                                   : midpoint(points[count - 1], points[0], at);
    steps.push_back({TextStep::Kind::Move, {}, start});
    const TextGlyphPoint* pending = nullptr;
    // Every point once, from the one after the start round to the start itself; without a point
    // on the curve, from the first, and the last curve then runs back to the start.
    const std::size_t from = anyOnCurve ? begin + 1 : 0;
    for (std::size_t k = 0; k < count; ++k) {
        const TextGlyphPoint& q = points[(from + k) % count];
        if (!q.onCurve) {
            if (pending) {
                steps.push_back({TextStep::Kind::Quad, at.apply(pending->x, pending->y),
                                 midpoint(*pending, q, at)});
            }
            pending = &q;
            continue;
        }
        const Point to = at.apply(q.x, q.y);
        if (pending) {
            steps.push_back({TextStep::Kind::Quad, at.apply(pending->x, pending->y), to});
        } else {
            steps.push_back({TextStep::Kind::Line, {}, to});
        }
        pending = nullptr;
    }
    if (pending) {
        steps.push_back({TextStep::Kind::Quad, at.apply(pending->x, pending->y), start});
    }
    steps.push_back({TextStep::Kind::Close, {}, start});
}

} // namespace

double textAdvance(char16_t c) {
    return glyphOf(c).advance / static_cast<double>(kTextUnitsPerEm);
}

bool hasTextGlyph(char16_t c) {
    return ownGlyph(c) != nullptr;
}

std::vector<TextStep> textLineOutline(const TextLine& line) {
    const double scale = line.size / kTextUnitsPerEm;
    double left = line.x;
    if (line.centred) {
        double width = 0;
        for (const char16_t c : line.text) {
            width += glyphOf(c).advance;
        }
        left -= width * scale / 2;
    }
    std::vector<TextStep> steps;
    // The pen moves in whole font units, so that where a glyph starts does not hang on the
    // rounding of the glyphs before it.
    double pen = 0;
    for (const char16_t c : line.text) {
        const TextGlyph& glyph = glyphOf(c);
        const GlyphPlacement at{scale, left + pen * scale, line.baseline};
        std::size_t first = glyph.firstContour == 0 ? 0 : kTextContourEnds[glyph.firstContour - 1];
        for (std::size_t k = 0; k < glyph.contours; ++k) {
            const std::size_t end = kTextContourEnds[glyph.firstContour + k];
            addContour(steps, kTextGlyphPoints + first, end - first, at);
            first = end;
        }
        pen += glyph.advance;
    }
    return steps;
}

} // namespace vagonum
