// Starts the desktop program exactly as its entry point does and quits once the main window
// has been painted.
#include "application.h"
#include "first_show.h"
#include "main_window.h"

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VAGONUM"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vagonum.Vagonum"));
    vagonum::ui::MainWindow window;
    startupprobe::quitAfterFirstPaint(window);
    window.show();
    app.exec();
    return 0;
}
