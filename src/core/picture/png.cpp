#include "picture/png.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace vagonum {

namespace {

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < table.size(); ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) {
            c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        c = kCrcTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The check sum covers the type and the data, not the length.
    putBig32(out, crcOf(out.data() + start, out.size() - start));
}

// The zlib stream of `raw` as stored deflate blocks: a picture of a number is a few kilobytes of
// bits, which compression would shrink by little, and the core keeps to the standard library.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    constexpr std::size_t kMaxBlock = 65535;
    std::vector<std::uint8_t> out;
    out.reserve(raw.size() + raw.size() / kMaxBlock * 5 + 11);
    // Deflate with a 32 KiB window and no dictionary; 0x78 0x01 is a multiple of 31.
    out.push_back(0x78);
    out.push_back(0x01);
    std::size_t at = 0;
    do {
        const std::size_t size = std::min(kMaxBlock, raw.size() - at);
        const bool last = at + size == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(size));
        out.push_back(static_cast<std::uint8_t>(size >> 8));
        out.push_back(static_cast<std::uint8_t>(~size));
        out.push_back(static_cast<std::uint8_t>(~size >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    } while (at < raw.size());
    // Adler-32 of the data: sums kept small by taking them modulo 65521 every 5552 bytes, the
    // most that cannot overflow 32 bits.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (std::size_t start = 0; start < raw.size(); start += 5552) {
        const std::size_t end = std::min(raw.size(), start + 5552);
        for (std::size_t i = start; i < end; ++i) {
            a += raw[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    putBig32(out, b << 16 | a);
    return out;
}

} // namespace

std::vector<std::uint8_t> encodePng(const Raster& raster) {
    const int width = raster.width();
    const int height = raster.height();
    if (width <= 0 || height <= 0) {
        return {};
    }
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 7) / 8;
    std::vector<std::uint8_t> raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // filter: none
        const std::uint8_t* pixels = raster.row(y);
        for (std::size_t byte = 0; byte < rowBytes; ++byte) {
            // The first pixel is the highest bit; the bits after the last pixel stay 0.
            std::uint8_t bits = 0;
            for (std::size_t bit = 0; bit < 8; ++bit) {
                const std::size_t x = byte * 8 + bit;
                if (x < static_cast<std::size_t>(width) && pixels[x] == 0) {
                    bits = static_cast<std::uint8_t>(bits | 0x80u >> bit);
                }
            }
            raw.push_back(bits);
        }
    }

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(width));
    putBig32(header, static_cast<std::uint32_t>(height));
    // Bit depth 1, greyscale, deflate, adaptive filtering, no interlace.
    header.insert(header.end(), {1, 0, 0, 0, 0});
    putChunk(file, "IHDR", header);
    putChunk(file, "IDAT", storedZlib(raw));
    putChunk(file, "IEND", {});
    return file;
}

} // namespace vagonum
