#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace startupprobe {

/// Ends the event loop as soon as `window` has been painted for the first time, that is once it
/// is on the screen. Both probes stop the same way, so their start-up times compare.
inline void quitAfterFirstPaint(QWidget& window) {
    class Watch : public QObject {
    public:
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint && !m_seen) {
                m_seen = true;
                // Queued, so that the painted window reaches the display before the loop ends.
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            }
            return QObject::eventFilter(watched, event);
        }

    private:
        bool m_seen = false;
    };
    window.installEventFilter(new Watch(&window));
}

} // namespace startupprobe
