#pragma once

#include <QDialog>

namespace vagonum::ui {

/// The About dialog: the program's name, what it is for, credits and the notice line.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner = nullptr);
};

} // namespace vagonum::ui
