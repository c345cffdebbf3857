#pragma once

#include "sheet/decal.h"

#include <QString>
#include <functional>

class QPrinter;
class QWidget;

namespace vagonum::ui {

/// What came of printing through the print dialog.
struct PrintOutcome {
    enum class Kind { cancelled, printed, failed };
    Kind kind = Kind::cancelled;
    /// The printer chosen, named as the system names it; empty when the dialog was cancelled.
    QString printerName;
};

/// The commands that need Qt's print support. They live in a module of their own, loaded when a
/// sheet is first printed, so that the program starts without print support.
struct PrintCommands {
    /// Prints every page of the sheet on `printer`, as `exporting::printSheet` does; failed, with
    /// the printer's name, where that gives false.
    PrintOutcome (*printOn)(QPrinter& printer, const Sheet& sheet);
    /// Asks for a printer with Qt's print dialog, titled `title` and owned by `owner`, and prints
    /// the sheet there at the printer's high resolution, full page.
    PrintOutcome (*askAndPrint)(QWidget* owner, const QString& title, const Sheet& sheet);
    /// Shows Qt's print preview, titled `title` and owned by `owner`, until it is closed; each
    /// time it draws, it draws the sheet `sheet` gives then.
    void (*preview)(QWidget* owner, const QString& title,
                    const std::function<const Sheet&()>& sheet);
};

/// The print commands, their module loaded on the first call. Throws std::runtime_error, saying
/// why, when the module cannot be found or loaded.
const PrintCommands& printCommands();

} // namespace vagonum::ui
