#include "number_dialog.h"

#include "window_setup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace vagonum::ui {

namespace {

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

NumberDialog::NumberDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmInNum"));
    setWindowTitle(QStringLiteral("Ввод номера вагона"));
    setFont(windowFont(11));
    // DejaVu Sans is wider than the font the layout was drawn for: the prompt needs a third line,
    // and everything below it moves down to make room.
    setFixedSize(224, 134);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 8, 209, 41);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setText(QStringLiteral("Введите 7-значный номер вагона (пробел можно опустить) :"));

    eInn = new QLineEdit(this);
    eInn->setObjectName(QStringLiteral("eInn"));
    eInn->setGeometry(64, 56, 89, 24);
    eInn->setFont(windowFont(13));
    eInn->setMaxLength(7);
    eInn->installEventFilter(this);

    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(72, 96, 73, 25);
    Button1->setText(QStringLiteral("ОК !"));
    Button1->setAutoDefault(false);
    Button1->setDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    setTabOrder(eInn, Button1);
}

void NumberDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window system mapping the window again, not a new use.
    if (event->spontaneous()) {
        return;
    }
    centreOnScreen(*this);
    FormShow();
}

void NumberDialog::FormShow() {
    eInn->clear();
    eInn->setFocus(Qt::OtherFocusReason);
}

void NumberDialog::eInnKeyPress(const QKeyEvent& key) {
    // Seven characters of any kind: judging them is the caller's business.
    if (isEnter(key) && eInn->text().size() == 7) {
        close();
    }
}

void NumberDialog::Button1Click() {
    close();
}

bool NumberDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == eInn && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        eInnKeyPress(key);
        // Enter is of no use to the field, and letting it travel on would reach the dialog's
        // default-button handling.
        return isEnter(key);
    }
    return QDialog::eventFilter(watched, event);
}

void NumberDialog::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel button, so Escape does nothing, and Enter outside the field
    // presses nothing.
    if (event->key() == Qt::Key_Escape || isEnter(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vagonum::ui
