#include "application.h"
#include "main_window.h"

#include <QDirIterator>
#include <QIcon>
#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    // The name titles the program's message boxes; the desktop file name lets the desktop match
    // the running window to its menu entry and icon.
    QApplication::setApplicationName(QStringLiteral("VAGONUM"));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vagonum.Vagonum"));
    // Every size of the icon as drawn for it, each PNG's size read from the file: the large one
    // scaled down would blur at the title bar's size.
    QIcon icon;
    QDirIterator pngs(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files,
                      QDirIterator::Subdirectories);
    while (pngs.hasNext()) {
        icon.addFile(pngs.next());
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
