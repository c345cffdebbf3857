#include "calibration_dialog.h"

#include "sheet/calibration.h"
#include "sheet/decal.h"
#include "window_setup.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>

namespace vagonum::ui {

namespace {

// The bar to measure, black on white as the sheet's own ruler is. Its length is exact to the
// fraction of a pixel, its last pixel grey where the length ends inside it: a bar rounded to
// whole pixels would be off by up to half of one, which the ruler's reading would then carry.
class Bar : public QWidget {
public:
    Bar(double pixelsPerMm, QWidget* owner)
        : QWidget(owner), m_length(kCalibrationBarMm * pixelsPerMm) {
        setObjectName(QStringLiteral("calibrationBar"));
        setAccessibleName(toQString(calibrationBarName()));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setProperty("barLength", m_length);
    }
    QSize sizeHint() const override {
        return {static_cast<int>(std::ceil(m_length)) + 2 * kRoom, kHeight + 2 * kRoom};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(kRoom, kRoom, m_length, kHeight), Qt::black);
    }

private:
    static constexpr int kRoom = 8;
    static constexpr int kHeight = 16;
    double m_length;
};

} // namespace

CalibrationDialog::CalibrationDialog(double pixelsPerMm, double correction, QWidget* owner)
    : QDialog(owner), m_correction(keptCorrection(correction)) {
    setObjectName(QStringLiteral("calibrationDialog"));
    setWindowTitle(toQString(calibrationTitle()));

    auto* help = make<QLabel>(this, "calibrationHelp");
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    help->setText(toQString(calibrationHelp()));
    auto* bar = new Bar(pixelsPerMm, this);
    auto* state = make<QLabel>(this, "calibrationState");
    state->setTextFormat(Qt::PlainText);
    state->setWordWrap(true);
    state->setText(toQString(calibrationState(m_correction)));

    m_edit = make<QLineEdit>(this, "measuredEdit");
    m_edit->setPlaceholderText(QStringLiteral("например, 12,5"));
    fitDigits(*m_edit, 8);
    auto* label = new QLabel(toQString(measuredLabel()), this);
    label->setBuddy(m_edit);
    m_error = make<QLabel>(this, "measuredError");
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    QPalette warning = m_error->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb0, 0x00, 0x20));
    m_error->setPalette(warning);
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        m_error->clear();
        m_edit->setAccessibleDescription(QString());
    });

    auto* field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(m_edit);
    field->addWidget(m_error, 1);

    auto* ok = make<QPushButton>(this, "okButton");
    ok->setText(QStringLiteral("ОК"));
    ok->setDefault(true);
    auto* cancel = make<QPushButton>(this, "cancelButton");
    cancel->setText(QStringLiteral("Отмена"));
    auto* reset = make<QPushButton>(this, "resetButton");
    reset->setText(QStringLiteral("&Сбросить"));
    reset->setToolTip(QStringLiteral("Вернуть натуральный размер по данным экрана"));
    connect(ok, &QPushButton::clicked, this, &CalibrationDialog::take);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        m_correction = 1;
        accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* rows = new QVBoxLayout(this);
    rows->addWidget(help);
    rows->addWidget(bar, 0, Qt::AlignHCenter);
    rows->addWidget(state);
    rows->addLayout(field);
    rows->addLayout(buttons);
    // Of the size of what it holds, a reason given included, in any font; a reason that takes
    // more lines makes the window taller, not the field narrower.
    const int letter = fontMetrics().averageCharWidth();
    help->setMinimumWidth(letter * 64);
    m_error->setFixedWidth(letter * 34);
    rows->setSizeConstraint(QLayout::SetFixedSize);
    m_edit->setFocus();
}

void CalibrationDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show is the window system mapping the window again, not a new use.
    if (!event->spontaneous()) {
        centreOnScreen(*this);
    }
}

void CalibrationDialog::take() {
    const Calibration taken = calibrate(m_edit->text().toStdU16String(), m_correction);
    if (!taken.correction) {
        m_error->setText(toQString(taken.error));
        // A screen reader tells the reason with the field it is about.
        m_edit->setAccessibleDescription(m_error->text());
        // Sized for the reason before it is painted, not a frame later with its lines cut.
        layout()->activate();
        m_edit->setFocus();
        m_edit->selectAll();
        return;
    }
    m_correction = *taken.correction;
    accept();
}

} // namespace vagonum::ui
