/*
 * Builds the number entry dialog's controls as its children, so Qt deletes them with it.
 */
#include "Unit2.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vagonum::ui {

TfrmInNum::TfrmInNum(QWidget* owner) : QDialog(owner) {
    setObjectName("frmInNum");
    Label1 = new QLabel(this);
    eInn = new QLineEdit(this);
    Button1 = new QPushButton(this);
}

} // namespace vagonum::ui
