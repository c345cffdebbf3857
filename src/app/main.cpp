#include "Unit1.h"
#include "Unit2.h"
#include "about.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    vagonum::ui::TForm1 Form1;
    vagonum::ui::TAboutBox AboutBox(&Form1);
    vagonum::ui::TfrmInNum frmInNum(&Form1);
    Form1.SetDialogs(&AboutBox, &frmInNum);
    Form1.show();
    app.exec();
    return 0;
}
