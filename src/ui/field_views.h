#pragma once

#include "number/working_number.h"

#include <QString>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace vagonum::ui {

/// A plain-text label child of `parent`, named `name`.
QLabel* addLabel(QWidget* parent, const char* name, const QString& text);

/// A menu item of `menu`, named `name`.
QAction* addMenuItem(QMenu* menu, const char* name, const QString& text);

/// Keeps the widget's place in its layout while it is hidden, so that a window whose rules show
/// and hide controls neither changes its size nor moves the other controls.
void keepPlaceWhenHidden(QWidget& widget);

/// Makes the list wide enough for the widest of `entries`, so that the window keeps one width
/// whatever is listed.
void fitWidest(QComboBox& combo, const std::vector<std::u16string>& entries);

/// Shows the list field in the combo box, raising no signal: its items (replaced only when they
/// differ), the one selected, and whether it is shown.
void showList(QComboBox& combo, const ListField& list);

/// Shows the edit field in the line edit, raising no signal: its text (set only when it differs,
/// so the cursor stays where the user left it), its length limit and whether it is shown.
void showEdit(QLineEdit& edit, const EditField& field);

} // namespace vagonum::ui
