#include "export/pdf_png.h"
#include "export/print.h"
#include "export_test_support.h"
#include "flipped.h"
#include "picture/number_picture.h"
#include "sheet/pdf.h"

#include <QFile>
#include <QPrinter>
#include <QRectF>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace vagonum::exporting::test {
namespace {

// At 70 pt digits one unit of the picture is one point, so poppler at 72 dpi draws the decal
// one pixel to the picture's pixel.
const double kSeventyPoints = 70 * 25.4 / 72;

// Page 1 of the PDF as poppler renders it, grey, taken as ink below half.
std::optional<Raster> rendered(const QByteArray& pdf, int dpi) {
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return std::nullopt;
    }
    QFile file(dir.filePath(QStringLiteral("sheet.pdf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return std::nullopt;
    }
    file.close();
    const std::optional<QImage> image = renderedPage(file.fileName(), dpi, dir.path());
    if (!image || image->isNull()) {
        return std::nullopt;
    }
    return inkOf(*image);
}

std::optional<QByteArray> pdfTool(const char* tool, const QByteArray& pdf,
                                  QStringList arguments = {}) {
    QTemporaryFile file;
    if (!file.open() || file.write(pdf) != pdf.size()) {
        return std::nullopt;
    }
    file.close();
    arguments << file.fileName();
    if (QString::fromLatin1(tool).endsWith(QStringLiteral("pdftotext"))) {
        arguments << QStringLiteral("-");
    }
    return run(QString::fromLatin1(tool), arguments);
}

struct RenderCase {
    const char* name;
    DecalStyle style;
    const char16_t* number;
};

// Names the case in CTest's list rather than its bytes.
void PrintTo(const RenderCase& c, std::ostream* out) {
    *out << c.name;
}

const RenderCase kRenders[] = {
    {"plain", {false, false, {}}, u"2201234"},
    {"plainOnes", {false, false, {}}, u"1111111"},
    {"plainEights", {false, false, {}}, u"8888888"},
    {"plainNines", {false, false, {}}, u"9999999"},
    {"knockOut", {true, false, {}}, u"0123456"},
    {"mirrored", {false, true, {}}, u"2201234"},
    {"mirroredKnockOut", {true, true, {}}, u"9990123"},
    // An 8-digit number, eight digit cells in one row.
    {"eightDigits", {false, false, {}}, u"55650139"},
    {"eightDigitsMirroredKnockOut", {true, true, {}}, u"60012937"},
};

class PdfPicture : public testing::TestWithParam<RenderCase> {};

// A renderer's antialiasing decides the pixels that the outline's border cuts near their
// centres, so only pixels on the picture's edges may differ, and only a small part of those.
TEST_P(PdfPicture, RendersAsTheScreenPicture) {
    const RenderCase& c = GetParam();
    const Sheet sheet = laidOut({c.number}, kSeventyPoints, c.style);
    const std::optional<Raster> got = rendered(pdfBytes(sheet), 72);
    ASSERT_TRUE(got);
    Raster want = DrawNumber(c.number, c.style.knockOut).value();
    if (c.style.mirror) {
        want = vagonum::test::flipped(want);
    }
    ASSERT_EQ(got->width(), want.width());
    ASSERT_EQ(got->height(), want.height());
    EXPECT_EQ(differencesOffEdges(want, *got), 0) << diff(want, *got);
    int edgePixels = 0;
    int differing = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            differing += want.ink(x, y) != got->ink(x, y);
            edgePixels += onEdge(want, x, y);
        }
    }
    EXPECT_LE(differing, edgePixels / 10)
        << differing << " of " << edgePixels << " edge pixels differ " << diff(want, *got);
}

INSTANTIATE_TEST_SUITE_P(Styles, PdfPicture, testing::ValuesIn(kRenders), ByName());

TEST(SheetPdf, NamesTheProgramAndTheNumbers) {
    struct Case {
        std::vector<std::u16string> numbers;
        QByteArray title;
    };
    const Case cases[] = {
        {{u"2201234"}, "220-1234"},
        {{u"2201234", u"5557001"}, "220-1234, 555-7001"},
        {{u"2201234", u"55650139"}, "220-1234, 55650139"},
        {{u"2200001", u"2200002", u"2200003", u"2200004", u"2200005", u"2200006", u"2200007",
          u"2200008", u"2200009", u"2200010", u"2200011"},
         "220-0001, 220-0002, 220-0003, 220-0004, 220-0005, 220-0006, 220-0007, 220-0008, "
         "220-0009, 220-0010, …"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const std::optional<QByteArray> info =
            pdfTool(VAGONUM_PDFINFO, pdfBytes(laidOut(c.numbers, 5, {})));
        ASSERT_TRUE(info);
        EXPECT_EQ(infoField(*info, "Creator"), QStringLiteral("VAGONUM"));
        EXPECT_EQ(infoField(*info, "Title"), QString::fromUtf8(c.title));
    }
}

// The texts are outlines, so that they look the same in every reader: the document names no
// font, neither embedded nor one a reader would have to find.
TEST(SheetPdf, TextsNeedNoFont) {
    SheetOptions options;
    options.labels = true;
    const DecalStyle style{true, false, {}};
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::direct(5), style, options);
    ASSERT_TRUE(layout.sheet);
    ASSERT_FALSE(layout.sheet->pages[0].texts.empty());
    const std::optional<QByteArray> fonts = pdfTool(VAGONUM_PDFFONTS, pdfBytes(*layout.sheet));
    ASSERT_TRUE(fonts);
    // pdffonts' report is its two lines of heading and a line to each font.
    EXPECT_EQ(fonts->count('\n'), 2) << fonts->toStdString();
}

// Every text line leaves its ink on the page where it stands, though the document holds no text
// to extract.
TEST(SheetPdf, TextsAreOutlinesThatLeaveTheirInk) {
    SheetOptions options;
    options.labels = true;
    const DecalStyle style{true, false, {}};
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::direct(5), style, options);
    ASSERT_TRUE(layout.sheet);
    const QByteArray pdf = pdfBytes(*layout.sheet);
    EXPECT_FALSE(pdf.contains("/FontDescriptor"));
    const std::optional<QByteArray> text = pdfTool(VAGONUM_PDFTOTEXT, pdf);
    ASSERT_TRUE(text);
    EXPECT_TRUE(QString::fromUtf8(*text).trimmed().isEmpty()) << text->toStdString();
    constexpr int kDpi = 300;
    const std::optional<Raster> page = rendered(pdf, kDpi);
    ASSERT_TRUE(page);
    const double perMm = kDpi / 25.4;
    for (const TextLine& line : layout.sheet->pages[0].texts) {
        SCOPED_TRACE(QString::fromStdU16String(line.text).toStdString());
        // The band between the baseline and the top of the digits, from the line's start on.
        const int top = static_cast<int>((line.baseline - 0.7 * line.size) * perMm);
        const int bottom = static_cast<int>(line.baseline * perMm);
        const int left = static_cast<int>((line.centred ? line.x - line.size : line.x) * perMm);
        const int right = static_cast<int>((line.x + line.size) * perMm);
        int ink = 0;
        for (int y = std::max(0, top); y < std::min(page->height(), bottom); ++y) {
            for (int x = std::max(0, left); x < std::min(page->width(), right); ++x) {
                ink += page->ink(x, y);
            }
        }
        EXPECT_GT(ink, 0);
    }
}

// Two squares of one glyph that overlap, both drawn the same way round, as a font's contours are.
std::vector<TextStep> overlappingSquares(const TextLine& line) {
    std::vector<TextStep> steps;
    for (const double left : {line.x, line.x + 2}) {
        const double top = line.baseline - 4;
        steps.push_back({TextStep::Kind::Move, {}, {left, top}});
        steps.push_back({TextStep::Kind::Line, {}, {left + 4, top}});
        steps.push_back({TextStep::Kind::Line, {}, {left + 4, top + 4}});
        steps.push_back({TextStep::Kind::Line, {}, {left, top + 4}});
        steps.push_back({TextStep::Kind::Close, {}, {}});
    }
    return steps;
}

// A text is filled by the nonzero rule, so that where a glyph's contours overlap it is solid.
TEST(SheetPdf, TextsAreFilledNonzero) {
    Sheet sheet;
    sheet.pages.push_back(Page{.width = 20, .height = 10});
    sheet.pages[0].texts.push_back(TextLine{u"Ж", 5, 7, 3, false});
    const std::string pdf = sheetPdf(sheet, overlappingSquares);
    constexpr int kDpi = 254; // ten pixels to the millimetre
    const std::optional<Raster> got =
        rendered(QByteArray(pdf.data(), static_cast<qsizetype>(pdf.size())), kDpi);
    ASSERT_TRUE(got);
    int ink = 0;
    for (int y = 0; y < got->height(); ++y) {
        for (int x = 0; x < got->width(); ++x) {
            ink += got->ink(x, y);
        }
    }
    // 6 x 4 mm with nothing left out where the squares overlap.
    EXPECT_NEAR(ink, 60 * 40, 60 + 40);
    EXPECT_TRUE(got->ink(80, 50)) << "the overlap is left clear";
}

TEST(SheetPdf, AnEmptySheetIsNoDocument) {
    EXPECT_TRUE(pdfBytes(Sheet{}).isEmpty());
}

// The two ways a sheet becomes a PDF document: the writer, and printing on Qt's PDF printer.
enum class Route { Writer, Printer };

std::optional<QByteArray> documentOf(const Sheet& sheet, Route route) {
    if (route == Route::Writer) {
        return pdfBytes(sheet);
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return std::nullopt;
    }
    const QString path = dir.filePath(QStringLiteral("printed.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        if (!printSheet(printer, sheet)) {
            return std::nullopt;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// Page `page` of the document drawn on a clear ground.
std::optional<QImage> clearPage(const QByteArray& pdf, int dpi, int page = 1) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("sheet.pdf")));
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
        return std::nullopt;
    }
    file.close();
    return renderedClearPage(file.fileName(), dpi, dir.path(), page);
}

constexpr Ink kRed{200, 30, 30};

// Whether a pixel at least half covered is the colour, allowing for the renderer's rounding.
bool isColour(QRgb pixel, const Ink& ink) {
    return qAlpha(pixel) >= 128 && std::abs(qRed(pixel) - ink.red) <= 4 &&
           std::abs(qGreen(pixel) - ink.green) <= 4 && std::abs(qBlue(pixel) - ink.blue) <= 4;
}

struct ClearCase {
    const char* name;
    DecalStyle style;
    Route route;
};

void PrintTo(const ClearCase& c, std::ostream* out) {
    *out << c.name;
}

const ClearCase kClearCases[] = {
    {"writerKnockOutRed", {true, false, kRed}, Route::Writer},
    {"writerKnockOutBlack", {true, false, {}}, Route::Writer},
    {"writerPlainRed", {false, false, kRed}, Route::Writer},
    {"printerKnockOutRed", {true, false, kRed}, Route::Printer},
    {"printerMirroredKnockOut", {true, true, {}}, Route::Printer},
    {"printerPlainRed", {false, true, kRed}, Route::Printer},
};

class PdfGround : public testing::TestWithParam<ClearCase> {};

// What is no ink is left unpainted, a knock-out's digits included, so that the decal paper (or a
// wagon's paint under a clear decal) shows through; the ink is opaque and in its colour. Off the
// picture's edges every pixel must be more one than the other (a renderer covers a pixel that an
// arc passes near its centre only in part).
TEST_P(PdfGround, LeavesAllButTheInkUnpainted) {
    const ClearCase& c = GetParam();
    const char16_t* const number = u"8090123";
    const std::optional<QByteArray> pdf =
        documentOf(laidOut({number}, kSeventyPoints, c.style), c.route);
    ASSERT_TRUE(pdf);
    const std::optional<QImage> page = clearPage(*pdf, 72);
    ASSERT_TRUE(page);
    Raster want = DrawNumber(number, c.style.knockOut).value();
    if (c.style.mirror) {
        want = vagonum::test::flipped(want);
    }
    ASSERT_EQ(page->size(), QSize(want.width(), want.height()));
    int painted = 0;
    int wrongInk = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (onEdge(want, x, y)) {
                continue;
            }
            const QRgb pixel = page->pixel(x, y);
            if (want.ink(x, y)) {
                wrongInk += !isColour(pixel, c.style.ink);
            } else {
                painted += qAlpha(pixel) >= 128;
            }
        }
    }
    EXPECT_EQ(painted, 0) << "pixels painted where the decal has no ink";
    EXPECT_EQ(wrongInk, 0) << "pixels of the ink not opaque in its colour";
}

INSTANTIATE_TEST_SUITE_P(Routes, PdfGround, testing::ValuesIn(kClearCases), ByName());

class PdfInk : public testing::TestWithParam<Route> {};

// On a sheet the decals are in the ink, the ruler and the texts in black.
TEST_P(PdfInk, IsTheDecalsColourAndTheRestIsBlack) {
    SheetOptions options;
    options.paper = Paper{u"A5", 148, 210};
    options.labels = true;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::direct(5), {false, false, kRed}, options);
    ASSERT_TRUE(layout.sheet);
    const std::optional<QByteArray> pdf = documentOf(*layout.sheet, GetParam());
    ASSERT_TRUE(pdf);
    constexpr int kDpi = 150;
    const std::optional<QImage> page = clearPage(*pdf, kDpi);
    ASSERT_TRUE(page);
    const double perMm = kDpi / 25.4;
    const std::vector<PlacedDecal>& decals = layout.sheet->pages[0].decals;
    int onDecals = 0;
    int elsewhere = 0;
    int wrong = 0;
    for (int y = 0; y < page->height(); ++y) {
        for (int x = 0; x < page->width(); ++x) {
            const QRgb pixel = page->pixel(x, y);
            if (qAlpha(pixel) != 255) {
                continue;
            }
            const QPointF centre((x + 0.5) / perMm, (y + 0.5) / perMm);
            const bool onDecal = std::any_of(decals.begin(), decals.end(), [&](const auto& d) {
                return QRectF(d.left, d.top, d.width, d.height).contains(centre);
            });
            (onDecal ? onDecals : elsewhere) += 1;
            wrong += !isColour(pixel, onDecal ? kRed : Ink{});
        }
    }
    EXPECT_GT(onDecals, 0);
    EXPECT_GT(elsewhere, 0) << "no ruler or texts";
    EXPECT_EQ(wrong, 0);
}

std::string routeName(const testing::TestParamInfo<Route>& route) {
    return route.param == Route::Writer ? "writer" : "printer";
}

INSTANTIATE_TEST_SUITE_P(Routes, PdfInk, testing::Values(Route::Writer, Route::Printer), routeName);

} // namespace
} // namespace vagonum::exporting::test
