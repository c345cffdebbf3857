#pragma once

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringView>
#include <QStyle>
#include <QWidget>
#include <string_view>

namespace vagonum::ui {

/// The UTF-16 text as a QString.
inline QString toQString(std::u16string_view text) {
    return QStringView(text.data(), static_cast<qsizetype>(text.size())).toString();
}

/// A new child widget of `parent`, named `name`, the name tests find it by.
template <typename Widget>
Widget* make(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

/// The application's own face, bold, at `pointSize` points: 8 for the windows' text, 10 for the
/// number fields and the About dialog's button. Only the size and the weight are set, so the face
/// is whatever the desktop gives the application.
inline QFont windowFont(int pointSize) {
    QFont font;
    font.setPointSize(pointSize);
    font.setBold(true);
    return font;
}

/// Gives a word-wrapped label `width` pixels and as many lines as its text takes at that width;
/// a layout would otherwise size it by a width of its own choosing.
inline void fitWrapped(QLabel& label, int width) {
    label.setWordWrap(true);
    label.setFixedWidth(width);
    label.setFixedHeight(label.heightForWidth(width));
}

/// Makes a single-line edit just wide enough for `digits` of the widest digit, without scrolling.
inline void fitDigits(QLineEdit& edit, int digits) {
    const int text = edit.fontMetrics().horizontalAdvance(QString(digits, QLatin1Char('0')));
    const int frame = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &edit);
    const QMargins margins = edit.textMargins();
    // Qt keeps two pixels on each side of the text inside the frame; the rest is for the cursor.
    edit.setFixedWidth(text + 2 * frame + margins.left() + margins.right() + 2 * 2 + 4);
}

/// The width at which a title bar shows `window`'s whole title, never cut: the title in the
/// application's face in bold, as title bars commonly draw it, with room for the window's icon,
/// its buttons and the bar's margins. The window manager draws the bar, so this is a fair
/// allowance rather than a measure.
inline int titleBarWidth(const QWidget& window) {
    QFont face = QApplication::font();
    face.setBold(true);
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(face).horizontalAdvance(window.windowTitle()) + 6 * bar;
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
