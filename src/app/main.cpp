#include "about_dialog.h"
#include "application.h"
#include "main_window.h"
#include "number_dialog.h"

#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    try {
        vagonum::ui::MainWindow Form1;
        vagonum::ui::AboutDialog AboutBox(&Form1);
        vagonum::ui::NumberDialog frmInNum(&Form1);
        Form1.setDialogs(&AboutBox, &frmInNum);
        Form1.show();
        app.exec();
    } catch (const std::exception& error) {
        app.showException(error);
    }
    return 0;
}
