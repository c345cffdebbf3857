#pragma once

#include <QImage>
#include <QWidget>

namespace vagonum::ui {

/// The picture area: shows the number picture at its own size from the top-left corner, neither
/// stretched nor centred. Above scale factor 1 every picture pixel becomes a block of screen
/// pixels, never smoothed, so black stays exactly black and white exactly white; the rest of the
/// area shows the window's background.
class PictureView : public QWidget {
    Q_OBJECT
public:
    explicit PictureView(QWidget* owner = nullptr);

    /// Shows `picture`, replacing the one shown; a null image empties the area.
    void setPicture(const QImage& picture);
    /// The picture shown, at its own pixels; a null image before the first one.
    const QImage& picture() const { return m_picture; }

    /// The area the widest number picture needs, with room to spare as the layout was drawn.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
};

} // namespace vagonum::ui
