#pragma once

#include <QFont>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace vagonum::ui {

/// The bold sans-serif face with Cyrillic that every window uses, at `pixelSize` pixels: 11 for
/// the windows' text, 13 for the number fields and the About dialog's button.
inline QFont windowFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

/// Moves the window, frame included, to the middle of the screen it is on. Every window of the
/// program opens there; Qt would put a dialog over its owner instead.
inline void centreOnScreen(QWidget& window) {
    if (const QScreen* where = window.screen()) {
        QRect frame = window.frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

} // namespace vagonum::ui
