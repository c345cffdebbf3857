/*
 * Builds the text of one sheet page as a DXF drawing, a run of group codes each followed by its
 * value. A writer first turns the page's figures into closed polylines, flipping y and giving each
 * a handle; the finished text is then set into a frame of header, tables, blocks and layouts. That
 * order matters, since the header states the next free handle, known only when the last figure is
 * written. The frame's parts point to one another by handle, so fixed objects, table records and
 * figures draw theirs from separate ranges.
 */
#include "sheet/dxf.h"

#include "sheet/page_set.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace vagonum {

namespace {

// A millionth of a millimetre: far below what any plotter cuts, and the centre a reader finds
// from a bulge of at most a quarter turn then lies within a few of them of the outline's own.
constexpr int kPlaces = 6;
// The bulge is a tangent below 0.42; its places keep an arc's centre as close as its ends.
constexpr int kBulgePlaces = 10;

// `value` rounded to `places` decimals, without trailing zeros, "0" for zero of either sign.
void appendFixed(std::string& out, double value, int places) {
    appendDecimal(out, value, places, '.');
}

// Lower-case hexadecimal without prefix or leading zeros: 256 gives "100". Sixteen places are more
// than a 32-bit handle's eight digits, so the conversion cannot run out of room and its error code
// is not looked at.
void appendHex(std::string& out, unsigned value) {
    std::array<char, 16> text{};
    out.append(text.data(), std::to_chars(text.data(), text.data() + text.size(), value, 16).ptr);
}

// One vertex of a polyline in DXF's coordinates, and the bulge of the piece it begins.
struct Vertex {
    double x = 0;
    double y = 0;
    // The tangent of a quarter of the arc's angle, positive for a turn against the clock with y
    // upwards; zero makes the piece straight.
    double bulge = 0;
};

// The handles of the tables, blocks and objects every page has; the figures' handles follow.
constexpr unsigned kBlockRecordTable = 0x1;
constexpr unsigned kLayerTable = 0x2;
constexpr unsigned kStyleTable = 0x3;
constexpr unsigned kLinetypeTable = 0x5;
constexpr unsigned kViewTable = 0x6;
constexpr unsigned kUcsTable = 0x7;
constexpr unsigned kViewportTable = 0x8;
constexpr unsigned kAppIdTable = 0x9;
constexpr unsigned kDimStyleTable = 0xA;
constexpr unsigned kRootDictionary = 0xC;
constexpr unsigned kGroupDictionary = 0xD;
constexpr unsigned kLayoutDictionary = 0x1A;
constexpr unsigned kPaperSpaceRecord = 0x1B;
constexpr unsigned kPaperSpaceBlock = 0x1C;
constexpr unsigned kPaperSpaceEnd = 0x1D;
constexpr unsigned kPaperLayout = 0x1E;
// Owner of all the figures: `polyline` writes this handle into each one, so it must be the handle
// of the record named *Model_Space.
constexpr unsigned kModelSpaceRecord = 0x1F;
constexpr unsigned kModelSpaceBlock = 0x20;
constexpr unsigned kModelSpaceEnd = 0x21;
constexpr unsigned kModelLayout = 0x22;
// `document` counts the table records up from here. There are eleven, 0x30 to 0x3A, so they stay
// clear of the figures; the two block records have fixed handles instead, because blocks and
// layouts refer to them.
constexpr unsigned kFirstRecord = 0x30;
// Last of the ranges, since the number of figures has no bound here. A new fixed handle must lie
// below it and outside the records' range, or two objects would share one handle.
constexpr unsigned kFirstFigure = 0x100;

// Gathers the figures as the body of the ENTITIES section. The shape methods take page
// coordinates, pass them through `vertex`, and end in `polyline`, which alone appends text and
// hands out handles; `polyline` itself expects vertices already flipped.
class Writer {
public:
    // The height must be that of the page being drawn, as each y is measured back from it: on a
    // page 297 high, y = 10 becomes 287.
    explicit Writer(double pageHeight) : m_pageHeight(pageHeight) {}

    // A point of the page (y down from its top) in DXF's coordinates.
    Vertex vertex(Point p, double bulge = 0) const { return {p.x, m_pageHeight - p.y, bulge}; }

    // Flag 70 = 1 closes the figure, so the piece begun by the last vertex runs back to the first,
    // and callers must not repeat the first vertex at the end. Two vertices are enough, because
    // bulged pieces between them can enclose an area; fewer are dropped before a handle is used
    // up.
    void polyline(std::string_view layer, const std::vector<Vertex>& vertices) {
        if (vertices.size() < 2) {
            return;
        }
        m_out += "  0\nLWPOLYLINE\n  5\n";
        appendHex(m_out, m_nextHandle++);
        m_out += "\n330\n";
        appendHex(m_out, kModelSpaceRecord);
        m_out += "\n100\nAcDbEntity\n  8\n";
        m_out += layer;
        m_out += "\n100\nAcDbPolyline\n 90\n";
        m_out += std::to_string(vertices.size());
        m_out += "\n 70\n1\n";
        for (const Vertex& v : vertices) {
            m_out += " 10\n";
            appendFixed(m_out, v.x, kPlaces);
            m_out += "\n 20\n";
            appendFixed(m_out, v.y, kPlaces);
            m_out += '\n';
            // A vertex without group 42 has a bulge of zero, so straight pieces leave it out.
            if (v.bulge != 0) {
                m_out += " 42\n";
                appendFixed(m_out, v.bulge, kBulgePlaces);
                m_out += '\n';
            }
        }
    }

    // The contour as `placement` puts it on the page, its arcs in pieces of at most a quarter
    // turn, since a reader finds a bulge's centre from its chord, which grows uncertain towards
    // half a turn.
    void contour(std::string_view layer, const Contour& contour, const Placement& placement) {
        std::vector<Vertex> vertices;
        vertices.reserve(contour.size() * 2);
        // Only the start of each piece is written, its end being the next vertex. The edges must
        // therefore follow one another end to end, and the last must lead back to the first.
        for (const Edge& original : contour) {
            const Edge edge = placed(original, placement);
            if (edge.kind == Edge::Kind::Line) {
                vertices.push_back(vertex(edge.from));
                continue;
            }
            constexpr double kQuarter = std::numbers::pi / 2;
            // Signed, so the direction of the turn survives into the bulge. A rising half turn has
            // a sweep of pi: two pieces, each with the bulge -tan(pi/8), about -0.414214.
            const double sweep = edge.endAngle - edge.startAngle;
            // The small allowance keeps a quarter turn that rounding made a hair too long in one
            // piece instead of two. An arc without any sweep still counts as one piece, which
            // avoids a division by zero below.
            const int pieces =
                std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / kQuarter - 1e-9)));
            // DXF's y grows upwards, so a sweep of rising angles on the page turns the other way
            // there: the bulge's sign is the sweep's turned over.
            const double bulge = -std::tan(sweep / pieces / 4);
            for (int k = 0; k < pieces; ++k) {
                const double angle = edge.startAngle + sweep * k / pieces;
                // The first piece starts at the edge's own end point, not at one worked out from
                // the angle, so that it meets the edge before it without a rounding gap.
                const Point from = k == 0 ? edge.from
                                          : Point{edge.centre.x + edge.radius * std::cos(angle),
                                                  edge.centre.y + edge.radius * std::sin(angle)};
                vertices.push_back(vertex(from, bulge));
            }
        }
        polyline(layer, vertices);
    }

    void rectangle(std::string_view layer, double left, double top, double width, double height) {
        polyline(layer, {vertex({left, top}), vertex({left + width, top}),
                         vertex({left + width, top + height}), vertex({left, top + height})});
    }

    // Clockwise on the page from the top edge's left end; each rounded corner a quarter turn.
    void cutLine(const CutLine& cut) {
        // The radius cannot exceed half the shorter side, or opposite corners would overlap: a 30
        // × 20 box asked for 15 gets 10. A negative radius becomes 0 and gives a plain rectangle.
        // The sides must not be negative, as std::clamp needs its upper bound no lower than its
        // lower one.
        const double r = std::clamp(cut.radius, 0.0, std::min(cut.width, cut.height) / 2);
        if (r <= 0) {
            rectangle("CutContour", cut.left, cut.top, cut.width, cut.height);
            return;
        }
        // A quarter turn clockwise on the page is one the other way in DXF: tan(-pi/8).
        const double bulge = -std::tan(std::numbers::pi / 8);
        const double right = cut.left + cut.width;
        const double bottom = cut.top + cut.height;
        // Two points a corner, where its arc begins and where it ends, starting with the end of
        // the top left arc. The order carries meaning: the loop tells arcs from straight sides by
        // the index alone.
        const std::array<Point, 8> corners = {
            Point{cut.left + r, cut.top}, Point{right - r, cut.top},    Point{right, cut.top + r},
            Point{right, bottom - r},     Point{right - r, bottom},     Point{cut.left + r, bottom},
            Point{cut.left, bottom - r},  Point{cut.left, cut.top + r},
        };
        std::vector<Vertex> vertices;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // A side as long as the two rounds leaves no straight piece between them.
            if (i % 2 == 0 && corners[i] == corners[(i + corners.size() - 1) % corners.size()]) {
                continue;
            }
            // An odd point begins a rounded corner and carries the bulge; an even one begins a
            // straight side.
            vertices.push_back(vertex(corners[i], i % 2 == 1 ? bulge : 0));
        }
        polyline("CutContour", vertices);
    }

    void polygon(std::string_view layer, const std::vector<Point>& points) {
        std::vector<Vertex> vertices;
        vertices.reserve(points.size());
        for (const Point& p : points) {
            vertices.push_back(vertex(p));
        }
        polyline(layer, vertices);
    }

    unsigned nextHandle() const { return m_nextHandle; }
    const std::string& entities() const { return m_out; }

private:
    double m_pageHeight;
    // Moves on by one for each polyline written, so it is at all times above the handles in
    // `m_out`.
    unsigned m_nextHandle = kFirstFigure;
    std::string m_out;
};

// One pair: the code on its own line, padded to three places as in "  5", " 62" and "330", then
// the value on the next. An empty value still takes its line; without it a reader would take the
// next code for the value.
void appendGroup(std::string& out, int code, std::string_view value) {
    if (code < 10) {
        out += "  ";
    } else if (code < 100) {
        out += ' ';
    }
    out += std::to_string(code);
    out += '\n';
    out += value;
    out += '\n';
}

void appendGroup(std::string& out, int code, double value) {
    std::string text;
    appendFixed(text, value, kPlaces);
    appendGroup(out, code, text);
}

// Handles go through here and not through the decimal overloads, since DXF reads them as
// hexadecimal: 0x1F must be written "1f", not "31".
void appendHandle(std::string& out, int code, unsigned handle) {
    std::string text;
    appendHex(text, handle);
    appendGroup(out, code, text);
}

// `entries` is a count kept by hand at each call. When a record is added to a table in `document`,
// the number passed here has to change with it. The caller also writes the closing ENDTAB.
void appendTableHead(std::string& out, std::string_view name, unsigned handle, int entries) {
    appendGroup(out, 0, "TABLE");
    appendGroup(out, 2, name);
    appendHandle(out, 5, handle);
    appendGroup(out, 330, "0");
    appendGroup(out, 100, "AcDbSymbolTable");
    appendGroup(out, 70, std::to_string(entries));
}

// The common start of a table record. The caller goes on with the groups of `subclass`, which must
// follow directly, because the same code means different things under different subclass marks.
void appendRecordHead(std::string& out, std::string_view type, unsigned handle, unsigned table,
                      std::string_view subclass, std::string_view name) {
    appendGroup(out, 0, type);
    // Dimension styles are the exception in DXF: their own handle stands under 105, where other
    // records have it under 5.
    appendHandle(out, type == "DIMSTYLE" ? 105 : 5, handle);
    appendHandle(out, 330, table);
    appendGroup(out, 100, "AcDbSymbolTableRecord");
    appendGroup(out, 100, subclass);
    appendGroup(out, 2, name);
    appendGroup(out, 70, "0");
}

void appendLayer(std::string& out, unsigned handle, std::string_view name, int colour) {
    appendRecordHead(out, "LAYER", handle, kLayerTable, "AcDbLayerTableRecord", name);
    appendGroup(out, 62, std::to_string(colour));
    appendGroup(out, 6, "Continuous");
}

void appendLinetype(std::string& out, unsigned handle, std::string_view name,
                    std::string_view description) {
    appendRecordHead(out, "LTYPE", handle, kLinetypeTable, "AcDbLinetypeTableRecord", name);
    appendGroup(out, 3, description);
    appendGroup(out, 72, "65");
    // No dash elements and a pattern length of zero, so each linetype made here is unbroken.
    appendGroup(out, 73, "0");
    appendGroup(out, 40, "0.0");
}

// Writes a block with nothing between its begin and end, each with its own handle and both owned
// by `record`. The figures are not put here: they stand in the ENTITIES section and belong to
// model space through their owner handle.
void appendBlock(std::string& out, std::string_view name, unsigned record, unsigned begin,
                 unsigned end, bool paper) {
    appendGroup(out, 0, "BLOCK");
    appendHandle(out, 5, begin);
    appendHandle(out, 330, record);
    appendGroup(out, 100, "AcDbEntity");
    // Group 67 marks an entity as lying in paper space; left out, it means model space. The begin
    // and the end of a block have to agree on it.
    if (paper) {
        appendGroup(out, 67, "1");
    }
    appendGroup(out, 8, "0");
    appendGroup(out, 100, "AcDbBlockBegin");
    appendGroup(out, 2, name);
    appendGroup(out, 70, "0");
    appendGroup(out, 10, 0.0);
    appendGroup(out, 20, 0.0);
    appendGroup(out, 30, 0.0);
    appendGroup(out, 3, name);
    appendGroup(out, 1, "");
    appendGroup(out, 0, "ENDBLK");
    appendHandle(out, 5, end);
    appendHandle(out, 330, record);
    appendGroup(out, 100, "AcDbEntity");
    if (paper) {
        appendGroup(out, 67, "1");
    }
    appendGroup(out, 8, "0");
    appendGroup(out, 100, "AcDbBlockEnd");
}

// A layout is tied in from both sides: `record` must be the block record whose group 340 names
// this `handle`, and the layout dictionary must list the handle under the same `name`.
void appendLayout(std::string& out, unsigned handle, std::string_view name, int order,
                  unsigned record, double width, double height) {
    appendGroup(out, 0, "LAYOUT");
    appendHandle(out, 5, handle);
    appendHandle(out, 330, kLayoutDictionary);
    appendGroup(out, 100, "AcDbPlotSettings");
    appendGroup(out, 1, "");
    appendGroup(out, 4, "");
    appendGroup(out, 6, "");
    // Plotted in millimetres (72 = 1), at 1:1.
    appendGroup(out, 70, "688");
    appendGroup(out, 72, "1");
    appendGroup(out, 142, 1.0);
    appendGroup(out, 143, 1.0);
    appendGroup(out, 100, "AcDbLayout");
    // Under the layout's own mark codes 1 and 70 begin anew: here 1 is the tab's name, while among
    // the plot settings above it was left empty.
    appendGroup(out, 1, name);
    appendGroup(out, 70, "1");
    appendGroup(out, 71, std::to_string(order));
    appendGroup(out, 10, 0.0);
    appendGroup(out, 20, 0.0);
    appendGroup(out, 11, width);
    appendGroup(out, 21, height);
    appendGroup(out, 12, 0.0);
    appendGroup(out, 22, 0.0);
    appendGroup(out, 32, 0.0);
    appendGroup(out, 14, 0.0);
    appendGroup(out, 24, 0.0);
    appendGroup(out, 34, 0.0);
    appendGroup(out, 15, width);
    appendGroup(out, 25, height);
    appendGroup(out, 35, 0.0);
    appendGroup(out, 146, 0.0);
    appendGroup(out, 76, "1");
    // The second 330 of the object. The first names its owner, the layout dictionary; this one
    // names the block record whose contents the layout shows.
    appendHandle(out, 330, record);
}

// `figures` must be complete, since both its handle count and its text are read here. A page
// without figures still gives a whole document, with an empty ENTITIES section.
std::string document(const Page& page, const Writer& figures) {
    std::string out;
    out.reserve(figures.entities().size() + 8192);
    // The mark by which a later export of the same name knows the file for one of ours.
    out += kDxfMarker;
    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "HEADER");
    appendGroup(out, 9, "$ACADVER");
    appendGroup(out, 1, "AC1015");
    appendGroup(out, 9, "$HANDSEED");
    // The next handle a reader may give out, which must be above all those in use. With three
    // figures, 0x100 to 0x102, it is 103.
    appendHandle(out, 5, figures.nextHandle());
    appendGroup(out, 9, "$INSUNITS");
    appendGroup(out, 70, "4");
    appendGroup(out, 9, "$MEASUREMENT");
    appendGroup(out, 70, "1");
    appendGroup(out, 9, "$EXTMIN");
    appendGroup(out, 10, 0.0);
    appendGroup(out, 20, 0.0);
    appendGroup(out, 30, 0.0);
    appendGroup(out, 9, "$EXTMAX");
    appendGroup(out, 10, page.width);
    appendGroup(out, 20, page.height);
    appendGroup(out, 30, 0.0);
    appendGroup(out, 9, "$LIMMIN");
    appendGroup(out, 10, 0.0);
    appendGroup(out, 20, 0.0);
    appendGroup(out, 9, "$LIMMAX");
    appendGroup(out, 10, page.width);
    appendGroup(out, 20, page.height);
    appendGroup(out, 0, "ENDSEC");

    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "CLASSES");
    appendGroup(out, 0, "ENDSEC");

    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "TABLES");
    unsigned record = kFirstRecord;
    // The view a reader opens with: the whole page.
    appendTableHead(out, "VPORT", kViewportTable, 1);
    appendRecordHead(out, "VPORT", record++, kViewportTable, "AcDbViewportTableRecord", "*Active");
    appendGroup(out, 10, 0.0);
    appendGroup(out, 20, 0.0);
    appendGroup(out, 11, 1.0);
    appendGroup(out, 21, 1.0);
    // Centre, height and width-to-height ratio of the view. A page of 210 × 297 gives 105, 148.5,
    // 297 and 0.707071; a page without height takes the ratio 1 in place of a division by zero.
    appendGroup(out, 12, page.width / 2);
    appendGroup(out, 22, page.height / 2);
    appendGroup(out, 40, page.height);
    appendGroup(out, 41, page.height > 0 ? page.width / page.height : 1.0);
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "LTYPE", kLinetypeTable, 3);
    appendLinetype(out, record++, "ByBlock", "");
    appendLinetype(out, record++, "ByLayer", "");
    appendLinetype(out, record++, "Continuous", "Solid line");
    appendGroup(out, 0, "ENDTAB");

    // Colours of the drawing's index: white or black, red, magenta, blue.
    appendTableHead(out, "LAYER", kLayerTable, 4);
    // The names must match, letter for letter, the layer names that the figures are written with.
    appendLayer(out, record++, "0", 7);
    appendLayer(out, record++, "Digits", 1);
    appendLayer(out, record++, "CutContour", 6);
    appendLayer(out, record++, "Registration", 5);
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "STYLE", kStyleTable, 1);
    appendRecordHead(out, "STYLE", record++, kStyleTable, "AcDbTextStyleTableRecord", "Standard");
    appendGroup(out, 40, 0.0);
    appendGroup(out, 41, 1.0);
    appendGroup(out, 50, 0.0);
    appendGroup(out, 71, "0");
    appendGroup(out, 42, 2.5);
    appendGroup(out, 3, "txt");
    appendGroup(out, 4, "");
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "VIEW", kViewTable, 0);
    appendGroup(out, 0, "ENDTAB");
    appendTableHead(out, "UCS", kUcsTable, 0);
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "APPID", kAppIdTable, 1);
    appendRecordHead(out, "APPID", record++, kAppIdTable, "AcDbRegAppTableRecord", "ACAD");
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "DIMSTYLE", kDimStyleTable, 1);
    appendGroup(out, 100, "AcDbDimStyleTable");
    appendGroup(out, 71, "0");
    appendRecordHead(out, "DIMSTYLE", record++, kDimStyleTable, "AcDbDimStyleTableRecord",
                     "Standard");
    appendGroup(out, 0, "ENDTAB");

    appendTableHead(out, "BLOCK_RECORD", kBlockRecordTable, 2);
    // Block record, block and layout form a set for each space. Group 340 points forward to a
    // layout written only in the OBJECTS section, which works because the handles are fixed
    // beforehand.
    appendRecordHead(out, "BLOCK_RECORD", kModelSpaceRecord, kBlockRecordTable,
                     "AcDbBlockTableRecord", "*Model_Space");
    appendHandle(out, 340, kModelLayout);
    appendRecordHead(out, "BLOCK_RECORD", kPaperSpaceRecord, kBlockRecordTable,
                     "AcDbBlockTableRecord", "*Paper_Space");
    appendHandle(out, 340, kPaperLayout);
    appendGroup(out, 0, "ENDTAB");
    appendGroup(out, 0, "ENDSEC");

    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "BLOCKS");
    appendBlock(out, "*Model_Space", kModelSpaceRecord, kModelSpaceBlock, kModelSpaceEnd, false);
    appendBlock(out, "*Paper_Space", kPaperSpaceRecord, kPaperSpaceBlock, kPaperSpaceEnd, true);
    appendGroup(out, 0, "ENDSEC");

    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "ENTITIES");
    out += figures.entities();
    appendGroup(out, 0, "ENDSEC");

    appendGroup(out, 0, "SECTION");
    appendGroup(out, 2, "OBJECTS");
    appendGroup(out, 0, "DICTIONARY");
    // The root of the named objects, owned by nothing, hence the owner "0". It must be the first
    // object in the section; the group and layout dictionaries hang from it by the name and handle
    // pairs below.
    appendHandle(out, 5, kRootDictionary);
    appendGroup(out, 330, "0");
    appendGroup(out, 100, "AcDbDictionary");
    appendGroup(out, 281, "1");
    appendGroup(out, 3, "ACAD_GROUP");
    appendHandle(out, 350, kGroupDictionary);
    appendGroup(out, 3, "ACAD_LAYOUT");
    appendHandle(out, 350, kLayoutDictionary);
    appendGroup(out, 0, "DICTIONARY");
    appendHandle(out, 5, kGroupDictionary);
    appendHandle(out, 330, kRootDictionary);
    appendGroup(out, 100, "AcDbDictionary");
    appendGroup(out, 281, "1");
    appendGroup(out, 0, "DICTIONARY");
    appendHandle(out, 5, kLayoutDictionary);
    appendHandle(out, 330, kRootDictionary);
    appendGroup(out, 100, "AcDbDictionary");
    appendGroup(out, 281, "1");
    // Each name in group 3 belongs to the handle right after it, so the pairs must not be split or
    // reordered within themselves.
    appendGroup(out, 3, "Layout1");
    appendHandle(out, 350, kPaperLayout);
    appendGroup(out, 3, "Model");
    appendHandle(out, 350, kModelLayout);
    appendLayout(out, kPaperLayout, "Layout1", 1, kPaperSpaceRecord, page.width, page.height);
    appendLayout(out, kModelLayout, "Model", 0, kModelSpaceRecord, page.width, page.height);
    appendGroup(out, 0, "ENDSEC");
    appendGroup(out, 0, "EOF");
    return out;
}

} // namespace

// The index is checked by `at`, which throws before anything is written. Cut lines and marks are
// drawn for either content; only the decals depend on it.
std::string sheetPageDxf(const Sheet& sheet, std::size_t index, DxfContent content) {
    const Page& page = sheet.pages.at(index);
    Writer figures(page.height);
    if (content == DxfContent::Mask) {
        for (const PlacedDecal& decal : page.decals) {
            // The box goes on the digits' layer ahead of the digits, so a knock-out is cut as a
            // frame with the number's contours inside it.
            if (sheet.style.knockOut) {
                figures.rectangle("Digits", decal.left, decal.top, decal.width, decal.height);
            }
            // A number for which there is no outline adds no contours, and the page goes on with
            // the next decal.
            if (const std::optional<Outline> outline = numberOutline(decal.number)) {
                for (const Contour& contour : outline->contours) {
                    figures.contour("Digits", contour, decal.placement);
                }
            }
        }
    }
    for (const CutLine& cut : page.cuts) {
        figures.cutLine(cut);
    }
    for (const std::vector<Point>& mark : page.marks) {
        figures.polygon("Registration", mark);
    }
    return document(page, figures);
}

} // namespace vagonum
