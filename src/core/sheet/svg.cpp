#include "sheet/svg.h"

#include "text/text.h"

#include <optional>
#include <string>

namespace vagonum {

namespace {

// Appends `value` rounded to `decimals` places, without trailing zeros.
void appendNumber(std::string& out, double value, int decimals = 3) {
    out += formatDecimal(value, decimals, '.');
}

void appendPoint(std::string& out, Point p) {
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

void appendContour(std::string& out, const Contour& contour, const Placement& placement) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Edge edge = placed(contour[i], placement);
        if (i == 0) {
            out += 'M';
            appendPoint(out, edge.from);
        }
        if (edge.kind == Edge::Kind::Line) {
            out += 'L';
        } else {
            // No arc sweeps more than half a turn, so the small one of the two is meant; the
            // sweep flag 1 is the way of rising angles.
            out += 'A';
            appendNumber(out, edge.radius);
            out += ' ';
            appendNumber(out, edge.radius);
            out += edge.endAngle > edge.startAngle ? " 0 0 1 " : " 0 0 0 ";
        }
        appendPoint(out, edge.to);
    }
    out += 'Z';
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

std::string sheetPageSvg(const Sheet& sheet, std::size_t index) {
    const Page& page = sheet.pages.at(index);
    std::string out;
    out.reserve(4096 + page.decals.size() * 4096);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    appendNumber(out, page.width, 4);
    out += "mm\" height=\"";
    appendNumber(out, page.height, 4);
    out += "mm\" viewBox=\"0 0 ";
    appendNumber(out, page.width, 4);
    out += ' ';
    appendNumber(out, page.height, 4);
    out += "\">\n";
    // The decals are in the sheet's ink; the ruler and the texts stay black to be read.
    const std::string ink = toUtf8(formatInk(sheet.style.ink));
    for (const PlacedDecal& decal : page.decals) {
        out += "<path fill=\"";
        out += ink;
        out += "\" fill-rule=\"evenodd\" d=\"";
        if (sheet.style.knockOut) {
            appendRectangle(out, decal.left, decal.top, decal.width, decal.height);
        }
        if (const std::optional<Outline> outline = numberOutline(decal.number)) {
            for (const Contour& contour : outline->contours) {
                appendContour(out, contour, decal.placement);
            }
        }
        out += "\"/>\n";
    }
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
    return out;
}

} // namespace vagonum
