#include "application.h"
#include "main_window.h"

#include <QIcon>
#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    // The name titles the program's message boxes; the desktop file name lets the desktop match
    // the running window to its menu entry and icon.
    QApplication::setApplicationName(QStringLiteral("VAGONUM"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vagonum.Vagonum"));
    // Each size as drawn for it: the large one scaled down would blur at the title bar's size.
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1/org.vagonum.Vagonum.png").arg(size),
                     QSize(size, size));
    }
    QApplication::setWindowIcon(icon);
    try {
        vagonum::ui::MainWindow window;
        window.show();
        app.exec();
    } catch (const std::exception& error) {
        app.showException(error);
    }
    return 0;
}
