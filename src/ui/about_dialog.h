#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace vagonum::ui {

/// The About dialog: the program's name and version, what it is for (both numberings, the
/// decals and the page), credits and the notice line. Enter
/// anywhere presses `OKButton`, which ends exec() with QDialog::Accepted; the close box ends it
/// with QDialog::Rejected; Escape does nothing. The notice line is built once, on construction.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* owner = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void layOut();

    // The controls under their given names, which are also their object names.
    struct Controls {
        QFrame* Panel1 = nullptr;
        QLabel* ProductName = nullptr;
        QLabel* version = nullptr;
        QFrame* Bevel1 = nullptr;
        QLabel* Label6 = nullptr;
        QLabel* Label7 = nullptr;
        QLabel* Label1 = nullptr;
        QLabel* Label2 = nullptr;
        QLabel* Label3 = nullptr;
        QFrame* Bevel2 = nullptr;
        QLabel* Label4 = nullptr;
        QLabel* Label5 = nullptr;
        QLabel* eightDigits = nullptr;
        QLabel* decals = nullptr;
        QPushButton* OKButton = nullptr;
    };
    Controls m_ui;
};

} // namespace vagonum::ui
