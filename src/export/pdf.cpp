#include "export/painting_p.h"
#include "export/pdf_png.h"
#include "text/text.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>
#include <cmath>
#include <optional>
#include <string_view>

namespace vagonum::exporting {

namespace {

// Device units to the inch. The document's coordinates are real numbers whatever this is; it
// only has to be fine enough that Qt's rounding of the page's device size does not matter.
constexpr int kResolution = 1200;
constexpr double kPointsPerInch = 72;
// The numbers the title lists before it stops.
constexpr std::size_t kTitleNumbers = 10;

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

// Whole points, never fewer than the millimetres ask for; a size that is a whole number of points
// but for the last bits of its floating-point value stays that number.
int ceilPoints(double mm) {
    const double points = mm / kMillimetresPerInch * kPointsPerInch;
    return std::max(1, static_cast<int>(std::ceil(points - 1e-6)));
}

QString title(const Sheet& sheet) {
    QStringList numbers;
    std::size_t count = 0;
    for (const Page& page : sheet.pages) {
        for (const PlacedDecal& decal : page.decals) {
            if (count++ < kTitleNumbers) {
                numbers << QString::fromStdU16String(dashed(decal.number));
            }
        }
    }
    QString title = numbers.join(QStringLiteral(", "));
    if (count > kTitleNumbers) {
        title += QStringLiteral(", …");
    }
    return title;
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
    // ExactMatch, since a near fit would otherwise turn into a standard paper.
    const QPageSize size(QSize(ceilPoints(page.width), ceilPoints(page.height)), QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, QPageLayout::Portrait, none);
}

QByteArray sheetPdf(const Sheet& sheet) {
    QByteArray bytes;
    if (sheet.pages.empty()) {
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("VAGONUM"));
    writer.setTitle(title(sheet));
    writer.setResolution(kResolution);
    writer.setPageLayout(pageLayoutOf(sheet.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer)) {
        return {};
    }
    paintPages(painter, writer, sheet, kResolution,
               [&writer](const Page& page) { writer.setPageLayout(pageLayoutOf(page)); });
    painter.end();
    return bytes;
}

} // namespace vagonum::exporting
