// Starts the desktop program exactly as its entry point does and quits once the main window
// has been painted.
#include "Unit1.h"
#include "Unit2.h"
#include "about.h"
#include "application.h"
#include "first_show.h"

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    vagonum::ui::TForm1 Form1;
    vagonum::ui::TAboutBox AboutBox(&Form1);
    vagonum::ui::TfrmInNum frmInNum(&Form1);
    Form1.SetDialogs(&AboutBox, &frmInNum);
    startupprobe::QuitAfterFirstPaint(Form1);
    Form1.show();
    app.exec();
    return 0;
}
