#include "number_dialog.h"

#include "window_setup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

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
    setFont(windowFont(8));

    m_ui.Label1 = new QLabel(this);
    m_ui.Label1->setObjectName(QStringLiteral("Label1"));
    m_ui.Label1->setTextFormat(Qt::PlainText);
    m_ui.Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_ui.Label1->setWordWrap(true);
    m_ui.Label1->setText(
        QStringLiteral("Введите 7-значный номер вагона (пробел можно опустить) :"));

    m_ui.eInn = new QLineEdit(this);
    m_ui.eInn->setObjectName(QStringLiteral("eInn"));
    m_ui.eInn->setFont(windowFont(10));
    // No limit of seven: a pasted 8-digit number, or one with a blank inside, reaches the
    // command whole, where a limit would cut it into another wagon's number without a word.
    m_ui.eInn->installEventFilter(this);

    m_ui.Button1 = new QPushButton(this);
    m_ui.Button1->setObjectName(QStringLiteral("Button1"));
    m_ui.Button1->setText(QStringLiteral("ОК !"));
    m_ui.Button1->setAutoDefault(false);
    m_ui.Button1->setDefault(false);
    connect(m_ui.Button1, &QPushButton::clicked, this, [this] { Button1Click(); });

    layOut();
    setTabOrder(m_ui.eInn, m_ui.Button1);
}

void NumberDialog::layOut() {
    // The prompt keeps the width it was drawn with, or the wider one the title needs to be read
    // whole, and takes as many lines as its text needs; the field and the button stand centred
    // under it.
    constexpr int kMargin = 8;
    fitWrapped(*m_ui.Label1, std::max(209, titleBarWidth(*this) - 2 * kMargin));
    fitDigits(*m_ui.eInn, 7);
    m_ui.Button1->setMinimumWidth(73);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    rows->setSpacing(8);
    rows->addWidget(m_ui.Label1);
    rows->addWidget(m_ui.eInn, 0, Qt::AlignHCenter);
    rows->addSpacing(4);
    rows->addWidget(m_ui.Button1, 0, Qt::AlignHCenter);
    // Sized to its contents, and the user cannot resize it.
    rows->setSizeConstraint(QLayout::SetFixedSize);
}

QString NumberDialog::askNumber() {
    exec();
    return m_ui.eInn->text();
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
    m_ui.eInn->clear();
    m_ui.eInn->setFocus(Qt::OtherFocusReason);
}

void NumberDialog::eInnKeyPress(const QKeyEvent& key) {
    // Seven characters of any kind, or more: judging them is the caller's business.
    if (isEnter(key) && m_ui.eInn->text().size() >= 7) {
        close();
    }
}

void NumberDialog::Button1Click() {
    close();
}

bool NumberDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_ui.eInn && event->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*event);
        eInnKeyPress(key);
        // Enter is of no use to the field, and letting it travel on would reach the dialog's
        // default-button handling.
        return isEnter(key);
    }
    return QDialog::eventFilter(watched, event);
}

void NumberDialog::keyPressEvent(QKeyEvent* event) {
    // The button is not the default one, yet like any button it is pressed by Enter while it has
    // the focus; the button itself leaves Enter to the dialog.
    if (isEnter(*event) && focusWidget() == m_ui.Button1) {
        event->accept();
        m_ui.Button1->click();
        return;
    }
    // The dialog has no cancel button, so Escape does nothing, and Enter elsewhere presses
    // nothing.
    if (event->key() == Qt::Key_Escape || isEnter(*event)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vagonum::ui
