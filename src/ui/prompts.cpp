#include "prompts.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>

namespace vagonum::ui {

std::optional<QString> QtPrompts::askSaveName(QWidget* owner, const QString& lastName) {
    QFileDialog dialog(owner);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Windows Bitmap (*.bmp)"));
    // The command appends ".bmp" itself and asks its own question before replacing a file.
    dialog.setDefaultSuffix(QString());
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!lastName.isEmpty()) {
        dialog.selectFile(lastName);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    return chosen.front();
}

namespace {

// Zero-width spaces where a line may break: after the separators of a path, and inside a run
// that has none, so that a long name wraps inside the box instead of being cut off. They are not
// seen, and the text reads as given.
QString breakable(const QString& text) {
    constexpr QChar kBreak(0x200B);
    constexpr int kLongestRun = 24;
    QString shown;
    int run = 0;
    for (const QChar c : text) {
        shown += c;
        ++run;
        if (c.isSpace()) {
            run = 0;
        } else if (c == QLatin1Char('/') || c == QLatin1Char('\\') || run >= kLongestRun) {
            shown += kBreak;
            run = 0;
        }
    }
    return shown;
}

// The question has no Cancel button, so Escape must not answer it: a box of Yes and No would
// otherwise take Escape for No.
class IgnoreEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QMessageBox::StandardButton QtPrompts::askOverwrite(QWidget* owner, const QString& title,
                                                    const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, breakable(text),
                    QMessageBox::Yes | QMessageBox::No, owner);
    box.setDefaultButton(QMessageBox::Yes);
    box.setTextFormat(Qt::PlainText);
    IgnoreEscape escape;
    // Escape reaches the box from whichever of its buttons has the focus.
    box.installEventFilter(&escape);
    for (QAbstractButton* button : box.buttons()) {
        button->installEventFilter(&escape);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void QtPrompts::showMessage(QWidget* owner, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), text, QMessageBox::Ok,
                    owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace vagonum::ui
