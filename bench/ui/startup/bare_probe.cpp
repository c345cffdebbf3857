// The bare yardstick: an empty Qt Widgets window of the main window's size, with no control and
// no menu, only its title; what any Qt program pays to show a window at all. Quits once it has
// been painted.
#include "first_show.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Пустое окно"));
    // The main window as its layout makes it in DejaVu Sans at scale factor 1, menu bar included.
    window.setFixedSize(636, 476);
    startupprobe::quitAfterFirstPaint(window);
    window.show();
    app.exec();
    return 0;
}
