#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "outline/rasterise.h"
#include "sheet/page_raster.h"
#include "sheet/white_plate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>
#if VAGONUM_PNG_LIBDEFLATE
#include <libdeflate.h>
#else
#include <zlib.h>
#endif

namespace vagonum::exporting {

namespace {

#if !VAGONUM_PNG_LIBDEFLATE
// zlib's deflated image data goes out in chunks of at most this many bytes, so that the whole of
// it is never held twice.
constexpr std::size_t kIdatBytes = 1 << 18;
constexpr std::size_t kZlibPieceBytes = std::size_t{1} << 30;
#endif

constexpr QRgb kClear = qRgba(255, 255, 255, 0);
constexpr QRgb kBlack = qRgba(0, 0, 0, 255);

BitImage bitsOf(QImage& image) {
    return {image.bits(), image.width(), image.height(),
            static_cast<std::size_t>(image.bytesPerLine())};
}

// A page drawn at a resolution: the decals in `ink`, and the ruler and the texts in `black`,
// both 1-bit with a set bit for a marked pixel. When the ink is black, or the page has neither
// ruler nor texts, `black` is null and everything is in `ink`.
struct PageRaster {
    QImage ink;
    QImage black;
    QRgb inkColour = kBlack;
    int dotsPerMetre = 0;
};

QImage monoImage(int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_Mono);
    if (image.isNull()) {
        return image;
    }
    image.setColorTable({kClear, colour});
    // Rows are padded to whole words; the padding is zero too, so that encoded rows never
    // depend on what the allocator left there.
    std::memset(image.bits(), 0, static_cast<std::size_t>(image.sizeInBytes()));
    return image;
}

std::optional<PageRaster> rasterisePage(const Sheet& sheet, std::size_t index, int dpi) {
    const std::optional<PageGrid> grid = pageGrid(sheet, index, dpi);
    if (!grid) {
        return std::nullopt;
    }
    PageRaster raster;
    raster.inkColour = inkColour(sheet.style.ink).rgba();
    raster.dotsPerMetre = grid->dotsPerMetre;
    raster.ink = monoImage(grid->width, grid->height, raster.inkColour);
    if (raster.ink.isNull()) {
        return std::nullopt;
    }
    const bool ownBlack = blackApart(sheet, index);
    if (ownBlack) {
        raster.black = monoImage(grid->width, grid->height, kBlack);
        if (raster.black.isNull()) {
            return std::nullopt;
        }
    }
    const BitImage ink = bitsOf(raster.ink);
    const BitImage black = ownBlack ? bitsOf(raster.black) : ink;
    fillPageShapes(sheet, index, grid->pixelsPerMm, ink, black);
    fillPageTexts(sheet, index, grid->pixelsPerMm, black);
    return raster;
}

// Bit k of a byte at bit 2k of a 16-bit number: eight 1-bit pixels spread to eight 2-bit ones in
// the same order, each pixel's bit the low bit of its pair.
constexpr std::array<std::uint16_t, 256> kSpread = [] {
    std::array<std::uint16_t, 256> spread{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned wide = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            wide |= (byte >> bit & 1u) << (2 * bit);
        }
        spread[byte] = static_cast<std::uint16_t>(wide);
    }
    return spread;
}();

void appendBigEndian32(QByteArray& bytes, std::uint32_t value) {
    const char be[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                        static_cast<char>(value >> 8), static_cast<char>(value)};
    bytes.append(be, 4);
}

std::uint32_t crcOf(const char* data, std::size_t size) {
#if VAGONUM_PNG_LIBDEFLATE
    return libdeflate_crc32(0, data, size);
#else
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data), size));
#endif
}

void appendChunk(QByteArray& png, std::string_view type, const char* data, std::size_t size) {
    appendBigEndian32(png, static_cast<std::uint32_t>(size));
    const qsizetype typeAt = png.size();
    png.append(type.data(), 4);
    png.append(data, static_cast<qsizetype>(size));
    appendBigEndian32(png, crcOf(png.constData() + typeAt, size + 4));
}

void appendChunk(QByteArray& png, std::string_view type, const QByteArray& data) {
    appendChunk(png, type, data.constData(), static_cast<std::size_t>(data.size()));
}

struct FreeBytes {
    void operator()(std::uint8_t* bytes) const { std::free(bytes); }
};

// A page's image data as a PNG holds it before the deflate: every row a filter byte of 0 and its
// pixels, the rows one after another. Filters are left out: they help only images of eight bits
// and more to a sample, never a palette of one or two bits. The page is filled in this buffer
// itself, so that no copy of it is made.
struct PageRows {
    std::unique_ptr<std::uint8_t[], FreeBytes> bytes;
    std::size_t size = 0;
    int width = 0;
    int height = 0;
    bool twoBits = false;
    QRgb inkColour = kBlack;
    int dotsPerMetre = 0;
};

// Zeroed rows of `stride` bytes for a page of `height` rows, or null when they cannot be had.
// calloc takes a large block from the OS as it stands, so that the pages of it nothing is drawn
// on are never committed.
std::unique_ptr<std::uint8_t[], FreeBytes> zeroedRows(std::size_t stride, int height) {
    return std::unique_ptr<std::uint8_t[], FreeBytes>(
        static_cast<std::uint8_t*>(std::calloc(stride, static_cast<std::size_t>(height))));
}

std::optional<PageRows> pageRows(const Sheet& sheet, std::size_t index, const PageGrid& grid) {
    PageRows rows;
    rows.width = grid.width;
    rows.height = grid.height;
    rows.inkColour = inkColour(sheet.style.ink).rgba();
    rows.dotsPerMetre = grid.dotsPerMetre;
    rows.twoBits = blackApart(sheet, index);
    const std::size_t monoBytes = (static_cast<std::size_t>(grid.width) + 7) / 8;
    if (!rows.twoBits) {
        rows.bytes = zeroedRows(monoBytes + 1, grid.height);
        if (!rows.bytes) {
            return std::nullopt;
        }
        rows.size = (monoBytes + 1) * static_cast<std::size_t>(grid.height);
        const BitImage ink{rows.bytes.get() + 1, grid.width, grid.height, monoBytes + 1};
        fillPageShapes(sheet, index, grid.pixelsPerMm, ink, ink);
        fillPageTexts(sheet, index, grid.pixelsPerMm, ink);
        return rows;
    }
    // Each row first holds the ink's bits and then the black's, and is then spread to two bits
    // a pixel in place: the two planes may take a byte more than the row they become.
    const std::size_t rowBytes = (static_cast<std::size_t>(grid.width) + 3) / 4;
    const std::size_t stride = std::max(rowBytes, 2 * monoBytes) + 1;
    rows.bytes = zeroedRows(stride, grid.height);
    if (!rows.bytes) {
        return std::nullopt;
    }
    std::uint8_t* const bytes = rows.bytes.get();
    const BitImage ink{bytes + 1, grid.width, grid.height, stride};
    const BitImage black{bytes + 1 + monoBytes, grid.width, grid.height, stride};
    fillPageShapes(sheet, index, grid.pixelsPerMm, ink, black);
    fillPageTexts(sheet, index, grid.pixelsPerMm, black);
    std::vector<std::uint8_t> planes(2 * monoBytes);
    for (int y = 0; y < grid.height; ++y) {
        // Row y lands at or before where it was drawn and ends before the next one starts.
        const std::uint8_t* drawn = bytes + static_cast<std::size_t>(y) * stride + 1;
        std::memcpy(planes.data(), drawn, planes.size());
        std::uint8_t* row = bytes + static_cast<std::size_t>(y) * (rowBytes + 1);
        row[0] = 0;
        ++row;
        // Index 2, black, where the ruler or a text is; else 1, the ink, on a decal.
        for (std::size_t i = 0; i < monoBytes; ++i) {
            const std::uint8_t marked = planes[monoBytes + i];
            const auto inkOnly = static_cast<std::uint8_t>(planes[i] & ~marked);
            const unsigned wide = static_cast<unsigned>(kSpread[marked]) << 1 | kSpread[inkOnly];
            row[2 * i] = static_cast<std::uint8_t>(wide >> 8);
            if (2 * i + 1 < rowBytes) {
                row[2 * i + 1] = static_cast<std::uint8_t>(wide);
            }
        }
    }
    rows.size = (rowBytes + 1) * static_cast<std::size_t>(grid.height);
    return rows;
}

#if VAGONUM_PNG_LIBDEFLATE

void putBigEndian32(char* at, std::uint32_t value) {
    at[0] = static_cast<char>(value >> 24);
    at[1] = static_cast<char>(value >> 16);
    at[2] = static_cast<char>(value >> 8);
    at[3] = static_cast<char>(value);
}

// The rows deflated whole, at libdeflate's default level, into one IDAT chunk written straight
// into the file: libdeflate takes a whole buffer only, and the space set by for the worst case
// is committed by the OS only as far as it is written. False when the data does not fit a chunk.
bool appendImageData(QByteArray& png, const PageRows& rows) {
    struct FreeCompressor {
        void operator()(libdeflate_compressor* compressor) const {
            libdeflate_free_compressor(compressor);
        }
    };
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(6));
    if (!compressor) {
        return false;
    }
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size);
    const qsizetype chunkAt = png.size();
    if (bound > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max() - chunkAt - 12)) {
        return false;
    }
    png.resize(chunkAt + 8 + static_cast<qsizetype>(bound));
    char* const chunk = png.data() + chunkAt;
    const std::size_t size =
        libdeflate_zlib_compress(compressor.get(), rows.bytes.get(), rows.size, chunk + 8, bound);
    if (size == 0 || size > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    putBigEndian32(chunk, static_cast<std::uint32_t>(size));
    std::memcpy(chunk + 4, "IDAT", 4);
    const std::uint32_t crc = crcOf(chunk + 4, size + 4);
    png.resize(chunkAt + 8 + static_cast<qsizetype>(size));
    appendBigEndian32(png, crc);
    return true;
}

#else

// The rows deflated at zlib's default level into IDAT chunks of a bounded size, so that the
// deflated data is never held twice. False when zlib fails.
bool appendImageData(QByteArray& png, const PageRows& rows) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    std::vector<Bytef> out(kIdatBytes);
    const auto flushOut = [&] {
        const std::size_t filled = out.size() - stream.avail_out;
        if (filled > 0) {
            appendChunk(png, "IDAT", reinterpret_cast<const char*>(out.data()), filled);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
    };
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const Bytef* next = rows.bytes.get();
    std::size_t left = rows.size;
    bool ok = true;
    for (;;) {
        // zlib counts what it takes in an unsigned int; the rows are handed on in pieces of that.
        if (stream.avail_in == 0 && left > 0) {
            const std::size_t piece = std::min<std::size_t>(left, kZlibPieceBytes);
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(piece);
            next += piece;
            left -= piece;
        }
        const int status = deflate(&stream, left == 0 ? Z_FINISH : Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            break;
        }
        if (status != Z_OK && status != Z_BUF_ERROR) {
            ok = false;
            break;
        }
        if (stream.avail_out == 0) {
            flushOut();
        } else if (status == Z_BUF_ERROR) {
            ok = false;
            break;
        }
    }
    flushOut();
    deflateEnd(&stream);
    return ok;
}

#endif

QByteArray pngOf(const PageRows& rows) {
    QByteArray png("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendBigEndian32(header, static_cast<std::uint32_t>(rows.width));
    appendBigEndian32(header, static_cast<std::uint32_t>(rows.height));
    // Bit depth, colour type 3 (a palette), deflate, no filters beyond the basic set, no
    // interlacing.
    header.append(static_cast<char>(rows.twoBits ? 2 : 1)).append('\x03').append(3, '\0');
    appendChunk(png, "IHDR", header);

    QByteArray palette;
    std::vector<QRgb> colours = {kClear, rows.inkColour};
    if (rows.twoBits) {
        colours.push_back(kBlack);
    }
    for (const QRgb colour : colours) {
        palette.append(static_cast<char>(qRed(colour)))
            .append(static_cast<char>(qGreen(colour)))
            .append(static_cast<char>(qBlue(colour)));
    }
    appendChunk(png, "PLTE", palette);
    // The ground's entry is clear; entries past the last one given are opaque.
    appendChunk(png, "tRNS", QByteArray(1, '\0'));

    QByteArray resolution;
    appendBigEndian32(resolution, static_cast<std::uint32_t>(rows.dotsPerMetre));
    appendBigEndian32(resolution, static_cast<std::uint32_t>(rows.dotsPerMetre));
    resolution.append('\x01'); // the metre
    appendChunk(png, "pHYs", resolution);
    appendChunk(png, "tEXt", QByteArray("Software\0VAGONUM", 16));

    if (!appendImageData(png, rows)) {
        return {};
    }
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace

QImage sheetPageImage(const Sheet& sheet, std::size_t index, int dpi) {
    std::optional<PageRaster> raster = rasterisePage(sheet, index, dpi);
    if (!raster) {
        return {};
    }
    QImage image = std::move(raster->ink);
    if (!raster->black.isNull()) {
        QImage indexed(image.width(), image.height(), QImage::Format_Indexed8);
        if (indexed.isNull()) {
            return {};
        }
        indexed.setColorTable({kClear, raster->inkColour, kBlack});
        for (int y = 0; y < image.height(); ++y) {
            const uchar* ink = image.constScanLine(y);
            const uchar* black = raster->black.constScanLine(y);
            uchar* out = indexed.scanLine(y);
            for (int x = 0; x < image.width(); ++x) {
                const uchar mask = static_cast<uchar>(0x80u >> (x % 8));
                out[x] = (black[x / 8] & mask) ? 2 : (ink[x / 8] & mask) ? 1 : 0;
            }
        }
        image = std::move(indexed);
    }
    image.setDotsPerMeterX(raster->dotsPerMetre);
    image.setDotsPerMeterY(raster->dotsPerMetre);
    image.setText(QStringLiteral("Software"), QStringLiteral("VAGONUM"));
    return image;
}

std::optional<QByteArray> sheetPagePng(const Sheet& sheet, std::size_t page, int dpi) {
    const std::optional<PageGrid> grid = pageGrid(sheet, page, dpi);
    if (!grid) {
        return std::nullopt;
    }
    try {
        const std::optional<PageRows> rows = pageRows(sheet, page, *grid);
        if (!rows) {
            return std::nullopt;
        }
        QByteArray png = pngOf(*rows);
        if (png.isEmpty()) {
            return std::nullopt;
        }
        return png;
    } catch (const std::bad_alloc&) {
        // A file too large to hold is one that cannot be encoded, not a crash.
        return std::nullopt;
    }
}

std::optional<QByteArray> sheetPageWhitePng(const Sheet& sheet, std::size_t page, int dpi) {
    const std::optional<PageGrid> grid = pageGrid(sheet, page, dpi);
    if (!grid) {
        return std::nullopt;
    }
    try {
        PageRows rows;
        rows.width = grid->width;
        rows.height = grid->height;
        rows.dotsPerMetre = grid->dotsPerMetre;
        const std::size_t stride = (static_cast<std::size_t>(grid->width) + 7) / 8 + 1;
        rows.bytes = zeroedRows(stride, grid->height);
        if (!rows.bytes) {
            return std::nullopt;
        }
        rows.size = stride * static_cast<std::size_t>(grid->height);
        fillWhitePlate(sheet, page, grid->pixelsPerMm,
                       BitImage{rows.bytes.get() + 1, grid->width, grid->height, stride});
        QByteArray png = pngOf(rows);
        if (png.isEmpty()) {
            return std::nullopt;
        }
        return png;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace vagonum::exporting
