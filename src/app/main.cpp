#include "application.h"
#include "main_window.h"

#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    try {
        vagonum::ui::MainWindow window;
        window.show();
        app.exec();
    } catch (const std::exception& error) {
        app.showException(error);
    }
    return 0;
}
