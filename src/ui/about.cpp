/*
 * Constructs the bare About dialog, setting only its object name.
 */
#include "about.h"

namespace vagonum::ui {

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner) {
    setObjectName("AboutBox");
}

} // namespace vagonum::ui
