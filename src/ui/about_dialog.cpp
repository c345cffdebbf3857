#include "about_dialog.h"

#include "window_setup.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

namespace vagonum::ui {

namespace {

QLabel* addLabel(QWidget* parent, const char* name, QRect where, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(where);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QFrame* addLine(QWidget* parent, const char* name, QRect where) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(where);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

AboutDialog::AboutDialog(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе VAGONUM"));
    setFixedSize(423, 350);

    m_ui.Panel1 = new QFrame(this);
    m_ui.Panel1->setObjectName(QStringLiteral("Panel1"));
    m_ui.Panel1->setGeometry(8, 8, 401, 297);
    // A sunken outer edge with a raised inner one: the etched box.
    m_ui.Panel1->setFrameShape(QFrame::Box);
    m_ui.Panel1->setFrameShadow(QFrame::Sunken);
    m_ui.Panel1->setFont(windowFont(11));

    // The title's area reaches under the lines below it; its text wraps within the top two lines
    // and stays clear of them.
    m_ui.ProductName = addLabel(
        m_ui.Panel1, "ProductName", {8, 8, 385, 65},
        QStringLiteral(
            "VAGONUM - Программа для составления 7-значного номера вагона грузового парка"));
    m_ui.Bevel1 = addLine(m_ui.Panel1, "Bevel1", {8, 40, 385, 2});
    m_ui.Label6 = addLabel(m_ui.Panel1, "Label6", {8, 48, 0, 0}, QString());
    m_ui.Label6->setWordWrap(false);
    m_ui.Label7 = addLabel(m_ui.Panel1, "Label7", {8, 64, 345, 17},
                           QStringLiteral("Программирование: команда VAGONUM"));
    m_ui.Label1 = addLabel(m_ui.Panel1, "Label1", {8, 80, 385, 17},
                           QStringLiteral("Битовые матрицы цифр: команда VAGONUM"));
    m_ui.Label2 = addLabel(m_ui.Panel1, "Label2", {8, 96, 377, 25},
                           QStringLiteral("Шаблоны номеров: команда VAGONUM"));
    m_ui.Label3 = addLabel(m_ui.Panel1, "Label3", {8, 120, 377, 33},
                           QStringLiteral("Справочные данные: 7-значная система нумерации вагонов "
                                          "грузового парка"));
    m_ui.Bevel2 = addLine(m_ui.Panel1, "Bevel2", {8, 160, 385, 2});
    m_ui.Label4 = addLabel(
        m_ui.Panel1, "Label4", {8, 168, 385, 65},
        QStringLiteral("Программа предназначена для моделистов, строящих модели подвижного "
                       "состава. Позволяет определить номер вагона по характеристикам, формирует "
                       "битовую матрицу, начертание цифр номера соответствует реально "
                       "применяемому трафарету."));
    m_ui.Label5 = addLabel(m_ui.Panel1, "Label5", {8, 248, 385, 41},
                           QStringLiteral("Битовую матрицу можно скопировать в буфер обмена или "
                                          "сохранить как BMP-файл и нанести номер на модель с "
                                          "помощью компьютера."));

    m_ui.OKButton = new QPushButton(this);
    m_ui.OKButton->setObjectName(QStringLiteral("OKButton"));
    m_ui.OKButton->setGeometry(167, 316, 75, 25);
    m_ui.OKButton->setFont(windowFont(13));
    m_ui.OKButton->setText(QStringLiteral("Закрыть"));
    m_ui.OKButton->setDefault(true);
    connect(m_ui.OKButton, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
}

void AboutDialog::FormCreate() {
    m_ui.Label6->setText(QString(QChar(0x00A9)));
    m_ui.Label6->setText(m_ui.Label6->text() + QStringLiteral(" 2026 VAGONUM"));
    m_ui.Label6->adjustSize();
}

void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window system mapping the window again, not a new use.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
    }
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default button answers Enter wherever the focus is, whatever widget holds it.
        m_ui.OKButton->click();
        event->accept();
        return;
    case Qt::Key_Escape:
        // There is no cancel button.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vagonum::ui
