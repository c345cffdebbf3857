#include "export/print.h"

#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "sheet/pdf.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <optional>
#include <string_view>

namespace vagonum::exporting {

namespace {

// Qt's names for the standard papers.
struct PaperId {
    std::u16string_view name;
    QPageSize::PageSizeId id;
};

constexpr PaperId kPaperIds[] = {
    {u"A4", QPageSize::A4},
    {u"A5", QPageSize::A5},
    {u"Letter", QPageSize::Letter},
};

std::optional<QPageSize::PageSizeId> pageSizeIdOf(const Paper& paper) {
    for (const PaperId& known : kPaperIds) {
        if (paper.name == known.name) {
            return known.id;
        }
    }
    return std::nullopt;
}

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

QPageLayout pageLayoutOf(const Page& page) {
    const QMarginsF none(0, 0, 0, 0);
    for (const Paper& paper : standardPapers()) {
        const std::optional<QPageSize::PageSizeId> id = pageSizeIdOf(paper);
        if (!id) {
            continue;
        }
        if (page.width == paper.width && page.height == paper.height) {
            return QPageLayout(QPageSize(*id), QPageLayout::Portrait, none);
        }
        if (page.width == paper.height && page.height == paper.width) {
            return QPageLayout(QPageSize(*id), QPageLayout::Landscape, none);
        }
    }
    // The same whole points as the PDF writer's, ExactMatch, since a near fit would otherwise
    // turn into a standard paper.
    const PdfPageSize points = pdfPageSize(page);
    const QPageSize size(QSize(points.width, points.height), QString(), QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, none);
}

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
