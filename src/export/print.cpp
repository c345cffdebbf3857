#include "export/print.h"

#include "export/painting_p.h"
#include "export/pdf_png.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

namespace vagonum::exporting {

namespace {

void setPaper(QPrinter& printer, const Page& page) {
    const QPageLayout layout = pageLayoutOf(page);
    // Full page first: only on a full page may the margins be zero, below what the printer
    // reaches. The paper is then set piece by piece, since a whole layout brings a mode of its
    // own that would take the full page back. A printer of the system's own refuses changes
    // while it prints; the pages of a sheet share their paper, so only what differs is set.
    printer.setFullPage(true);
    const QPageLayout current = printer.pageLayout();
    if (!current.pageSize().isEquivalentTo(layout.pageSize())) {
        printer.setPageSize(layout.pageSize());
    }
    if (current.orientation() != layout.orientation()) {
        printer.setPageOrientation(layout.orientation());
    }
    if (!current.margins(QPageLayout::Point).isNull()) {
        printer.setPageMargins(QMarginsF(), QPageLayout::Point);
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
