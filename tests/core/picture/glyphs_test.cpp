/*
 * Pins down the strip of glyph images from several sides: a golden file, measured extents, exact
 * strokes, symmetries between glyphs, and the outlines it can be rasterised from. Most checks work
 * in cell coordinates, with glyph indices 0 to 9 for the digits and one more for the dash;
 * glyphSpans turns a cell column into a strip column. The golden file goes through readText and
 * then readPlainPbm, a strict parser with its own test, so a damaged file is reported as such and
 * not as a changed glyph. A deliberate change of shape must also reach the golden file and the
 * numbers written here.
 */
#include "picture/glyphs.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum {
namespace {

constexpr int kSix = 6, kNine = 9;

// Column x counts from the left edge of the glyph's cell, so x = 4 in the "1", whose cell starts
// at 53, reads strip column 57.
bool cellInk(int glyph, int x, int y) {
    return glyphStrip().ink(glyphSpans[static_cast<std::size_t>(glyph)].left + x, y);
}

int cellWidth(int glyph) {
    return glyphSpans[static_cast<std::size_t>(glyph)].width();
}

// A cell row as '#' and '.', for messages that show the shape.
std::string cellRow(int glyph, int y) {
    std::string row;
    for (int x = 0; x < cellWidth(glyph); ++x) {
        row += cellInk(glyph, x, y) ? '#' : '.';
    }
    return row;
}

// The row of a cell that holds ink exactly in the columns from `first` to `last`.
std::string inkRow(int glyph, int first, int last) {
    std::string row(static_cast<std::size_t>(cellWidth(glyph)), '.');
    std::fill(row.begin() + first, row.begin() + last + 1, '#');
    return row;
}

// First and last inked column of a cell row; both stay -1 for a row with no ink. Blank columns
// between the two are not recorded, so a check for unbroken ink also needs the row itself.
struct InkRun {
    int first = -1;
    int last = -1;
};

InkRun inkColumns(int glyph, int y) {
    InkRun run;
    for (int x = 0; x < cellWidth(glyph); ++x) {
        if (cellInk(glyph, x, y)) {
            run.first = run.first < 0 ? x : run.first;
            run.last = x;
        }
    }
    return run;
}

// A plain PBM ("P1") as a raster, 1 for ink; `error` says what is wrong when there is none.
// Comments run from "#" to the end of the line and may stand anywhere in the header; the pixels may
// be run together or spread over lines in any way, but nothing other than whitespace may follow
// them.
std::optional<Raster> readPlainPbm(std::string_view text, std::string& error) {
    std::size_t pos = 0;
    // isspace is undefined for negative values other than EOF, and a plain char above 127 may be
    // negative.
    const auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    const auto skipSeparators = [&] {
        while (pos < text.size() && (isSpace(text[pos]) || text[pos] == '#')) {
            if (text[pos] == '#') {
                // Stops on the line break, which the next turn skips as whitespace. A comment with
                // no line break after it gives npos, which min caps at the end of the text.
                pos = std::min(text.find_first_of("\r\n", pos), text.size());
            } else {
                ++pos;
            }
        }
    };
    // A header token ends in whitespace or a comment, never straight in the next token.
    const auto separated = [&] {
        const std::size_t before = pos;
        skipSeparators();
        // No progress means the next token is glued on: for "P13 2" the position stays at the 3
        // and the text is refused.
        return pos > before;
    };
    const auto readNumber = [&](const char* what) -> std::optional<int> {
        int value = 0;
        const std::size_t first = pos;
        for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
            value = value * 10 + (text[pos] - '0');
            // Checked after each digit, so at most 100000 enters the next multiplication and value
            // can't pass 1000009, well within int.
            if (value > 100000) {
                error = std::string(what) + " too large";
                return std::nullopt;
            }
        }
        // pos == first means no digit stood here, as at the end of the text. A written 0 is
        // refused too, since a raster of no width or height has no pixels to read.
        if (pos == first || value == 0) {
            error = std::string("no positive ") + what + " at byte " + std::to_string(first);
            return std::nullopt;
        }
        return value;
    };

    if (!text.starts_with("P1")) {
        error = "not a plain PBM: it does not begin with P1";
        return std::nullopt;
    }
    pos = 2;
    if (!separated()) {
        error = "no whitespace after P1";
        return std::nullopt;
    }
    const std::optional<int> width = readNumber("width");
    if (!width) {
        return std::nullopt;
    }
    if (!separated()) {
        error = "no whitespace after the width";
        return std::nullopt;
    }
    const std::optional<int> height = readNumber("height");
    if (!height) {
        return std::nullopt;
    }
    if (!separated()) {
        error = "no whitespace after the height";
        return std::nullopt;
    }
    Raster raster(*width, *height);
    const long pixels = long{*width} * *height;
    // pos moves on at every byte but n at pixels alone, so whitespace is passed over without
    // shifting the image. With width 3, n = 4 lands in column 1 of row 1.
    for (long n = 0; n < pixels; ++pos) {
        if (pos == text.size()) {
            error = "the pixels end after " + std::to_string(n) + " of " + std::to_string(pixels);
            return std::nullopt;
        }
        if (text[pos] == '0' || text[pos] == '1') {
            raster.setInk(static_cast<int>(n % *width), static_cast<int>(n / *width),
                          text[pos] == '1');
            ++n;
        } else if (!isSpace(text[pos])) {
            error = "byte " + std::to_string(pos) + " is '" + text[pos] + "', not a pixel";
            return std::nullopt;
        }
    }
    // Once the last pixel is read, a further digit means the header and the picture disagree:
    // "1010110" for 3 by 2 fails at byte 13, its seventh digit.
    for (; pos < text.size(); ++pos) {
        if (!isSpace(text[pos])) {
            error = "more than " + std::to_string(pixels) + " pixels, from byte " +
                    std::to_string(pos) + " on";
            return std::nullopt;
        }
    }
    return raster;
}

// An unreadable file gives nullopt and an empty one an empty string, so the caller can tell
// "cannot read" from "not a plain PBM".
std::optional<std::string> readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where a pixel of the strip lies, as a reader of the pictures finds it.
std::string stripPlace(int x, int y) {
    // The spans are half-open and adjoin, so a column has at most one owner: strip column 60 is
    // column 7 of the "1", which starts at 53. Columns 0 to 2 lie before the first cell and reach
    // the last return.
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const GlyphSpan span = glyphSpans[static_cast<std::size_t>(glyph)];
        if (x >= span.left && x < span.right) {
            const char name = glyph == kDashGlyph ? '-' : static_cast<char>('0' + glyph);
            return std::string("glyph \"") + name + "\" at " + std::to_string(x - span.left) + "," +
                   std::to_string(y) + " (strip " + std::to_string(x) + "," + std::to_string(y) +
                   ")";
        }
    }
    return "left of the cells at " + std::to_string(x) + "," + std::to_string(y);
}

TEST(ReadPlainPbm, ReadsTheFormatAndRejectsWhatIsNotIt) {
    struct Case {
        const char* name;
        std::string_view text;
        const char* rows; // the raster row by row, '#' for ink; nullptr when it is rejected
    };
    const Case cases[] = {
        {"comments, bits run together", "P1 # a comment\n3 # width\n2\n101\n0 1 1\n", "#.#.##"},
        {"no final newline, CR LF", "P1\r\n3 2\r\n100001", "#....#"},
        {"other magic", "P4\n3 2\n101011\n", nullptr},
        {"too few pixels", "P1\n3 2\n10101\n", nullptr},
        {"too many pixels", "P1\n3 2\n1010110\n", nullptr},
        {"a bad pixel", "P1\n3 2\n1012 11\n", nullptr},
        {"a comment among the pixels", "P1\n3 2\n101 # no\n011\n", nullptr},
        {"zero width", "P1\n0 2\n", nullptr},
        {"no height", "P1\n3\n", nullptr},
        {"magic run into the width", "P13 2\n101011\n", nullptr},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<Raster> raster = readPlainPbm(c.text, error);
        if (c.rows == nullptr) {
            EXPECT_FALSE(raster.has_value()) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
            continue;
        }
        ASSERT_TRUE(raster.has_value()) << c.name << ": " << error;
        ASSERT_EQ(raster->width(), 3) << c.name;
        ASSERT_EQ(raster->height(), 2) << c.name;
        std::string rows;
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                rows += raster->ink(x, y) ? '#' : '.';
            }
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

TEST(GlyphStrip, MatchesTheGoldenStripPixelForPixel) {
    const std::string path = VAGONUM_TEST_DATA "/glyph-strip.pbm";
    const std::optional<std::string> text = readText(path);
    ASSERT_TRUE(text.has_value()) << "cannot read " << path;
    std::string error;
    const std::optional<Raster> golden = readPlainPbm(*text, error);
    ASSERT_TRUE(golden.has_value()) << path << ": " << error;
    const Raster& strip = glyphStrip();
    ASSERT_EQ(golden->width(), strip.width());
    ASSERT_EQ(golden->height(), strip.height());

    // A changed stroke differs in many pixels; the first few in reading order show where.
    int differences = 0;
    std::ostringstream first;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            if (golden->ink(x, y) == strip.ink(x, y)) {
                continue;
            }
            // Every difference is counted but just ten are described, which keeps the message
            // short when a whole stroke has moved.
            if (++differences <= 10) {
                first << "\n  " << stripPlace(x, y) << ": the file has "
                      << (golden->ink(x, y) ? "ink" : "ground") << ", the strip "
                      << (strip.ink(x, y) ? "ink" : "ground");
            }
        }
    }
    EXPECT_EQ(differences, 0) << "differing pixels, the first of them:" << first.str();
}

TEST(GlyphSpans, FollowTheirRule) {
    EXPECT_EQ(glyphSpans[0].left, 3);
    EXPECT_EQ(glyphSpans[1].left, 53);
    // The "1" is 20 columns wide and not 50, so the cells from the 2 on start at 73, 123 and so
    // forth, up to 423 for the 9.
    for (int i = 2; i <= 9; ++i) {
        EXPECT_EQ(glyphSpans[static_cast<std::size_t>(i)].left, 73 + 50 * (i - 2)) << i;
    }
    // No gaps and no overlaps: a cell ends where the next begins, with `right` exclusive.
    // stripPlace relies on this to name one glyph for a column.
    for (std::size_t i = 0; i + 1 < glyphSpans.size(); ++i) {
        EXPECT_EQ(glyphSpans[i].right, glyphSpans[i + 1].left) << i;
    }
    EXPECT_EQ(glyphSpans[kDashGlyph].right, kStripWidth);
    EXPECT_EQ(glyphSpans[1].width(), 20);
    EXPECT_EQ(glyphSpans[kDashGlyph].width(), 27);
}

TEST(GlyphStrip, HasTheSizeOfTheStrip) {
    EXPECT_EQ(glyphStrip().width(), 500);
    EXPECT_EQ(glyphStrip().height(), 82);
    EXPECT_EQ(&glyphStrip(), &glyphStrip());
    EXPECT_EQ(buildGlyphStrip(), glyphStrip());
}

TEST(GlyphStrip, InkExtentsOfEveryGlyph) {
    struct Extent {
        int glyph;
        int firstColumn, lastColumn, firstRow, lastRow;
    };
    // The left margins differ: the digits begin at column 3 or 4, the dash at 0. Together with the
    // 7 blank columns at the right, this fixes the gaps in a drawn number: 7 before the dash, 10
    // or 11 elsewhere.
    const Extent table[] = {
        {0, 3, 42, 6, 75}, {1, 4, 12, 6, 75}, {2, 3, 42, 6, 75},   {3, 4, 42, 6, 75},
        {4, 4, 42, 6, 75}, {5, 4, 42, 6, 75}, {6, 3, 42, 6, 75},   {7, 4, 42, 6, 75},
        {8, 3, 42, 6, 75}, {9, 3, 42, 5, 74}, {10, 0, 19, 35, 44},
    };
    for (const Extent& e : table) {
        // Starting values outside any cell: the first inked pixel replaces all four, and a glyph
        // with no ink keeps them and fails every comparison.
        int x0 = 999, x1 = -1, y0 = 999, y1 = -1;
        for (int y = 0; y < Raster::kHeight; ++y) {
            for (int x = 0; x < cellWidth(e.glyph); ++x) {
                if (cellInk(e.glyph, x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
        }
        EXPECT_EQ(x0, e.firstColumn) << "glyph " << e.glyph;
        EXPECT_EQ(x1, e.lastColumn) << "glyph " << e.glyph;
        EXPECT_EQ(y0, e.firstRow) << "glyph " << e.glyph;
        EXPECT_EQ(y1, e.lastRow) << "glyph " << e.glyph;
        // Every cell ends in 7 blank columns.
        EXPECT_EQ(cellWidth(e.glyph) - 1 - x1, 7) << "glyph " << e.glyph;
    }
}

TEST(GlyphStrip, ColumnsOutsideTheCellsAreBlank) {
    for (int y = 0; y < Raster::kHeight; ++y) {
        for (int x = 0; x < glyphSpans[0].left; ++x) {
            EXPECT_FALSE(glyphStrip().ink(x, y)) << x << "," << y;
        }
    }
}

TEST(GlyphStrip, StraightStrokesAreExact) {
    struct Stroke {
        const char* name;
        int glyph;
        int firstRow, lastRow;
        std::string row; // the whole cell row in each of these rows
    };
    // Replaces 22 characters from column 12 on with blanks, leaving two sides nine columns wide, 3
    // to 11 and 34 to 42.
    const std::string zeroSides = inkRow(0, 3, 42).replace(12, 22, 22, '.');
    const Stroke strokes[] = {
        {"sides of the 0", 0, 26, 55, zeroSides},
        {"bar of the 1", 1, 14, 75, inkRow(1, 4, 12)},
        {"stem of the 4 below the crossbar", 4, 58, 75, inkRow(4, 29, 37)},
        {"crossbar of the 4", 4, 49, 57, inkRow(4, 4, 42)},
        {"top bar of the 5", 5, 6, 14, inkRow(5, 5, 38)},
        {"stem of the 5", 5, 15, 33, inkRow(5, 5, 13)},
        {"dash", kDashGlyph, 35, 44, inkRow(kDashGlyph, 0, 19)},
    };
    for (const Stroke& s : strokes) {
        for (int y = s.firstRow; y <= s.lastRow; ++y) {
            EXPECT_EQ(cellRow(s.glyph, y), s.row) << s.name << ", row " << y;
        }
    }
}

// Other ink shares these rows, so the stroke's own columns are checked and the rest is left open,
// unlike the whole-row comparison used for the straight strokes.
TEST(GlyphStrip, StrokesThatJoinOthers) {
    // The stem of the "4" runs through the whole height, the middle bar of the "5" starts at its
    // left edge and meets the bowl.
    for (int y = 6; y <= 75; ++y) {
        for (int x = 29; x <= 37; ++x) {
            EXPECT_TRUE(cellInk(4, x, y)) << x << "," << y;
        }
    }
    for (int y = 34; y <= 42; ++y) {
        EXPECT_EQ(inkColumns(5, y).first, 5) << y;
        for (int x = 5; x <= 21; ++x) {
            EXPECT_TRUE(cellInk(5, x, y)) << x << "," << y;
        }
    }
}

TEST(GlyphStrip, TopOfTheOneIsCutOffSlantwise) {
    // Five columns at the top, one more on the left every second row, nine from row 14.
    const int firstColumn[] = {8, 8, 7, 7, 6, 6, 5, 5, 4};
    for (int y = 6; y <= 14; ++y) {
        EXPECT_EQ(cellRow(1, y), inkRow(1, firstColumn[y - 6], 12)) << "row " << y;
    }
}

TEST(GlyphStrip, SharedShapesArePixelForPixelTheSame) {
    for (int y = 0; y <= 25; ++y) {
        EXPECT_EQ(cellRow(2, y), cellRow(0, y)) << "top of the 2 and the 0, row " << y;
    }
    for (int y = 43; y < Raster::kHeight; ++y) {
        EXPECT_EQ(cellRow(3, y), cellRow(5, y)) << "bowl of the 3 and the 5, row " << y;
    }
}

TEST(GlyphStrip, NineIsTheSixTurnedRound) {
    for (int y = 0; y < Raster::kHeight; ++y) {
        for (int x = 0; x < cellWidth(kNine); ++x) {
            // A half turn maps column x to 45 - x and row y to 80 - y. The ink columns 3 to 42 map
            // onto themselves, but the ink rows 6 to 75 become 5 to 74, which is why the 9 stands
            // one row higher than the other digits. Columns 46 to 49 and row 81 turn to negative
            // positions outside the 6 and must be blank.
            const int turnedX = 45 - x, turnedY = 80 - y;
            const bool inSix = turnedX >= 0 && turnedX < cellWidth(kSix) && turnedY >= 0 &&
                               cellInk(kSix, turnedX, turnedY);
            EXPECT_EQ(cellInk(kNine, x, y), inSix) << x << "," << y;
        }
    }
}

TEST(GlyphStrip, TailOfTheBowlEndsInAVerticalCut) {
    for (const int glyph : {3, 5}) {
        for (int y = 0; y < Raster::kHeight; ++y) {
            // Column 4 has ink in exactly these 11 rows and column 3 in none, so the tail ends in
            // a straight edge.
            EXPECT_EQ(cellInk(glyph, 4, y), y >= 62 && y <= 72)
                << "glyph " << glyph << ", row " << y;
            EXPECT_FALSE(cellInk(glyph, 3, y)) << "glyph " << glyph << ", row " << y;
        }
    }
}

TEST(GlyphStrip, WaistOfTheEightIsNarrowestAtRows38And39) {
    for (const int y : {38, 39}) {
        EXPECT_EQ(cellRow(8, y), inkRow(8, 10, 35)) << "row " << y;
    }
    for (int y = 36; y <= 43; ++y) {
        if (y == 38 || y == 39) {
            continue;
        }
        const InkRun run = inkColumns(8, y);
        EXPECT_GT(run.last - run.first + 1, 26) << "row " << y << ": " << cellRow(8, y);
    }
}

TEST(GlyphStrip, CounterOfTheFourBeginsAtRow26) {
    // Above row 26 the ink runs unbroken from the diagonal to the stem.
    for (int y = 6; y <= 25; ++y) {
        const InkRun run = inkColumns(4, y);
        EXPECT_EQ(run.last, 37) << y;
        EXPECT_EQ(cellRow(4, y), inkRow(4, run.first, 37)) << "row " << y;
    }
    // From row 26 down to the crossbar a gap parts the diagonal band from the stem.
    for (int y = 26; y <= 48; ++y) {
        const InkRun run = inkColumns(4, y);
        bool gap = false;
        // The scan begins on ink and stops before the stem at column 29, so a blank column found
        // here has ink of the diagonal on its left.
        for (int x = run.first; x < 29; ++x) {
            gap = gap || !cellInk(4, x, y);
        }
        EXPECT_TRUE(gap) << "row " << y << ": " << cellRow(4, y);
    }
}

TEST(GlyphStrip, CountersOfTheRingsAreOpen) {
    struct Counter {
        int glyph;
        int firstRow, lastRow, x; // a column through the middle of the counter
    };
    const Counter counters[] = {{0, 15, 66, 23}, {6, 45, 66, 23}, {8, 15, 34, 23}, {8, 45, 66, 23}};
    for (const Counter& c : counters) {
        // Ink directly above and below the open rows pins both ends: for the 0, rows 14 and 67 are
        // inked and 15 to 66 are not.
        EXPECT_TRUE(cellInk(c.glyph, c.x, c.firstRow - 1)) << c.glyph;
        for (int y = c.firstRow; y <= c.lastRow; ++y) {
            EXPECT_FALSE(cellInk(c.glyph, c.x, y)) << "glyph " << c.glyph << ", row " << y;
        }
        EXPECT_TRUE(cellInk(c.glyph, c.x, c.lastRow + 1)) << c.glyph;
    }
}

TEST(GlyphShapes, RasteriseToTheStrip) {
    for (int glyph = 0; glyph < kGlyphCount; ++glyph) {
        const std::vector<GlyphShape> shapes = glyphShapes(glyph);
        ASSERT_FALSE(shapes.empty()) << glyph;
        for (int y = 0; y < Raster::kHeight; ++y) {
            for (int x = 0; x < cellWidth(glyph); ++x) {
                const bool inside =
                    std::any_of(shapes.begin(), shapes.end(), [&](const GlyphShape& s) {
                        // A pixel is tested at its centre, hence the 0.5. Upright or level edges
                        // at whole coordinates then never pass through a tested point.
                        return shapeContains(s, {x + 0.5, y + 0.5});
                    });
                EXPECT_EQ(inside, cellInk(glyph, x, y))
                    << "glyph " << glyph << " at " << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(glyphShapes(-1).empty());
    EXPECT_TRUE(glyphShapes(kGlyphCount).empty());
}

TEST(GlyphShapes, BordersBelongToTheShape) {
    const std::vector<GlyphShape> zero = glyphShapes(0);
    const auto inZero = [&](ShapePoint p) {
        return std::any_of(zero.begin(), zero.end(),
                           [p](const GlyphShape& s) { return shapeContains(s, p); });
    };
    // These points are outline coordinates, not pixel columns: the side spans x from 3 to 12,
    // which covers the centres 3.5 to 11.5 and so inks columns 3 to 11. The points 0.01 further
    // out show that the border itself still counts as inside, on the outer edge and on the
    // counter's edge alike.
    EXPECT_TRUE(inZero({3, 40}));  // outer edge of the left side
    EXPECT_TRUE(inZero({12, 40})); // inner edge of the left side
    EXPECT_FALSE(inZero({2.99, 40}));
    EXPECT_FALSE(inZero({12.01, 40}));
    EXPECT_TRUE(inZero({23, 6}));  // top of the outer circle
    EXPECT_TRUE(inZero({23, 15})); // top of the counter
    EXPECT_FALSE(inZero({23, 5.99}));
    EXPECT_FALSE(inZero({23, 15.01}));
    EXPECT_TRUE(inZero({23, 76}));
    EXPECT_FALSE(inZero({23, 76.01}));
}

} // namespace
} // namespace vagonum
