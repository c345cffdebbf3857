#include "picture_view.h"

#include <QPainter>

namespace vagonum::ui {

PictureView::PictureView(QWidget* owner) : QWidget(owner) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PictureView::setPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

QSize PictureView::sizeHint() const {
    return {425, 82};
}

void PictureView::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) {
        return;
    }
    QPainter painter(this);
    // Nearest-neighbour scaling: a smoothed picture would grow grey edges that are in no file
    // the program writes.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawImage(QRect(QPoint(0, 0), m_picture.size()), m_picture);
}

} // namespace vagonum::ui
