#include "export/preview.h"
#include "export_test_support.h"
#include "sheet/svg.h"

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
Box inkBox(const QImage& picture, int left, int top, int right, int bottom) {
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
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
    {"bothNumberingsAt3", {u"55650139", u"2201234", u"11111119"}, kH0, {}, parsePaper(u"A5"), 3},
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

// The largest difference in grey between two images of one size.
int mostApart(const QImage& one, const QImage& other) {
    const QImage a = one.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = other.convertToFormat(QImage::Format_Grayscale8);
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            most = std::max(most, std::abs(a.constScanLine(y)[x] - b.constScanLine(y)[x]));
        }
    }
    return most;
}

struct PartCase {
    const char* name;
    DecalStyle style;
    double pixelsPerMm;
    QRect region;
    QRect expected; // the region cut to the page
};

void PrintTo(const PartCase& c, std::ostream* out) {
    *out << c.name;
}

// A4 at 5 pixels to the millimetre is 1050 x 1485 pixels; its first decals lie from 10 mm, its
// ruler and caption at the foot.
const PartCase kParts[] = {
    {"amongTheDecals", {}, 5, QRect(40, 45, 300, 70), QRect(40, 45, 300, 70)},
    {"overTheTopLeftCorner", {}, 5, QRect(-30, -20, 120, 90), QRect(0, 0, 90, 70)},
    {"overTheBottomRightCorner", {}, 5, QRect(980, 1400, 200, 200), QRect(980, 1400, 70, 85)},
    {"theRulerAndCaption", {}, 5, QRect(0, 1300, 700, 185), QRect(0, 1300, 700, 185)},
    {"oneDecalsEdge", {}, 5, QRect(51, 52, 3, 13), QRect(51, 52, 3, 13)},
    {"onePixel", {}, 5, QRect(1049, 1484, 1, 1), QRect(1049, 1484, 1, 1)},
    {"theWholePage", {}, 5, QRect(0, 0, 1050, 1485), QRect(0, 0, 1050, 1485)},
    {"knockOutAtAFraction",
     {true, false, {}},
     4.37,
     QRect(33, 40, 401, 123),
     QRect(33, 40, 401, 123)},
    {"mirroredFine", {false, true, {}}, 11.3, QRect(100, 100, 650, 240), QRect(100, 100, 650, 240)},
};

class PreviewPart : public testing::TestWithParam<PartCase> {};

// A part drawn on its own has the pixels of the whole page's image there, decals cut by its
// edge, frame and texts included.
TEST_P(PreviewPart, IsThatPartOfTheWholePage) {
    const PartCase& c = GetParam();
    std::vector<std::u16string> numbers;
    for (int i = 0; i < 30; ++i) {
        numbers.push_back(u"22" + std::u16string(5, char16_t(u'0' + i % 10)));
    }
    SheetOptions options;
    options.paper = defaultPaper();
    options.labels = true;
    const SheetLayout layout =
        layOutSheet(numbers, DecalSize::atScale(*parseModelScale(u"H0"), 200), c.style, options);
    ASSERT_TRUE(layout.sheet);
    const QImage whole = sheetPagePreview(*layout.sheet, 0, c.pixelsPerMm);
    ASSERT_FALSE(whole.isNull());
    const QImage part = sheetPagePreview(*layout.sheet, 0, c.pixelsPerMm, c.region);
    ASSERT_EQ(part.size(), c.expected.size());
    EXPECT_EQ(part.format(), whole.format());
    // Antialiasing may round an edge's grey the other way where the part's edge cuts it.
    EXPECT_LE(mostApart(part, whole.copy(c.expected)), 2);
}

INSTANTIATE_TEST_SUITE_P(Parts, PreviewPart, testing::ValuesIn(kParts), ByName());

// A part that holds no more than the last pixels of a decal or of a label still draws them.
TEST(PreviewOfAPart, HoldsTheEdgesOfWhatItCuts) {
    SheetOptions options;
    options.paper = defaultPaper();
    options.labels = true;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"8888888"}, DecalSize::direct(kH0), {}, options);
    ASSERT_TRUE(layout.sheet);
    const Page& page = layout.sheet->pages.front();
    const double ppm = 7.3;
    const QImage whole = sheetPagePreview(*layout.sheet, 0, ppm);
    const PlacedDecal& decal = page.decals.front();
    const int right = static_cast<int>((decal.left + decal.width) * ppm);
    const int bottom = static_cast<int>((decal.top + decal.height) * ppm);
    const int left = static_cast<int>(decal.left * ppm);
    const int top = static_cast<int>(decal.top * ppm);
    const QRect regions[] = {
        {right - 3, top, 12, bottom - top},
        {left - 9, top, 12, bottom - top},
        {left, bottom - 10, right - left, 14},
        {left, top - 9, right - left, 11},
        {0, bottom, right, 40}, // the decal's label
    };
    for (const QRect& region : regions) {
        const QImage part = sheetPagePreview(*layout.sheet, 0, ppm, region);
        const QImage expected = whole.copy(region);
        ASSERT_FALSE(inkBox(expected, 0, 0, expected.width(), expected.height()).empty())
            << region.x() << "," << region.y();
        EXPECT_LE(mostApart(part, expected), 2) << region.x() << "," << region.y();
    }
}

// Far past what a whole page may be, a part is drawn, and two overlapping parts agree.
TEST(PreviewOfAPart, IsDrawnAtMagnificationsTooLargeForTheWholePage) {
    const Sheet sheet = laidOut({u"2201234", u"8888888", u"5550001"}, kH0, {}, defaultPaper());
    const double fine = 80; // A4 is some 400 million pixels
    ASSERT_TRUE(sheetPagePreview(sheet, 0, fine).isNull());
    const QRect one(700, 750, 900, 500);
    const QRect other(1100, 900, 700, 600);
    const QImage first = sheetPagePreview(sheet, 0, fine, one);
    const QImage second = sheetPagePreview(sheet, 0, fine, other);
    ASSERT_EQ(first.size(), one.size());
    ASSERT_EQ(second.size(), other.size());
    const QRect both = one.intersected(other);
    const QImage fromFirst = first.copy(both.translated(-one.topLeft()));
    EXPECT_FALSE(inkBox(fromFirst, 0, 0, fromFirst.width(), fromFirst.height()).empty())
        << "no ink where they meet";
    EXPECT_LE(mostApart(fromFirst, second.copy(both.translated(-other.topLeft()))), 2);
    EXPECT_EQ(sheetPagePreviewSize(sheet, 0, fine), QSize(16800, 23760));
}

TEST(PreviewOfAPart, IsNullOffThePageAndForBadScales) {
    const Sheet sheet = laidOut({u"2201234"}, kH0, {}, defaultPaper());
    EXPECT_TRUE(sheetPagePreview(sheet, 0, 4, QRect(840, 0, 10, 10)).isNull()) << "right of it";
    EXPECT_TRUE(sheetPagePreview(sheet, 0, 4, QRect(-10, -10, 10, 10)).isNull()) << "above it";
    EXPECT_TRUE(sheetPagePreview(sheet, 0, 4, QRect()).isNull());
    EXPECT_TRUE(sheetPagePreview(sheet, 0, std::nan(""), QRect(0, 0, 10, 10)).isNull());
    EXPECT_TRUE(sheetPagePreview(sheet, 0, -1, QRect(0, 0, 10, 10)).isNull());
    // 9000 x 9000 pixels is more than 64 million.
    EXPECT_TRUE(sheetPagePreview(sheet, 0, 80, QRect(0, 0, 9000, 9000)).isNull());
    EXPECT_THROW(sheetPagePreview(sheet, 1, 4, QRect(0, 0, 10, 10)), std::out_of_range);
    EXPECT_TRUE(sheetPagePreviewSize(sheet, 0, 1e300).isEmpty());
}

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

// A sheet of one 20 mm decal with what a layout of cut lines and marks puts on its page, made by
// hand: a cut line 1 mm round the decal, and a 5 mm square and an L at the page's corners.
Sheet cutAndMarked(DecalStyle style) {
    Sheet sheet = laidOut({u"2201234"}, 20, style, parsePaper(u"A5"));
    Page& page = sheet.pages.front();
    const PlacedDecal& decal = page.decals.front();
    page.cuts.push_back({decal.left - 1, decal.top - 1, decal.width + 2, decal.height + 2, 1});
    page.marks.push_back({{5, 195}, {10, 195}, {10, 200}, {5, 200}});
    page.marks.push_back({{142, 180}, {143, 180}, {143, 205}, {118, 205}, {118, 204}, {142, 204}});
    return sheet;
}

// Magenta, or a hairline's antialiased share of it on white paper.
bool isMagenta(QRgb pixel) {
    return qRed(pixel) > 200 && qBlue(pixel) > 200 && qGreen(pixel) < 180;
}

// The pixel `(x, y)` mm of the page at `ppm` pixels to the mm.
QRgb at(const QImage& image, double x, double y, double ppm) {
    return image.pixel(static_cast<int>(x * ppm), static_cast<int>(y * ppm));
}

// What the printer prints is shown as it prints; what it does not (the white plate, the cut
// lines) in the preview's own colours.
TEST(PreviewShows, CutLinesAsMagentaHairlinesAndMarksInBlack) {
    const double ppm = 8;
    const Sheet sheet = cutAndMarked({});
    const CutLine& cut = sheet.pages.front().cuts.front();
    const QImage image = sheetPagePreview(sheet, 0, ppm);
    ASSERT_FALSE(image.isNull());
    const double middle = cut.top + cut.height / 2;
    EXPECT_TRUE(isMagenta(at(image, cut.left, middle, ppm)));
    EXPECT_TRUE(isMagenta(at(image, cut.left + cut.width, middle, ppm)));
    EXPECT_TRUE(isMagenta(at(image, cut.left + cut.width / 2, cut.top, ppm)));
    // A hairline: the paper a pixel and a half either side of it is untouched.
    EXPECT_EQ(at(image, cut.left - 1.5 / ppm, middle, ppm), qRgb(255, 255, 255));
    EXPECT_EQ(at(image, cut.left + 1.5 / ppm, middle, ppm), qRgb(255, 255, 255));
    // The corners are rounded: the corner of the box is left as paper.
    EXPECT_EQ(at(image, cut.left + 0.1, cut.top + 0.1, ppm), qRgb(255, 255, 255));
    EXPECT_EQ(at(image, 7.5, 197.5, ppm), qRgb(0, 0, 0)) << "the square";
    EXPECT_EQ(at(image, 142.5, 190, ppm), qRgb(0, 0, 0)) << "the L's arm";
    EXPECT_EQ(at(image, 130, 190, ppm), qRgb(255, 255, 255)) << "inside the L";

    // A part shows them as the whole page does.
    const QRect part(static_cast<int>((cut.left - 2) * ppm), static_cast<int>(cut.top * ppm), 60,
                     40);
    const QImage piece = sheetPagePreview(sheet, 0, ppm, part);
    EXPECT_EQ(mostApart(piece, image.copy(part)), 0);
    EXPECT_EQ(sheetPagePreview(sheet, 0, ppm, QRect(0, 0, 120, 120)),
              image.copy(QRect(0, 0, 120, 120)));
}

TEST(PreviewShows, TheWhitePlateAsATint) {
    const double ppm = 20;
    DecalStyle plain;
    plain.knockOut = true;
    DecalStyle under = plain;
    under.white = WhitePlate::Under;
    under.choke = 0.5;
    DecalStyle only = plain;
    only.white = WhitePlate::Only;
    const Sheet printed = cutAndMarked(plain);
    const PlacedDecal& decal = printed.pages.front().decals.front();
    // The knock-out's ground above the digits: 1.7 mm of it at 20 mm digits.
    const double x = decal.left + decal.width / 2;
    const double edge = decal.top + 0.25;  // within the choke
    const double inside = decal.top + 1.0; // past it
    const QImage plainImage = sheetPagePreview(printed, 0, ppm);
    ASSERT_EQ(at(plainImage, x, inside, ppm), qRgb(0, 0, 0));

    const QImage underImage = sheetPagePreview(cutAndMarked(under), 0, ppm);
    const QRgb tinted = at(underImage, x, inside, ppm);
    EXPECT_NE(tinted, qRgb(0, 0, 0));
    EXPECT_GT(qBlue(tinted), qRed(tinted));
    // The plate keeps inside the ink's edge by the choke, where the ink shows as it is.
    EXPECT_EQ(at(underImage, x, edge, ppm), qRgb(0, 0, 0));
    // The paper round the decal is not touched.
    EXPECT_EQ(at(underImage, x, decal.top - 0.5, ppm), qRgb(255, 255, 255));

    // White alone: the tint itself, on the film's darker ground where the white is not.
    const QImage onlyImage = sheetPagePreview(cutAndMarked(only), 0, ppm);
    const QRgb white = at(onlyImage, x, inside, ppm);
    EXPECT_EQ(white, qRgb(kPreviewWhiteTint.red, kPreviewWhiteTint.green, kPreviewWhiteTint.blue));
    const QRgb film =
        qRgb(kPreviewFilmGround.red, kPreviewFilmGround.green, kPreviewFilmGround.blue);
    bool filmShows = false;
    for (double y = decal.top + 2; y < decal.top + decal.height - 2; y += 0.5) {
        for (double across = decal.left; across < decal.left + decal.width; across += 0.5) {
            filmShows = filmShows || at(onlyImage, across, y, ppm) == film;
        }
    }
    EXPECT_TRUE(filmShows) << "the digits cut out of the white ground show the film";
    EXPECT_EQ(at(onlyImage, x, decal.top - 0.5, ppm), qRgb(255, 255, 255));
}

} // namespace
} // namespace vagonum::exporting::test
