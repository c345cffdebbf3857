/*
 * Checks the bytes encodeBmp makes from a Raster in three ways: against a stored 5x3 file, field
 * by field in the header, and pixel by pixel in the body. Two helpers serve the checks, one
 * loading a file whole and one reading little-endian numbers out of a buffer. The header and pixel
 * checks encode what DrawNumber returns for 2201234, so their expected sizes follow from a picture
 * of 347 by 82.
 */
#include "picture/bmp.h"
#include "picture/number_picture.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace vagonum {
namespace {

// Binary mode keeps line-ending bytes untouched. A file that can't be opened yields an empty
// vector, which the size check of the golden test then reports.
std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t field(const std::vector<std::uint8_t>& file, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    // Starts at the last byte, the most significant one, and shifts it up: 9E 4E 01 00 becomes
    // 0x00014E9E, or 85662. Testing i before the decrement lets the unsigned index stop at 0.
    for (std::size_t i = size; i-- > 0;) {
        value = value << 8 | file.at(offset + i);
    }
    return value;
}

TEST(EncodeBmp, MatchesTheGoldenFile) {
    // Five columns need padding; three different rows show the order of the rows.
    const char* const rows[] = {"#....", "##.#.", "....#"};
    Raster raster(5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            raster.setInk(x, y, rows[y][x] == '#');
        }
    }
    const std::vector<std::uint8_t> golden = readFile(VAGONUM_TEST_DATA "/raster-5x3.bmp");
    // 54 header bytes plus three rows of 16 bytes, 15 of colour and one of padding.
    ASSERT_EQ(golden.size(), 102u);
    EXPECT_EQ(encodeBmp(raster), golden);
}

TEST(EncodeBmp, HeaderOfTheNumberPicture) {
    const std::optional<Raster> picture = DrawNumber(u"2201234", false);
    ASSERT_TRUE(picture.has_value());
    const std::vector<std::uint8_t> file = encodeBmp(*picture);
    // A row takes 347 * 3 = 1041 bytes, padded to 1044; 82 such rows make 85608, and the header
    // adds 54.
    ASSERT_EQ(file.size(), 85662u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    struct HeaderField {
        const char* name;
        std::size_t offset, size;
        std::uint32_t value;
    };
    const HeaderField fields[] = {
        {"file size", 2, 4, 85662},
        {"reserved", 6, 4, 0},
        {"pixel offset", 10, 4, 54},
        {"info header size", 14, 4, 40},
        {"width", 18, 4, 347},
        {"height", 22, 4, 82},
        {"planes", 26, 2, 1},
        {"bits per pixel", 28, 2, 24},
        {"compression", 30, 4, 0},
        {"image size", 34, 4, 85608},
        {"horizontal resolution", 38, 4, 0},
        {"vertical resolution", 42, 4, 0},
        {"colours used", 46, 4, 0},
        {"important colours", 50, 4, 0},
    };
    for (const HeaderField& f : fields) {
        EXPECT_EQ(field(file, f.offset, f.size), f.value) << f.name;
    }
}

TEST(EncodeBmp, PixelsAreBlackOrWhiteAndPaddingIsZero) {
    for (const bool invert : {false, true}) {
        const std::optional<Raster> picture = DrawNumber(u"2201234", invert);
        ASSERT_TRUE(picture.has_value());
        const std::vector<std::uint8_t> file = encodeBmp(*picture);
        constexpr std::size_t kRow = 1044, kPixelBytes = 347 * 3;
        EXPECT_EQ(bmpRowSize(347), kRow);
        for (std::size_t i = 0; i < 82; ++i) {
            const int y = 81 - static_cast<int>(i); // the bottom row comes first
            const std::uint8_t* row = file.data() + 54 + i * kRow;
            for (int x = 0; x < 347; ++x) {
                // All three channels hold the same value, so this check says nothing about their
                // order.
                const std::uint8_t expected = picture->ink(x, y) ? 0 : 255;
                for (std::size_t c = 0; c < 3; ++c) {
                    ASSERT_EQ(row[static_cast<std::size_t>(x) * 3 + c], expected) << x << "," << y;
                }
            }
            for (std::size_t pad = kPixelBytes; pad < kRow; ++pad) {
                ASSERT_EQ(row[pad], 0) << "row " << y;
            }
        }
    }
}

TEST(EncodeBmp, RowSizesArePaddedToFourBytes) {
    struct Case {
        int width;
        std::size_t rowSize;
    };
    // Width 0 leaves a file of just the 54 header bytes, and width 4 fills 12 bytes with no
    // padding.
    const Case cases[] = {{0, 0}, {1, 4}, {4, 12}, {5, 16}, {167, 504}, {347, 1044}, {377, 1132}};
    for (const Case& c : cases) {
        EXPECT_EQ(bmpRowSize(c.width), c.rowSize) << c.width;
        EXPECT_EQ(encodeBmp(Raster(c.width, 82)).size(), 54 + c.rowSize * 82) << c.width;
    }
}

} // namespace
} // namespace vagonum
