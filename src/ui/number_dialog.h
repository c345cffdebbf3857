#pragma once

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vagonum::ui {

/// The number entry dialog: the user types a wagon number of their own. The caller shows it with
/// exec() and reads `eInn`'s text afterwards; every way of closing (the button, Enter after seven
/// characters, the close box) ends exec() with QDialog::Rejected, so the result carries nothing.
/// Escape never closes it. The text is not checked here: that is the caller's business.
class NumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit NumberDialog(QWidget* owner = nullptr);

    QLabel* Label1 = nullptr;
    /// The typed number; it keeps its text after the dialog has closed, until the next show.
    QLineEdit* eInn = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void eInnKeyPress(const QKeyEvent& key);
    void Button1Click();
};

} // namespace vagonum::ui
