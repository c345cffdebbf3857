#include "export/pdf_png.h"
#include "export_test_support.h"
#include "sheet/svg.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace vagonum::exporting::test {
namespace {

// The SVG and the PDF of one sheet, each drawn by a renderer of its own, must show the same
// decal. Both renderers draw their paths exactly and antialias them; taken as ink from half
// coverage on, a pixel may come out either way only where a border passes near its centre.
constexpr int kDpi = 1200;

bool found(const char* tool) {
    const std::string path = tool;
    return !path.empty() && !path.ends_with("NOTFOUND");
}

bool save(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A decal's own page holds nothing but the decal, so that no font takes part.
struct AgreementCase {
    const char* name;
    double digitHeight;
    DecalStyle style;
    const char16_t* number;
};

void PrintTo(const AgreementCase& c, std::ostream* out) {
    *out << c.name;
}

const AgreementCase kCases[] = {
    {"tiny", 1.25, {false, false, {}}, u"8909696"},
    {"tinyKnockOut", 1.25, {true, false, {}}, u"6080999"},
    {"tinyMirrored", 1.25, {false, true, {}}, u"0868098"},
    {"h0", 2.3, {false, false, {}}, u"6080999"},
    {"h0KnockOut", 2.3, {true, false, {}}, u"0868098"},
    {"h0Mirrored", 2.3, {false, true, {}}, u"8909696"},
    {"large", 7.7, {false, false, {}}, u"0868098"},
    {"largeKnockOut", 7.7, {true, false, {}}, u"8909696"},
    {"largeMirrored", 7.7, {false, true, {}}, u"6080999"},
    {"huge", 50, {false, false, {}}, u"8909696"},
    {"hugeKnockOut", 50, {true, false, {}}, u"6080999"},
    {"hugeMirrored", 50, {false, true, {}}, u"0868098"},
};

class SvgAndPdf : public testing::TestWithParam<AgreementCase> {};

TEST_P(SvgAndPdf, RenderersDrawTheSameDecal) {
    if (!found(VAGONUM_RSVG_CONVERT) || !found(VAGONUM_PDFTOCAIRO)) {
        GTEST_SKIP() << "rsvg-convert or pdftocairo was not found when the build was configured";
    }
    const AgreementCase& c = GetParam();
    const Sheet sheet = laidOut({c.number}, c.digitHeight, c.style);
    ASSERT_EQ(sheet.pages.size(), 1u);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString svg = dir.filePath(QStringLiteral("page.svg"));
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    ASSERT_TRUE(save(svg, QByteArray::fromStdString(sheetPageSvg(sheet, 0))));
    ASSERT_TRUE(save(pdf, pdfBytes(sheet)));
    const QString dpi = QString::number(kDpi);
    ASSERT_TRUE(run(QStringLiteral(VAGONUM_RSVG_CONVERT),
                    {QStringLiteral("-d"), dpi, QStringLiteral("-p"), dpi, QStringLiteral("-b"),
                     QStringLiteral("white"), QStringLiteral("-f"), QStringLiteral("png"),
                     QStringLiteral("-o"), dir.filePath(QStringLiteral("svg.png")), svg}));
    ASSERT_TRUE(run(QStringLiteral(VAGONUM_PDFTOCAIRO),
                    {QStringLiteral("-png"), QStringLiteral("-gray"), QStringLiteral("-r"), dpi,
                     QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("pdf"))}));
    // The 50 mm decal at 1200 dpi is larger than Qt reads by default.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1024);
    const QImage svgImage(dir.filePath(QStringLiteral("svg.png")));
    const QImage pdfImage(dir.filePath(QStringLiteral("pdf.png")));
    QImageReader::setAllocationLimit(limit);
    ASSERT_FALSE(svgImage.isNull());
    ASSERT_FALSE(pdfImage.isNull());
    const Raster want = inkOf(pdfImage);
    // The PDF page is the decal's box rounded up to whole points, its content at the top-left;
    // past the box both pages are blank.
    ASSERT_LE(svgImage.width(), want.width());
    ASSERT_LE(svgImage.height(), want.height());
    ASSERT_GE(svgImage.width(), want.width() - kDpi / 72 - 1);
    ASSERT_GE(svgImage.height(), want.height() - kDpi / 72 - 1);
    Raster got(want.width(), want.height());
    got.copyRect(inkOf(svgImage), 0, 0, svgImage.width(), svgImage.height(), 0, 0);

    int ink = 0;
    int offEdges = 0;
    std::string shown;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            ink += want.ink(x, y);
            if (want.ink(x, y) != got.ink(x, y) && !onEdge(want, x, y)) {
                if (++offEdges <= 12) {
                    shown += " (" + std::to_string(x) + "," + std::to_string(y) +
                             (want.ink(x, y) ? " missing)" : " extra)");
                }
            }
        }
    }
    EXPECT_GT(ink, want.width() * want.height() / 10) << "the decal is drawn";
    EXPECT_EQ(offEdges, 0) << "pixels of the SVG away from every edge of the PDF:" << shown;
}

INSTANTIATE_TEST_SUITE_P(Decals, SvgAndPdf, testing::ValuesIn(kCases), ByName());

} // namespace
} // namespace vagonum::exporting::test
