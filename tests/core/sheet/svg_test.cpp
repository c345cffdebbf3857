/*
 * Checks the SVG writers for pages, previews, white plates and cut lines against the layout they
 * are given. One group of tests reads the SVG text back with small helpers that find elements,
 * attributes and path commands, and compares the numbers with the layout's decals, bars, texts and
 * outlines. The other group hands the SVG to an external renderer, decodes the PNG it writes into
 * grey levels, and compares pixels with the raster picture, with another rendering or with the
 * filled white plate. Those tests need the renderer's path from the build, and convert millimetres
 * to pixels by a resolution chosen to give a whole number of pixels per millimetre.
 */
#include "flipped.h"
#include "outline/outline.h"
#include "picture/number_picture.h"
#include "picture/raster.h"
#include "raster_checks.h"
#include "sheet/decal.h"
#include "sheet/svg.h"
#include "sheet/white_plate.h"
#include "temp_folder.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace vagonum {
namespace {

// The value of attribute `name` of the element that starts at `from`, or nothing.
std::optional<std::string> attribute(std::string_view svg, std::size_t from,
                                     std::string_view name) {
    // The element ends at the first '>', so an attribute value holding a bare '>' would cut it
    // short. Without any '>' the length is clamped and the rest of the text is searched.
    const std::string_view element = svg.substr(from, svg.find('>', from) - from);
    // Appended piece by piece: GCC 12 warns wrongly of overlapping copies for "x" + string.
    std::string key = " ";
    // The leading space keeps a short name from matching the tail of a longer one: looking for
    // width must not stop at stroke-width, nor x at some name that ends in x.
    key.append(name).append("=\"");
    const std::size_t at = element.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t begin = at + key.size();
    // The value is returned as written, with no entities decoded. A missing closing quote yields
    // the rest of the element, since substr clamps the length.
    return std::string(element.substr(begin, element.find('"', begin) - begin));
}

// The positions of every element named `name`.
std::vector<std::size_t> elements(std::string_view svg, std::string_view name) {
    std::vector<std::size_t> found;
    std::string open = "<";
    // The trailing space makes the whole name match, so a search for text does not find textPath.
    // It also means that an element without attributes is not found.
    open.append(name).append(" ");
    for (std::size_t at = svg.find(open); at != std::string_view::npos;
         at = svg.find(open, at + 1)) {
        found.push_back(at);
    }
    return found;
}

// A number that fills the whole text and nothing else.
std::optional<double> number(std::string_view text) {
    // strtod needs a terminating null, which a view into the middle of a path's data does not
    // have.
    std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    // The empty text needs its own test: strtod would leave end at the start, which is also the
    // text's end, and 0 would pass for a number. With trailing characters, as in "7mm", end stops
    // early and the text is refused.
    if (copy.empty() || end != copy.c_str() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

// One command of a path's data and the numbers after it.
struct PathCommand {
    char command;
    std::vector<double> numbers;
};

// Splits path data into commands, appending each number to the command last seen. Letters are kept
// as they are, so callers see whether a command is absolute (upper case) or relative. Whether a
// command has the right count of numbers is left to the callers.
std::vector<PathCommand> parsePath(std::string_view d) {
    std::vector<PathCommand> commands;
    std::size_t i = 0;
    while (i < d.size()) {
        const char c = d[i];
        // Any letter starts a command, an exponent's e included: "1e5" would come out as a number,
        // a command e and another number, which the tests that check commands then report.
        if (std::isalpha(static_cast<unsigned char>(c))) {
            commands.push_back({c, {}});
            ++i;
        } else if (c == ' ' || c == ',') {
            ++i;
        } else {
            // The first character is taken unseen so that a minus sign can open a number. Later
            // only digits and points continue it, so "1-2" splits into 1 and -2 as SVG allows.
            std::size_t end = i + 1;
            while (end < d.size() &&
                   (std::isdigit(static_cast<unsigned char>(d[end])) || d[end] == '.')) {
                ++end;
            }
            const std::optional<double> value = number(d.substr(i, end - i));
            EXPECT_TRUE(value && !commands.empty()) << "path data: " << d.substr(i, 20);
            // EXPECT_TRUE only records the failure. The return is what keeps back() from being
            // called on an empty vector and a missing value from being read.
            if (!value || commands.empty()) {
                return commands;
            }
            commands.back().numbers.push_back(*value);
            i = end;
        }
    }
    return commands;
}

const std::u16string kH0 = u"H0";

// The parsed scale is dereferenced unchecked, so the tests that use this size depend on kH0 being
// a name parseModelScale accepts.
DecalSize h0() {
    return DecalSize::atScale(*parseModelScale(kH0), 200);
}

TEST(SheetPageSvg, IsThePageAtItsTrueSizeInMillimetres) {
    struct Case {
        const char* name;
        DecalSize size;
        std::size_t count;
        // Nothing here leaves the options' paper unset, so the layout chooses the page itself.
        std::optional<std::u16string_view> paper;
    };
    const Case kCases[] = {
        {"one decal of 7 mm", DecalSize::direct(7), 1, std::nullopt},
        {"one decal at H0", h0(), 1, std::nullopt},
        {"one decal of 100 mm", DecalSize::direct(100), 1, std::nullopt},
        {"A4 at H0", h0(), 30, u"A4"},
        {"several on A4 by default", DecalSize::direct(3), 2, std::nullopt},
        {"A5", DecalSize::direct(5), 40, u"a5"},
        {"Letter", DecalSize::direct(4.5), 3, u"Letter"},
        {"a card", DecalSize::direct(2), 5, u"99,5x70"},
        {"one decal of the largest digits", DecalSize::direct(kMaxDigitHeight), 1, std::nullopt},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        if (c.paper) {
            options.paper = parsePaper(*c.paper);
        }
        const std::vector<std::u16string> numbers(c.count, u"2201234");
        const SheetLayout layout = layOutSheet(numbers, c.size, {}, options);
        // An ASSERT leaves the whole test, not just this turn of the loop, so a failure here also
        // ends the cases that follow. SCOPED_TRACE names the one that failed.
        ASSERT_TRUE(layout.sheet);
        for (std::size_t p = 0; p < layout.sheet->pages.size(); ++p) {
            const Page& page = layout.sheet->pages[p];
            const std::string svg = sheetPageSvg(*layout.sheet, p);
            EXPECT_TRUE(svg.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
            EXPECT_TRUE(svg.ends_with("</svg>\n"));
            const std::vector<std::size_t> roots = elements(svg, "svg");
            ASSERT_EQ(roots.size(), 1u);
            const std::optional<std::string> width = attribute(svg, roots[0], "width");
            const std::optional<std::string> height = attribute(svg, roots[0], "height");
            const std::optional<std::string> viewBox = attribute(svg, roots[0], "viewBox");
            ASSERT_TRUE(width && height && viewBox);
            ASSERT_TRUE(width->ends_with("mm") && height->ends_with("mm")) << *width << *height;
            // The last two characters are the "mm" that was asserted just above; number() refuses
            // whatever else is not part of the figure.
            const std::optional<double> w = number(width->substr(0, width->size() - 2));
            const std::optional<double> h = number(height->substr(0, height->size() - 2));
            ASSERT_TRUE(w && h) << *width << " " << *height;
            // 5e-5 mm is half a step in the fourth decimal place, so a size rounded to four
            // decimals still passes.
            EXPECT_NEAR(*w, page.width, 5e-5);
            EXPECT_NEAR(*h, page.height, 5e-5);
            // The search starts past "0 0 ", whose own spaces would be found otherwise. For "0 0
            // 210 297" the space is at 7, so the width is the three characters from 4 and the
            // height is what follows 7.
            const std::size_t space = viewBox->find(' ', 4);
            ASSERT_TRUE(viewBox->starts_with("0 0 ") && space != std::string::npos) << *viewBox;
            const std::optional<double> boxWidth = number(viewBox->substr(4, space - 4));
            const std::optional<double> boxHeight = number(viewBox->substr(space + 1));
            ASSERT_TRUE(boxWidth && boxHeight) << *viewBox;
            // Exact equality is meant: when the viewBox has the same figures as the size in
            // millimetres, one user unit is one millimetre, and the coordinates in the paths can
            // be compared with the layout directly.
            EXPECT_EQ(*boxWidth, *w);
            EXPECT_EQ(*boxHeight, *h);
            for (const std::size_t at : elements(svg, "path")) {
                parsePath(attribute(svg, at, "d").value_or("")); // fails on a number it cannot read
            }
        }
    }
}

// The pages of every kind of sheet: one decal, a sheet with labels, every variant.
std::vector<std::pair<Sheet, std::string>> samples() {
    std::vector<std::pair<Sheet, std::string>> samples;
    for (const bool knockOut : {false, true, {}}) {
        for (const bool mirror : {false, true, {}}) {
            // Inks of every kind: black, one of each channel's extremes, a body colour.
            const Ink ink = knockOut ? Ink{0x8B, 0x1A, 0x1A}
                            : mirror ? Ink{0x00, 0xFF, 0x7F}
                                     : Ink{};
            // The knock-out decides the ink before the mirror does, so a mirrored knock-out is
            // drawn in the body colour as well. Inks that differ between variants show that the
            // fill follows the style and is not a fixed black.
            const DecalStyle style{knockOut, mirror, ink};
            SheetOptions single;
            SheetOptions sheet;
            sheet.paper = parsePaper(u"A5");
            sheet.labels = true;
            for (const SheetOptions& options : {single, sheet}) {
                // The numbers for the sheet mix seven and eight digits, so its decals do not all
                // have the same count of digits; the single decal starts with a zero.
                const std::vector<std::u16string> numbers =
                    options.paper ? std::vector<std::u16string>{u"2201234", u"1111111", u"55650139",
                                                                u"5678901"}
                                  : std::vector<std::u16string>{u"0123456"};
                const SheetLayout layout = layOutSheet(numbers, h0(), style, options);
                EXPECT_TRUE(layout.sheet);
                // The ASSERT macros return without a value and cannot be used in a function that
                // returns one. The failure is therefore recorded by EXPECT_TRUE, and this test
                // keeps the empty layout from being read.
                if (layout.sheet) {
                    // The sheet is copied beside its SVG, so the tests can compare the two after
                    // the layout is gone. Only the first page is written, which is why they look
                    // at pages[0].
                    samples.emplace_back(*layout.sheet, sheetPageSvg(*layout.sheet, 0));
                }
            }
        }
    }
    return samples;
}

TEST(SheetPageSvg, HasFilledPathsAndPlainTextsOnly) {
    for (const auto& [sheet, svg] : samples()) {
        SCOPED_TRACE(std::string(sheet.style.knockOut ? "knock-out" : "plain") +
                     (sheet.style.mirror ? ", mirrored" : "") +
                     (sheet.pages[0].texts.empty() ? ", one decal" : ", a sheet"));
        // The words are sought in the whole SVG text, not only in tag names, so "clip" covers both
        // a clipPath element and a clip-path attribute.
        for (const std::string_view banned :
             {"stroke", "clip", "<script", "<style", "xlink", "<image", "<use", "href"}) {
            EXPECT_EQ(svg.find(banned), std::string::npos) << banned;
        }
        const Page& page = sheet.pages[0];
        const std::vector<std::size_t> paths = elements(svg, "path");
        std::size_t decalPaths = 0;
        // The decals, or a knock-out's ground, in the ink; the ruler and the texts in black.
        for (const std::size_t at : paths) {
            // The even-odd fill rule is what tells a decal's path from the ruler's here and in the
            // tests below. A ruler written with that rule would be counted as a decal.
            if (attribute(svg, at, "fill-rule") == "evenodd") {
                EXPECT_EQ(attribute(svg, at, "fill"), toUtf8(formatInk(sheet.style.ink)));
                ++decalPaths;
            } else {
                EXPECT_EQ(attribute(svg, at, "fill"), "#000000");
            }
        }
        EXPECT_EQ(decalPaths, page.decals.size());
        // All bars of the ruler share a single path, so a ruler adds one however many bars it has.
        EXPECT_EQ(paths.size(), page.decals.size() + (page.ruler.empty() ? 0 : 1));
        const std::vector<std::size_t> texts = elements(svg, "text");
        ASSERT_EQ(texts.size(), page.texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const TextLine& line = page.texts[i];
            EXPECT_EQ(attribute(svg, texts[i], "font-family"), "DejaVu Sans");
            EXPECT_EQ(attribute(svg, texts[i], "fill"), "#000000");
            // Two optionals are compared: a line that is not centred must have no text-anchor at
            // all, and writing the default value out would fail.
            EXPECT_EQ(attribute(svg, texts[i], "text-anchor"),
                      line.centred ? std::optional<std::string>("middle") : std::nullopt);
            const std::optional<double> size =
                number(attribute(svg, texts[i], "font-size").value_or(""));
            const std::optional<double> x = number(attribute(svg, texts[i], "x").value_or(""));
            const std::optional<double> y = number(attribute(svg, texts[i], "y").value_or(""));
            // A missing attribute was turned into the empty text, which number() refuses, so this
            // one check covers both absent and malformed values.
            ASSERT_TRUE(size && x && y);
            // 5e-4 is half a step in the third decimal place, the most that rounding to three
            // decimals can move a value.
            EXPECT_NEAR(*size, line.size, 5e-4);
            EXPECT_NEAR(*x, line.x, 5e-4);
            EXPECT_NEAR(*y, line.baseline, 5e-4);
            const std::size_t begin = svg.find('>', texts[i]) + 1;
            // The text is compared as it stands in the SVG, without decoding entities, so this
            // holds only for lines with no character that has to be escaped. Escaping is tested
            // separately below.
            EXPECT_EQ(svg.substr(begin, svg.find("</text>", begin) - begin), toUtf8(line.text));
        }
    }
}

TEST(SheetPageSvg, DrawsEachDecalAsItsOutlineInsideItsBox) {
    for (const auto& [sheet, svg] : samples()) {
        SCOPED_TRACE(std::string(sheet.style.knockOut ? "knock-out" : "plain") +
                     (sheet.style.mirror ? ", mirrored" : "") +
                     (sheet.pages[0].texts.empty() ? ", one decal" : ", a sheet"));
        const Page& page = sheet.pages[0];
        std::vector<std::size_t> decalPaths;
        for (const std::size_t at : elements(svg, "path")) {
            if (attribute(svg, at, "fill-rule") == "evenodd") {
                decalPaths.push_back(at);
            }
        }
        // The loop below pairs paths and decals by index, so the page's decals must be written in
        // the layout's order.
        ASSERT_EQ(decalPaths.size(), page.decals.size());
        for (std::size_t i = 0; i < page.decals.size(); ++i) {
            const PlacedDecal& decal = page.decals[i];
            const std::vector<PathCommand> path =
                parsePath(attribute(svg, decalPaths[i], "d").value_or(""));
            const double right = decal.left + decal.width;
            const double bottom = decal.top + decal.height;
            std::size_t first = 0;
            if (sheet.style.knockOut) {
                // The solid ground comes first: the decal's box, then the digits cut out of it.
                ASSERT_GE(path.size(), 5u);
                // The box is spelled out with absolute commands: to the top left corner, along to
                // the right, down, back to the left, and closed. Under the even-odd rule a contour
                // inside this box becomes a hole, which is how the digits are cut out.
                const std::array<PathCommand, 5> box{{{'M', {decal.left, decal.top}},
                                                      {'H', {right}},
                                                      {'V', {bottom}},
                                                      {'H', {decal.left}},
                                                      {'Z', {}}}};
                for (std::size_t k = 0; k < box.size(); ++k) {
                    EXPECT_EQ(path[k].command, box[k].command) << k;
                    ASSERT_EQ(path[k].numbers.size(), box[k].numbers.size()) << k;
                    for (std::size_t n = 0; n < box[k].numbers.size(); ++n) {
                        EXPECT_NEAR(path[k].numbers[n], box[k].numbers[n], 5e-4) << k;
                    }
                }
                // The outline starts after the box's five commands, so the box is not counted
                // among the contours below.
                first = box.size();
            }
            std::size_t contours = 0;
            std::size_t arcs = 0;
            for (std::size_t k = first; k < path.size(); ++k) {
                const PathCommand& c = path[k];
                std::vector<double> end;
                switch (c.command) {
                case 'M':
                    // Each contour opens with its own move, so counting the moves counts the
                    // contours. The move's end point is then checked like a line's.
                    ++contours;
                    [[fallthrough]];
                case 'L':
                    ASSERT_EQ(c.numbers.size(), 2u);
                    end = c.numbers;
                    break;
                case 'A':
                    ++arcs;
                    // An arc's seven numbers are the two radii, the rotation of the axes, the
                    // large-arc flag, the sweep flag and the end point's x and y. Hence indexes 0
                    // and 1 for the radii, 3 for the large arc, and 5 and 6 for the end.
                    ASSERT_EQ(c.numbers.size(), 7u);
                    EXPECT_EQ(c.numbers[0], c.numbers[1]) << "a circular arc";
                    EXPECT_GT(c.numbers[0], 0);
                    EXPECT_EQ(c.numbers[3], 0) << "never the large arc";
                    end = {c.numbers[5], c.numbers[6]};
                    break;
                case 'Z':
                    EXPECT_TRUE(c.numbers.empty());
                    // Closing has no end point. The continue belongs to the for loop and skips the
                    // checks below, which would read from an empty vector.
                    continue;
                default:
                    ADD_FAILURE() << "command " << c.command;
                    continue;
                }
                // Only the end points are held to the box, with half a step of the third decimal
                // as slack. How far an arc bulges between its ends is not seen here.
                EXPECT_GE(end[0], decal.left - 5e-4);
                EXPECT_LE(end[0], right + 5e-4);
                EXPECT_GE(end[1], decal.top - 5e-4);
                EXPECT_LE(end[1], bottom + 5e-4);
            }
            EXPECT_EQ(contours, numberOutline(decal.number)->contours.size());
            // Only numbers with a zero are required to have arcs, because a number such as 1111111
            // need not have a curve at all.
            if (decal.number.find(u'0') != std::u16string::npos) {
                EXPECT_GT(arcs, 0u) << "the rings are drawn as exact arcs";
            }
        }
    }
}

// An SVG arc is given by its ends, radius and flags only; a renderer finds its centre from them
// (scaling the radius up when it is too short for the chord). Every arc written must be found on
// its edge's own circle, to a thousandth of a millimetre.
struct WrittenArc {
    Point centre;
    double sweep = 0; ///< radians, positive the way of rising angles
};

// Finds the circle through two ends with the given radius, then the angle swept along it. The ends
// must differ, since half their squared distance is a divisor. From (1, 0) to (0, 1) with radius
// 1, not large and rising: hx is 0.5, hy is -0.5, half2 is 0.5, k is 1, the centre comes out at
// (0, 0) and the sweep at a quarter turn.
WrittenArc arcOf(Point from, Point to, double radius, bool large, bool rising) {
    const double hx = (from.x - to.x) / 2, hy = (from.y - to.y) / 2;
    const double half2 = hx * hx + hy * hy;
    // A radius shorter than half the chord is raised to just half of it. The difference below is
    // then 0 instead of negative, the square root is defined, and the centre falls on the chord's
    // midpoint.
    const double r2 = std::max(radius * radius, half2);
    // Two circles of this radius pass through both ends, with centres on either side of the chord.
    // The two flags together choose one: when they differ the centre lies on one side, when they
    // agree on the other.
    const double sign = large != rising ? 1 : -1;
    const double k = sign * std::sqrt((r2 - half2) / half2);
    const Point centre{k * hy + (from.x + to.x) / 2, -k * hx + (from.y + to.y) / 2};
    double sweep = std::atan2(to.y - centre.y, to.x - centre.x) -
                   std::atan2(from.y - centre.y, from.x - centre.x);
    constexpr double kTurn = 2 * 3.14159265358979323846;
    // atan2 gives angles within half a turn of zero, so their difference can point the wrong way
    // round. A rising arc from 170 to -170 degrees gives -340 at first and becomes 20 after one
    // turn is added.
    while (rising && sweep <= 0) {
        sweep += kTurn;
    }
    // The mirror case takes turns off until the sweep is negative. The large flag needs no look
    // here, as it already decided the centre.
    while (!rising && sweep >= 0) {
        sweep -= kTurn;
    }
    return {centre, sweep};
}

double distanceOf(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Replays the written path against the outline it should represent, command by command. Lines and
// moves are checked by their end points; each arc's circle is rebuilt from the written numbers and
// compared with the circle of the edge as it is placed on the page.
TEST(SheetPageSvg, EveryArcLiesOnItsEdgesCircle) {
    constexpr double kClose = 1e-3; // mm
    constexpr std::u16string_view kNumbers[] = {u"8909696", u"6080999", u"0868098"};
    for (const double height : {1.25, 2.3, 7.7, 50.0}) {
        for (const DecalStyle style : {DecalStyle{false, false, {}}, DecalStyle{true, false, {}},
                                       DecalStyle{false, true, {}}}) {
            for (const std::u16string_view number : kNumbers) {
                SCOPED_TRACE(toUtf8(number) + " at " + std::to_string(height) + " mm" +
                             (style.knockOut ? ", knock-out" : "") +
                             (style.mirror ? ", mirrored" : ""));
                const SheetLayout layout =
                    layOutSheet({std::u16string(number)}, DecalSize::direct(height), style, {});
                ASSERT_TRUE(layout.sheet);
                const std::string svg = sheetPageSvg(*layout.sheet, 0);
                const std::vector<std::size_t> paths = elements(svg, "path");
                ASSERT_EQ(paths.size(), 1u);
                const std::vector<PathCommand> path =
                    parsePath(attribute(svg, paths[0], "d").value_or(""));
                const PlacedDecal& decal = layout.sheet->pages[0].decals[0];
                // The commands of the knock-out's box come first.
                std::size_t k = style.knockOut ? 5 : 0;
                // Hands out the next command if it has the expected letter and count of numbers,
                // and moves on only then. Otherwise it records a failure and returns null, and the
                // caller's ASSERT_TRUE ends the test, since a lambda that returns a value cannot
                // use ASSERT itself.
                const auto take = [&](char command, std::size_t count) -> const PathCommand* {
                    if (k >= path.size() || path[k].command != command ||
                        path[k].numbers.size() != count) {
                        ADD_FAILURE() << "command " << k << " is not " << command;
                        return nullptr;
                    }
                    return &path[k++];
                };
                std::size_t arcs = 0;
                const Outline outline = *numberOutline(number);
                for (const Contour& contour : outline.contours) {
                    const PathCommand* move = take('M', 2);
                    ASSERT_TRUE(move);
                    Point at{move->numbers[0], move->numbers[1]};
                    for (const Edge& original : contour) {
                        // The outline is in its own coordinates. The decal's placement carries
                        // each edge onto the page, mirroring included, where it can be compared
                        // with the written millimetres.
                        const Edge edge = placed(original, decal.placement);
                        // The point reached so far must be where the next edge starts. This
                        // catches a skipped edge or edges written in another order.
                        ASSERT_LE(distanceOf(at, edge.from), kClose);
                        if (edge.kind == Edge::Kind::Line) {
                            const PathCommand* line = take('L', 2);
                            ASSERT_TRUE(line);
                            // The position follows the rounded number that was written, not the
                            // exact end of the edge. A renderer starts the next command from that
                            // same rounded point, so the next arc's centre is worked out as a
                            // renderer would.
                            at = {line->numbers[0], line->numbers[1]};
                            continue;
                        }
                        // One edge may be written as several arcs that together sweep it.
                        double swept = 0;
                        // At least one arc is read before the end is tested, so an edge that ended
                        // where it began would still be read. If the arcs never reach the edge's
                        // end, take() meets another command or the end of the path and the test
                        // stops.
                        do {
                            const PathCommand* arc = take('A', 7);
                            ASSERT_TRUE(arc);
                            const std::vector<double>& n = arc->numbers;
                            const Point to{n[5], n[6]};
                            const WrittenArc written = arcOf(at, to, n[0], n[3] != 0, n[4] != 0);
                            EXPECT_LE(distanceOf(written.centre, edge.centre), kClose)
                                << "arc " << arcs << " about (" << written.centre.x << ", "
                                << written.centre.y << ") instead of (" << edge.centre.x << ", "
                                << edge.centre.y << ")";
                            ++arcs;
                            swept += written.sweep;
                            at = to;
                        } while (distanceOf(at, edge.to) > kClose);
                        // Along the circle, in mm: each end and the centre are close, and the
                        // arcs run the edge's way round.
                        EXPECT_NEAR(swept * edge.radius,
                                    (edge.endAngle - edge.startAngle) * edge.radius, 4 * kClose);
                    }
                    ASSERT_TRUE(take('Z', 0));
                }
                // Everything written must have been matched. Without this, extra shapes after the
                // last contour would go unnoticed.
                EXPECT_EQ(k, path.size()) << "commands after the outline";
                EXPECT_GT(arcs, 0u);
            }
        }
    }
}

// Counts the arcs written and requires the least number that the outline's edges allow, at several
// sizes and variants. The count must not depend on the size, so rounding at very small or very
// large digits may not tip an exact quarter into two pieces.
TEST(SheetPageSvg, WritesAnArcOfAQuarterTurnOrLessInOnePiece) {
    // The digits' rings are cut into quarters and halves, many of them exact quarters: at the
    // fewest pieces of at most a quarter turn each, 2201234 is 26 arcs whatever its size and
    // variant, and 12 more if a quarter came out as two.
    constexpr double kQuarter = std::numbers::pi / 2;
    struct Case {
        std::u16string_view number;
        // The expected count worked out by hand, or 0 where none is given and only the count taken
        // from the outline applies.
        std::size_t arcs;
    };
    const Case cases[] = {{u"2201234", 26}, {u"8909696", 0}, {u"55650139", 0}};
    for (const Case& c : cases) {
        // Each edge of the outline as few pieces as there are quarters in its sweep.
        std::size_t fewest = 0;
        const Outline outline = *numberOutline(c.number);
        for (const Contour& contour : outline.contours) {
            for (const Edge& edge : contour) {
                if (edge.kind == Edge::Kind::Arc) {
                    // The small allowance keeps an exact quarter, whose angle may be off in its
                    // last digits, at one piece. A wider sweep counts as two pieces, which covers
                    // edges of up to half a turn.
                    fewest +=
                        std::abs(edge.endAngle - edge.startAngle) <= kQuarter + 1e-6 ? 1u : 2u;
                }
            }
        }
        // This holds the count from the outline to a fixed figure, so a change in how the digits
        // are cut into edges shows here and not only as a shifted expectation.
        if (c.arcs != 0) {
            EXPECT_EQ(fewest, c.arcs) << toUtf8(c.number);
        }
        for (const double height : {0.1, 2.3, 10.0, 123.4}) {
            for (const DecalStyle style : {DecalStyle{false, false, {}}, DecalStyle{true, true, {}},
                                           DecalStyle{false, true, {}}}) {
                SCOPED_TRACE(toUtf8(c.number) + " at " + std::to_string(height) + " mm" +
                             (style.knockOut ? ", knock-out" : "") +
                             (style.mirror ? ", mirrored" : ""));
                const SheetLayout layout =
                    layOutSheet({std::u16string(c.number)}, DecalSize::direct(height), style, {});
                ASSERT_TRUE(layout.sheet);
                const std::string svg = sheetPageSvg(*layout.sheet, 0);
                // A single decal without a paper has its digits in the first path. at(0) throws
                // when there is none, which fails the test instead of reading past the end.
                const std::vector<PathCommand> path =
                    parsePath(attribute(svg, elements(svg, "path").at(0), "d").value_or(""));
                EXPECT_EQ(std::count_if(path.begin(), path.end(),
                                        [](const PathCommand& p) { return p.command == 'A'; }),
                          static_cast<std::ptrdiff_t>(fewest));
            }
        }
    }
}

TEST(SheetPageSvg, TheRulerIsItsTwoBars) {
    SheetOptions options;
    options.paper = parsePaper(u"Letter");
    const SheetLayout layout = layOutSheet({u"2201234"}, DecalSize::direct(5), {}, options);
    ASSERT_TRUE(layout.sheet);
    const std::string svg = sheetPageSvg(*layout.sheet, 0);
    std::vector<std::size_t> plain;
    for (const std::size_t at : elements(svg, "path")) {
        // The ruler's path has no fill-rule, unlike the decals', so its absence picks the ruler
        // out.
        if (!attribute(svg, at, "fill-rule")) {
            plain.push_back(at);
        }
    }
    ASSERT_EQ(plain.size(), 1u);
    const std::vector<PathCommand> path = parsePath(attribute(svg, plain[0], "d").value_or(""));
    const std::vector<Bar>& bars = layout.sheet->pages[0].ruler;
    // Each bar is a closed rectangle of five commands, so the path's length shows that no bar is
    // missing, doubled or joined to another.
    ASSERT_EQ(path.size(), 5 * bars.size());
    for (std::size_t b = 0; b < bars.size(); ++b) {
        const Bar& bar = bars[b];
        const std::array<std::pair<char, std::vector<double>>, 5> want{{
            {'M', {bar.left, bar.top}},
            {'H', {bar.left + bar.width}},
            {'V', {bar.top + bar.height}},
            {'H', {bar.left}},
            {'Z', {}},
        }};
        for (std::size_t k = 0; k < want.size(); ++k) {
            // The bars follow each other in the layout's order: bar b takes the commands from 5 *
            // b to 5 * b + 4.
            const PathCommand& c = path[5 * b + k];
            EXPECT_EQ(c.command, want[k].first);
            ASSERT_EQ(c.numbers.size(), want[k].second.size());
            for (std::size_t n = 0; n < c.numbers.size(); ++n) {
                EXPECT_NEAR(c.numbers[n], want[k].second[n], 5e-4);
            }
        }
    }
}

// A scale's name is the user's text: it reaches the page as text, never as markup.
TEST(SheetPageSvg, EscapesMarkupInTexts) {
    SheetOptions options;
    options.paper = defaultPaper();
    // The scale's name carries both a tag and something that already looks like an entity, so that
    // both kinds of escaping are put to the test at once.
    const DecalSize size = DecalSize::atScale({u"<b>&amp;</b>", 87}, 200);
    const SheetLayout layout = layOutSheet({u"2201234"}, size, {}, options);
    ASSERT_TRUE(layout.sheet);
    const std::string svg = sheetPageSvg(*layout.sheet, 0);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
    // The ampersand has to be escaped too: the name's "&amp;" becomes "&amp;amp;", so that a
    // viewer shows the name letter for letter. Leaving it alone would show a bare ampersand.
    EXPECT_NE(svg.find("&lt;b&gt;&amp;amp;&lt;/b&gt;"), std::string::npos);
}

// A picture read back from a PNG file, each pixel's grey level over a white ground.
struct Grey {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> levels;

    // Rows lie one after the other from the top, so the index is y * width + x. The coordinates
    // are not checked against the size; callers stay within it. The threshold splits the 256
    // levels into equal halves.
    bool dark(int x, int y) const {
        return levels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] < 128;
    }
};

// Each byte is widened to an unsigned 32-bit value before the shift. As a plain int, a first byte
// of 128 or more would be shifted into the sign bit.
std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

// PNG's Paeth predictor: of left, above and upper left, it takes the one nearest to a + b - c,
// with ties going to a, then b. For 50, 60 and 40 the estimate is 70, the distances are 20, 10 and
// 30, and the answer is 60. The order of the ties is part of the format; another would decode some
// rows wrongly.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// Just enough of PNG for the renderer's output: 8-bit RGB or RGBA, not interlaced.
std::optional<Grey> decodePng(const std::vector<std::uint8_t>& file, std::string& why) {
    constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
        why = "not a PNG file";
        return std::nullopt;
    }
    Grey grey;
    std::size_t channels = 0;
    std::vector<std::uint8_t> compressed;
    // A chunk is four bytes of length, four of type, its data and four of checksum, so 12 bytes
    // surround the data. The checksum is passed over without being compared.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndian(&file[at]);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = &file[at + 8];
        // The chunk's stated length is compared with the file before its data is used, so a
        // truncated file gives a reason and not a read past the end.
        if (at + 12 + length > file.size()) {
            why = "a chunk runs past the end";
            return std::nullopt;
        }
        if (type == "IHDR") {
            grey.width = static_cast<int>(bigEndian(data));
            grey.height = static_cast<int>(bigEndian(data + 4));
            const int depth = data[8], colour = data[9], interlace = data[12];
            if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0) {
                why = "depth " + std::to_string(depth) + ", colour type " + std::to_string(colour) +
                      ", interlace " + std::to_string(interlace);
                return std::nullopt;
            }
            channels = colour == 6 ? 4 : 3;
        } else if (type == "IDAT") {
            // The image data may be spread over several chunks that form one zlib stream. They are
            // joined in file order and inflated together, as one piece alone need not inflate.
            compressed.insert(compressed.end(), data, data + length);
        }
        at += 12 + length;
    }
    // Zero channels means that no header chunk was met. The sizes are stored as int, so one too
    // big for it can turn out negative and is refused here along with zero.
    if (channels == 0 || grey.width <= 0 || grey.height <= 0) {
        why = "no image header";
        return std::nullopt;
    }
    const std::size_t width = static_cast<std::size_t>(grey.width);
    const std::size_t height = static_cast<std::size_t>(grey.height);
    const std::size_t stride = width * channels;
    // Each row is preceded by one byte that names its filter. A picture 10 pixels wide with four
    // channels has a stride of 40 and takes 41 bytes a row.
    std::vector<std::uint8_t> raw((stride + 1) * height);
    // uncompress reads the buffer's size from here and writes back how many bytes it produced.
    // Comparing that with the full size below finds a stream that ends too soon.
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, compressed.data(),
                   static_cast<uLong>(compressed.size())) != Z_OK ||
        rawSize != raw.size()) {
        why = "the image data does not inflate to its size";
        return std::nullopt;
    }
    std::vector<std::uint8_t> pixels(stride * height);
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t filter = raw[y * (stride + 1)];
        const std::uint8_t* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* out = &pixels[y * stride];
        // The filters predict from bytes already restored, so both the left neighbour and the row
        // above come from pixels and not from raw. The rows must therefore be undone from top to
        // bottom.
        const std::uint8_t* up = y > 0 ? &pixels[(y - 1) * stride] : nullptr;
        for (std::size_t i = 0; i < stride; ++i) {
            // The neighbours are the same channel one pixel to the left, in the row above, and in
            // the row above one pixel to the left. Outside the picture they count as 0, as PNG
            // defines.
            const int a = i >= channels ? out[i - channels] : 0;
            const int b = up != nullptr ? up[i] : 0;
            const int c = up != nullptr && i >= channels ? up[i - channels] : 0;
            int predicted = 0;
            switch (filter) {
            case 0:
                break;
            case 1:
                predicted = a;
                break;
            case 2:
                predicted = b;
                break;
            case 3:
                // The sum is made in int, so it does not wrap at 256 before it is halved.
                predicted = (a + b) / 2;
                break;
            case 4:
                predicted = paeth(a, b, c);
                break;
            default:
                why = "filter " + std::to_string(filter);
                return std::nullopt;
            }
            // The filters work modulo 256: a stored 250 with a prediction of 10 gives 260, which
            // is kept as 4.
            out[i] = static_cast<std::uint8_t>((in[i] + predicted) & 0xFF);
        }
    }
    grey.levels.resize(width * height);
    for (std::size_t i = 0; i < width * height; ++i) {
        const std::uint8_t* p = &pixels[i * channels];
        const int alpha = channels == 4 ? p[3] : 255;
        const int level = (p[0] + p[1] + p[2]) / 3;
        // Blends the grey over white by its opacity. Black at an alpha of 128 gives 255 * 127 /
        // 255, which is 127 and still counts as dark; fully transparent pixels come out white.
        grey.levels[i] = static_cast<std::uint8_t>((level * alpha + 255 * (255 - alpha)) / 255);
    }
    return grey;
}

// Draws the SVG text with the renderer at `dpi` on a white ground.
std::optional<Grey> render(const std::string& svg, int dpi) {
    const std::string renderer = VAGONUM_RSVG_CONVERT;
    // The path is fixed when the build is configured. An empty one, or one ending in NOTFOUND,
    // means the search found no renderer, and the test fails instead of passing without having
    // drawn anything.
    if (renderer.empty() || renderer.ends_with("NOTFOUND")) {
        ADD_FAILURE() << "rsvg-convert was not found when the build was configured: run "
                         "tools/deps.sh, then configure again";
        return std::nullopt;
    }
    // The optional lets the folder be made inside the try block and still exist after it, until
    // the PNG has been read.
    std::optional<test::TempFolder> folder;
    try {
        folder.emplace("vagonum-svg-");
    } catch (const std::runtime_error& error) {
        ADD_FAILURE() << "cannot make a temporary folder: " << error.what();
        return std::nullopt;
    }
    const std::string in = folder->in("page.svg");
    const std::string out = folder->in("page.png");
    test::writeFile(in, svg);
    // The same resolution is given for both directions, so the pixels are square. The paths are
    // quoted so that spaces in them do not split the command.
    const std::string command = "'" + renderer + "' -d " + std::to_string(dpi) + " -p " +
                                std::to_string(dpi) + " -b white -f png -o '" + out + "' '" + in +
                                "'";
    if (const int status = std::system(command.c_str()); status != 0) {
        ADD_FAILURE() << command << " failed with status " << status;
        return std::nullopt;
    }
    const std::string file = test::readFile(out);
    // Copying char into uint8_t makes every byte a value from 0 to 255, whether or not char is
    // signed on the platform.
    const std::vector<std::uint8_t> bytes(file.begin(), file.end());
    std::string why;
    std::optional<Grey> grey = decodePng(bytes, why);
    // The reason is reported here, so callers only need to check that there is a picture before
    // they dereference it.
    if (!grey) {
        ADD_FAILURE() << out << ": " << why;
    }
    return grey;
}

using test::flipped;

using test::onEdge;

#ifdef VAGONUM_NO_RENDERER
// GTEST_SKIP returns from the function it stands in, so this has to be used directly in a test's
// body and not in a helper such as render().
#define SKIP_WITHOUT_RENDERER() GTEST_SKIP() << "no SVG renderer runs where these tests run"
#else
// Expands to a statement that does nothing, so the semicolon after the macro is valid in both
// builds.
#define SKIP_WITHOUT_RENDERER() static_cast<void>(0)
#endif

// At 7 mm digits one pixel of the picture is 0.1 mm, one pixel at 254 dpi: the renderer's
// antialiased edges may tip a border pixel either way, nothing else.
TEST(SheetPageSvg, AnIndependentRendererDrawsThePicture) {
    SKIP_WITHOUT_RENDERER();
    struct Case {
        std::u16string_view number;
        DecalStyle style;
    };
    constexpr Case kCases[] = {
        {u"2201234", {false, false, {}}},  {u"0123456", {false, false, {}}},
        {u"8888888", {false, false, {}}},  {u"2201234", {true, false, {}}},
        {u"5678901", {false, true, {}}},   {u"5678901", {true, true, {}}},
        {u"1111111", {true, false, {}}},   {u"55650139", {false, false, {}}},
        {u"00000000", {false, false, {}}}, {u"23899271", {true, false, {}}},
        {u"60012937", {false, true, {}}},  {u"11111111", {true, true, {}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(toUtf8(c.number) + (c.style.knockOut ? ", knock-out" : "") +
                     (c.style.mirror ? ", mirrored" : ""));
        const SheetLayout layout =
            layOutSheet({std::u16string(c.number)}, DecalSize::direct(7), c.style, {});
        ASSERT_TRUE(layout.sheet);
        // 254 dots to an inch of 25.4 mm make 10 pixels to the millimetre, which is the picture's
        // own grid at this digit height.
        const std::optional<Grey> drawn = render(sheetPageSvg(*layout.sheet, 0), 254);
        ASSERT_TRUE(drawn);
        // DrawNumber is told about the knock-out but not the mirror, so the expected picture for a
        // mirrored style is turned over afterwards.
        const Raster picture = *DrawNumber(c.number, c.style.knockOut);
        const Raster want = c.style.mirror ? flipped(picture) : picture;
        // The renderer rounds the page's size in pixels up: 34.7 mm at 254 dpi may come out a
        // pixel wider, and that pixel white.
        ASSERT_TRUE(drawn->width == want.width() || drawn->width == want.width() + 1)
            << drawn->width;
        ASSERT_TRUE(drawn->height == want.height() || drawn->height == want.height() + 1)
            << drawn->height;
        for (int y = 0; y < drawn->height; ++y) {
            for (int x = 0; x < drawn->width; ++x) {
                // Looks only at the extra column or row that rounding up may have added. The
                // comparison below runs over the picture's own size and would not see ink there.
                if (x >= want.width() || y >= want.height()) {
                    EXPECT_FALSE(drawn->dark(x, y)) << x << "," << y;
                }
            }
        }
        int ink = 0;
        int differ = 0;
        std::string inside;
        for (int y = 0; y < want.height(); ++y) {
            for (int x = 0; x < want.width(); ++x) {
                ink += want.ink(x, y) ? 1 : 0;
                if (drawn->dark(x, y) != want.ink(x, y)) {
                    ++differ;
                    // The list stops growing near 200 characters to keep a failure readable.
                    // Whether it is empty is the actual test, so cutting it short does not change
                    // the result.
                    if (!onEdge(want, x, y) && inside.size() < 200) {
                        inside += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
                    }
                }
            }
        }
        EXPECT_EQ(inside, "") << "pixels away from any edge differ";
        // Pixels on a border are allowed to differ, but fewer than one for every twenty ink
        // pixels. This bound catches outlines that are shifted or fattened as a whole, which the
        // check on pixels away from the edges would miss.
        EXPECT_LT(differ, ink / 20) << differ << " of " << ink << " ink pixels differ";
    }
}

// The preview's lighter page and the saved one, drawn by the same renderer, differ at most in
// a few pixels on the digits' edges, mirrored, knock-out and 8-digit alike.
TEST(SheetPagePreviewSvg, AnIndependentRendererDrawsItAsTheSavedPage) {
    SKIP_WITHOUT_RENDERER();
    struct Case {
        std::u16string_view number;
        DecalStyle style;
    };
    constexpr Case kCases[] = {
        {u"2201234", {false, false, {}}},
        {u"5678901", {true, true, {}}},
        {u"60012937", {false, true, {}}},
        {u"23899271", {true, false, {}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(toUtf8(c.number) + (c.style.knockOut ? ", knock-out" : "") +
                     (c.style.mirror ? ", mirrored" : ""));
        // The same number is laid out twice, so the preview has to show one shape in two places on
        // the page.
        const SheetLayout layout = layOutSheet({std::u16string(c.number), std::u16string(c.number)},
                                               DecalSize::direct(7), c.style, {});
        ASSERT_TRUE(layout.sheet);
        const std::string preview = sheetPagePreviewSvg(*layout.sheet, 0);
        // If both writers returned the same text, the comparison of pixels below would hold
        // without testing anything.
        EXPECT_NE(preview, sheetPageSvg(*layout.sheet, 0));
        const std::optional<Grey> want = render(sheetPageSvg(*layout.sheet, 0), 254);
        const std::optional<Grey> drawn = render(preview, 254);
        ASSERT_TRUE(want && drawn);
        ASSERT_EQ(drawn->width, want->width);
        ASSERT_EQ(drawn->height, want->height);
        int dark = 0;
        int differ = 0;
        for (int y = 0; y < want->height; ++y) {
            for (int x = 0; x < want->width; ++x) {
                dark += want->dark(x, y) ? 1 : 0;
                differ += drawn->dark(x, y) != want->dark(x, y) ? 1 : 0;
            }
        }
        // Rules out two blank pages that agree with each other, and keeps the bound below, an
        // integer division by 1000, from being 0.
        EXPECT_GT(dark, 1000);
        EXPECT_LT(differ, dark / 1000) << differ << " of " << dark << " dark pixels differ";
    }
}

// A page of one 20 mm knock-out decal on A5 with a cut line and marks put on it by hand, as a
// layout of them puts them: the cut line's left edge on a pixel of its own at 10 pixels to the mm.
Sheet cutAndMarked(WhitePlate white) {
    DecalStyle style;
    style.knockOut = true;
    style.white = white;
    style.choke = 0.5;
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    SheetLayout layout = layOutSheet({u"2201234"}, DecalSize::direct(20), style, options);
    Page& page = layout.sheet->pages.front();
    const PlacedDecal& decal = page.decals.front();
    // The line runs 0.95 mm outside the decal on every side, hence 1.9 mm more in width and
    // height. The last value is the radius of its corners.
    page.cuts.push_back(
        {decal.left - 0.95, decal.top - 0.95, decal.width + 1.9, decal.height + 1.9, 1});
    // A square mark of 5 mm near the page's lower left; its centre, at 7.5 and 197.5, is the point
    // the test below looks at.
    page.marks.push_back({{5, 195}, {10, 195}, {10, 200}, {5, 200}});
    return *layout.sheet;
}

// What no home printer prints is shown in the preview's own colours, drawn by the renderer in
// grey: a magenta cut line (a grey of 170), the white plate's tint over black ink, choked, and
// white digits alone in the tint on the film's dark ground.
TEST(SheetPagePreviewSvg, ShowsCutLinesMarksAndTheWhitePlate) {
    SKIP_WITHOUT_RENDERER();
    // Takes a point in millimetres, turns it into the pixel that contains it at 10 pixels to the
    // millimetre, and returns its level. Nothing checks that the point lies on the page.
    const auto level = [](const Grey& grey, double x, double y) {
        return static_cast<int>(
            grey.levels[static_cast<std::size_t>(y * 10) * static_cast<std::size_t>(grey.width) +
                        static_cast<std::size_t>(x * 10)]);
    };
    // The same plain average of the channels that decodePng takes, so colours can be compared as
    // greys. Magenta gives (255 + 0 + 255) / 3, which is 170.
    const auto greyOf = [](Ink ink) { return (ink.red + ink.green + ink.blue) / 3; };
    const Sheet plain = cutAndMarked(WhitePlate::None);
    const PlacedDecal& decal = plain.pages.front().decals.front();
    const CutLine& cut = plain.pages.front().cuts.front();
    const double x = decal.left + decal.width / 2;
    // The choke is 0.5 mm: a point 0.25 mm from the decal's edge is where the white has been taken
    // back, and one at 1.0 mm is where the white remains.
    const double edge = decal.top + 0.25;  // on the knock-out's ground above the digits,
    const double inside = decal.top + 1.0; // within the choke and past it

    const std::string svg = sheetPagePreviewSvg(plain, 0);
    EXPECT_EQ(svg.find("-white"), std::string::npos);
    const std::optional<Grey> drawn = render(svg, 254);
    ASSERT_TRUE(drawn);
    // The line is a screen's hairline where the renderer keeps its stroke unscaled (the page's
    // browser does, which its own tests see); this renderer draws it a millimetre wide.
    EXPECT_NEAR(level(*drawn, cut.left + 0.05, cut.top + cut.height / 2), 170, 3);
    EXPECT_NE(
        svg.find("stroke=\"#FF00FF\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\""),
        std::string::npos);
    EXPECT_EQ(level(*drawn, 7.5, 197.5), 0) << "the mark";
    EXPECT_EQ(level(*drawn, x, inside), 0);

    const std::optional<Grey> under =
        render(sheetPagePreviewSvg(cutAndMarked(WhitePlate::Under), 0), 254);
    ASSERT_TRUE(under);
    // Black contributes nothing to a blend, so a tint laid over it shows as the tint's grey times
    // its opacity. The tolerance of 3 levels takes up the rounding.
    EXPECT_NEAR(level(*under, x, inside), greyOf(kPreviewWhiteTint) * kPreviewWhiteOpacity, 3);
    // In the choked band no tint may lie over the ink, so the level is exactly black.
    EXPECT_EQ(level(*under, x, edge), 0) << "the choke";
    const double below = decal.top + decal.height + 3; // past the cut line, and paper
    EXPECT_EQ(level(*under, x, below), 255);

    const std::optional<Grey> only =
        render(sheetPagePreviewSvg(cutAndMarked(WhitePlate::Only), 0), 254);
    ASSERT_TRUE(only);
    // With white alone there is no ink below, and the tint is expected at its full value, without
    // the opacity.
    EXPECT_NEAR(level(*only, x, inside), greyOf(kPreviewWhiteTint), 3);
    bool filmShows = false;
    // Where the digits lie is not worked out. A grid of points half a millimetre apart is scanned,
    // away from the top and bottom edges, and one point in the film's grey is enough.
    for (double y = decal.top + 2; y < decal.top + decal.height - 2; y += 0.5) {
        for (double across = decal.left; across < decal.left + decal.width; across += 0.5) {
            filmShows =
                filmShows || std::abs(level(*only, across, y) - greyOf(kPreviewFilmGround)) < 3;
        }
    }
    EXPECT_TRUE(filmShows) << "the digits cut out of the white ground show the film";
    // The film's dark ground has to stay with the decal; 3 mm below it the paper is still white.
    EXPECT_EQ(level(*only, x, below), 255);
}

// A whole page as the renderer draws it, texts in the real font included: nothing crosses the
// margins, and all ink lies on the decals, the bars and the texts' estimated boxes.
TEST(SheetPageSvg, AnIndependentRendererKeepsThePageInsideItsMargins) {
    SKIP_WITHOUT_RENDERER();
    struct Case {
        const char* name;
        std::u16string_view paper;
        DecalSize size;
        DecalStyle style;
        std::size_t count;
    };
    const Case kCases[] = {
        {"a narrow card", u"60x90", DecalSize::direct(4), {true, false, {}}, 9},
        {"A5 at H0", u"A5", h0(), {false, true, {}}, 40},
    };
    constexpr int kDpi = 254; // 10 pixels to the mm
    constexpr double kPixel = 0.1;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        SheetOptions options;
        options.paper = parsePaper(c.paper);
        options.labels = true;
        std::vector<std::u16string> numbers;
        for (std::size_t i = 0; i < c.count; ++i) {
            // Both numberings, the labels of 8-digit numbers the widest.
            numbers.push_back(i % 3 == 0 ? u"1111111" : i % 3 == 1 ? u"2201234" : u"55650139");
        }
        const SheetLayout layout = layOutSheet(numbers, c.size, c.style, options);
        ASSERT_TRUE(layout.sheet);
        const Page& page = layout.sheet->pages[0];
        const std::optional<Grey> drawn = render(sheetPageSvg(*layout.sheet, 0), kDpi);
        ASSERT_TRUE(drawn);
        // The page's size in pixels may be off by one, since the renderer has to round it to whole
        // pixels.
        ASSERT_LE(std::abs(drawn->width - page.width / kPixel), 1) << drawn->width;
        ASSERT_LE(std::abs(drawn->height - page.height / kPixel), 1) << drawn->height;
        struct Area {
            double left, top, right, bottom;
            bool holds(double x, double y) const {
                // A pixel's centre within a pixel of the area: its antialiased border.
                return x > left - kPixel && x < right + kPixel && y > top - kPixel &&
                       y < bottom + kPixel;
            }
        };
        std::vector<Area> areas;
        for (const PlacedDecal& d : page.decals) {
            areas.push_back({d.left, d.top, d.left + d.width, d.top + d.height});
        }
        for (const Bar& b : page.ruler) {
            areas.push_back({b.left, b.top, b.left + b.width, b.top + b.height});
        }
        for (const TextLine& t : page.texts) {
            // 0.64 em a character is more than any character of the sheet's texts takes on
            // average; a full em above the baseline and 0.3 em below.
            const double width = 0.64 * t.size * static_cast<double>(t.text.size());
            // A centred line is anchored at its middle, so its box reaches half the estimated
            // width to either side. Ten characters at a size of 3 mm are given 0.64 * 3 * 10, or
            // 19.2 mm.
            const double left = t.centred ? t.x - width / 2 : t.x;
            areas.push_back({left, t.baseline - t.size, left + width, t.baseline + 0.3 * t.size});
        }
        const Area inside{options.margin, options.margin, page.width - options.margin,
                          page.height - options.margin};
        int outsideMargins = 0;
        int stray = 0;
        std::string shown;
        for (int y = 0; y < drawn->height; ++y) {
            for (int x = 0; x < drawn->width; ++x) {
                if (!drawn->dark(x, y)) {
                    continue;
                }
                // Pixels are judged by their centres: pixel 0 lies at 0.05 mm, pixel 1 at 0.15 mm.
                const double mx = (x + 0.5) * kPixel, my = (y + 0.5) * kPixel;
                const bool in =
                    mx > inside.left && mx < inside.right && my > inside.top && my < inside.bottom;
                // Counted apart from stray ink, because the two can fail independently: a decal
                // placed over the margin is still held by its own area, and ink between two decals
                // is still inside the margins.
                outsideMargins += in ? 0 : 1;
                bool held = false;
                for (const Area& a : areas) {
                    held = held || a.holds(mx, my);
                }
                if (!held) {
                    ++stray;
                    if (shown.size() < 200) {
                        shown += " (" + std::to_string(mx) + "," + std::to_string(my) + ")";
                    }
                }
            }
        }
        EXPECT_EQ(outsideMargins, 0);
        EXPECT_EQ(stray, 0) << "ink at mm" << shown;
    }
}

// The white plate as fillWhitePlate makes it at `pixelsPerMm`, one byte a pixel.
std::vector<std::uint8_t> whitePixels(const Sheet& sheet, int width, int height,
                                      double pixelsPerMm) {
    // The plate has one bit a pixel with rows padded to whole bytes. A width of 10 gives 17 / 8,
    // so 2 bytes.
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(height), 0);
    fillWhitePlate(sheet, 0, pixelsPerMm, {bits.data(), width, height, stride});
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) *
                                     static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel of a byte is its highest bit. Pixel 10 is in byte 1, shifted down
            // by 7 - 2, which is 5.
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] =
                (bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] >>
                 (7 - x % 8)) &
                1;
        }
    }
    return pixels;
}

// The white plate's SVG, drawn by an independent renderer, is the plate the PNG is filled with:
// the ink's shapes with a band of the choke taken off every edge (or none, for white alone). The
// renderer's antialiased edges tip a border pixel either way; and where two borders meet in a
// cusp thinner than a pixel, which the pixels do not see, the exact band reaches a few pixels
// further in. The area is the choked area, not the ink's.
TEST(SheetPageWhiteSvg, AnIndependentRendererDrawsTheChokedPlate) {
    SKIP_WITHOUT_RENDERER();
    struct Case {
        const char* name;
        std::u16string number;
        bool knockOut;
        bool mirror;
        WhitePlate white;
        double choke;
    };
    const Case cases[] = {
        {"digits", u"2201234", false, false, WhitePlate::Under, 0.1},
        {"knock-out", u"5678901", true, false, WhitePlate::Under, 0.1},
        {"mirrored 8 digits, thick choke", u"55650139", false, true, WhitePlate::Under, 0.24},
        {"no choke", u"2201234", false, false, WhitePlate::Under, 0},
        {"white alone", u"0123456", true, false, WhitePlate::Only, 0.3},
    };
    // 50 pixels to the millimetre: a choke of 0.1 mm is 5 pixels.
    constexpr int kDpi = 1270;
    constexpr double kPixelsPerMm = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DecalStyle style;
        style.knockOut = c.knockOut;
        style.mirror = c.mirror;
        style.white = c.white;
        style.choke = c.choke;
        const SheetLayout layout = layOutSheet({c.number}, DecalSize::direct(7), style, {});
        ASSERT_TRUE(layout.sheet);
        // In this file the plate is drawn dark on a white ground, so a dark pixel means white ink.
        const std::optional<Grey> drawn = render(sheetPageWhiteSvg(*layout.sheet, 0), kDpi);
        ASSERT_TRUE(drawn);
        const std::vector<std::uint8_t> want =
            whitePixels(*layout.sheet, drawn->width, drawn->height, kPixelsPerMm);
        DecalStyle unchoked = style;
        unchoked.white = WhitePlate::Only;
        Sheet inkSheet = *layout.sheet;
        // White alone is filled without a choke, so this copy gives the full shapes to measure the
        // choked plate against. The style is changed after the layout, which leaves the decals
        // where they are.
        inkSheet.style = unchoked;
        const std::vector<std::uint8_t> ink =
            whitePixels(inkSheet, drawn->width, drawn->height, kPixelsPerMm);
        // Pixels outside the picture count as clear, so the neighbours of a border pixel can be
        // asked for without further checks.
        const auto at = [&](const std::vector<std::uint8_t>& pixels, int x, int y) {
            return x >= 0 && y >= 0 && x < drawn->width && y < drawn->height &&
                   pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(drawn->width) +
                          static_cast<std::size_t>(x)] != 0;
        };
        long wantArea = 0, drawnArea = 0, inkArea = 0;
        long inside = 0;
        for (int y = 0; y < drawn->height; ++y) {
            for (int x = 0; x < drawn->width; ++x) {
                wantArea += at(want, x, y) ? 1 : 0;
                inkArea += at(ink, x, y) ? 1 : 0;
                drawnArea += drawn->dark(x, y) ? 1 : 0;
                // A pixel is on an edge when one of its four direct neighbours has another value
                // in the expected plate. Only differences away from such pixels are counted.
                const bool edge =
                    at(want, x - 1, y) != at(want, x, y) || at(want, x + 1, y) != at(want, x, y) ||
                    at(want, x, y - 1) != at(want, x, y) || at(want, x, y + 1) != at(want, x, y);
                inside += drawn->dark(x, y) != at(want, x, y) && !edge ? 1 : 0;
            }
        }
        // Fewer than one in 200 of the plate's pixels may differ away from its edges, which leaves
        // room for the thin cusps and not for a choke of the wrong width.
        EXPECT_LT(inside, wantArea / 200) << "pixels away from the plate's edges differ";
        EXPECT_NEAR(static_cast<double>(drawnArea), static_cast<double>(wantArea),
                    0.02 * static_cast<double>(wantArea));
        if (c.white == WhitePlate::Under && c.choke > 0) {
            // The choke has to take more than a tenth of the ink's area. Without this, two plates
            // that both ignored the choke would agree and pass.
            EXPECT_LT(static_cast<double>(wantArea), 0.9 * static_cast<double>(inkArea));
        } else {
            EXPECT_EQ(wantArea, inkArea);
        }
    }
}

// Pixels of the plate against the erosion worked out pixel by pixel: a pixel stays when no
// clear pixel's centre is nearer than the choke and the half pixel to the border.
TEST(FillWhitePlate, ErodesTheShapesByADiskToThePixel) {
    // At 40 pixels to the millimetre these are chokes of 0.4, 1.2, 2, 2.5 and 4 pixels: below one
    // pixel, whole ones and fractions.
    for (const double choke : {0.01, 0.03, 0.05, 0.0625, 0.1}) {
        for (const bool knockOut : {false, true}) {
            SCOPED_TRACE(std::to_string(choke) + (knockOut ? " knock-out" : ""));
            DecalStyle style;
            style.knockOut = knockOut;
            style.white = WhitePlate::Under;
            style.choke = choke;
            const SheetLayout layout = layOutSheet({u"2201234"}, DecalSize::direct(2), style, {});
            ASSERT_TRUE(layout.sheet);
            constexpr double kPixelsPerMm = 40;
            const Page& page = layout.sheet->pages[0];
            const int width = static_cast<int>(std::round(page.width * kPixelsPerMm));
            const int height = static_cast<int>(std::round(page.height * kPixelsPerMm));
            const std::vector<std::uint8_t> got =
                whitePixels(*layout.sheet, width, height, kPixelsPerMm);
            Sheet shapes = *layout.sheet;
            shapes.style.white = WhitePlate::Only;
            const std::vector<std::uint8_t> ink = whitePixels(shapes, width, height, kPixelsPerMm);
            // The radius in pixels from centre to centre. For 0.01 mm it is 0.9, less than the
            // distance to the next pixel, so nothing is taken off; for 0.1 mm it is 4.5.
            const double radius = choke * kPixelsPerMm + 0.5;
            const int reach = static_cast<int>(radius) + 1;
            int differ = 0;
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    bool keep = true;
                    for (int dy = -reach; dy <= reach && keep; ++dy) {
                        for (int dx = -reach; dx <= reach && keep; ++dx) {
                            // A centre at exactly the radius does not count as nearer. With 0.0625
                            // mm the radius is 3, so a clear pixel three to the side leaves this
                            // one standing, while one two to the side removes it.
                            if (dx * dx + dy * dy >= radius * radius) {
                                continue;
                            }
                            const int u = x + dx, v = y + dy;
                            // Beyond the page counts as clear, so a shape that touched the page's
                            // edge would be eroded there too. The first clear pixel ends both
                            // loops through keep.
                            keep =
                                u >= 0 && v >= 0 && u < width && v < height &&
                                ink[static_cast<std::size_t>(v) * static_cast<std::size_t>(width) +
                                    static_cast<std::size_t>(u)] != 0;
                        }
                    }
                    differ +=
                        keep != (got[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)] != 0);
                }
            }
            // No tolerance here: both sides work on the same grid of pixels, with no renderer
            // between them.
            EXPECT_EQ(differ, 0);
        }
    }
}

// The cut file, drawn by an independent renderer: a thin line along each cut line's sides and
// round its corners, nothing inside or outside it, and the marks filled.
TEST(SheetPageCutSvg, AnIndependentRendererDrawsTheCutLinesAndMarks) {
    SKIP_WITHOUT_RENDERER();
    SheetOptions options;
    options.paper = parsePaper(u"A5");
    options.margin = 40;
    options.gap = 6;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"55650139"}, DecalSize::direct(7), DecalStyle{}, options);
    ASSERT_TRUE(layout.sheet);
    Sheet sheet = *layout.sheet;
    Page& page = sheet.pages[0];
    page.cuts.clear();
    for (const PlacedDecal& d : page.decals) {
        // Each line runs 2 mm outside its decal, with corners of a 2 mm radius. The gap of 6 mm is
        // wider than the 4 mm that two neighbouring lines reach towards each other.
        page.cuts.push_back({d.left - 2, d.top - 2, d.width + 4, d.height + 4, 2});
    }
    page.marks = {{{10, 10}, {15, 10}, {15, 15}, {10, 15}}};
    // 20 pixels to the millimetre: the line of a quarter point is nearly 2 pixels wide.
    constexpr int kDpi = 508;
    // 508 dots to an inch of 25.4 mm. A quarter of a point is about 0.088 mm, so the line covers
    // about 1.8 pixels.
    constexpr double kPixelsPerMm = 20;
    const std::optional<Grey> drawn = render(sheetPageCutSvg(sheet, 0), kDpi);
    ASSERT_TRUE(drawn);
    const auto level = [&](double x, double y) {
        const int px = static_cast<int>(x * kPixelsPerMm);
        const int py = static_cast<int>(y * kPixelsPerMm);
        return drawn->levels[static_cast<std::size_t>(py) * static_cast<std::size_t>(drawn->width) +
                             static_cast<std::size_t>(px)];
    };
    for (const CutLine& cut : page.cuts) {
        const double right = cut.left + cut.width, bottom = cut.top + cut.height;
        const double middleX = cut.left + cut.width / 2, middleY = cut.top + cut.height / 2;
        // On each side, and where a corner's quarter circle crosses its diagonal.
        const double r = cut.radius;
        // How far in from the corner, in x and in y alike, the quarter circle crosses the
        // diagonal: the centre is r away on both axes and the curve is r / sqrt(2) back from it.
        // For a radius of 2 mm that is about 0.59 mm.
        const double diagonal = r - r / std::numbers::sqrt2;
        for (const Point on :
             {Point{middleX, cut.top}, Point{middleX, bottom}, Point{cut.left, middleY},
              Point{right, middleY}, Point{cut.left + diagonal, cut.top + diagonal},
              Point{right - diagonal, bottom - diagonal}}) {
            // The line is thin and antialiased, so its pixel need not be black. Anything clearly
            // below the ground's 255 shows that the line passes here.
            EXPECT_LT(level(on.x, on.y), 230) << on.x << "," << on.y;
        }
        // Half a millimetre either side of a side, the sharp corner outside the round one, and
        // the decal inside: nothing.
        for (const Point off : {Point{middleX, cut.top - 0.5}, Point{middleX, cut.top + 0.5},
                                Point{cut.left + 0.2, cut.top + 0.2}, Point{middleX, middleY}}) {
            // The point 0.2 mm in from the corner is about 2.55 mm from the corner circle's
            // centre, well outside its 2 mm radius, so only a square corner would leave ink near
            // it. The middle of the decal shows that the digits are not in the cut file.
            EXPECT_EQ(level(off.x, off.y), 255) << off.x << "," << off.y;
        }
    }
    // The mark's centre has to be filled, not merely outlined, and 5 mm to the right of the mark
    // the page is blank again.
    EXPECT_LT(level(12.5, 12.5), 50);
    EXPECT_EQ(level(20, 12.5), 255);
}

} // namespace
} // namespace vagonum
