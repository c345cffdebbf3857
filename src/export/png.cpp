#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "outline/rasterise.h"
#include "sheet/page_raster.h"
#include "sheet/white_plate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>
#include <zlib.h>

namespace vagonum::exporting {

namespace {

// The deflated image data goes out in chunks of at most this many bytes, so that the whole of it
// is never held twice.
constexpr std::size_t kIdatBytes = 1 << 18;
constexpr std::size_t kBatchBytes = 1 << 16;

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

void appendChunk(QByteArray& png, std::string_view type, const char* data, std::size_t size) {
    appendBigEndian32(png, static_cast<std::uint32_t>(size));
    const qsizetype typeAt = png.size();
    png.append(type.data(), 4);
    png.append(data, static_cast<qsizetype>(size));
    const auto* checked = reinterpret_cast<const Bytef*>(png.constData() + typeAt);
    appendBigEndian32(png, static_cast<std::uint32_t>(crc32_z(0, checked, size + 4)));
}

void appendChunk(QByteArray& png, std::string_view type, const QByteArray& data) {
    appendChunk(png, type, data.constData(), static_cast<std::size_t>(data.size()));
}

// The rows of the page, each a filter byte of 0 and its pixels, deflated at zlib's default level
// into IDAT chunks. Filters are left out: they help only images of eight bits and more to a
// sample, never a palette of one or two bits. False when zlib fails.
bool appendImageData(QByteArray& png, const PageRaster& raster) {
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) {
        return false;
    }
    const int width = raster.ink.width();
    const int height = raster.ink.height();
    const std::size_t monoBytes = (static_cast<std::size_t>(width) + 7) / 8;
    const std::size_t rowBytes =
        raster.black.isNull() ? monoBytes : (static_cast<std::size_t>(width) + 3) / 4;
    // Rows go to zlib some tens of kilobytes at a time: a call for each row costs a few per cent.
    const std::size_t batchRows = std::max<std::size_t>(1, kBatchBytes / (rowBytes + 1));
    std::vector<Bytef> rows(batchRows * (rowBytes + 1), 0);
    std::vector<Bytef> out(kIdatBytes);
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const auto flushOut = [&] {
        const std::size_t filled = out.size() - stream.avail_out;
        if (filled > 0) {
            appendChunk(png, "IDAT", reinterpret_cast<const char*>(out.data()), filled);
        }
        stream.next_out = out.data();
        stream.avail_out = static_cast<uInt>(out.size());
    };
    bool ok = true;
    for (int y = 0; ok;) {
        const int count = std::min(static_cast<int>(batchRows), height - y);
        for (int k = 0; k < count; ++k) {
            Bytef* row = rows.data() + static_cast<std::size_t>(k) * (rowBytes + 1) + 1;
            const uchar* ink = raster.ink.constScanLine(y + k);
            if (raster.black.isNull()) {
                std::memcpy(row, ink, monoBytes);
                continue;
            }
            // Index 2, black, where the ruler or a text is; else 1, the ink, on a decal.
            const uchar* black = raster.black.constScanLine(y + k);
            for (std::size_t i = 0; i < monoBytes; ++i) {
                const auto inkOnly = static_cast<uchar>(ink[i] & ~black[i]);
                const unsigned wide =
                    static_cast<unsigned>(kSpread[black[i]]) << 1 | kSpread[inkOnly];
                row[2 * i] = static_cast<Bytef>(wide >> 8);
                if (2 * i + 1 < rowBytes) {
                    row[2 * i + 1] = static_cast<Bytef>(wide);
                }
            }
        }
        y += count;
        const bool last = y == height;
        stream.next_in = rows.data();
        stream.avail_in = static_cast<uInt>(static_cast<std::size_t>(count) * (rowBytes + 1));
        // Until the rows are taken in, and with the last ones until the stream is finished.
        for (;;) {
            const int status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            if (status == Z_STREAM_END) {
                break;
            }
            if (status != Z_OK && status != Z_BUF_ERROR) {
                ok = false;
                break;
            }
            if (stream.avail_out == 0) {
                flushOut();
            } else if (!last) {
                break;
            } else if (status == Z_BUF_ERROR) {
                ok = false;
                break;
            }
        }
        if (last) {
            break;
        }
    }
    flushOut();
    deflateEnd(&stream);
    return ok;
}

QByteArray pngOf(const PageRaster& raster) {
    const bool twoBits = !raster.black.isNull();
    QByteArray png("\x89PNG\r\n\x1a\n", 8);

    QByteArray header;
    appendBigEndian32(header, static_cast<std::uint32_t>(raster.ink.width()));
    appendBigEndian32(header, static_cast<std::uint32_t>(raster.ink.height()));
    // Bit depth, colour type 3 (a palette), deflate, no filters beyond the basic set, no
    // interlacing.
    header.append(static_cast<char>(twoBits ? 2 : 1)).append('\x03').append(3, '\0');
    appendChunk(png, "IHDR", header);

    QByteArray palette;
    std::vector<QRgb> colours = {kClear, raster.inkColour};
    if (twoBits) {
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
    appendBigEndian32(resolution, static_cast<std::uint32_t>(raster.dotsPerMetre));
    appendBigEndian32(resolution, static_cast<std::uint32_t>(raster.dotsPerMetre));
    resolution.append('\x01'); // the metre
    appendChunk(png, "pHYs", resolution);
    appendChunk(png, "tEXt", QByteArray("Software\0VAGONUM", 16));

    if (!appendImageData(png, raster)) {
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
    const std::optional<PageRaster> raster = rasterisePage(sheet, page, dpi);
    if (!raster) {
        return std::nullopt;
    }
    try {
        QByteArray png = pngOf(*raster);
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
        PageRaster raster;
        raster.dotsPerMetre = grid->dotsPerMetre;
        raster.ink = monoImage(grid->width, grid->height, kBlack);
        if (raster.ink.isNull()) {
            return std::nullopt;
        }
        fillWhitePlate(sheet, page, grid->pixelsPerMm, bitsOf(raster.ink));
        QByteArray png = pngOf(raster);
        if (png.isEmpty()) {
            return std::nullopt;
        }
        return png;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace vagonum::exporting
