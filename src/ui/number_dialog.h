#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vagonum::ui {

/// The number entry dialog: the user types a wagon number of their own. Every way of closing (the
/// button, Enter after seven characters or more, the close box) ends exec() with
/// QDialog::Rejected, so the result carries nothing; Escape never closes it. The text is not
/// checked here: that is the caller's business.
class NumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit NumberDialog(QWidget* owner = nullptr);

    /// Shows the dialog modally with an empty field and returns the field's text once it is
    /// closed, whichever way: the characters typed or pasted, of any kind and as many as there
    /// are (an 8-digit number is not cut to seven), or an empty text. The field keeps that text
    /// until the next show.
    QString askNumber();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The controls under their given names, which are also their object names.
    struct Controls {
        QLabel* Label1 = nullptr;
        QLineEdit* eInn = nullptr;
        QPushButton* Button1 = nullptr;
    };

    void layOut();
    void FormShow();
    void eInnKeyPress(const QKeyEvent& key);
    void Button1Click();

    Controls m_ui;
};

} // namespace vagonum::ui
