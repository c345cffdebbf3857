#pragma once

#include <QMainWindow>

namespace vagonum::ui {

class TAboutBox;
class TfrmInNum;

/// The main window: the selection lists, the digit fields, the number picture and the menu.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    /// The two dialogs are created after the main window; the menu commands show them.
    void SetDialogs(TAboutBox* aboutBox, TfrmInNum* inNum);

private:
    TAboutBox* m_aboutBox = nullptr;
    TfrmInNum* m_inNum = nullptr;
};

} // namespace vagonum::ui
