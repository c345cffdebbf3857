#include "export/preview.h"

#include "export/painting_p.h"
#include "export/pdf_png.h"

#include <QPainter>
#include <cmath>
#include <optional>

namespace vagonum::exporting {

namespace {

// A preview is for a screen: beyond this the caller has asked for a print, not a picture.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
// Far beyond any screen, and small enough that the page's pixel rectangle never overflows an int.
constexpr double kMaxSide = 1 << 28;
// Light enough to read as paper's edge, dark enough to show on a white window.
constexpr int kEdgeGrey = 160;

bool meets(double left, double top, double width, double height, const QRectF& area) {
    return left < area.right() && left + width > area.left() && top < area.bottom() &&
           top + height > area.top();
}

// The page with only what may leave a mark inside `area` (mm), so that a small part of a page
// full of decals costs little more than the decals it shows.
Sheet cutTo(const Sheet& sheet, std::size_t index, const QRectF& area) {
    const Page& page = sheet.pages.at(index);
    Page part{page.width, page.height};
    for (const PlacedDecal& decal : page.decals) {
        if (meets(decal.left, decal.top, decal.width, decal.height, area)) {
            part.decals.push_back(decal);
        }
    }
    for (const Bar& bar : page.ruler) {
        if (meets(bar.left, bar.top, bar.width, bar.height, area)) {
            part.ruler.push_back(bar);
        }
    }
    for (const TextLine& line : page.texts) {
        if (textLineBounds(line).intersects(area)) {
            part.texts.push_back(line);
        }
    }
    for (const CutLine& line : page.cuts) {
        // A hairline reaches half a pixel past its line, which the area's pixel of slack holds.
        if (meets(line.left, line.top, line.width, line.height, area)) {
            part.cuts.push_back(line);
        }
    }
    // Three marks at most: they cost nothing to keep.
    part.marks = page.marks;
    return Sheet{sheet.size, sheet.style, {std::move(part)}};
}

} // namespace

QSize sheetPagePreviewSize(const Sheet& sheet, std::size_t index, double pixelsPerMm) {
    const Page& page = sheet.pages.at(index);
    if (!(pixelsPerMm > 0) || !std::isfinite(pixelsPerMm)) {
        return {};
    }
    const double width = std::max(1.0, std::round(page.width * pixelsPerMm));
    const double height = std::max(1.0, std::round(page.height * pixelsPerMm));
    if (!(width <= kMaxSide) || !(height <= kMaxSide)) {
        return {};
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}

QImage sheetPagePreview(const Sheet& sheet, std::size_t index, double pixelsPerMm) {
    return sheetPagePreview(sheet, index, pixelsPerMm,
                            QRect(QPoint(0, 0), sheetPagePreviewSize(sheet, index, pixelsPerMm)));
}

QImage sheetPagePreview(const Sheet& sheet, std::size_t index, double pixelsPerMm,
                        const QRect& region) {
    const QSize size = sheetPagePreviewSize(sheet, index, pixelsPerMm);
    if (size.isEmpty()) {
        return {};
    }
    const QRect part = region.intersected(QRect(QPoint(0, 0), size));
    if (part.isEmpty() || static_cast<double>(part.width()) * part.height() > kMaxPixels) {
        return {};
    }
    // Qt paints antialiased shapes on 32-bit pixels by its fast path, on grey ones by a generic
    // one that takes about twice as long.
    QImage image(part.size(), QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    // A pixel's antialiased grey reaches a little past the shape, so what lies within a pixel of
    // the part is drawn too.
    const QRectF area((part.left() - 1) / pixelsPerMm, (part.top() - 1) / pixelsPerMm,
                      (part.width() + 2) / pixelsPerMm, (part.height() + 2) / pixelsPerMm);
    std::optional<Sheet> cut;
    if (part.size() != size) {
        cut = cutTo(sheet, index, area);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A whole number of pixels moves the part into place, so that it is the same pixels as the
    // whole page's.
    painter.translate(-part.left(), -part.top());
    painter.save();
    painter.scale(pixelsPerMm, pixelsPerMm);
    paintPreviewPage(painter, cut ? *cut : sheet, cut ? 0 : index);
    painter.restore();
    // The frame as four strips of whole pixels: a drawn outline may lose its last corner pixel
    // in one part and not in another.
    const QColor edge(kEdgeGrey, kEdgeGrey, kEdgeGrey);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, size.width(), 1), edge);
    painter.fillRect(QRect(0, size.height() - 1, size.width(), 1), edge);
    painter.fillRect(QRect(0, 0, 1, size.height()), edge);
    painter.fillRect(QRect(size.width() - 1, 0, 1, size.height()), edge);
    painter.end();
    return image;
}

} // namespace vagonum::exporting
