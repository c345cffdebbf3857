#include "export/pdf_png.h"
#include "export_test_support.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vagonum::exporting::test {
namespace {

// A page's size in the PDF (the media box, in points) and in the PNG (pixels, and the pixels per
// metre of its pHYs chunk).
struct SizeCase {
    const char* name;
    int numbers;
    double digitHeight;
    std::optional<Paper> paper;
    int dpi;
    int pixelsWide, pixelsHigh;
    int pixelsPerMetre;
    double pointsWide, pointsHigh;
};

const double kH0 = 200.0 / 87;
const double kSeventyPoints = 70 * 25.4 / 72;

const SizeCase kSizes[] = {
    // A decal's own page: 377 x 82 units of 0.1 mm, 106.87 x 23.24 pt rounded up.
    {"decal 7 mm", 1, 7, std::nullopt, 254, 377, 82, 10000, 107, 24},
    // 12.38 x 2.69 mm: 35.10 x 7.63 pt.
    {"decal H0", 1, kH0, std::nullopt, 1200, 585, 127, 47244, 36, 8},
    // Whole points already: nothing is added.
    {"decal 377 x 82 pt", 1, kSeventyPoints, std::nullopt, 72, 377, 82, 2835, 377, 82},
    {"A4", 2, kH0, Paper{u"A4", 210, 297}, 300, 2480, 3508, 11811, 595, 842},
    {"A5", 2, kH0, Paper{u"A5", 148, 210}, 150, 874, 1240, 5906, 420, 595},
    {"Letter", 2, kH0, Paper{u"Letter", 215.9, 279.4}, 100, 850, 1100, 3937, 612, 792},
    {"A4 landscape", 2, kH0, Paper{u"297x210", 297, 210}, 72, 842, 595, 2835, 842, 595},
    // 283.46 x 425.20 pt.
    {"100x150", 2, kH0, Paper{u"100x150", 100, 150}, 600, 2362, 3543, 23622, 284, 426},
};

std::vector<std::u16string> numbers(int count) {
    std::vector<std::u16string> numbers;
    for (int i = 0; i < count; ++i) {
        std::u16string number = u"2200000";
        for (int k = 6, n = i; k >= 3; --k, n /= 10) {
            number[static_cast<std::size_t>(k)] = static_cast<char16_t>(u'0' + n % 10);
        }
        numbers.push_back(number);
    }
    return numbers;
}

// Every media box of the document, in page order.
std::vector<std::pair<double, double>> mediaBoxes(const QByteArray& pdf) {
    static const QRegularExpression box(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"));
    std::vector<std::pair<double, double>> boxes;
    for (const QRegularExpressionMatch& match : box.globalMatch(QString::fromLatin1(pdf))) {
        boxes.emplace_back(match.captured(1).toDouble(), match.captured(2).toDouble());
    }
    return boxes;
}

TEST(PageSize, IsThePagesSizeInThePdfAndThePng) {
    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.name);
        const Sheet sheet = laidOut(numbers(c.numbers), c.digitHeight, {}, c.paper);
        ASSERT_EQ(sheet.pages.size(), 1u);

        const auto boxes = mediaBoxes(pdfBytes(sheet));
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, c.pointsWide);
        EXPECT_EQ(boxes[0].second, c.pointsHigh);

        const std::optional<QByteArray> png = sheetPagePng(sheet, 0, c.dpi);
        ASSERT_TRUE(png);
        const std::vector<PngChunk> chunks = pngChunks(*png);
        ASSERT_FALSE(chunks.empty());
        ASSERT_EQ(chunks.front().type, "IHDR");
        EXPECT_EQ(bigEndian32(chunks.front().data, 0), static_cast<std::uint32_t>(c.pixelsWide));
        EXPECT_EQ(bigEndian32(chunks.front().data, 4), static_cast<std::uint32_t>(c.pixelsHigh));
        const auto phys = std::find_if(chunks.begin(), chunks.end(),
                                       [](const PngChunk& chunk) { return chunk.type == "pHYs"; });
        ASSERT_NE(phys, chunks.end());
        ASSERT_EQ(phys->data.size(), 9);
        EXPECT_EQ(bigEndian32(phys->data, 0), static_cast<std::uint32_t>(c.pixelsPerMetre));
        EXPECT_EQ(bigEndian32(phys->data, 4), static_cast<std::uint32_t>(c.pixelsPerMetre));
        EXPECT_EQ(phys->data.at(8), 1) << "the unit is the metre";
    }
}

// The ground is transparent in the file itself: a two-entry palette, white then black, and a
// transparency chunk that makes the white entry clear and leaves the black one opaque.
TEST(PageSize, PngIsOneBitWithATransparentGround) {
    const Sheet sheet = laidOut({u"2201234"}, 7, {});
    const std::optional<QByteArray> png = sheetPagePng(sheet, 0, 254);
    ASSERT_TRUE(png);
    const std::vector<PngChunk> chunks = pngChunks(*png);
    ASSERT_FALSE(chunks.empty());
    const QByteArray& header = chunks.front().data;
    EXPECT_EQ(header.at(8), 1) << "bit depth";
    EXPECT_EQ(header.at(9), 3) << "colour type: palette";
    const auto chunk = [&](const char* type) {
        const auto at = std::find_if(chunks.begin(), chunks.end(),
                                     [&](const PngChunk& c) { return c.type == type; });
        return at == chunks.end() ? QByteArray() : at->data;
    };
    EXPECT_EQ(chunk("PLTE").toHex(), "ffffff000000");
    const QByteArray alpha = chunk("tRNS");
    ASSERT_GE(alpha.size(), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(alpha.at(0)), 0);
    if (alpha.size() > 1) {
        EXPECT_EQ(static_cast<std::uint8_t>(alpha.at(1)), 255);
    }
}

// Every page of a long sheet is a page of the document, of its size and with its own decals: at
// 254 dpi a 7 mm digit is one pixel to the picture's pixel, so poppler's rendering of each page
// matches the page's image decal by decal.
TEST(PageSize, EveryPageOfTheSheetIsAPageOfThePdf) {
    const Sheet sheet = laidOut(numbers(120), 7, {}, Paper{u"A5", 148, 210});
    ASSERT_GT(sheet.pages.size(), 2u);
    const QByteArray pdf = pdfBytes(sheet);
    const auto boxes = mediaBoxes(pdf);
    ASSERT_EQ(boxes.size(), sheet.pages.size());
    for (const auto& box : boxes) {
        EXPECT_EQ(box, std::make_pair(420.0, 595.0));
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();
    // poppler reads the document and counts as many pages.
    const std::optional<QByteArray> info = test::run(QStringLiteral(VAGONUM_PDFINFO), {path});
    ASSERT_TRUE(info);
    EXPECT_EQ(infoField(*info, "Pages"), QString::number(sheet.pages.size()));

    constexpr int kDpi = 254;
    std::size_t decals = 0;
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const std::optional<QImage> page =
            renderedPage(path, kDpi, dir.path(), static_cast<int>(i + 1));
        ASSERT_TRUE(page);
        ASSERT_FALSE(page->isNull());
        const Raster rendered = inkOf(*page);
        // A5 in whole points is a little larger than in millimetres: the images differ in
        // size, not in where they put the decals.
        const Raster image = inkOf(sheetPageImage(sheet, i, kDpi));
        ASSERT_FALSE(sheet.pages[i].decals.empty());
        for (const PlacedDecal& decal : sheet.pages[i].decals) {
            EXPECT_EQ(decalDifferences(rendered, image, decal, kDpi), 0);
        }
        decals += sheet.pages[i].decals.size();
    }
    EXPECT_EQ(decals, 120u);
}

// Pages of one document need not be of one size.
TEST(PageSize, EachPageOfThePdfHasItsOwnSize) {
    Sheet sheet;
    sheet.pages = {Page{.width = 210, .height = 297}, Page{.width = 100, .height = 150},
                   Page{.width = 148, .height = 210}};
    const std::vector<std::pair<double, double>> want = {{595, 842}, {284, 426}, {420, 595}};
    EXPECT_EQ(mediaBoxes(pdfBytes(sheet)), want);
}

// Past 2^31 pixels the image is refused, not attempted; so is a resolution that is no resolution.
TEST(PageSize, RefusesAnImageItCannotMake) {
    const Sheet huge = laidOut(numbers(2), kH0, {}, Paper{u"big", 5000, 5000});
    EXPECT_FALSE(sheetPagePng(huge, 0, 300)); // 59055 x 59055 pixels
    EXPECT_TRUE(sheetPageImage(huge, 0, 300).isNull());
    const Sheet decal = laidOut({u"2201234"}, 7, {});
    EXPECT_FALSE(sheetPagePng(decal, 0, 0));
    EXPECT_FALSE(sheetPagePng(decal, 0, -72));
    // A few pixels, but more dots per metre than an image can record: a page of a micrometre,
    // which no layout makes (digits below 0.1 mm are refused), so built by hand.
    Sheet speck = decal;
    speck.pages[0] = Page{.width = 1e-6, .height = 1e-6};
    EXPECT_FALSE(sheetPagePng(speck, 0, std::numeric_limits<int>::max()));
    // Smaller than a pixel is still an image, of one pixel.
    EXPECT_EQ(sheetPageImage(speck, 0, 72).size(), QSize(1, 1));
    EXPECT_THROW(sheetPagePng(decal, 1, 72), std::out_of_range);
}

} // namespace
} // namespace vagonum::exporting::test
