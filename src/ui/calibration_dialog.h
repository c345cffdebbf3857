#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace vagonum::ui {

/// Asks the user to hold a ruler to a bar of `kCalibrationBarMm` drawn at the natural size shown
/// now and to type what it measures; the correction of the screen's natural size comes from the
/// core's `calibrate`. "ОК" with a length refused keeps the dialog open and says why beside the
/// field; "Сбросить" chooses the screen's own scale again, "Отмена" changes nothing.
///
/// Its children are found by name: "calibrationBar", "calibrationHelp", "calibrationState",
/// "measuredEdit", "measuredError" (empty unless a length was refused), "okButton",
/// "cancelButton" and "resetButton".
class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    /// The bar is drawn `pixelsPerMm` logical pixels to the millimetre, the natural size of the
    /// screen with `correction` applied.
    CalibrationDialog(double pixelsPerMm, double correction, QWidget* owner = nullptr);

    /// The correction chosen: the one given until the dialog is accepted.
    double correction() const { return m_correction; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void take();

    double m_correction;
    QLineEdit* m_edit = nullptr;
    QLabel* m_error = nullptr;
};

} // namespace vagonum::ui
