/*
 * Checks that printSheet puts a sheet on paper at true size, with each decal where the layout
 * placed it. One route prints to a PDF, has pdfinfo report the page count and sizes, then renders
 * the pages and compares them with sheetPageImage at the same resolution. The other prints through
 * a paint and print engine kept in memory, which behaves like a printer with unprintable edges and
 * records the layout and the painted marks of each page. Both routes let printSheet finish before
 * they read the result, and the engine has to outlive the printer that uses it.
 */
#include "export/pdf_png.h"
#include "export/print.h"
#include "export_test_support.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPrintEngine>
#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>
#include <climits>
#include <gtest/gtest.h>
#include <ostream>
#include <utility>

namespace vagonum::exporting::test {
namespace {

// A point is 1/72 inch and an inch is 25.4 mm, so A4's 210 mm come to about 595.28 points.
constexpr double kPointsPerMm = 72 / 25.4;
// Ten pixels to the millimetre.
constexpr int kDpi = 254;

// One sheet to lay out and the printer mode to print it in. Without a paper the decal gets a page
// of its own size.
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

// Builds seven-digit numbers that differ in their last four digits, so that a sheet can be filled
// past one page. For i = 39 the divisors 1000, 100, 10 and 1 give 0, 0, 3 and 9, hence 2200039.
// The numbers are distinct up to a count of 10000, after which the digits start again from 0000.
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

// Takes one PDF through three checks: the state the printer is left in, the page sizes pdfinfo
// reports, and the ink of the rendered pages against the sheet's own images.
TEST_P(Print, GivesTheSheetsPagesAtTrueSize) {
    const PrintCase& c = GetParam();
    const Sheet sheet = laidOut(c.numbers, c.digitHeight, c.style, c.paper);
    ASSERT_FALSE(sheet.pages.empty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    {
        // The printer lives in a block of its own, so it is gone before other programs open the
        // PDF.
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
        // A page size in whole points can be off by up to one point, which is 25.4 / 72 = 0.353
        // mm; the tolerance lies just above that.
        EXPECT_NEAR(paper.width(), sheet.pages.back().width, 0.36);
        EXPECT_NEAR(paper.height(), sheet.pages.back().height, 0.36);
    }
    const std::size_t pages = sheet.pages.size();
    // With a first and a last page given, pdfinfo lists a size for every page in that range rather
    // than one for the whole document.
    const std::optional<QByteArray> info =
        run(QStringLiteral(VAGONUM_PDFINFO), {QStringLiteral("-f"), QStringLiteral("1"),
                                              QStringLiteral("-l"), QString::number(pages), pdf});
    ASSERT_TRUE(info);
    EXPECT_EQ(infoField(*info, "Pages"), QString::number(pages));
    for (std::size_t i = 0; i < pages; ++i) {
        // The field width of 4 pads the page number with spaces on the left, as pdfinfo does, so
        // page 1 is looked up with three spaces before the digit.
        const std::optional<QString> size =
            infoField(*info, QStringLiteral("Page %1 size").arg(i + 1, 4).toLatin1().constData());
        ASSERT_TRUE(size) << i;
        // A size reads like "595 x 842 pts", so width and height are parts 0 and 2, with the "x"
        // between them.
        const QStringList parts = size->split(QLatin1Char(' '));
        ASSERT_GE(parts.size(), 3) << size->toStdString();
        // Odd sizes are rounded up to whole points.
        EXPECT_NEAR(parts[0].toDouble(), sheet.pages[i].width * kPointsPerMm, 1) << i;
        EXPECT_NEAR(parts[2].toDouble(), sheet.pages[i].height * kPointsPerMm, 1) << i;
    }

    // Each printed page holds its own page's decals where the page's image has them.
    for (std::size_t i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        // Rendered pages are counted from 1, the sheet's pages from 0.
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
    // Returns the rows with ink as a half-open range, or {-1, -1} if there are none: ink in rows
    // 105 to 224 gives {105, 225}, a height of 120. The factor 10 is kDpi in pixels per
    // millimetre. The search goes half a millimetre above and below the box, so ink that spills
    // over makes the range too tall instead of being cut off unseen.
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
                    // The first inked row sets the start once, and each later one moves the end.
                    // One inked pixel settles a row, so the rest of it is skipped.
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
    // The height alone would also fit a decal that had slid up or down; this ties both edges to
    // the image within a pixel, 0.1 mm.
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

    // The folder does not exist, so the PDF cannot be opened and painting cannot begin, although
    // this sheet does have a page.
    printer.setOutputFileName(dir.filePath(QStringLiteral("no-such-folder/sheet.pdf")));
    EXPECT_FALSE(printSheet(printer, laidOut({u"2201234"}, 5, {})));
}

// A printer of the system's own, as Qt's print engines for such printers behave: it cannot print
// the outer 5 mm of the paper, so margins below that are refused unless the page is full, and
// its device's origin is the printable area's corner unless the page is full. It prints at
// 600 dpi and records what is painted on each page, in device units.
class SystemPrintEngine : public QPaintEngine, public QPrintEngine {
public:
    static constexpr int kDpi = 600;
    static constexpr double kUnprintable = 5;

    // The bounding box of one painted path in device units, with the brush colour it was filled
    // with.
    struct Mark {
        QRectF bounds;
        QColor colour;
    };
    // The layout is a copy taken when the page began; later changes to the engine's layout do not
    // show in it.
    struct PrintedPage {
        QPageLayout layout;
        std::vector<Mark> marks;
    };

    // Claiming all features makes QPainter hand over paths as they are, without emulating anything
    // first. The engine starts in standard mode with 10 mm margins, so a full page without margins
    // comes about only if the printing code asks for it.
    SystemPrintEngine() : QPaintEngine(AllFeatures) {
        m_layout.setMinimumMargins(minimum());
        m_layout.setMargins(QMarginsF(10, 10, 10, 10));
    }

    std::vector<PrintedPage> pages;

    // The paint engine.
    bool begin(QPaintDevice*) override {
        // The first page is opened here and each further one by newPage, so pages is never empty
        // while something is being drawn.
        m_state = QPrinter::Active;
        pages.push_back({m_layout, {}});
        return true;
    }
    bool end() override {
        m_state = QPrinter::Idle;
        return true;
    }
    // Nothing needs keeping, since drawPath reads the transform and the brush from the painter's
    // state at the moment it draws.
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath& path) override {
        // The path arrives in the painter's coordinates and is mapped to device units here. One
        // call makes one mark however many outlines the path has, which is what lets the test
        // below match marks to decals one to one.
        pages.back().marks.push_back(
            {state->transform().map(path).boundingRect(), state->brush().color()});
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) {
            QPainterPath path;
            path.addRect(rects[i]);
            drawPath(path);
        }
    }
    Type type() const override { return QPaintEngine::User; }

    // The print engine.
    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
        switch (key) {
        case PPK_FullPage:
            m_layout.setMode(value.toBool() ? QPageLayout::FullPageMode
                                            : QPageLayout::StandardMode);
            break;
        case PPK_QPageSize:
            // The minimum margins are passed again because setPageSize would otherwise set them to
            // zero, and the unprintable edge would be lost.
            m_layout.setPageSize(value.value<QPageSize>(), minimum());
            break;
        case PPK_Orientation:
            m_layout.setOrientation(static_cast<QPageLayout::Orientation>(value.toInt()));
            break;
        case PPK_QPageMargins: {
            const auto margins = value.value<QPair<QMarginsF, QPageLayout::Unit>>();
            // The unit has to come first, since setMargins reads its numbers in the layout's
            // current unit.
            m_layout.setUnits(margins.second);
            m_layout.setMargins(margins.first);
            break;
        }
        case PPK_QPageLayout: {
            // The paper and the margins taken from the layout, the mode kept, as such engines do.
            const QPageLayout layout = value.value<QPageLayout>();
            m_layout.setPageSize(layout.pageSize(), minimum());
            m_layout.setOrientation(layout.orientation());
            m_layout.setUnits(layout.units());
            // In standard mode margins under the 5 mm minimum are refused and the old ones stay,
            // so zero margins take effect only if the full page was set beforehand.
            m_layout.setMargins(layout.margins());
            break;
        }
        default:
            break;
        }
    }
    QVariant property(PrintEnginePropertyKey key) const override {
        switch (key) {
        case PPK_FullPage:
            return m_layout.mode() == QPageLayout::FullPageMode;
        case PPK_QPageLayout:
            return QVariant::fromValue(m_layout);
        case PPK_Resolution:
            return kDpi;
        case PPK_PageRect:
            return m_layout.paintRectPixels(kDpi);
        case PPK_PaperRect:
            return m_layout.fullRectPixels(kDpi);
        default:
            return {};
        }
    }
    bool newPage() override {
        pages.push_back({m_layout, {}});
        return true;
    }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override {
        // The device is the whole paper on a full page and otherwise the area within the margins,
        // so the sizes reported below change with the mode.
        const QRect device = m_layout.mode() == QPageLayout::FullPageMode
                                 ? m_layout.fullRectPixels(kDpi)
                                 : m_layout.paintRectPixels(kDpi);
        switch (metric) {
        case QPaintDevice::PdmWidth:
            return device.width();
        case QPaintDevice::PdmHeight:
            return device.height();
        case QPaintDevice::PdmWidthMM:
            // Device units to whole millimetres: 4960 units give 209.97, rounded to 210.
            return qRound(device.width() * 25.4 / kDpi);
        case QPaintDevice::PdmHeightMM:
            return qRound(device.height() * 25.4 / kDpi);
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return kDpi;
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    static QMarginsF minimum() {
        return QMarginsF(kUnprintable, kUnprintable, kUnprintable, kUnprintable);
    }

    QPageLayout m_layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                         QPageLayout::Millimeter};
    QPrinter::PrinterState m_state = QPrinter::Idle;
};

// A printer that prints through the engine instead of one of Qt's own.
class SystemPrinter : public QPrinter {
public:
    // The one object serves as both print and paint engine. QPrinter does not delete engines set
    // this way, so the caller keeps ownership.
    explicit SystemPrinter(SystemPrintEngine& engine) { setEngines(&engine, &engine); }
};

// On a printer with unprintable edges every decal still lands on the paper where the sheet puts
// it, in the ink, page by page, with the ruler and texts in black: the page is full, with no
// margins, so the device's origin is the paper's corner.
TEST(PrintOnASystemPrinter, PutsEveryDecalWhereTheSheetDoes) {
    // Forty numbers at 12 mm fill two pages, so newPage is exercised too. The red ink tells decals
    // from the black ruler and texts, and knocking out makes each mark as large as its decal's
    // box.
    const Sheet sheet = laidOut(manyNumbers(40), 12, {true, false, {200, 30, 30}}, defaultPaper());
    ASSERT_EQ(sheet.pages.size(), 2u);
    SystemPrintEngine engine;
    {
        SystemPrinter printer(engine);
        ASSERT_TRUE(printSheet(printer, sheet));
        EXPECT_TRUE(printer.fullPage());
    }
    ASSERT_EQ(engine.pages.size(), sheet.pages.size());
    constexpr double kUnitsPerMm = SystemPrintEngine::kDpi / 25.4;
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const SystemPrintEngine::PrintedPage& printed = engine.pages[i];
        EXPECT_EQ(printed.layout.mode(), QPageLayout::FullPageMode);
        EXPECT_TRUE(printed.layout.margins(QPageLayout::Point).isNull());
        EXPECT_TRUE(printed.layout.pageSize().isEquivalentTo(QPageSize(QPageSize::A4)));
        // Where the device's origin lies on the paper.
        const QPointF origin = printed.layout.mode() == QPageLayout::FullPageMode
                                   ? QPointF()
                                   : printed.layout.paintRect(QPageLayout::Millimeter).topLeft();
        std::vector<QRectF> inked;
        int black = 0;
        for (const SystemPrintEngine::Mark& mark : printed.marks) {
            if (mark.colour == QColor(200, 30, 30)) {
                // Device units divided by 600 / 25.4, about 23.62 to the millimetre, plus the
                // origin give the place on the paper: a mark at 236.22 units lies at 10 mm.
                inked.push_back(QRectF(mark.bounds.topLeft() / kUnitsPerMm + origin,
                                       mark.bounds.size() / kUnitsPerMm));
            } else {
                black += mark.colour == QColor(Qt::black);
            }
        }
        const std::vector<PlacedDecal>& decals = sheet.pages[i].decals;
        // The loop below pairs marks and decals by index, so the counts must agree first, and the
        // decals must be painted in the sheet's order.
        ASSERT_EQ(inked.size(), decals.size());
        for (std::size_t k = 0; k < decals.size(); ++k) {
            // A knock-out decal is its whole box.
            EXPECT_NEAR(inked[k].left(), decals[k].left, 0.01) << k;
            // A hundredth of a millimetre is about a quarter of a device unit, so even a position
            // rounded to whole units could fail.
            EXPECT_NEAR(inked[k].top(), decals[k].top, 0.01) << k;
            EXPECT_NEAR(inked[k].width(), decals[k].width, 0.01) << k;
            EXPECT_NEAR(inked[k].height(), decals[k].height, 0.01) << k;
        }
        // Red and black marks together must account for everything painted on the page.
        EXPECT_EQ(static_cast<std::size_t>(black) + inked.size(), printed.marks.size())
            << "marks in neither colour";
        EXPECT_GT(black, 0) << "no ruler or texts";
    }
}

} // namespace
} // namespace vagonum::exporting::test
