// The module of the print commands: the one part of the program that links Qt's print support.
#include "export/print.h"
#include "print_commands.h"

#include <QDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vagonum::ui {

namespace {

PrintOutcome printOn(QPrinter& printer, const Sheet& sheet) {
    if (exporting::printSheet(printer, sheet)) {
        return {PrintOutcome::Kind::printed, printer.printerName()};
    }
    return {PrintOutcome::Kind::failed, printer.printerName()};
}

PrintOutcome askAndPrint(QWidget* owner, const QString& title, const Sheet& sheet) {
    QPrinter printer(QPrinter::HighResolution);
    // Puts the origin at the paper's corner instead of the printable area's, so printer margins do
    // not shift the sheet.
    printer.setFullPage(true);
    QPrintDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    if (dialog.exec() != QDialog::Accepted) {
        // The default outcome: cancelled, with an empty printer name.
        return {};
    }
    return printOn(printer, sheet);
}

void preview(QWidget* owner, const QString& title, const std::function<const Sheet&()>& sheet) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer, owner);
    dialog.setWindowTitle(title);
    // Capturing the callback by reference is sound because exec() blocks until the preview closes,
    // so the caller's function outlives every repaint.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&sheet](QPrinter* target) { exporting::printSheet(*target, sheet()); });
    dialog.exec();
}

// Static storage keeps this table's address valid after the entry function returns, as long as the
// module stays loaded.
constexpr PrintCommands kCommands{&printOn, &askAndPrint, &preview};

} // namespace

} // namespace vagonum::ui

// C linkage keeps the exported name unmangled, so the loader can resolve it by its plain string.
extern "C" Q_DECL_EXPORT const vagonum::ui::PrintCommands* vagonumPrintCommands() {
    return &vagonum::ui::kCommands;
}
