#include "export/pdf_png.h"
#include "export/print.h"
#include "export_test_support.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace vagonum::exporting::test {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;
// Ten pixels to the millimetre.
constexpr int kDpi = 254;

struct PrintCase {
    const char* name;
    std::vector<std::u16string> numbers;
    double digitHeight;
    DecalStyle style;
    std::optional<Paper> paper;
    QPrinter::PrinterMode mode;
};

void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::u16string> manyNumbers(int count) {
    std::vector<std::u16string> numbers;
    for (int i = 0; i < count; ++i) {
        std::u16string number = u"220";
        for (int d = 1000; d > 0; d /= 10) {
            number += static_cast<char16_t>(u'0' + i / d % 10);
        }
        numbers.push_back(number);
    }
    return numbers;
}

// Both printer modes: the drawing must follow the printer's own resolution, whatever it is.
const PrintCase kPrints[] = {
    {"a4TwoPagesHigh", manyNumbers(40), 12, {}, defaultPaper(), QPrinter::HighResolution},
    {"a4TwoPagesScreen", manyNumbers(40), 12, {}, defaultPaper(), QPrinter::ScreenResolution},
    {"ownPage", {u"2201234"}, 200.0 / 87, {}, std::nullopt, QPrinter::HighResolution},
    {"a5KnockOut", {u"0123456"}, 5, {true, false, {}}, parsePaper(u"A5"), QPrinter::HighResolution},
    {"a5Screen",
     {u"0123456"},
     5,
     {false, false, {}},
     parsePaper(u"A5"),
     QPrinter::ScreenResolution},
    {"oddPaperMirrored",
     {u"9990123"},
     6,
     {false, true, {}},
     parsePaper(u"99,5x70"),
     QPrinter::HighResolution},
};

class Print : public testing::TestWithParam<PrintCase> {};

TEST_P(Print, GivesTheSheetsPagesAtTrueSize) {
    const PrintCase& c = GetParam();
    const Sheet sheet = laidOut(c.numbers, c.digitHeight, c.style, c.paper);
    ASSERT_FALSE(sheet.pages.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        QPrinter printer(c.mode);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        ASSERT_TRUE(printSheet(printer, sheet));
        // The printer is left as the last page was printed: the whole paper, no margins, the
        // page's size the paper's.
        EXPECT_TRUE(printer.fullPage());
        const QPageLayout layout = printer.pageLayout();
        EXPECT_TRUE(layout.margins(QPageLayout::Point).isNull());
        EXPECT_EQ(printer.pageRect(QPrinter::Point), printer.paperRect(QPrinter::Point));
        const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
        EXPECT_NEAR(paper.width(), sheet.pages.back().width, 0.36);
        EXPECT_NEAR(paper.height(), sheet.pages.back().height, 0.36);
    }
    const std::size_t pages = sheet.pages.size();
    const std::optional<QByteArray> info =
        run(QStringLiteral(VAGONUM_PDFINFO), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QString::number(pages), pdf});
    ASSERT_TRUE(info);
    EXPECT_EQ(infoField(*info, "Pages"), QString::number(pages));
    for (std::size_t i = 0; i < pages; ++i) {
        const std::optional<QString> size =
            infoField(*info, QStringLiteral("Page %1 size").arg(i + 1, 4).toLatin1().constData());
        ASSERT_TRUE(size) << i;
        const QStringList parts = size->split(QLatin1Char(' '));
        ASSERT_GE(parts.size(), 3) << size->toStdString();
        // Odd sizes are rounded up to whole points.
        EXPECT_NEAR(parts[0].toDouble(), sheet.pages[i].width * kPointsPerMm, 1) << i;
        EXPECT_NEAR(parts[2].toDouble(), sheet.pages[i].height * kPointsPerMm, 1) << i;
    }

    // Each printed page holds its own page's decals where the page's image has them.
    for (std::size_t i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        const std::optional<QImage> page =
            renderedPage(pdf, kDpi, dir.path(), static_cast<int>(i + 1));
        ASSERT_TRUE(page);
        ASSERT_FALSE(page->isNull());
        const Raster printed = inkOf(*page);
        const Raster image = inkOf(sheetPageImage(sheet, i, kDpi));
        for (const PlacedDecal& placed : sheet.pages[i].decals) {
            EXPECT_EQ(decalDifferences(printed, image, placed, kDpi), 0);
        }
    }

    const std::optional<QImage> image = renderedPage(pdf, kDpi, dir.path());
    ASSERT_TRUE(image);
    ASSERT_FALSE(image->isNull());
    // The first decal's rows with ink, a little beyond its box.
    const PlacedDecal& decal = sheet.pages.front().decals.front();
    const auto inkRows = [&decal](const Raster& ink) {
        const int left = static_cast<int>(decal.left * 10);
        const int right = std::min(ink.width(), static_cast<int>((decal.left + decal.width) * 10));
        const int from = std::max(0, static_cast<int>((decal.top - 0.5) * 10));
        const int to =
            std::min(ink.height(), static_cast<int>((decal.top + decal.height + 0.5) * 10));
        std::pair<int, int> rows{-1, -1};
        for (int y = from; y < to; ++y) {
            for (int x = left; x < right; ++x) {
                if (ink.ink(x, y)) {
                    rows = {rows.first < 0 ? y : rows.first, y + 1};
                    break;
                }
            }
        }
        return rows;
    };
    const auto [top, bottom] = inkRows(inkOf(*image));
    ASSERT_GE(top, 0) << "no ink in the first decal";
    // The digits' height, or the box's for a knock-out decal.
    EXPECT_NEAR(bottom - top, c.style.knockOut ? decal.height * 10 : sheet.size.digitHeight * 10,
                1);
    // Where the page's image at the same resolution puts them.
    const auto [wantTop, wantBottom] = inkRows(inkOf(sheetPageImage(sheet, 0, kDpi)));
    EXPECT_NEAR(top, wantTop, 1);
    EXPECT_NEAR(bottom, wantBottom, 1);
}

INSTANTIATE_TEST_SUITE_P(Sheets, Print, testing::ValuesIn(kPrints), ByName());

TEST(PrintFails, WithoutPagesOrWhenThePrinterCannotBegin) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("empty.pdf")));
    EXPECT_FALSE(printSheet(printer, Sheet{}));

    printer.setOutputFileName(dir.filePath(QStringLiteral("no-such-folder/sheet.pdf")));
    EXPECT_FALSE(printSheet(printer, laidOut({u"2201234"}, 5, {})));
}

} // namespace
} // namespace vagonum::exporting::test
