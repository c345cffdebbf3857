#include "sheet/svg.h"

#include "picture/raster.h"
#include "sheet/page_set.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

namespace vagonum {

namespace {

// Appends `value` rounded to `decimals` places, without trailing zeros: the text of
// formatDecimal, written straight into the page, since the numbers are most of a writer's work.
void appendNumber(std::string& out, double value, int decimals = 3) {
    appendDecimal(out, value, decimals, '.');
}

void appendPoint(std::string& out, Point p, int decimals = 3) {
    appendNumber(out, p.x, decimals);
    out += ' ';
    appendNumber(out, p.y, decimals);
}

// An SVG arc is given by its ends and radius, and a renderer finds its centre from them. At half
// a turn the chord is the diameter, and a radius rounded a hair longer than half of it makes the
// small arc of another circle, off by the square root of twice the radius times the rounding. Up
// to a quarter turn the chord stays well short of the diameter and the rounding moves the centre
// by about as much as it moves the ends; at a tenth of a micrometre the centre of every written
// arc then lies within a micrometre of its own, whatever the size of the digits.
constexpr int kOutlineDecimals = 4;

void appendArc(std::string& out, const Edge& arc, int decimals) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double sweep = arc.endAngle - arc.startAngle;
    // The slack keeps a half turn that rounding made a hair longer at two pieces.
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kQuarter - 1e-9)));
    // The sweep flag 1 is the way of rising angles; no piece is the large arc.
    const char* flags = sweep > 0 ? " 0 0 1 " : " 0 0 0 ";
    for (int k = 1; k <= pieces; ++k) {
        const double angle = arc.startAngle + sweep * k / pieces;
        out += 'A';
        appendNumber(out, arc.radius, decimals);
        out += ' ';
        appendNumber(out, arc.radius, decimals);
        out += flags;
        appendPoint(out,
                    k == pieces ? arc.to
                                : Point{arc.centre.x + arc.radius * std::cos(angle),
                                        arc.centre.y + arc.radius * std::sin(angle)},
                    decimals);
    }
}

void appendRectangle(std::string& out, double left, double top, double width, double height) {
    out += 'M';
    appendPoint(out, {left, top});
    out += 'H';
    appendNumber(out, left + width);
    out += 'V';
    appendNumber(out, top + height);
    out += 'H';
    appendNumber(out, left);
    out += 'Z';
}

void appendEscaped(std::string& out, std::u16string_view text) {
    for (const char c : toUtf8(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

void appendSvgContour(std::string& out, const Contour& contour, const Placement& placement,
                      int decimals) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Edge edge = placed(contour[i], placement);
        if (i == 0) {
            out += 'M';
            appendPoint(out, edge.from, decimals);
        }
        if (edge.kind == Edge::Kind::Line) {
            out += 'L';
            appendPoint(out, edge.to, decimals);
        } else {
            appendArc(out, edge, decimals);
        }
    }
    out += 'Z';
}

namespace {

// A decal's ink shape: the outline of its number, for a knock-out inside its box.
void appendDecalShape(std::string& out, const PlacedDecal& decal, bool knockOut) {
    if (knockOut) {
        appendRectangle(out, decal.left, decal.top, decal.width, decal.height);
    }
    if (const std::optional<Outline> outline = numberOutline(decal.number)) {
        for (const Contour& contour : outline->contours) {
            appendSvgContour(out, contour, decal.placement, kOutlineDecimals);
        }
    }
}

// A quarter of a point, in mm.
constexpr double kCutStroke = 0.25 * 25.4 / 72;

// Clockwise from the top edge's left end, each corner a quarter turn of its radius.
void appendRoundedRectangle(std::string& out, const CutLine& cut) {
    const double r = std::clamp(cut.radius, 0.0, std::min(cut.width, cut.height) / 2);
    if (r <= 0) {
        appendRectangle(out, cut.left, cut.top, cut.width, cut.height);
        return;
    }
    const double right = cut.left + cut.width;
    const double bottom = cut.top + cut.height;
    const auto corner = [&](Point to) {
        out += 'A';
        appendNumber(out, r, kOutlineDecimals);
        out += ' ';
        appendNumber(out, r, kOutlineDecimals);
        out += " 0 0 1 ";
        appendPoint(out, to, kOutlineDecimals);
    };
    const auto line = [&](Point to) {
        out += 'L';
        appendPoint(out, to, kOutlineDecimals);
    };
    out += 'M';
    appendPoint(out, {cut.left + r, cut.top}, kOutlineDecimals);
    line({right - r, cut.top});
    corner({right, cut.top + r});
    line({right, bottom - r});
    corner({right - r, bottom});
    line({cut.left + r, bottom});
    corner({cut.left, bottom - r});
    line({cut.left, cut.top + r});
    corner({cut.left + r, cut.top});
    out += 'Z';
}

// The XML declaration, our mark and the root element of a page at its true size.
void appendHead(std::string& out, const Page& page) {
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The mark by which a later export of the same name knows the page for one of ours.
    out += kSvgMarker;
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    appendNumber(out, page.width, 4);
    out += "mm\" height=\"";
    appendNumber(out, page.height, 4);
    out += "mm\" viewBox=\"0 0 ";
    appendNumber(out, page.width, 4);
    out += ' ';
    appendNumber(out, page.height, 4);
    out += "\">\n";
}

// The ruler and the texts, black to be read, and the end of the document.
void appendRulerTextsAndEnd(std::string& out, const Page& page) {
    if (!page.ruler.empty()) {
        out += "<path fill=\"#000000\" d=\"";
        for (const Bar& bar : page.ruler) {
            appendRectangle(out, bar.left, bar.top, bar.width, bar.height);
        }
        out += "\"/>\n";
    }
    for (const TextLine& text : page.texts) {
        out += "<text x=\"";
        appendNumber(out, text.x);
        out += "\" y=\"";
        appendNumber(out, text.baseline);
        out += "\" font-family=\"DejaVu Sans\" font-size=\"";
        appendNumber(out, text.size);
        out +=
            text.centred ? "\" text-anchor=\"middle\" fill=\"#000000\">" : "\" fill=\"#000000\">";
        appendEscaped(out, text.text);
        out += "</text>\n";
    }
    out += "</svg>\n";
}

// A ten-thousandth of a pixel of the number's picture: even at the preview's largest magnification
// a decal under 50 m tall is drawn within a screen pixel, and most of the picture's coordinates
// are whole numbers, written short whatever the places.
constexpr int kPreviewDecimals = 4;

} // namespace

std::string sheetPageSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    std::string out;
    out.reserve(4096 + page.decals.size() * 4096);
    appendHead(out, page);
    // The decals are in the sheet's ink; the ruler and the texts stay black to be read.
    const std::string ink = toUtf8(formatInk(sheet.style.ink));
    // White alone is no ink of this page: the decals are the white plate's.
    for (const PlacedDecal& decal : page.decals) {
        if (sheet.style.white == WhitePlate::Only) {
            break;
        }
        out += "<path fill=\"";
        out += ink;
        out += "\" fill-rule=\"evenodd\" d=\"";
        appendDecalShape(out, decal, sheet.style.knockOut);
        out += "\"/>\n";
    }
    appendRulerTextsAndEnd(out, page);
    return out;
}

std::string sheetPageCutSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    std::string out;
    out.reserve(1024 + page.cuts.size() * 160);
    appendHead(out, page);
    if (!page.cuts.empty()) {
        // A quarter of a point, as thin as cutters' software takes a line for a cut.
        out += "<path fill=\"none\" stroke=\"#FF00FF\" stroke-width=\"";
        appendNumber(out, kCutStroke, 4);
        out += "\" d=\"";
        for (const CutLine& cut : page.cuts) {
            appendRoundedRectangle(out, cut);
        }
        out += "\"/>\n";
    }
    if (!page.marks.empty()) {
        out += "<g id=\"registration\"><path fill=\"#000000\" d=\"";
        for (const std::vector<Point>& mark : page.marks) {
            for (std::size_t i = 0; i < mark.size(); ++i) {
                out += i == 0 ? 'M' : 'L';
                appendPoint(out, mark[i], kOutlineDecimals);
            }
            out += 'Z';
        }
        out += "\"/></g>\n";
    }
    out += "</svg>\n";
    return out;
}

std::string sheetPageWhiteSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    std::string out;
    out.reserve(1024 + page.decals.size() * 4096);
    appendHead(out, page);
    if (sheet.style.white == WhitePlate::None || page.decals.empty()) {
        out += "</svg>\n";
        return out;
    }
    std::string shapes;
    for (const PlacedDecal& decal : page.decals) {
        appendDecalShape(shapes, decal, sheet.style.knockOut);
    }
    const bool choked = sheet.style.white == WhitePlate::Under && sheet.style.choke > 0;
    if (!choked) {
        out += "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"";
        out += shapes;
        out += "\"/>\n</svg>\n";
        return out;
    }
    // The shapes once, and a mask that keeps them but for a band of the choke inside every
    // edge: a stroke twice as wide, half of it inside, whose round joins keep the corners' band
    // as wide as the sides'. The shapes are white in the mask and the stroke black.
    // References in the xlink namespace, which readers of SVG 1.1 know and later ones still read.
    out += "<g xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n";
    out += "<defs>\n<path id=\"plate\" fill-rule=\"evenodd\" d=\"";
    out += shapes;
    out += "\"/>\n<mask id=\"choke\" maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"";
    appendNumber(out, page.width, 4);
    out += "\" height=\"";
    appendNumber(out, page.height, 4);
    out += "\"><use xlink:href=\"#plate\" fill=\"#FFFFFF\" stroke=\"#000000\" stroke-width=\"";
    appendNumber(out, 2 * sheet.style.choke, 4);
    out += "\" stroke-linejoin=\"round\"/></mask>\n</defs>\n";
    out += "<use xlink:href=\"#plate\" fill=\"#000000\" mask=\"url(#choke)\"/>\n</g>\n</svg>\n";
    return out;
}

std::string sheetPagePreviewSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    const DecalStyle& style = sheet.style;
    std::string out;
    out.reserve(4096 + page.decals.size() * 2048);
    appendHead(out, page);
    const std::string ink = toUtf8(formatInk(style.ink));
    const std::string tint = toUtf8(formatInk(kPreviewWhiteTint));
    const bool only = style.white == WhitePlate::Only;
    const bool under = style.white == WhitePlate::Under;
    for (std::size_t i = 0; i < page.decals.size(); ++i) {
        const PlacedDecal& decal = page.decals[i];
        if (only) {
            // White on white paper would not show: the decal is seen on its clear film.
            out += "<path fill=\"";
            out += toUtf8(formatInk(kPreviewFilmGround));
            out += "\" d=\"";
            appendRectangle(out, decal.left, decal.top, decal.width, decal.height);
            out += "\"/>\n";
        }
        // The white plate under the ink is drawn over it from the same path, which is then
        // defined once and used as often as it is drawn.
        std::string id = std::to_string(i);
        id.insert(id.begin(), 'd');
        if (under) {
            out += "<defs><path id=\"";
            out += id;
            out += '"';
        } else {
            out += "<path fill=\"";
            out += only ? tint : ink;
            out += "\"";
        }
        // In the picture's own pixels under the decal's transform, whose numbers are short; the
        // scale to more places, since each of its errors is multiplied by the picture's width.
        const Placement& at = decal.placement;
        out += " fill-rule=\"evenodd\" transform=\"matrix(";
        appendNumber(out, at.scaleX, 9);
        out += " 0 0 ";
        appendNumber(out, at.scale, 9);
        out += ' ';
        appendNumber(out, at.offsetX, 4);
        out += ' ';
        appendNumber(out, at.offsetY, 4);
        out += ")\" d=\"";
        if (style.knockOut) {
            appendRectangle(out, 0, 0, numberWidth(decal.number), Raster::kHeight);
        }
        if (const std::optional<Outline> outline = numberOutline(decal.number)) {
            for (const Contour& contour : outline->contours) {
                appendSvgContour(out, contour, Placement{}, kPreviewDecimals);
            }
        }
        out += "\"/>";
        if (!under) {
            out += '\n';
            continue;
        }
        const auto use = [&out, &id](std::string_view fill) {
            out += "<use href=\"#";
            out += id;
            out += "\" fill=\"";
            out += fill;
            out += '"';
        };
        out += "<clipPath id=\"c";
        out += id;
        out += "\"><use href=\"#";
        out += id;
        out += "\"/></clipPath></defs>\n";
        use(ink);
        out += "/>\n";
        use(tint);
        // Written out rather than formatted: one compiler's overlap warning takes the formatting
        // of this constant for a copy of an impossible length.
        static_assert(kPreviewWhiteOpacity == 0.6);
        out += " fill-opacity=\"0.6\"/>\n";
        if (style.choke > 0) {
            // The ink's edge, which the plate keeps clear of by the choke, over the plate: a
            // stroke twice the choke wide, cut to the ink, in the picture's pixels.
            use("none");
            out += " stroke=\"";
            out += ink;
            out += "\" stroke-width=\"";
            appendNumber(out, 2 * style.choke / at.scale, 4);
            out += "\" clip-path=\"url(#c";
            out += id;
            out += ")\"/>\n";
        }
    }
    if (!page.marks.empty()) {
        out += "<path fill=\"#000000\" d=\"";
        for (const std::vector<Point>& mark : page.marks) {
            for (std::size_t k = 0; k < mark.size(); ++k) {
                out += k == 0 ? 'M' : 'L';
                appendPoint(out, mark[k]);
            }
            out += 'Z';
        }
        out += "\"/>\n";
    }
    for (const CutLine& line : page.cuts) {
        // A hairline whatever the magnification, as a plotter's knife follows a line of no width.
        out += "<rect x=\"";
        appendNumber(out, line.left);
        out += "\" y=\"";
        appendNumber(out, line.top);
        out += "\" width=\"";
        appendNumber(out, line.width);
        out += "\" height=\"";
        appendNumber(out, line.height);
        out += "\" rx=\"";
        appendNumber(out, line.radius);
        out += "\" fill=\"none\" stroke=\"";
        out += toUtf8(formatInk(kPreviewCutColour));
        out += "\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"/>\n";
    }
    appendRulerTextsAndEnd(out, page);
    return out;
}

} // namespace vagonum
