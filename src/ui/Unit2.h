#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vagonum::ui {

/// The number entry dialog: the user types a wagon number of their own. The caller shows it with
/// exec() and reads `eInn`'s text afterwards; how the dialog was closed does not matter.
class TfrmInNum : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInNum(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* eInn = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace vagonum::ui
