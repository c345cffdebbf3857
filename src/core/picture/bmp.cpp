#include "picture/bmp.h"

#include <array>
#include <cstring>

namespace vagonum {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::size_t kBytesPerPixel = 3;

void Put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

} // namespace

std::size_t BmpRowSize(int width) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    return (w * kBitsPerPixel + 31) / 32 * 4;
}

std::vector<std::uint8_t> EncodeBmp(const Raster& raster) {
    const std::size_t width = static_cast<std::size_t>(raster.Width());
    const std::size_t height = static_cast<std::size_t>(raster.Height());
    const std::size_t rowSize = BmpRowSize(raster.Width());
    const std::size_t imageSize = rowSize * height;
    const std::size_t fileSize = kPixelOffset + imageSize;

    // Zero-filled, so the padding at the end of each row is already in place.
    std::vector<std::uint8_t> file(fileSize, 0);
    std::uint8_t* header = file.data();
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, static_cast<std::uint32_t>(fileSize));
    // Reserved words 6 and 8 stay 0.
    Put32(header + 10, kPixelOffset);
    std::uint8_t* info = header + kFileHeaderSize;
    Put32(info + 0, kInfoHeaderSize);
    Put32(info + 4, static_cast<std::uint32_t>(width));
    // A positive height: the bottom row comes first.
    Put32(info + 8, static_cast<std::uint32_t>(height));
    Put16(info + 12, 1);
    Put16(info + 14, kBitsPerPixel);
    // Compression (BI_RGB) at 16, the resolutions at 24 and 28, the colour counts at 32 and 36
    // all stay 0.
    Put32(info + 20, static_cast<std::uint32_t>(imageSize));

    // Blue, green, red of ground (0) and ink (1), looked up per pixel.
    const std::array<std::array<std::uint8_t, kBytesPerPixel>, 2> colours{{
        {kGroundColour.blue, kGroundColour.green, kGroundColour.red},
        {kInkColour.blue, kInkColour.green, kInkColour.red},
    }};
    std::uint8_t* out = file.data() + kPixelOffset;
    for (std::size_t i = 0; i < height; ++i) {
        const std::uint8_t* row = raster.Row(static_cast<int>(height - 1 - i));
        std::uint8_t* to = out + i * rowSize;
        for (std::size_t x = 0; x < width; ++x) {
            const auto& colour = colours[row[x] & 1];
            to[0] = colour[0];
            to[1] = colour[1];
            to[2] = colour[2];
            to += kBytesPerPixel;
        }
    }
    return file;
}

} // namespace vagonum
