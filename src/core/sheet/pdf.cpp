#include "sheet/pdf.h"

#include "sheet/text_outline.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace vagonum {

namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// The numbers the title lists before it stops.
constexpr std::size_t kTitleNumbers = 10;
// A ten-thousandth of a millimetre, so that a Bézier's control points and ends stay well within
// a micrometre of the exact outline's.
constexpr int kDecimals = 4;
// 0.25 pt, the width cutting plotters' software looks for, in the page's millimetres.
constexpr double kCutWidth = 0.25 / kPointsPerMm;
// Where separations are not kept, the white shows as a light blue-grey: seen on a screen on white
// paper, and hidden under the ink it is choked within when the ink paints over it.
constexpr std::string_view kWhiteAlternate = "[0.25 0.05 0 0.1]";

struct StandardPoints {
    std::u16string_view name;
    PdfPageSize size;
};

// The standard papers as PDF tools name their sizes in whole points.
constexpr StandardPoints kStandardPoints[] = {
    {u"A4", {595, 842}},
    {u"A5", {420, 595}},
    {u"Letter", {612, 792}},
};

// Whole points, never fewer than the millimetres ask for; a size that is a whole number of points
// but for the last bits of its floating-point value stays that number.
int ceilPoints(double mm) {
    const double points = mm * kPointsPerMm;
    if (!(points < 1e9)) {
        return 1000000000;
    }
    return std::max(1, static_cast<int>(std::ceil(points - 1e-6)));
}

void appendInteger(std::string& out, long long value) {
    std::array<char, 24> digits{};
    out.append(digits.data(),
               std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr);
}

// `value` to `kDecimals` places without trailing zeros, since the numbers are most of the
// document.
void appendNumber(std::string& out, double value) {
    appendDecimal(out, value, kDecimals, '.');
}

void appendPoint(std::string& out, Point p) {
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
}

void appendOperator(std::string& out, Point p, const char* op) {
    appendPoint(out, p);
    out += op;
}

void appendCurve(std::string& out, Point c1, Point c2, Point to) {
    appendPoint(out, c1);
    out += ' ';
    appendPoint(out, c2);
    out += ' ';
    appendOperator(out, to, " c\n");
}

Point onCircle(const Edge& arc, double angle) {
    return {arc.centre.x + arc.radius * std::cos(angle),
            arc.centre.y + arc.radius * std::sin(angle)};
}

// How far a piece's cubic may stray from its circle, mm, so that with the rounding of its points
// the curve keeps within a micrometre of the arc for digits of any size.
constexpr double kArcTolerance = 0.0005;

// The most a cubic with the ends and tangents of an arc of `turn` radians strays from a circle of
// radius 1 (outwards; it never strays inwards).
double cubicError(double turn) {
    const double s = std::sin(turn / 4);
    const double c = std::cos(turn / 4);
    return 2.0 / 27.0 * std::pow(s, 6) / (c * c);
}

// The arc in pieces of at most a quarter turn, each the cubic whose ends and tangents are the
// piece's own; a large arc in as many more as keep each within the tolerance of its circle.
void appendArc(std::string& out, const Edge& arc) {
    constexpr double kQuarter = std::numbers::pi / 2;
    const double sweep = arc.endAngle - arc.startAngle;
    // The slack keeps a half turn that rounding made a hair longer at two pieces.
    int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kQuarter - 1e-9)));
    while (pieces < 4096 && arc.radius * cubicError(std::abs(sweep) / pieces) > kArcTolerance) {
        pieces *= 2;
    }
    const double step = sweep / pieces;
    const double handle = 4.0 / 3.0 * std::tan(step / 4) * arc.radius;
    Point from = arc.from;
    for (int k = 1; k <= pieces; ++k) {
        const double a0 = arc.startAngle + step * (k - 1);
        const double a1 = arc.startAngle + step * k;
        const Point to = k == pieces ? arc.to : onCircle(arc, a1);
        const Point c1{from.x - handle * std::sin(a0), from.y + handle * std::cos(a0)};
        const Point c2{to.x + handle * std::sin(a1), to.y - handle * std::cos(a1)};
        appendCurve(out, c1, c2, to);
        from = to;
    }
}

void appendContour(std::string& out, const Contour& contour, const Placement& placement) {
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Edge edge = placed(contour[i], placement);
        if (i == 0) {
            appendOperator(out, edge.from, " m\n");
        }
        if (edge.kind == Edge::Kind::Line) {
            appendOperator(out, edge.to, " l\n");
        } else {
            appendArc(out, edge);
        }
    }
    out += "h\n";
}

void appendRectangle(std::string& out, double left, double top, double width, double height) {
    appendPoint(out, {left, top});
    out += ' ';
    appendNumber(out, width);
    out += ' ';
    appendNumber(out, height);
    out += " re\n";
}

// The decal's ink shapes as one path, to be filled by the even-odd rule.
void appendDecal(std::string& out, const PlacedDecal& decal, bool knockOut) {
    if (knockOut) {
        appendRectangle(out, decal.left, decal.top, decal.width, decal.height);
    }
    if (const std::optional<Outline> outline = numberOutline(decal.number)) {
        for (const Contour& contour : outline->contours) {
            appendContour(out, contour, decal.placement);
        }
    }
}

// A rectangle with its corners rounded, clockwise on the page from the end of its top side.
void appendCutLine(std::string& out, const CutLine& cut) {
    const double r = std::clamp(cut.radius, 0.0, std::min(cut.width, cut.height) / 2);
    if (r <= 0) {
        appendRectangle(out, cut.left, cut.top, cut.width, cut.height);
        return;
    }
    const double left = cut.left;
    const double top = cut.top;
    const double right = cut.left + cut.width;
    const double bottom = cut.top + cut.height;
    // A quarter circle's cubic: its handles are this part of the radius long.
    const double h = r * (1 - 4.0 / 3.0 * (std::numbers::sqrt2 - 1));
    appendOperator(out, {left + r, top}, " m\n");
    appendOperator(out, {right - r, top}, " l\n");
    appendCurve(out, {right - h, top}, {right, top + h}, {right, top + r});
    appendOperator(out, {right, bottom - r}, " l\n");
    appendCurve(out, {right, bottom - h}, {right - h, bottom}, {right - r, bottom});
    appendOperator(out, {left + r, bottom}, " l\n");
    appendCurve(out, {left + h, bottom}, {left, bottom - h}, {left, bottom - r});
    appendOperator(out, {left, top + r}, " l\n");
    appendCurve(out, {left, top + h}, {left + h, top}, {left + r, top});
    out += "h\n";
}

void appendText(std::string& out, const TextLine& line, TextOutliner outliner) {
    const std::vector<TextStep> steps = outliner(line);
    if (steps.empty()) {
        return;
    }
    Point at;
    for (const TextStep& step : steps) {
        switch (step.kind) {
        case TextStep::Kind::Move:
            appendOperator(out, step.to, " m\n");
            break;
        case TextStep::Kind::Line:
            appendOperator(out, step.to, " l\n");
            break;
        case TextStep::Kind::Quad: {
            // The cubic that is the quadratic: its handles two thirds of the way to the control.
            const Point c1{at.x + 2.0 / 3.0 * (step.control.x - at.x),
                           at.y + 2.0 / 3.0 * (step.control.y - at.y)};
            const Point c2{step.to.x + 2.0 / 3.0 * (step.control.x - step.to.x),
                           step.to.y + 2.0 / 3.0 * (step.control.y - step.to.y)};
            appendCurve(out, c1, c2, step.to);
            break;
        }
        case TextStep::Kind::Close:
            out += "h\n";
            break;
        }
        if (step.kind != TextStep::Kind::Close) {
            at = step.to;
        }
    }
    out += "f\n";
}

void appendMark(std::string& out, const std::vector<Point>& mark) {
    if (mark.empty()) {
        return;
    }
    appendOperator(out, mark.front(), " m\n");
    for (std::size_t i = 1; i < mark.size(); ++i) {
        appendOperator(out, mark[i], " l\n");
    }
    out += "h\n";
}

// A channel of the ink as a fraction of full, enough places to give the same byte back.
void appendChannel(std::string& out, std::uint8_t value) {
    appendNumber(out, value / 255.0);
}

bool usesSeparations(const Sheet& sheet) {
    if (sheet.style.white != WhitePlate::None) {
        return true;
    }
    return std::any_of(sheet.pages.begin(), sheet.pages.end(),
                       [](const Page& page) { return !page.cuts.empty(); });
}

std::string pageContent(const Sheet& sheet, const Page& page, PdfPageSize size,
                        TextOutliner outliner) {
    std::string out;
    out.reserve(4096 + page.decals.size() * 6144);
    // Millimetres from the page's top-left, y down, for every coordinate after this.
    // The scale to nine places: four would put the far side of a page microns off.
    const std::string scale = formatDecimal(kPointsPerMm, 9, '.');
    out += scale;
    out += " 0 0 -";
    out += scale;
    out += " 0 ";
    appendInteger(out, size.height);
    out += " cm\n";
    const DecalStyle& style = sheet.style;
    if (!page.decals.empty()) {
        out += "q\n";
        if (style.white != WhitePlate::None) {
            // Erosion by a disk: the stroke paints whatever lies within the choke of the shape's
            // border back to no white, which leaves exactly the points farther inside.
            const bool choked = style.white == WhitePlate::Under && style.choke > 0;
            out += "/Overprint gs\n/White cs 1 scn\n";
            if (choked) {
                out += "/White CS 0 SCN 1 j ";
                appendNumber(out, 2 * style.choke);
                out += " w\n";
            }
            for (const PlacedDecal& decal : page.decals) {
                appendDecal(out, decal, style.knockOut);
                out += choked ? "B*\n" : "f*\n";
            }
        }
        if (style.white != WhitePlate::Only) {
            appendChannel(out, style.ink.red);
            out += ' ';
            appendChannel(out, style.ink.green);
            out += ' ';
            appendChannel(out, style.ink.blue);
            out += " rg\n";
            for (const PlacedDecal& decal : page.decals) {
                appendDecal(out, decal, style.knockOut);
                out += "f*\n";
            }
        }
        out += "Q\n";
    }
    if (!page.ruler.empty() || !page.texts.empty() || !page.marks.empty()) {
        out += "0 g\n";
    }
    if (!page.ruler.empty()) {
        for (const Bar& bar : page.ruler) {
            appendRectangle(out, bar.left, bar.top, bar.width, bar.height);
        }
        out += "f\n";
    }
    for (const TextLine& line : page.texts) {
        appendText(out, line, outliner);
    }
    if (!page.marks.empty()) {
        for (const std::vector<Point>& mark : page.marks) {
            appendMark(out, mark);
        }
        out += "f\n";
    }
    if (!page.cuts.empty()) {
        out += "q\n/Overprint gs\n/CutContour CS 1 SCN\n";
        appendNumber(out, kCutWidth);
        out += " w\n";
        for (const CutLine& cut : page.cuts) {
            appendCutLine(out, cut);
        }
        out += "S\nQ\n";
    }
    return out;
}

std::string title(const Sheet& sheet) {
    std::u16string title;
    std::size_t count = 0;
    for (const Page& page : sheet.pages) {
        for (const PlacedDecal& decal : page.decals) {
            if (count++ < kTitleNumbers) {
                if (!title.empty()) {
                    title += u", ";
                }
                title += dashed(decal.number);
            }
        }
    }
    if (count > kTitleNumbers) {
        title += u", …";
    }
    return title.empty() ? std::string("()") : [&] {
        // A text string of UTF-16BE with its byte order mark, in hexadecimal.
        std::string out = "<FEFF";
        constexpr char kHex[] = "0123456789ABCDEF";
        for (const char16_t unit : title) {
            for (int shift = 12; shift >= 0; shift -= 4) {
                out += kHex[(unit >> shift) & 0xF];
            }
        }
        out += '>';
        return out;
    }();
}

// The document's objects in order, their offsets kept for the cross-reference table.
class Document {
public:
    Document() { m_bytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"; }

    int reserve() { return ++m_objects, m_objects; }

    void object(int number, std::string_view body) {
        if (m_offsets.size() < static_cast<std::size_t>(number)) {
            m_offsets.resize(static_cast<std::size_t>(number));
        }
        m_offsets[static_cast<std::size_t>(number) - 1] = m_bytes.size();
        appendInteger(m_bytes, number);
        m_bytes += " 0 obj\n";
        m_bytes += body;
        m_bytes += "\nendobj\n";
    }

    void stream(int number, std::string_view dictionary, std::string_view data) {
        std::string body = "<< ";
        body += dictionary;
        body += "/Length ";
        appendInteger(body, static_cast<long long>(data.size()));
        body += " >>\nstream\n";
        body += data;
        body += "\nendstream";
        object(number, body);
    }

    std::string finish(int root, int info) {
        const std::size_t xref = m_bytes.size();
        m_bytes += "xref\n0 ";
        appendInteger(m_bytes, m_objects + 1);
        m_bytes += "\n0000000000 65535 f \n";
        for (const std::size_t offset : m_offsets) {
            std::array<char, 24> entry{};
            std::snprintf(entry.data(), entry.size(), "%010zu 00000 n \n", offset);
            m_bytes += entry.data();
        }
        m_bytes += "trailer\n<< /Size ";
        appendInteger(m_bytes, m_objects + 1);
        m_bytes += " /Root ";
        appendInteger(m_bytes, root);
        m_bytes += " 0 R /Info ";
        appendInteger(m_bytes, info);
        m_bytes += " 0 R >>\nstartxref\n";
        appendInteger(m_bytes, static_cast<long long>(xref));
        m_bytes += "\n%%EOF\n";
        return std::move(m_bytes);
    }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_offsets;
    int m_objects = 0;
};

std::string reference(int number) {
    std::string out;
    appendInteger(out, number);
    out += " 0 R";
    return out;
}

} // namespace

PdfPageSize pdfPageSize(const Page& page) {
    for (const Paper& paper : standardPapers()) {
        const auto known =
            std::find_if(std::begin(kStandardPoints), std::end(kStandardPoints),
                         [&](const StandardPoints& points) { return points.name == paper.name; });
        if (known == std::end(kStandardPoints)) {
            continue;
        }
        if (page.width == paper.width && page.height == paper.height) {
            return known->size;
        }
        if (page.width == paper.height && page.height == paper.width) {
            return {known->size.height, known->size.width};
        }
    }
    return {ceilPoints(page.width), ceilPoints(page.height)};
}

std::string sheetPdf(const Sheet& sheet) {
    return sheetPdf(sheet, textLineOutline);
}

std::string sheetPdf(const Sheet& sheet, TextOutliner outliner) {
    if (sheet.pages.empty()) {
        return {};
    }
    Document document;
    const int catalogue = document.reserve();
    const int pages = document.reserve();
    const int info = document.reserve();
    std::string resources = "<< >>";
    if (usesSeparations(sheet)) {
        const int shared = document.reserve();
        std::string body = "<< /ColorSpace << ";
        if (sheet.style.white != WhitePlate::None) {
            body += "/White [/Separation /White /DeviceCMYK << /FunctionType 2 /Domain [0 1] "
                    "/C0 [0 0 0 0] /C1 ";
            body += kWhiteAlternate;
            body += " /N 1 >>] ";
        }
        body += "/CutContour [/Separation /CutContour /DeviceCMYK << /FunctionType 2 "
                "/Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>] >>\n"
                "/ExtGState << /Overprint << /Type /ExtGState /OP true /op true /OPM 1 >> >> >>";
        document.object(shared, body);
        resources = reference(shared);
    }
    std::string kids;
    for (const Page& page : sheet.pages) {
        const int pageObject = document.reserve();
        const int content = document.reserve();
        const PdfPageSize size = pdfPageSize(page);
        std::string body = "<< /Type /Page /Parent ";
        body += reference(pages);
        body += " /MediaBox [0 0 ";
        appendInteger(body, size.width);
        body += ' ';
        appendInteger(body, size.height);
        body += "] /Resources ";
        body += resources;
        body += " /Contents ";
        body += reference(content);
        body += " >>";
        document.object(pageObject, body);
        document.stream(content, "", pageContent(sheet, page, size, outliner));
        if (!kids.empty()) {
            kids += ' ';
        }
        kids += reference(pageObject);
    }
    document.object(catalogue, "<< /Type /Catalog /Pages " + reference(pages) + " >>");
    std::string pagesBody = "<< /Type /Pages /Kids [";
    pagesBody += kids;
    pagesBody += "] /Count ";
    appendInteger(pagesBody, static_cast<long long>(sheet.pages.size()));
    pagesBody += " >>";
    document.object(pages, pagesBody);
    document.object(info, "<< /Creator (VAGONUM) /Title " + title(sheet) + " >>");
    return document.finish(catalogue, info);
}

} // namespace vagonum
