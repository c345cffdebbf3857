#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "outline/rasterise.h"

#include <QBuffer>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vagonum::exporting {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kMaxPixels = 2147483648.0; // 2^31
// Texts are drawn in tiles at most this many pixels wide, so that the grey pixels they are
// rendered in stay a small part of the page's memory whatever its width.
constexpr int kTileWidth = 1024;

Placement scaled(const Placement& placement, double factor) {
    return {placement.scale * factor, placement.scaleX * factor, placement.offsetX * factor,
            placement.offsetY * factor};
}

void setInk(const BitImage& image, int x, int y) {
    std::uint8_t& byte =
        image.bits[static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x / 8)];
    byte = static_cast<std::uint8_t>(byte | (0x80u >> (x % 8)));
}

// Renders the line antialiased in grey and takes the pixels at least half covered as ink: the
// 1-bit counterpart of the pixel-centre rule for shapes too intricate to fill exactly.
void drawText(const BitImage& image, const TextLine& line, double pixelsPerMm, QImage& tile) {
    const QRectF bounds = textLineBounds(line);
    const int left = std::max(0, static_cast<int>(std::floor(bounds.left() * pixelsPerMm)));
    const int top = std::max(0, static_cast<int>(std::floor(bounds.top() * pixelsPerMm)));
    const int right =
        std::min(image.width, static_cast<int>(std::ceil(bounds.right() * pixelsPerMm)));
    const int bottom =
        std::min(image.height, static_cast<int>(std::ceil(bounds.bottom() * pixelsPerMm)));
    if (left >= right || top >= bottom) {
        return;
    }
    if (tile.height() < bottom - top) {
        tile = QImage(kTileWidth, bottom - top, QImage::Format_Grayscale8);
        if (tile.isNull()) {
            return;
        }
    }
    for (int x0 = left; x0 < right; x0 += kTileWidth) {
        const int width = std::min(kTileWidth, right - x0);
        tile.fill(Qt::white);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.translate(-x0, -top);
        painter.scale(pixelsPerMm, pixelsPerMm);
        paintTextLine(painter, line);
        painter.end();
        for (int y = top; y < bottom; ++y) {
            const uchar* grey = tile.constScanLine(y - top);
            for (int x = 0; x < width; ++x) {
                if (grey[x] < 128) {
                    setInk(image, x0 + x, y);
                }
            }
        }
    }
}

} // namespace

QImage sheetPageImage(const Sheet& sheet, std::size_t index, int dpi) {
    const Page& page = sheet.pages.at(index);
    if (dpi <= 0) {
        return {};
    }
    const double pixelsPerMm = dpi / kMillimetresPerInch;
    const double width = std::max(1.0, std::round(page.width * dpi / kMillimetresPerInch));
    const double height = std::max(1.0, std::round(page.height * dpi / kMillimetresPerInch));
    const double dotsPerMetre = std::round(dpi / kMetresPerInch);
    constexpr double kMaxInt = std::numeric_limits<int>::max();
    if (!(width * height <= kMaxPixels) || width > kMaxInt || height > kMaxInt ||
        dotsPerMetre > kMaxInt) {
        return {};
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Mono);
    if (image.isNull()) {
        return {};
    }
    image.setColorTable({qRgba(255, 255, 255, 0), qRgba(0, 0, 0, 255)});
    image.setDotsPerMeterX(static_cast<int>(dotsPerMetre));
    image.setDotsPerMeterY(static_cast<int>(dotsPerMetre));
    image.setText(QStringLiteral("Software"), QStringLiteral("VAGONUM"));
    const BitImage bits{image.bits(), image.width(), image.height(),
                        static_cast<std::size_t>(image.bytesPerLine())};
    std::memset(bits.bits, 0, static_cast<std::size_t>(image.sizeInBytes()));

    for (const PlacedDecal& decal : page.decals) {
        const std::optional<Outline> outline = numberOutline(decal.number);
        if (!outline) {
            continue;
        }
        const Placement placement = scaled(decal.placement, pixelsPerMm);
        if (sheet.style.knockOut) {
            fillRectangle(bits, decal.left * pixelsPerMm, decal.top * pixelsPerMm,
                          (decal.left + decal.width) * pixelsPerMm,
                          (decal.top + decal.height) * pixelsPerMm, true);
            fillOutline(bits, *outline, placement, false);
        } else {
            fillOutline(bits, *outline, placement, true);
        }
    }
    for (const Bar& bar : page.ruler) {
        fillRectangle(bits, bar.left * pixelsPerMm, bar.top * pixelsPerMm,
                      (bar.left + bar.width) * pixelsPerMm, (bar.top + bar.height) * pixelsPerMm,
                      true);
    }
    QImage tile;
    for (const TextLine& line : page.texts) {
        drawText(bits, line, pixelsPerMm, tile);
    }
    return image;
}

std::optional<QByteArray> sheetPagePng(const Sheet& sheet, std::size_t page, int dpi) {
    const QImage image = sheetPageImage(sheet, page, dpi);
    if (image.isNull()) {
        return std::nullopt;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return std::nullopt;
    }
    buffer.close();
    return bytes;
}

} // namespace vagonum::exporting
