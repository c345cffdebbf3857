#include "export/preview.h"
#include "export_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <stdexcept>

namespace vagonum::exporting::test {
namespace {

// H0 digits: 200 mm on the wagon at 1:87.
constexpr double kH0 = 200.0 / 87;

struct Box {
    int left = std::numeric_limits<int>::max();
    int top = std::numeric_limits<int>::max();
    int right = -1; // last column with ink
    int bottom = -1;
    bool empty() const { return right < 0; }
};

// The box around the ink (grey below half) of the image within the given pixel rectangle.
Box inkBox(const QImage& image, int left, int top, int right, int bottom) {
    Box box;
    for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = std::max(0, left); x < std::min(image.width(), right); ++x) {
            if (row[x] < 128) {
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

int px(double mm, double pixelsPerMm) {
    return static_cast<int>(std::lround(mm * pixelsPerMm));
}

struct PreviewCase {
    const char* name;
    std::vector<std::u16string> numbers;
    double digitHeight;
    DecalStyle style;
    std::optional<Paper> paper;
    double pixelsPerMm;
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.name;
}

const PreviewCase kPreviews[] = {
    {"a4At4", {u"2201234", u"8888888"}, kH0, {}, defaultPaper(), 4},
    {"a4KnockOutAt3_7", {u"2201234", u"0123456"}, kH0, {true, false, {}}, defaultPaper(), 3.7},
    {"a5MirroredAt6", {u"9990123"}, 5, {false, true, {}}, parsePaper(u"A5"), 6},
    {"oddPaperAt2_5", {u"1111111", u"2220000"}, 8, {}, parsePaper(u"99,5x70"), 2.5},
};

class Preview : public testing::TestWithParam<PreviewCase> {};

TEST_P(Preview, HasThePageSizeItsRulerAndItsDecalsInTheirBoxes) {
    const PreviewCase& c = GetParam();
    const Sheet sheet = laidOut(c.numbers, c.digitHeight, c.style, c.paper);
    ASSERT_FALSE(sheet.pages.empty());
    const Page& page = sheet.pages.front();
    const double ppm = c.pixelsPerMm;
    const QImage image = sheetPagePreview(sheet, 0, ppm);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(image.width(), page.width * ppm, 1);
    EXPECT_NEAR(image.height(), page.height * ppm, 1);
    // The page's edge shows on a white ground; the paper inside it stays white.
    EXPECT_LT(qGray(image.pixel(0, 0)), 255);
    EXPECT_LT(qGray(image.pixel(image.width() - 1, image.height() - 1)), 255);
    EXPECT_EQ(qGray(image.pixel(2, 2)), 255);

    ASSERT_GE(page.ruler.size(), 1u);
    const Bar& bar = page.ruler.front();
    ASSERT_EQ(bar.width, 10);
    const Box barInk = inkBox(image, px(bar.left - 1, ppm), px(bar.top, ppm),
                              px(bar.left + bar.width + 1, ppm), px(bar.top + bar.height, ppm));
    ASSERT_FALSE(barInk.empty());
    EXPECT_NEAR(barInk.right - barInk.left + 1, 10 * ppm, 1);

    // Each decal's ink lies within its box, a pixel either way for the antialiased border; a
    // knock-out decal fills its box.
    for (const PlacedDecal& decal : page.decals) {
        const double pad = 0.9; // under half the gap between decals
        const Box ink = inkBox(image, px(decal.left - pad, ppm), px(decal.top - pad, ppm),
                               px(decal.left + decal.width + pad, ppm),
                               px(decal.top + decal.height + pad, ppm));
        ASSERT_FALSE(ink.empty());
        EXPECT_GE(ink.left, decal.left * ppm - 1);
        EXPECT_GE(ink.top, decal.top * ppm - 1);
        EXPECT_LE(ink.right + 1, (decal.left + decal.width) * ppm + 1);
        EXPECT_LE(ink.bottom + 1, (decal.top + decal.height) * ppm + 1);
        if (c.style.knockOut) {
            EXPECT_NEAR(ink.left, decal.left * ppm, 1);
            EXPECT_NEAR(ink.right + 1, (decal.left + decal.width) * ppm, 1);
            EXPECT_NEAR(ink.bottom + 1 - ink.top, decal.height * ppm, 1);
        } else {
            // The digits are 70 of the box's 82 units high.
            EXPECT_NEAR(ink.bottom + 1 - ink.top, decal.height * kDigitUnits / 82 * ppm, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, Preview, testing::ValuesIn(kPreviews), ByName());

TEST(PreviewRefuses, BadScalesAndSizesAndPages) {
    const Sheet sheet = laidOut({u"2201234"}, kH0, {}, defaultPaper());
    for (const double scale : {0.0, -4.0, std::nan(""), std::numeric_limits<double>::infinity(),
                               // A4 at this scale is about 100 million pixels.
                               40.0, 1e300}) {
        EXPECT_TRUE(sheetPagePreview(sheet, 0, scale).isNull()) << scale;
    }
    EXPECT_FALSE(sheetPagePreview(sheet, 0, 1e-6).isNull()) << "a tiny page still gets a pixel";
    EXPECT_THROW(sheetPagePreview(sheet, 1, 4), std::out_of_range);
}

} // namespace
} // namespace vagonum::exporting::test
