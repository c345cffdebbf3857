#include "Unit1.h"
#include "Unit2.h"
#include "about.h"
#include "application.h"

#include <exception>

int main(int argc, char** argv) {
    vagonum::ui::Application app(argc, argv);
    try {
        vagonum::ui::TForm1 Form1;
        vagonum::ui::TAboutBox AboutBox(&Form1);
        vagonum::ui::TfrmInNum frmInNum(&Form1);
        Form1.SetDialogs(&AboutBox, &frmInNum);
        Form1.show();
        app.exec();
    } catch (const std::exception& error) {
        app.ShowException(error);
    }
    return 0;
}
