// Starts the desktop program exactly as its entry point does and quits once the main window
// has been painted.
#include "about_dialog.h"
#include "application.h"
#include "first_show.h"
#include "main_window.h"
#include "number_dialog.h"

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    vagonum::ui::MainWindow Form1;
    vagonum::ui::AboutDialog AboutBox(&Form1);
    vagonum::ui::NumberDialog frmInNum(&Form1);
    Form1.setDialogs(&AboutBox, &frmInNum);
    startupprobe::QuitAfterFirstPaint(Form1);
    Form1.show();
    app.exec();
    return 0;
}
