#include "export/print.h"

#include "export/painting_p.h"
#include "export/pdf_png.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace vagonum::exporting {

namespace {

void setPaper(QPrinter& printer, const Page& page) {
    // Full page first, so that the zero margins of the layout are not raised to the printable
    // area's.
    printer.setFullPage(true);
    // A printer of the system's own refuses a new layout while it prints; the pages of a sheet
    // share their paper, so only a page that truly differs asks for one.
    const QPageLayout layout = pageLayoutOf(page);
    if (!printer.pageLayout().isEquivalentTo(layout)) {
        printer.setPageLayout(layout);
    }
}

} // namespace

bool printSheet(QPrinter& printer, const Sheet& sheet) {
    if (sheet.pages.empty()) {
        return false;
    }
    setPaper(printer, sheet.pages.front());
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    // The device's origin is the paper's corner on a full page; its own resolution, not the
    // screen's, gives the device units to the millimetre.
    paintPages(painter, printer, sheet, printer.resolution(),
               [&printer](const Page& page) { setPaper(printer, page); });
    return painter.end();
}

} // namespace vagonum::exporting
