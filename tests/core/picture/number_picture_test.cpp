/*
 * Checks DrawNumber, which turns seven or eight digits into a picture made of cells of the glyph
 * strip, and NumberPicture, which keeps the last one drawn. The expected pixels come by two
 * routes: composeStepByStep builds a whole raster from strip copies, and expectCellsFromTheStrip
 * compares single cells at positions written out by hand. Further tests measure widths, ink rows
 * and gaps in the finished picture. The cell widths in glyphSpans underlie the expected positions:
 * 20 for the "1", 27 for the dash, 50 for the rest.
 */
#include "picture/glyphs.h"
#include "picture/number_picture.h"
#include "text/text.h"

#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// The picture put together as the drawing steps say: widen by one cell at a time, draw the
// raster kept from before widening back onto it, copy the cell. A 7-digit number has its dash
// after the third digit; an 8-digit number is painted in one row.
Raster composeStepByStep(std::u16string_view number, bool invert) {
    std::u16string text(number);
    if (number.size() == 7) {
        text.insert(3, 1, u'-');
    }
    Raster working(0, Raster::kHeight);
    int x = 0;
    for (const char16_t c : text) {
        const GlyphSpan span =
            glyphSpans[c == u'-' ? std::size_t{kDashGlyph} : static_cast<std::size_t>(c - u'0')];
        const int w = span.width();
        // The copy has to be taken before widen. Drawing it back makes the outcome independent of
        // what widen leaves in the old columns.
        const Raster before = working;
        working.widen(x + w);
        working.copyRect(before, 0, 0, before.width(), before.height(), 0, 0);
        working.copyRect(glyphStrip(), span.left, 0, w, Raster::kHeight, x, 0);
        x += w;
    }
    if (invert) {
        // 425 columns cover any picture made here; the widest, eight 50-column cells, has 400.
        working.invertRect(0, 0, 425, 82);
    }
    return working;
}

TEST(DrawNumber, WidthDependsOnTheOnes) {
    struct Case {
        std::u16string number;
        int width;
    };
    // The width is the sum of the cells: 2201234 has six cells of 50, one of 20 and the dash of
    // 27, so 347, while seven ones give 7 * 20 + 27 = 167.
    const Case cases[] = {
        {u"2201234", 347},
        {u"1111111", 167},
        {u"8888888", 377},
        {u"9511111", 227},
        {u"0234567", 377},
        {u"1000000", 347},
        // Eight digit cells and no dash: 20 columns for each "1", 50 for any other digit.
        {u"55650139", 370},
        {u"11111111", 160},
        {u"88888888", 400},
        {u"60012937", 370},
    };
    for (const Case& c : cases) {
        const std::optional<Raster> picture = DrawNumber(c.number, false);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->width(), c.width);
        EXPECT_EQ(picture->height(), 82);
    }
}

TEST(DrawNumber, EqualsThePictureComposedStepByStep) {
    for (const std::u16string number : {u"2201234", u"0123456", u"7890123", u"9511111", u"1111111",
                                        u"55650139", u"11111111", u"90812345"}) {
        for (const bool invert : {false, true}) {
            EXPECT_EQ(DrawNumber(number, invert), composeStepByStep(number, invert));
        }
    }
}

struct Cell {
    int stripLeft, width, pictureLeft;
};

void expectCellsFromTheStrip(std::u16string_view number, std::span<const Cell> cells) {
    const std::optional<Raster> picture = DrawNumber(number, false);
    ASSERT_TRUE(picture.has_value());
    // The last cell has to end at the picture's right edge, as in 297 + 50 = 347. The list must
    // not be empty, since back() is used on it.
    ASSERT_EQ(picture->width(), cells.back().pictureLeft + cells.back().width);
    for (const Cell& cell : cells) {
        for (int y = 0; y < 82; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                ASSERT_EQ(picture->ink(cell.pictureLeft + x, y),
                          glyphStrip().ink(cell.stripLeft + x, y))
                    << "picture column " << cell.pictureLeft + x << ", row " << y;
            }
        }
    }
}

TEST(DrawNumber, WorkedExampleTakesEachCellFromTheStrip) {
    // Strip column, width, picture column. A picture column is the sum of the widths before it:
    // the dash follows three cells of 50 at 150, and its 27 columns put the "1" at 177.
    const Cell cells[] = {{73, 50, 0},   {73, 50, 50},  {3, 50, 100},   {473, 27, 150},
                          {53, 20, 177}, {73, 50, 197}, {123, 50, 247}, {173, 50, 297}};
    expectCellsFromTheStrip(u"2201234", cells);
    const std::optional<Raster> picture = DrawNumber(u"2201234", false);
    ASSERT_TRUE(picture.has_value());
    // The dash's ink.
    for (int y = 0; y < 82; ++y) {
        for (int x = 150; x <= 176; ++x) {
            EXPECT_EQ(picture->ink(x, y), x <= 169 && y >= 35 && y <= 44) << x << "," << y;
        }
    }
}

TEST(DrawNumber, EightDigitNumberTakesEightCellsAndNoDash) {
    // 5565013-9 is painted "55650139": the cells of 5, 5, 6, 5, 0, 1, 3 and 9, one after the other.
    const Cell cells[] = {{223, 50, 0}, {223, 50, 50}, {273, 50, 100}, {223, 50, 150},
                          {3, 50, 200}, {53, 20, 250}, {123, 50, 270}, {423, 50, 320}};
    expectCellsFromTheStrip(u"55650139", cells);
}

TEST(DrawNumber, InvertedPictureHasEveryPixelOpposite) {
    for (const std::u16string number : {u"2201234", u"1111111", u"8888888", u"55650139"}) {
        const std::optional<Raster> normal = DrawNumber(number, false);
        const std::optional<Raster> inverted = DrawNumber(number, true);
        ASSERT_TRUE(normal && inverted);
        ASSERT_EQ(inverted->width(), normal->width());
        for (int y = 0; y < 82; ++y) {
            for (int x = 0; x < normal->width(); ++x) {
                ASSERT_NE(inverted->ink(x, y), normal->ink(x, y)) << x << "," << y;
            }
        }
        // The glyphs leave row 0 blank, so the corner is ground in the normal picture and turns to
        // ink, which is black, when inverted.
        EXPECT_EQ(inverted->colour(0, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(DrawNumber(number, false), normal) << "drawing again gives the same picture";
    }
}

TEST(DrawNumber, AnythingButSevenOrEightDigitsGivesNothing) {
    // The right length is not enough: full-width digits and an Arabic-Indic zero are refused like
    // letters. Spaces are not trimmed, and a dash in the input is refused although the picture of
    // a 7-digit number shows one.
    const std::u16string rejected[] = {
        u"123456",         u"123456789", u"",          u"200***0",  u"12A4567",
        u"123-456",        u"220123Т",   u"99WW**T",   u" 220123",  u"2201234 ",
        u"１２３４５６７", u"22٠1234",   u"5565013-9", u"220-1234", u"5565013?",
    };
    for (const std::u16string& text : rejected) {
        EXPECT_FALSE(DrawNumber(text, false).has_value());
        EXPECT_FALSE(DrawNumber(text, true).has_value());
    }
}

// The first and last ink row of a picture.
std::pair<int, int> inkRows(const Raster& picture, int fromX, int toX) {
    int first = -1, last = -1;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = fromX; x < toX; ++x) {
            if (picture.ink(x, y)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(DrawNumber, NinesStandOneRowHigher) {
    const std::optional<Raster> nines = DrawNumber(u"9999999", false);
    const std::optional<Raster> eights = DrawNumber(u"8888888", false);
    ASSERT_TRUE(nines && eights);
    // Columns 150 to 176 hold the dash.
    EXPECT_EQ(inkRows(*nines, 0, 150), (std::pair{5, 74}));
    EXPECT_EQ(inkRows(*nines, 177, 377), (std::pair{5, 74}));
    EXPECT_EQ(inkRows(*nines, 150, 177), (std::pair{35, 44}));
    EXPECT_EQ(inkRows(*eights, 0, 150), (std::pair{6, 75}));
    EXPECT_EQ(inkRows(*eights, 177, 377), (std::pair{6, 75}));
}

// The widths of the blank runs between the ink of neighbouring glyphs, left to right.
std::vector<int> gapsBetweenGlyphs(const Raster& picture) {
    // Projects the ink onto the columns: a column counts as inked if any row has ink there, so
    // glyphs that overlapped sideways would show no gap even without touching.
    std::vector<bool> inked(static_cast<std::size_t>(picture.width()), false);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.ink(x, y)) {
                inked[static_cast<std::size_t>(x)] = true;
            }
        }
    }
    std::vector<int> gaps;
    int run = 0;
    bool seenInk = false;
    for (const bool ink : inked) {
        if (ink) {
            // A blank run is stored when ink follows it and ink came before it. The margin at the
            // left and the 7 blank columns at the right end are therefore left out.
            if (seenInk && run > 0) {
                gaps.push_back(run);
            }
            seenInk = true;
            run = 0;
        } else {
            ++run;
        }
    }
    return gaps;
}

TEST(DrawNumber, InkOfNeighbouringGlyphsNeverTouches) {
    // a b a - b a b a puts every digit beside every other and beside the dash on both sides.
    for (char16_t a = u'0'; a <= u'9'; ++a) {
        for (char16_t b = u'0'; b <= u'9'; ++b) {
            const std::u16string number{a, b, a, b, a, b, a};
            const std::optional<Raster> picture = DrawNumber(number, false);
            ASSERT_TRUE(picture.has_value());
            const std::vector<int> gaps = gapsBetweenGlyphs(*picture);
            // Eight glyphs leave seven gaps. Two glyphs that touch would give fewer, and a blank
            // column inside a glyph would give more.
            ASSERT_EQ(gaps.size(), 7u) << static_cast<char>(a) << static_cast<char>(b);
            for (std::size_t i = 0; i < gaps.size(); ++i) {
                const std::string where = std::string{static_cast<char>(a), static_cast<char>(b)} +
                                          ", gap " + std::to_string(i);
                // Gap 2 lies before the dash, whose ink starts at column 0 of its cell, so just
                // the 7 blank columns ending the digit's cell remain. Elsewhere the next digit
                // adds its own 3 or 4 blank columns, making 10 or 11.
                if (i == 2) {
                    EXPECT_EQ(gaps[i], 7) << where;
                } else {
                    EXPECT_TRUE(gaps[i] == 10 || gaps[i] == 11) << where << ": " << gaps[i];
                }
            }
        }
    }
}

} // namespace
} // namespace vagonum

namespace vagonum {
namespace {

// The window's picture: a failed draw keeps what was shown, in its old colours; only a different
// number or other colours count as a change.
TEST(NumberPicture, KeepsTheLastNumberDrawn) {
    struct Step {
        std::u16string_view number;
        bool invert;
        bool changes;
        std::u16string_view shows; // the number whose picture is kept afterwards, "" for none
        bool shownInverted;
    };
    // The order matters, as a step starts from what the earlier ones left. The fourth repeats the
    // number in other colours and counts as a change; the fifth asks for normal colours with a bad
    // number, and the inverted 2001230 stays.
    const Step steps[] = {
        {u"200***0", false, false, u"", false},        {u"2001230", false, true, u"2001230", false},
        {u"2001230", false, false, u"2001230", false}, {u"2001230", true, true, u"2001230", true},
        {u"200***0", false, false, u"2001230", true},  {u"2201234", false, true, u"2201234", false},
        {u"12A4567", true, false, u"2201234", false},  {u"55650139", true, true, u"55650139", true},
        {u"5565013?", true, false, u"55650139", true},
    };
    NumberPicture picture;
    for (const Step& step : steps) {
        SCOPED_TRACE(toUtf8(step.number));
        EXPECT_EQ(picture.draw(step.number, step.invert), step.changes);
        EXPECT_EQ(picture.number(), step.shows);
        if (step.shows.empty()) {
            EXPECT_FALSE(picture.picture().has_value());
        } else {
            ASSERT_TRUE(picture.picture().has_value());
            EXPECT_EQ(*picture.picture(), *DrawNumber(step.shows, step.shownInverted));
        }
    }
}

} // namespace
} // namespace vagonum
