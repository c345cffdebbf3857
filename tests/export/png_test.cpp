#include "export/pdf_png.h"
#include "export_test_support.h"
#include "flipped.h"
#include "picture/number_picture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>

namespace vagonum::exporting::test {
namespace {

struct StyleCase {
    const char* name;
    DecalStyle style;
};

// Names the case in CTest's list rather than its bytes.
void PrintTo(const StyleCase& c, std::ostream* out) {
    *out << c.name;
}

const StyleCase kStyles[] = {
    {"plain", {false, false, {}}},
    {"knockOut", {true, false, {}}},
    {"mirrored", {false, true, {}}},
    {"mirroredKnockOut", {true, true, {}}},
};

// Ones are narrower than the other digits, and eights and nines have the most arcs.
const char16_t* const kNumbers[] = {u"2201234", u"1111111", u"8888888", u"9999999", u"0123456"};

class PngPicture : public testing::TestWithParam<StyleCase> {};

// At 254 dpi a 7 mm digit is 70 pixels high: one pixel of the picture to one pixel of the PNG,
// so the pixel-centre rule must give back the picture itself.
TEST_P(PngPicture, IsTheScreenPictureAtOnePixelToItsPixel) {
    const DecalStyle style = GetParam().style;
    for (const char16_t* number : kNumbers) {
        SCOPED_TRACE(QString::fromUtf16(number).toStdString());
        const Sheet sheet = laidOut({number}, 7, style);
        const std::optional<QByteArray> png = sheetPagePng(sheet, 0, 254);
        ASSERT_TRUE(png);
        const QImage image = QImage::fromData(*png, "PNG");
        ASSERT_FALSE(image.isNull());
        Raster want = DrawNumber(number, style.knockOut).value();
        if (style.mirror) {
            want = vagonum::test::flipped(want);
        }
        const Raster got = inkOf(image);
        EXPECT_EQ(got, want) << diff(want, got);
        // Ink is opaque black, everything else clear: a knock-out's digits too.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                wrong += got.ink(x, y) ? pixel != qRgba(0, 0, 0, 255) : qAlpha(pixel) != 0;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, PngPicture, testing::ValuesIn(kStyles), ByName());

// The length of the run of ink through (x, y) along a row or a column.
int runAt(const Raster& ink, int x, int y, bool along) {
    if (!ink.ink(x, y)) {
        return 0;
    }
    const int dx = along ? 1 : 0;
    const int dy = along ? 0 : 1;
    int first = 0;
    while (x - (first + 1) * dx >= 0 && y - (first + 1) * dy >= 0 &&
           ink.ink(x - (first + 1) * dx, y - (first + 1) * dy)) {
        ++first;
    }
    int last = 0;
    while (x + (last + 1) * dx < ink.width() && y + (last + 1) * dy < ink.height() &&
           ink.ink(x + (last + 1) * dx, y + (last + 1) * dy)) {
        ++last;
    }
    return first + last + 1;
}

// The ruler is what a printed sheet is checked with, so its bars must come out at their length
// at any resolution, not only where millimetres fall on whole pixels.
TEST(SheetPng, RulerBarsAreTheirLength) {
    const Sheet sheet = laidOut({u"2201234", u"2201235"}, 200.0 / 87, {}, Paper{u"A4", 210, 297});
    for (const int dpi : {72, 100, 150}) {
        SCOPED_TRACE(dpi);
        const double perMm = dpi / 25.4;
        const QImage image = sheetPageImage(sheet, 0, dpi);
        ASSERT_FALSE(image.isNull());
        const Raster ink = inkOf(image);
        const std::vector<Bar>& bars = sheet.pages[0].ruler;
        ASSERT_EQ(bars.size(), 2u);
        EXPECT_DOUBLE_EQ(bars[0].width, 10);
        EXPECT_DOUBLE_EQ(bars[1].width, 25.4);
        for (const Bar& bar : bars) {
            const int x = static_cast<int>((bar.left + bar.width / 2) * perMm);
            const int y = static_cast<int>((bar.top + bar.height / 2) * perMm);
            EXPECT_NEAR(runAt(ink, x, y, true), bar.width * perMm, 1.0);
            EXPECT_NEAR(runAt(ink, x, y, false), bar.height * perMm, 1.0);
        }
    }
}

// The texts of a sheet: each is drawn where the layout put it, at about its size, and nothing
// else is drawn outside the decals and the bars.
TEST(SheetPng, TextsStandOnTheirBaselines) {
    SheetOptions options;
    options.paper = Paper{u"A5", 148, 210};
    options.labels = true;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::direct(5), {}, options);
    ASSERT_TRUE(layout.sheet);
    const Page& page = layout.sheet->pages[0];
    ASSERT_EQ(page.texts.size(), 5u); // two labels, two ruler labels, the caption
    constexpr int kDpi = 600;
    const double perMm = kDpi / 25.4;
    const Raster ink = inkOf(sheetPageImage(*layout.sheet, 0, kDpi));
    ASSERT_GT(ink.width(), 0);

    std::vector<bool> claimed(static_cast<std::size_t>(ink.width() * ink.height()));
    const auto claim = [&](double left, double top, double right, double bottom) {
        for (int y = std::max(0, static_cast<int>(top * perMm));
             y < std::min(ink.height(), static_cast<int>(std::ceil(bottom * perMm))); ++y) {
            for (int x = std::max(0, static_cast<int>(left * perMm));
                 x < std::min(ink.width(), static_cast<int>(std::ceil(right * perMm))); ++x) {
                claimed[static_cast<std::size_t>(y * ink.width() + x)] = true;
            }
        }
    };
    for (const PlacedDecal& decal : page.decals) {
        claim(decal.left, decal.top, decal.left + decal.width, decal.top + decal.height);
    }
    for (const Bar& bar : page.ruler) {
        claim(bar.left, bar.top, bar.left + bar.width, bar.top + bar.height);
    }
    for (const TextLine& line : page.texts) {
        SCOPED_TRACE(QString::fromStdU16String(line.text).toStdString());
        // DejaVu Sans: capitals and digits rise 0.73 em, descenders reach 0.24 em, and no
        // character here is wider than an em.
        const double reach = line.size * static_cast<double>(line.text.size());
        const double left = line.centred ? line.x - reach / 2 : line.x - line.size / 10;
        const double right = line.centred ? line.x + reach / 2 : line.x + reach;
        const double top = line.baseline - 0.8 * line.size;
        const double bottom = line.baseline + 0.3 * line.size;
        int first = ink.width();
        int last = -1;
        int highest = ink.height();
        for (int y = static_cast<int>(top * perMm); y < static_cast<int>(bottom * perMm); ++y) {
            for (int x = std::max(0, static_cast<int>(left * perMm));
                 x < std::min(ink.width(), static_cast<int>(right * perMm)); ++x) {
                if (ink.ink(x, y)) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    highest = std::min(highest, y);
                }
            }
        }
        ASSERT_GE(last, first) << "no ink";
        // The tallest characters rise 0.73 em above the baseline.
        EXPECT_NEAR(highest / perMm, line.baseline - 0.73 * line.size, 0.06 * line.size);
        if (line.centred) {
            EXPECT_NEAR((first + last + 1) / 2.0 / perMm, line.x, 0.1 * line.size);
        } else {
            EXPECT_NEAR(first / perMm, line.x + 0.05 * line.size, 0.1 * line.size);
        }
        claim(left, top, right, bottom);
    }
    int stray = 0;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            stray += ink.ink(x, y) && !claimed[static_cast<std::size_t>(y * ink.width() + x)];
        }
    }
    EXPECT_EQ(stray, 0);
}

} // namespace
} // namespace vagonum::exporting::test
