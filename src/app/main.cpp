#include "application.h"
#include "main_window.h"

#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    // The name titles the program's message boxes; the desktop file name lets the desktop match
    // the running window to its menu entry and icon.
    QApplication::setApplicationName(QStringLiteral("VAGONUM"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vagonum.Vagonum"));
    try {
        vagonum::ui::MainWindow window;
        window.show();
        app.exec();
    } catch (const std::exception& error) {
        app.showException(error);
    }
    return 0;
}
