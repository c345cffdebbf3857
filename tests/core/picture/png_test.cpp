/*
 * Encodes rasters with encodePng and reads the files back through a separate decoder built on
 * zlib. decodePng walks the chunks, inflates the pixel data and turns its samples back into ink,
 * and the test compares that raster with the one it started from. Rasters without area must give
 * no bytes and do not reach the decoder.
 */
#include "picture/number_picture.h"
#include "picture/png.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace vagonum {
namespace {

// Big-endian: the bytes 00 00 04 06 give 1030. Reading past the end throws from at().
std::uint32_t big32(const std::vector<std::uint8_t>& file, std::size_t at) {
    return std::uint32_t{file.at(at)} << 24 | std::uint32_t{file.at(at + 1)} << 16 |
           std::uint32_t{file.at(at + 2)} << 8 | file.at(at + 3);
}

// The raster a 1-bit greyscale PNG file holds, read by zlib and by the file format's own rules
// alone; every fault of the file fails the test where it is found.
Raster decodePng(const std::vector<std::uint8_t>& file) {
    const std::vector<std::uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_TRUE(std::equal(signature.begin(), signature.end(), file.begin()));
    std::vector<std::string> types;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> compressed;
    for (std::size_t at = signature.size(); at < file.size();) {
        const std::uint32_t length = big32(file, at);
        const std::string type(file.begin() + static_cast<std::ptrdiff_t>(at + 4),
                               file.begin() + static_cast<std::ptrdiff_t>(at + 8));
        const std::uint8_t* data = file.data() + at + 8;
        // The checksum covers the type and the data but not the length field, hence the four bytes
        // added to the length.
        const auto crc = static_cast<std::uint32_t>(crc32(0, file.data() + at + 4, length + 4));
        EXPECT_EQ(big32(file, at + 8 + length), crc) << type;
        types.push_back(type);
        if (type == "IHDR") {
            header.assign(data, data + length);
        } else if (type == "IDAT") {
            compressed.insert(compressed.end(), data, data + length);
        }
        // Length, type and checksum take four bytes each, so an empty IEND moves on by 12.
        at += 12 + length;
    }
    EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_EQ(header.size(), 13u);
    // A failed EXPECT_EQ does not stop the function, and the reads below need all 13 bytes.
    if (header.size() != 13) {
        return Raster(0, 0);
    }
    const auto width = static_cast<int>(big32(header, 0));
    const auto height = static_cast<int>(big32(header, 4));
    // 1 bit, greyscale, deflate, filters of the standard set, no interlace.
    EXPECT_EQ(std::vector<std::uint8_t>(header.begin() + 8, header.end()),
              (std::vector<std::uint8_t>{1, 0, 0, 0, 0}));
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    // Each row has a filter byte in front, and one spare byte at the end reveals surplus data: a 5
    // by 3 raster gets 7 bytes here, of which exactly 6 must be filled.
    std::vector<std::uint8_t> raw((rowBytes + 1) * static_cast<std::size_t>(height) + 1);
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(
        uncompress(raw.data(), &size, compressed.data(), static_cast<uLong>(compressed.size())),
        Z_OK);
    EXPECT_EQ(size, raw.size() - 1);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = raw.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
        EXPECT_EQ(row[0], 0) << "the filter of row " << y;
        // The leftmost pixel is the highest bit: x = 10 is bit 5 of row[2].
        for (int x = 0; x < width; ++x) {
            // A greyscale sample of 1 bit: 0 is black, 1 white.
            const bool white = (row[1 + x / 8] >> (7 - x % 8) & 1) != 0;
            raster.setInk(x, y, !white);
        }
    }
    return raster;
}

Raster pattern(int width, int height, unsigned seed) {
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps, so a seed gives the same raster on every run; bit 16 is
            // used because the lowest bits of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            raster.setInk(x, y, (seed >> 16 & 1) != 0);
        }
    }
    return raster;
}

TEST(EncodePng, HoldsExactlyThePixelsOfTheRaster) {
    struct Case {
        const char* name;
        Raster raster;
    };
    Raster corner(5, 3);
    corner.setInk(0, 0, true);
    corner.setInk(4, 2, true);
    // The 1030 by 600 pattern unpacks to (129 + 1) * 600 = 78000 bytes, more than the 65535 that
    // one stored deflate block can hold.
    const Case cases[] = {
        {"one pixel of ink",
         [] {
             Raster r(1, 1);
             r.setInk(0, 0, true);
             return r;
         }()},
        {"one pixel of ground", Raster(1, 1)},
        {"a row not ending on a byte", corner},
        {"a row of whole bytes", pattern(16, 4, 1)},
        {"more than one stored block", pattern(1030, 600, 2)},
        {"a number", *DrawNumber(u"2201234", false)},
        {"an inverted 8-digit number", *DrawNumber(u"55650139", true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Raster decoded = decodePng(encodePng(c.raster));
        EXPECT_EQ(decoded.width(), c.raster.width());
        EXPECT_EQ(decoded.height(), c.raster.height());
        EXPECT_TRUE(decoded == c.raster);
    }
}

TEST(EncodePng, AnEmptyRasterGivesNoFile) {
    EXPECT_TRUE(encodePng(Raster(0)).empty());
    EXPECT_TRUE(encodePng(Raster(3, 0)).empty());
}

} // namespace
} // namespace vagonum
