/*
 * Turns one page of a laid-out sheet into the text of a standalone SVG document, built up in a
 * single string. Decals come first, each as one path, then the ruler bars joined in one path, then
 * the text lines. Coordinates and lengths all pass through the same number writer, which works on
 * scaled integers, so no exponent or locale-dependent decimal comma can appear.
 */
#include "outline/svg.h"

#include "text/text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace vagonum {

namespace {

// Appends `value` rounded to `decimals` places, without trailing zeros.
void AppendNumber(std::string& out, double value, int decimals = 3) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    // Rounding comes before the sign test, so -0.0004 at three decimals becomes 0 and gets no
    // minus sign.
    long long scaled = std::llround(value * static_cast<double>(scale));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    out += std::to_string(scaled / scale);
    long long fraction = scaled % scale;
    if (fraction == 0) {
        return;
    }
    out += '.';
    // Going down from the highest place keeps leading zeros: -2.05 gives scaled 2050, fraction 50,
    // then digits 0 and 5, and stops once nothing remains.
    for (long long digit = scale / 10; digit > 0 && fraction > 0; digit /= 10) {
        out += static_cast<char>('0' + fraction / digit);
        fraction %= digit;
    }
}

void AppendPoint(std::string& out, Point p) {
    AppendNumber(out, p.x);
    out += ' ';
    AppendNumber(out, p.y);
}

void AppendContour(std::string& out, const Contour& contour, const Placement& placement) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
        // Placing comes first, so the radius and the direction of the arc below are those on the
        // page, mirroring included.
        const Edge edge = Placed(contour[i], placement);
        if (i == 0) {
            out += 'M';
            AppendPoint(out, edge.from);
        }
        if (edge.kind == Edge::Kind::Line) {
            out += 'L';
        } else {
            // No arc sweeps more than half a turn, so the small one of the two is meant; the
            // sweep flag 1 is the way of rising angles.
            out += 'A';
            AppendNumber(out, edge.radius);
            out += ' ';
            AppendNumber(out, edge.radius);
            out += edge.endAngle > edge.startAngle ? " 0 0 1 " : " 0 0 0 ";
        }
        AppendPoint(out, edge.to);
    }
    out += 'Z';
}

void AppendRectangle(std::string& out, double left, double top, double width, double height) {
    out += 'M';
    AppendPoint(out, {left, top});
    out += 'H';
    AppendNumber(out, left + width);
    out += 'V';
    AppendNumber(out, top + height);
    out += 'H';
    AppendNumber(out, left);
    out += 'Z';
}

void AppendEscaped(std::string& out, std::u16string_view text) {
    // Comparing single bytes is enough, as every byte of a multi-byte UTF-8 character is 0x80 or
    // above. Quotes may stay because the text goes between tags, not into an attribute.
    for (const char c : ToUtf8(text)) {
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

std::string SheetPageSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    std::string out;
    out.reserve(4096 + page.decals.size() * 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    AppendNumber(out, page.width, 4);
    out += "mm\" height=\"";
    AppendNumber(out, page.height, 4);
    // The view box repeats the size in millimetres, which makes one drawing unit one millimetre.
    out += "mm\" viewBox=\"0 0 ";
    AppendNumber(out, page.width, 4);
    out += ' ';
    AppendNumber(out, page.height, 4);
    out += "\">\n";
    for (const PlacedDecal& decal : page.decals) {
        out += "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"";
        // Under the even-odd rule the rectangle adds one contour around each point of the box, so
        // the figures become holes and their surroundings black.
        if (sheet.style.knockOut) {
            AppendRectangle(out, decal.left, decal.top, decal.width, decal.height);
        }
        if (const std::optional<Outline> outline = NumberOutline(decal.number)) {
            for (const Contour& contour : outline->contours) {
                AppendContour(out, contour, decal.placement);
            }
        }
        out += "\"/>\n";
    }
    if (!page.ruler.empty()) {
        // With the default nonzero rule, overlapping bars stay black where even-odd would cut them
        // out.
        out += "<path fill=\"#000000\" d=\"";
        for (const Bar& bar : page.ruler) {
            AppendRectangle(out, bar.left, bar.top, bar.width, bar.height);
        }
        out += "\"/>\n";
    }
    for (const TextLine& text : page.texts) {
        out += "<text x=\"";
        AppendNumber(out, text.x);
        out += "\" y=\"";
        AppendNumber(out, text.baseline);
        out += "\" font-family=\"DejaVu Sans\" font-size=\"";
        AppendNumber(out, text.size);
        // With the middle anchor, x is the centre of the line instead of its start.
        out +=
            text.centred ? "\" text-anchor=\"middle\" fill=\"#000000\">" : "\" fill=\"#000000\">";
        AppendEscaped(out, text.text);
        out += "</text>\n";
    }
    out += "</svg>\n";
    return out;
}

} // namespace vagonum
