#include "export/print.h"

#include "export/painting_p.h"
#include "export/pdf_png.h"

#include <QPainter>
#include <QPrinter>

namespace vagonum::exporting {

namespace {

constexpr double kMillimetresPerInch = 25.4;

void setPaper(QPrinter& printer, const Page& page) {
    // Full page first, so that the zero margins of the layout are not raised to the printable
    // area's.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(page));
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
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        if (i > 0) {
            setPaper(printer, sheet.pages[i]);
            printer.newPage();
        }
        // The device's origin is the paper's corner on a full page; its own resolution, not the
        // screen's, gives the device units to the millimetre.
        const double unitsPerMm = printer.resolution() / kMillimetresPerInch;
        painter.resetTransform();
        painter.scale(unitsPerMm, unitsPerMm);
        paintSheetPage(painter, sheet, i);
    }
    return painter.end();
}

} // namespace vagonum::exporting
