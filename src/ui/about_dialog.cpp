#include "about_dialog.h"

#include "text/about.h"
#include "window_setup.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

namespace vagonum::ui {

namespace {

// The text is shown as plain text, so no character in it is read as markup. Wrapping is on by
// default, and a caller that needs one unbroken line turns it off afterwards. The parent owns the
// label.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    label->setText(text);
    return label;
}

QFrame* addLine(QWidget* parent, const char* name) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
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

    m_ui.Panel1 = new QFrame(this);
    m_ui.Panel1->setObjectName(QStringLiteral("Panel1"));
    // A sunken outer edge with a raised inner one: the etched box.
    m_ui.Panel1->setFrameShape(QFrame::Box);
    m_ui.Panel1->setFrameShadow(QFrame::Sunken);
    m_ui.Panel1->setFont(windowFont(8));

    const auto fact = [this](const char* name) {
        return addLabel(m_ui.Panel1, name,
                        QString::fromStdU16String(std::u16string(about::fact(name))));
    };
    m_ui.ProductName = fact("ProductName");
    m_ui.version = addLabel(m_ui.Panel1, "version",
                            QString::fromStdU16String(about::versionLine(VAGONUM_VERSION)));
    m_ui.Bevel1 = addLine(m_ui.Panel1, "Bevel1");
    m_ui.Label6 = addLabel(m_ui.Panel1, "Label6", QString());
    m_ui.Label6->setWordWrap(false);
    m_ui.Label7 = fact("Label7");
    m_ui.Label1 = fact("Label1");
    m_ui.Label2 = fact("Label2");
    m_ui.Label3 = fact("Label3");
    m_ui.Bevel2 = addLine(m_ui.Panel1, "Bevel2");
    m_ui.Label4 = fact("Label4");
    m_ui.Label5 = fact("Label5");
    m_ui.eightDigits = fact("eightDigits");
    m_ui.decals = fact("decals");

    m_ui.OKButton = new QPushButton(this);
    m_ui.OKButton->setObjectName(QStringLiteral("OKButton"));
    m_ui.OKButton->setFont(windowFont(10));
    m_ui.OKButton->setText(QStringLiteral("Закрыть"));
    m_ui.OKButton->setDefault(true);
    connect(m_ui.OKButton, &QPushButton::clicked, this, &QDialog::accept);

    FormCreate();
    layOut();
}

void AboutDialog::layOut() {
    // The texts keep the width they were drawn with, one under the other, each as high as its
    // text needs; the notice line is as wide as its text.
    constexpr int kTextWidth = 385;
    auto* texts = new QVBoxLayout(m_ui.Panel1);
    texts->setContentsMargins(8, 8, 8, 8);
    texts->setSpacing(4);
    for (QWidget* row : std::initializer_list<QWidget*>{
             m_ui.ProductName, m_ui.version, m_ui.Bevel1, m_ui.Label6, m_ui.Label7, m_ui.Label1,
             m_ui.Label2, m_ui.Label3, m_ui.Bevel2, m_ui.Label4, m_ui.Label5, m_ui.eightDigits,
             m_ui.decals}) {
        if (auto* label = qobject_cast<QLabel*>(row); label && label->wordWrap()) {
            fitWrapped(*label, kTextWidth);
        }
        texts->addWidget(row);
    }
    m_ui.OKButton->setMinimumWidth(75);
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(8, 8, 8, 8);
    rows->setSpacing(10);
    rows->addWidget(m_ui.Panel1);
    rows->addWidget(m_ui.OKButton, 0, Qt::AlignHCenter);
    // Sized to its contents, and the user cannot resize it.
    rows->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutDialog::FormCreate() {
    m_ui.Label6->setText(QString::fromStdU16String(std::u16string(about::fact("Label6"))));
}

// Each time the program shows the dialog it is centred again, wherever the user had moved it
// before.
void AboutDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window system mapping the window again, not a new use.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
    }
}

// A key arrives here once the focused widget has let it pass, so a key that a child handles itself
// does not reach this switch.
void AboutDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default button answers Enter wherever the focus is, whatever widget holds it.
        m_ui.OKButton->click();
        event->accept();
        return;
    // QDialog's own handler would reject the dialog on Escape. Accepting the event here keeps the
    // dialog open and stops the key from travelling on to a parent.
    case Qt::Key_Escape:
        // There is no cancel button.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

} // namespace vagonum::ui
