/*
 * Lays out sheets, writes them as PDF, has poppler's tools draw the pages, and compares the
 * drawings as ink rasters. Both rendering functions go through run, which records the test failure
 * itself, so their callers only need to stop on an empty result. Separate small parsers read
 * pdfinfo's text and a PNG's chunks.
 */
#include "export_test_support.h"

#include "sheet/pdf.h"

#include <QDir>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

namespace vagonum::exporting::test {

QByteArray pdfBytes(const Sheet& sheet) {
    const std::string pdf = sheetPdf(sheet);
    return QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size()));
}

Sheet laidOut(const std::vector<std::u16string>& numbers, double digitHeight, DecalStyle style,
              std::optional<Paper> paper) {
    SheetOptions options;
    options.paper = std::move(paper);
    SheetLayout layout = layOutSheet(numbers, DecalSize::direct(digitHeight), style, options);
    EXPECT_TRUE(layout.sheet.has_value()) << "the numbers do not lay out";
    // The expectation above records a failure without leaving the function, so a failed layout
    // gives a default sheet rather than a read of an empty optional.
    return layout.sheet.value_or(Sheet{});
}

Raster inkOf(const QImage& image) {
    Raster ink(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Alpha is tested too because a fully transparent black pixel has grey 0 and would
            // otherwise count as ink.
            ink.setInk(x, y, qAlpha(pixel) >= 128 && qGray(pixel) < 128);
        }
    }
    return ink;
}

std::optional<QByteArray> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

std::optional<QImage> renderedPage(const QString& pdf, int dpi, const QString& folder, int page) {
    const QDir dir(folder);
    // The same number for -f and -l limits the run to one page. With -singlefile the output name
    // carries no page number, so a second call in the same folder overwrites the first image.
    if (!run(QStringLiteral(VAGONUM_PDFTOPPM),
             {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-gray"),
              QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
              QStringLiteral("-l"), QString::number(page), pdf,
              dir.filePath(QStringLiteral("page"))})) {
        return std::nullopt;
    }
    return QImage(dir.filePath(QStringLiteral("page.pgm")));
}

std::optional<QImage> renderedClearPage(const QString& pdf, int dpi, const QString& folder,
                                        int page) {
    const QDir dir(folder);
    if (!run(QStringLiteral(VAGONUM_PDFTOCAIRO),
             {QStringLiteral("-png"), QStringLiteral("-transp"), QStringLiteral("-r"),
              QString::number(dpi), QStringLiteral("-singlefile"), QStringLiteral("-f"),
              QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
              dir.filePath(QStringLiteral("clear"))})) {
        return std::nullopt;
    }
    return QImage(dir.filePath(QStringLiteral("clear.png"))).convertToFormat(QImage::Format_ARGB32);
}

namespace {

// Pixels beyond the source count as clear, so a box may hang over the page's edge.
Raster cropped(const Raster& raster, int left, int top, int width, int height) {
    Raster part(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int fromX = left + x;
            const int fromY = top + y;
            part.setInk(x, y,
                        fromX >= 0 && fromY >= 0 && fromX < raster.width() &&
                            fromY < raster.height() && raster.ink(fromX, fromY));
        }
    }
    return part;
}

} // namespace

int decalDifferences(const Raster& rendered, const Raster& image, const PlacedDecal& decal,
                     int dpi) {
    const double perMm = dpi / 25.4;
    const int left = static_cast<int>(std::floor(decal.left * perMm)) - 1;
    const int top = static_cast<int>(std::floor(decal.top * perMm)) - 1;
    // The 3 makes up for the pixel added at the left, the fraction lost there to rounding down,
    // and a pixel at the right. At 600 dpi a decal at 10 mm, 20 mm wide, spans 236.2 to 708.7:
    // left is 235 and width 476, so columns 235 to 710 are compared.
    const int width = static_cast<int>(std::ceil(decal.width * perMm)) + 3;
    const int height = static_cast<int>(std::ceil(decal.height * perMm)) + 3;
    const Raster want = cropped(image, left, top, width, height);
    const Raster got = cropped(rendered, left, top, width, height);
    const int count = differencesOffEdges(want, got);
    if (count > 0) {
        ADD_FAILURE() << QString::fromStdU16String(decal.number).toStdString() << ": "
                      << diff(want, got);
    }
    return count;
}

std::optional<QString> infoField(const QByteArray& info, const char* field) {
    // The colon keeps a search for "Page" from matching the line "Pages: 3".
    const QString prefix = QString::fromLatin1(field) + QLatin1Char(':');
    for (const QString& line : QString::fromUtf8(info).split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix)) {
            return line.mid(prefix.size()).trimmed();
        }
    }
    return std::nullopt;
}

std::uint32_t bigEndian32(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        // The cast stops bytes from 0x80 up being sign-extended over the bits already gathered.
        // Bytes 00 00 01 02 give 258.
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(offset + i));
    }
    return value;
}

std::vector<PngChunk> pngChunks(const QByteArray& png) {
    static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
    if (!png.startsWith(kSignature)) {
        return {};
    }
    std::vector<PngChunk> chunks;
    qsizetype at = kSignature.size();
    // A chunk has 12 bytes besides its data: length, type and a checksum, which is stepped over
    // unchecked.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian32(png, static_cast<int>(at));
        // In a 30-byte file a chunk at 8 has room for 10 bytes of data, so a length of 13 discards
        // the whole result, chunks already read included.
        if (length > static_cast<std::uint32_t>(png.size() - at - 12)) {
            return {};
        }
        chunks.push_back(
            {png.mid(at + 4, 4).toStdString(), png.mid(at + 8, static_cast<qsizetype>(length))});
        at += 12 + static_cast<qsizetype>(length);
    }
    if (at != png.size()) {
        return {};
    }
    return chunks;
}

} // namespace vagonum::exporting::test
