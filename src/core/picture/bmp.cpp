#include "picture/bmp.h"

#include <array>
#include <bit>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VAGONUM_BMP_SSSE3 1
#include <immintrin.h>
#else
#define VAGONUM_BMP_SSSE3 0
#endif

namespace vagonum {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
constexpr std::uint16_t kBitsPerPixel = 24;
constexpr std::size_t kBytesPerPixel = 3;

void put16(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
    at[2] = static_cast<std::uint8_t>(value >> 16);
    at[3] = static_cast<std::uint8_t>(value >> 24);
}

// The blue, green, red bytes of ground (0) and ink (1).
constexpr std::array<std::array<std::uint8_t, kBytesPerPixel>, 2> kColours{{
    {kGroundColour.blue, kGroundColour.green, kGroundColour.red},
    {kInkColour.blue, kInkColour.green, kInkColour.red},
}};

// Eight pixels at a time: the bits of eight pixels index the 24 bytes they become. The entries
// are padded to 32 bytes so that none straddles a cache line.
constexpr std::size_t kGroup = 8;
struct alignas(32) GroupBytes {
    std::array<std::uint8_t, kGroup * kBytesPerPixel> bytes;
};

constexpr std::array<GroupBytes, 256> makeGroupTable() {
    std::array<GroupBytes, 256> table{};
    for (std::size_t bits = 0; bits < table.size(); ++bits) {
        for (std::size_t pixel = 0; pixel < kGroup; ++pixel) {
            const auto& colour = kColours[(bits >> pixel) & 1];
            for (std::size_t c = 0; c < kBytesPerPixel; ++c) {
                table[bits].bytes[pixel * kBytesPerPixel + c] = colour[c];
            }
        }
    }
    return table;
}
constexpr std::array<GroupBytes, 256> kGroupTable = makeGroupTable();

// Gathers the low bits of eight bytes, byte k giving bit k. Each byte lands on its own bit of the
// top byte of the product and no two partial products meet, so nothing carries.
std::size_t groupBits(const std::uint8_t* pixels) {
    // Byte k of the row must be byte k of the word, whatever the machine's byte order.
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, pixels, sizeof word);
    } else {
        for (std::size_t k = 0; k < kGroup; ++k) {
            word |= std::uint64_t{pixels[k]} << (8 * k);
        }
    }
    word &= 0x0101010101010101u;
    return static_cast<std::size_t>((word * 0x0102040810204080u) >> 56);
}

void encodeRowByTable(const std::uint8_t* pixels, std::size_t width, std::uint8_t* out) {
    std::size_t x = 0;
    for (; x + kGroup <= width; x += kGroup) {
        const std::uint8_t* bytes = kGroupTable[groupBits(pixels + x)].bytes.data();
        std::memcpy(out, bytes, kGroup * kBytesPerPixel);
        out += kGroup * kBytesPerPixel;
    }
    for (; x < width; ++x) {
        std::memcpy(out, kColours[pixels[x] & 1].data(), kBytesPerPixel);
        out += kBytesPerPixel;
    }
}

#if VAGONUM_BMP_SSSE3
// Sixteen pixels become 48 bytes in three byte shuffles. This relies on every colour byte of
// ground being 0xFF and of ink 0x00, which the shuffled comparison gives directly.
static_assert(kGroundColour == Rgb{255, 255, 255} && kInkColour == Rgb{0, 0, 0});

__attribute__((target("ssse3"))) void encodeRowSsse3(const std::uint8_t* pixels, std::size_t width,
                                                     std::uint8_t* out) {
    const __m128i lowBits = _mm_set1_epi8(1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i first = _mm_setr_epi8(0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5);
    const __m128i second = _mm_setr_epi8(5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10);
    const __m128i third =
        _mm_setr_epi8(10, 11, 11, 11, 12, 12, 12, 13, 13, 13, 14, 14, 14, 15, 15, 15);
    constexpr std::size_t kLane = 16;
    std::size_t x = 0;
    for (; x + kLane <= width; x += kLane) {
        const __m128i ink =
            _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x)), lowBits);
        const __m128i grey = _mm_cmpeq_epi8(ink, zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(grey, first));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + kLane), _mm_shuffle_epi8(grey, second));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * kLane),
                         _mm_shuffle_epi8(grey, third));
        out += kLane * kBytesPerPixel;
    }
    encodeRowByTable(pixels + x, width - x, out);
}
#endif

using RowEncoder = void (*)(const std::uint8_t*, std::size_t, std::uint8_t*);

RowEncoder chooseRowEncoder() {
#if VAGONUM_BMP_SSSE3
    if (__builtin_cpu_supports("ssse3")) {
        return encodeRowSsse3;
    }
#endif
    return encodeRowByTable;
}

} // namespace

std::size_t bmpRowSize(int width) {
    const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
    return (w * kBitsPerPixel + 31) / 32 * 4;
}

std::vector<std::uint8_t> encodeBmp(const Raster& raster) {
    const std::size_t width = static_cast<std::size_t>(raster.width());
    const std::size_t height = static_cast<std::size_t>(raster.height());
    const std::size_t rowSize = bmpRowSize(raster.width());
    const std::size_t imageSize = rowSize * height;
    const std::size_t fileSize = kPixelOffset + imageSize;

    std::array<std::uint8_t, kPixelOffset> header{};
    header[0] = 'B';
    header[1] = 'M';
    put32(&header[2], static_cast<std::uint32_t>(fileSize));
    // The reserved words at 6 and 8 stay 0.
    put32(&header[10], kPixelOffset);
    std::uint8_t* info = &header[kFileHeaderSize];
    put32(info + 0, kInfoHeaderSize);
    put32(info + 4, static_cast<std::uint32_t>(width));
    // A positive height: the bottom row comes first.
    put32(info + 8, static_cast<std::uint32_t>(height));
    put16(info + 12, 1);
    put16(info + 14, kBitsPerPixel);
    // Compression (BI_RGB) at 16, the resolutions at 24 and 28 and the colour counts at 32 and
    // 36 all stay 0.
    put32(info + 20, static_cast<std::uint32_t>(imageSize));

    std::vector<std::uint8_t> file(header.begin(), header.end());
    file.reserve(fileSize);

    // Chosen once for the machine the program runs on.
    static const RowEncoder encodeRow = chooseRowEncoder();
    // Each row is encoded into a buffer that stays in the cache and then appended: zero-filling
    // the whole file first and writing it over again costs as much as the encoding itself.
    std::vector<std::uint8_t> row(rowSize, 0);
    for (std::size_t i = 0; i < height; ++i) {
        encodeRow(raster.row(static_cast<int>(height - 1 - i)), width, row.data());
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

} // namespace vagonum
