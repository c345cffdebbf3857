#include "sheet_preview.h"

#include "export/preview.h"

#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace vagonum::ui {

namespace {

// The room kept around the page, so that its frame stands clear of the area's edge.
constexpr double kBorder = 6;

} // namespace

SheetPreview::SheetPreview(QWidget* owner) : QWidget(owner) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void SheetPreview::showSheet(const Sheet& sheet) {
    m_sheet = sheet;
    m_reason.clear();
    m_image = QImage();
    update();
}

void SheetPreview::showReason(const QString& reason) {
    m_sheet.reset();
    m_reason = reason;
    m_image = QImage();
    update();
}

QSize SheetPreview::sizeHint() const {
    // An A4 page a little under two pixels to the millimetre.
    return {380, 520};
}

QSize SheetPreview::minimumSizeHint() const {
    return {160, 220};
}

QRectF SheetPreview::pageRect() const {
    if (!m_sheet || m_sheet->pages.empty()) {
        return {};
    }
    const Page& page = m_sheet->pages.front();
    const double width = std::max(1.0, this->width() - 2 * kBorder);
    const double height = std::max(1.0, this->height() - 2 * kBorder);
    const double pixelsPerMm = std::min(width / page.width, height / page.height);
    const QSizeF size(page.width * pixelsPerMm, page.height * pixelsPerMm);
    return {QPointF((this->width() - size.width()) / 2, (this->height() - size.height()) / 2),
            size};
}

const QImage& SheetPreview::pageImage() {
    if (m_image.isNull() && m_sheet && !m_sheet->pages.empty()) {
        const double ratio = devicePixelRatioF();
        const double pixelsPerMm = pageRect().width() * ratio / m_sheet->pages.front().width;
        m_image = exporting::sheetPagePreview(*m_sheet, 0, pixelsPerMm);
        m_image.setDevicePixelRatio(ratio);
    }
    return m_image;
}

void SheetPreview::resizeEvent(QResizeEvent* event) {
    if (event->size() != event->oldSize()) {
        m_image = QImage();
    }
    QWidget::resizeEvent(event);
}

void SheetPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!m_reason.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap,
                         m_reason);
        return;
    }
    const QImage& image = pageImage();
    if (image.isNull()) {
        return;
    }
    // The image is made at the device's own pixels, so it is drawn unscaled at its corner.
    const QRectF where = pageRect();
    painter.drawImage(QPointF(std::round(where.left()), std::round(where.top())), image);
}

} // namespace vagonum::ui
