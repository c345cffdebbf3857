#include "export/preview.h"

#include "export/pdf_png.h"

#include <QPainter>
#include <cmath>

namespace vagonum::exporting {

namespace {

// A preview is for a screen: beyond this the caller has asked for a print, not a picture.
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
// Light enough to read as paper's edge, dark enough to show on a white window.
constexpr int kEdgeGrey = 160;

} // namespace

QImage sheetPagePreview(const Sheet& sheet, std::size_t index, double pixelsPerMm) {
    const Page& page = sheet.pages.at(index);
    if (!(pixelsPerMm > 0) || !std::isfinite(pixelsPerMm)) {
        return {};
    }
    const double width = std::max(1.0, std::round(page.width * pixelsPerMm));
    const double height = std::max(1.0, std::round(page.height * pixelsPerMm));
    if (!std::isfinite(width) || !std::isfinite(height) || width * height > kMaxPixels) {
        return {};
    }
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_Grayscale8);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(pixelsPerMm, pixelsPerMm);
    paintSheetPage(painter, sheet, index);
    painter.resetTransform();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(kEdgeGrey, kEdgeGrey, kEdgeGrey), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    painter.end();
    return image;
}

} // namespace vagonum::exporting
