/*
 * Names the main window and keeps plain pointers to two dialogs created elsewhere.
 */
#include "Unit1.h"

namespace vagonum::ui {

TForm1::TForm1(QWidget* owner) : QMainWindow(owner) {
    setObjectName("Form1");
}

void TForm1::SetDialogs(TAboutBox* aboutBox, TfrmInNum* inNum) {
    m_aboutBox = aboutBox;
    m_inNum = inNum;
}

} // namespace vagonum::ui
