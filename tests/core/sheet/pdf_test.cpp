#include "sheet/pdf.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vagonum {

// A page size as its points, in a failure's message.
void PrintTo(const PdfPageSize& size, std::ostream* out) {
    *out << size.width << " x " << size.height << " pt";
}

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// The painting of a content stream in page millimetres (y down from the top-left), read back
// through its transform: each path's points as the operators give them, the curves' control
// points too, and the operator that ends the path.
struct PathPoint {
    char op; // 'm', 'l', 'c' (the end of a curve), '1' and '2' (its control points)
    Point at;
};

struct Painted {
    std::vector<PathPoint> points;
    std::string end;
};

struct Reading {
    std::vector<Painted> paths;
    bool transformed = false;
};

// The first page's content stream of the document.
std::string firstContent(const std::string& pdf) {
    const std::size_t start = pdf.find("stream\n");
    const std::size_t end = pdf.find("\nendstream", start);
    if (start == std::string::npos || end == std::string::npos) {
        return {};
    }
    return pdf.substr(start + 7, end - start - 7);
}

Reading readContent(const std::string& content, double pageHeightPoints) {
    Reading reading;
    std::istringstream in(content);
    std::vector<double> operands;
    double a = 1, d = 1, e = 0, f = 0;
    Painted path;
    const auto toPage = [&](double x, double y) {
        return Point{(a * x + e) / kPointsPerMm, (pageHeightPoints - (d * y + f)) / kPointsPerMm};
    };
    std::string token;
    while (in >> token) {
        char* rest = nullptr;
        const double value = std::strtod(token.c_str(), &rest);
        if (rest && *rest == '\0' && !token.empty()) {
            operands.push_back(value);
            continue;
        }
        if (token == "cm" && operands.size() == 6) {
            a = operands[0];
            d = operands[3];
            e = operands[4];
            f = operands[5];
            reading.transformed = operands[1] == 0 && operands[2] == 0;
        } else if ((token == "m" || token == "l") && operands.size() == 2) {
            path.points.push_back({token[0], toPage(operands[0], operands[1])});
        } else if (token == "c" && operands.size() == 6) {
            path.points.push_back({'1', toPage(operands[0], operands[1])});
            path.points.push_back({'2', toPage(operands[2], operands[3])});
            path.points.push_back({'c', toPage(operands[4], operands[5])});
        } else if (token == "re" && operands.size() == 4) {
            path.points.push_back({'m', toPage(operands[0], operands[1])});
            path.points.push_back(
                {'l', toPage(operands[0] + operands[2], operands[1] + operands[3])});
        } else if (token == "f" || token == "f*" || token == "B*" || token == "S") {
            path.end = token;
            reading.paths.push_back(path);
            path = {};
        }
        operands.clear();
    }
    return reading;
}

double distance(Point p, Point q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

Point bezier(Point p0, Point p1, Point p2, Point p3, double t) {
    const double u = 1 - t;
    return {u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y};
}

struct GeometryCase {
    const char* name;
    std::u16string number;
    double left, top, digitHeight;
    bool mirror;
    double pageWidth, pageHeight;
};

// A decal far out on a large page as well as near the origin: the points and every curve of the
// document are the exact outline's within a micrometre, each arc a circle's within that, and no
// arc's piece turns more than a quarter.
TEST(PdfGeometry, IsTheExactOutlineWithinAMicrometre) {
    const GeometryCase cases[] = {
        {"near the corner", u"2201234", 10, 10, 2.3, false, 210, 297},
        {"far out, mirrored", u"55650139", 4750, 4950, 7, true, 5000, 5000},
        {"large digits", u"9990123", 100, 80, 300, false, 2000, 1000},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        const double scale = c.digitHeight / kDigitUnits;
        const int width = numberWidth(c.number);
        PlacedDecal decal{c.number,   c.left,
                          c.top,      width * scale,
                          82 * scale, Placement::box(c.left, c.top, width, scale, c.mirror)};
        Sheet sheet;
        sheet.style.mirror = c.mirror;
        sheet.pages.push_back(Page{.width = c.pageWidth, .height = c.pageHeight});
        sheet.pages[0].decals.push_back(decal);
        const PdfPageSize size = pdfPageSize(sheet.pages[0]);
        const Reading reading = readContent(firstContent(sheetPdf(sheet)), size.height);
        ASSERT_TRUE(reading.transformed);
        ASSERT_EQ(reading.paths.size(), 1u);
        EXPECT_EQ(reading.paths[0].end, "f*");
        const std::vector<PathPoint>& got = reading.paths[0].points;
        std::size_t at = 0;
        double worst = 0;
        const auto expect = [&](char op, Point want) {
            ASSERT_LT(at, got.size());
            EXPECT_EQ(got[at].op, op) << at;
            worst = std::max(worst, distance(got[at].at, want));
            ++at;
        };
        const Outline outline = numberOutline(c.number).value();
        for (const Contour& contour : outline.contours) {
            for (std::size_t i = 0; i < contour.size(); ++i) {
                const Edge edge = placed(contour[i], decal.placement);
                if (i == 0) {
                    expect('m', edge.from);
                }
                if (edge.kind == Edge::Kind::Line) {
                    expect('l', edge.to);
                    continue;
                }
                // Pieces of at most a quarter turn, each ending on the circle, until the arc's end.
                Point from = edge.from;
                for (bool ended = false; !ended;) {
                    ASSERT_LT(at + 2, got.size());
                    ASSERT_EQ(got[at + 2].op, 'c') << at;
                    const Point c1 = got[at].at;
                    const Point c2 = got[at + 1].at;
                    const Point to = got[at + 2].at;
                    at += 3;
                    ended = distance(to, edge.to) < 0.001;
                    worst = std::max(worst, std::abs(distance(to, edge.centre) - edge.radius));
                    const double turn =
                        std::acos(std::clamp(((from.x - edge.centre.x) * (to.x - edge.centre.x) +
                                              (from.y - edge.centre.y) * (to.y - edge.centre.y)) /
                                                 (edge.radius * edge.radius),
                                             -1.0, 1.0));
                    // Within what the points' rounding to a ten-thousandth of a mm turns them.
                    EXPECT_LE(turn, std::numbers::pi / 2 + 0.0002 / edge.radius);
                    // Along the piece the curve keeps to the circle.
                    for (const double t : {0.1, 0.25, 0.5, 0.75, 0.9}) {
                        const Point p = bezier(from, c1, c2, to, t);
                        worst = std::max(worst, std::abs(distance(p, edge.centre) - edge.radius));
                    }
                    from = to;
                }
            }
        }
        EXPECT_EQ(at, got.size());
        EXPECT_LT(worst, 0.001) << "mm off the exact outline";
    }
}

// A text is its outline, filled by the nonzero rule, its quadratic pieces the same curves as
// cubics.
std::vector<TextStep> squareWithABulge(const TextLine& line) {
    const double x = line.x;
    const double y = line.baseline;
    return {
        {TextStep::Kind::Move, {}, {x, y}},
        {TextStep::Kind::Line, {}, {x + 4, y}},
        {TextStep::Kind::Quad, {x + 6, y - 2}, {x + 4, y - 4}},
        {TextStep::Kind::Line, {}, {x, y - 4}},
        {TextStep::Kind::Close, {}, {}},
    };
}

TEST(PdfText, IsItsOutlineFilledNonzero) {
    Sheet sheet;
    sheet.pages.push_back(Page{.width = 100, .height = 50});
    sheet.pages[0].texts.push_back(TextLine{u"Лист", 20, 30, 3, false});
    const Reading reading = readContent(firstContent(sheetPdf(sheet, squareWithABulge)),
                                        pdfPageSize(sheet.pages[0]).height);
    ASSERT_EQ(reading.paths.size(), 1u);
    EXPECT_EQ(reading.paths[0].end, "f");
    const std::vector<PathPoint>& got = reading.paths[0].points;
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[4].op, 'c');
    for (const double t : {0.2, 0.5, 0.9}) {
        const double u = 1 - t;
        const Point quad{u * u * 24 + 2 * u * t * 26 + t * t * 24,
                         u * u * 30 + 2 * u * t * 28 + t * t * 26};
        EXPECT_LT(distance(bezier(got[1].at, got[2].at, got[3].at, got[4].at, t), quad), 1e-4) << t;
    }
    // Without an outline a text paints nothing.
    EXPECT_TRUE(readContent(firstContent(sheetPdf(
                                sheet, [](const TextLine&) { return std::vector<TextStep>{}; })),
                            pdfPageSize(sheet.pages[0]).height)
                    .paths.empty());
}

// The papers keep the sizes the common tools give them; every other page is rounded up.
TEST(PdfPageSize, IsTheStandardPaperOrTheWholePointsAbove) {
    struct Case {
        double width, height;
        PdfPageSize want;
    };
    const Case cases[] = {
        {210, 297, {595, 842}},
        {297, 210, {842, 595}},
        {148, 210, {420, 595}},
        {215.9, 279.4, {612, 792}},
        {100, 150, {284, 426}},
        {0.01, 0.01, {1, 1}},
        {377 * 25.4 / 72, 82 * 25.4 / 72, {377, 82}},
        // A whole number of points but for the last bit of its floating-point value.
        {13 * 25.4 / 72, 13 * 25.4 / 72, {13, 13}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pdfPageSize(Page{.width = c.width, .height = c.height}), c.want)
            << c.width << " x " << c.height;
    }
}

} // namespace
} // namespace vagonum
