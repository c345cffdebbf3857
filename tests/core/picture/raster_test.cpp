/*
 * Checks a black-and-white raster by drawing small pictures as text. One helper turns rows of
 * characters into pixels and the other reads pixels back as rows, so an expected result can be
 * compared as a picture. The tests cover construction, colours, widening, copying and inverting
 * rectangles, with edges that run outside the raster. Both helpers go through the raster's own
 * pixel accessors, so a fault there can surface in many tests at once.
 */
#include "picture/raster.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// Rows of '#' (ink) and '.' (ground), top row first.
Raster fromRows(const std::vector<std::string>& rows) {
    // The first row sets the width, so the list must not be empty and no later row may be shorter.
    // A longer row would lose its tail without notice.
    Raster raster(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()));
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            raster.setInk(x, y,
                          rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#');
        }
    }
    return raster;
}

// A raster of no height gives an empty list whatever its width, so tests of such sizes ask for
// width and height directly.
std::vector<std::string> toRows(const Raster& raster) {
    std::vector<std::string> rows;
    for (int y = 0; y < raster.height(); ++y) {
        std::string row;
        for (int x = 0; x < raster.width(); ++x) {
            row += raster.ink(x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Raster, StartsAsGroundOfTheGivenSize) {
    const Raster empty;
    EXPECT_EQ(empty.width(), 0);
    EXPECT_EQ(empty.height(), 82);

    const Raster raster(3, 2);
    EXPECT_EQ(toRows(raster), (std::vector<std::string>{"...", "..."}));
    EXPECT_EQ(raster.colour(0, 0), (Rgb{255, 255, 255}));

    // Negative sizes are clamped to zero on each axis.
    const Raster negative(-5, -1);
    EXPECT_EQ(negative.width(), 0);
    EXPECT_EQ(negative.height(), 0);
}

TEST(Raster, ColoursAreExactlyBlackAndWhite) {
    Raster raster(2, 1);
    raster.setInk(1, 0, true);
    EXPECT_EQ(raster.colour(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(raster.colour(1, 0), (Rgb{0, 0, 0}));
}

TEST(Raster, WidenKeepsEveryColumnItHad) {
    Raster raster = fromRows({"#.#", ".##"});
    raster.widen(5);
    EXPECT_EQ(toRows(raster), (std::vector<std::string>{"#.#..", ".##.."}));

    raster.widen(2); // never narrows
    EXPECT_EQ(raster.width(), 5);

    // With no columns the raster still keeps its two rows, and widening fills them with ground.
    Raster fromEmpty(0, 2);
    fromEmpty.widen(2);
    EXPECT_EQ(toRows(fromEmpty), (std::vector<std::string>{"..", ".."}));
}

TEST(Raster, CopyRectCopiesPixelForPixelAndClipsToBothRasters) {
    const Raster source = fromRows({"#..#", ".##.", "#.##"});
    struct Case {
        const char* name;
        int srcX, srcY, width, height, x, y;
        std::vector<std::string> expected; // a 5 x 3 destination of ground
    };
    // Clipping the source's left or top edge must shift the destination equally. From (-1, -1) to
    // (0, 0), source pixel (0, 0) lands on (1, 1), not (0, 0).
    const Case cases[] = {
        {"whole source", 0, 0, 4, 3, 0, 0, {"#..#.", ".##..", "#.##."}},
        {"inner part moved", 1, 1, 2, 2, 3, 0, {"...##", "....#", "....."}},
        {"runs off the destination", 0, 0, 4, 3, 3, 1, {".....", "...#.", "....#"}},
        {"starts left of the destination", 0, 0, 4, 3, -2, 0, {".#...", "#....", "##..."}},
        {"starts outside the source", -1, -1, 3, 3, 0, 0, {".....", ".#...", "..#.."}},
        {"larger than the source", 2, 0, 10, 10, 0, 0, {".#...", "#....", "##..."}},
        {"entirely outside", 4, 0, 2, 2, 0, 0, {".....", ".....", "....."}},
        {"empty", 0, 0, 0, 3, 0, 0, {".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        Raster target(5, 3);
        target.copyRect(source, c.srcX, c.srcY, c.width, c.height, c.x, c.y);
        EXPECT_EQ(toRows(target), c.expected) << c.name;
    }
}

TEST(Raster, CopyRectOverwritesInkWithGround) {
    Raster target = fromRows({"####"});
    // The source is all ground, so a copy that only added ink would leave "####".
    target.copyRect(Raster(2, 1), 0, 0, 2, 1, 1, 0);
    EXPECT_EQ(toRows(target), (std::vector<std::string>{"#..#"}));
}

TEST(Raster, CopyRectWithinOneRasterReadsTheOriginalPixels) {
    Raster down = fromRows({"#.", ".#", "..", ".."});
    // Rows 0 and 1 go to rows 1 and 2. Copying in place from the top would overwrite row 1 before
    // it is read, and row 2 would become "#." instead of ".#".
    down.copyRect(down, 0, 0, 2, 2, 0, 1);
    EXPECT_EQ(toRows(down), (std::vector<std::string>{"#.", "#.", ".#", ".."}));

    Raster right = fromRows({"#.#..."});
    right.copyRect(right, 0, 0, 3, 1, 2, 0);
    EXPECT_EQ(toRows(right), (std::vector<std::string>{"#.#.#."}));
}

TEST(Raster, InvertRectFlipsTheClippedRectangle) {
    const Raster original = fromRows({"#..", ".#.", "..#"});

    Raster part = original;
    // Columns 1 to 3 are cut to 1 and 2, so the middle row ".#." becomes "..#".
    part.invertRect(1, 0, 3, 2);
    EXPECT_EQ(toRows(part), (std::vector<std::string>{"###", "..#", "..#"}));

    Raster whole = original;
    whole.invertRect(-4, -4, 425, 82);
    EXPECT_EQ(toRows(whole), (std::vector<std::string>{".##", "#.#", "##."}));
    // Inverting the same pixels twice restores them.
    whole.invertRect(0, 0, 3, 3);
    EXPECT_EQ(whole, original);

    Raster none = original;
    none.invertRect(2, 2, 2, 3);
    none.invertRect(5, 0, 9, 3);
    EXPECT_EQ(none, original);
}

} // namespace
} // namespace vagonum
