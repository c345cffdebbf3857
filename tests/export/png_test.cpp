#include "export/pdf_png.h"
#include "export_test_support.h"
#include "flipped.h"
#include "picture/number_picture.h"
#include "sheet/page_raster.h"
#include "sheet/text_outline.h"
#include "sheet/white_plate.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <numbers>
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

// Ones are narrower than the other digits, and eights and nines have the most arcs; an 8-digit
// number has a digit where the dash stands.
const char16_t* const kNumbers[] = {u"2201234", u"1111111", u"8888888",
                                    u"9999999", u"0123456", u"55650139"};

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

// The threads of this process, as Linux lists them.
std::ptrdiff_t threadCount() {
    const std::filesystem::directory_iterator tasks("/proc/self/task");
    return std::distance(begin(tasks), end(tasks));
}

// A page's texts are drawn in the calling thread alone: work handed to other threads is waited
// for, and on a busy machine the waits cost far more than the drawing. Threads once started stay
// a while, so a drawing that started any leaves more than it found; threads that other tests
// started in this process may end meanwhile, but never add to the count. Under CTest each test
// is a process of its own, so none are there to be taken up instead of new ones.
TEST(SheetPng, DrawsItsTextsInTheCallingThreadAlone) {
    SheetOptions options;
    options.paper = Paper{u"A6", 105, 148};
    options.labels = true;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001", u"6041235"}, DecalSize::direct(3), {}, options);
    ASSERT_TRUE(layout.sheet);
    // The first text drawn loads the font, which is no part of what is held here.
    ASSERT_TRUE(sheetPagePng(*layout.sheet, 0, 72));
    const std::ptrdiff_t before = threadCount();
    for (const int dpi : {300, 1200, 2400}) {
        ASSERT_TRUE(sheetPagePng(*layout.sheet, 0, dpi));
        EXPECT_LE(threadCount(), before) << dpi << " dpi";
    }
}

// The PNG file of the page, read back.
QImage pngPage(const Sheet& sheet, std::size_t page, int dpi) {
    const std::optional<QByteArray> png = sheetPagePng(sheet, page, dpi);
    EXPECT_TRUE(png) << "no PNG";
    // A page at 2400 dpi is past the size Qt reads by default.
    QImageReader::setAllocationLimit(1024);
    return png ? QImage::fromData(*png, "PNG") : QImage();
}

constexpr QRgb kOpaqueBlack = qRgba(0, 0, 0, 255);

// Every pixel of a palette image that is not clear, found a row of bytes at a time, since pages
// at fine resolutions hold tens of millions of pixels and very few of them are marked.
std::vector<QPoint> markedPixels(const QImage& image) {
    std::vector<QPoint> marked;
    const QList<QRgb> colours = image.colorTable();
    const bool mono = image.format() == QImage::Format_Mono;
    EXPECT_TRUE(mono || image.format() == QImage::Format_Indexed8) << image.format();
    EXPECT_FALSE(colours.empty());
    if (colours.empty() || qAlpha(colours[0]) != 0) {
        ADD_FAILURE() << "index 0 is not the clear ground";
        return marked;
    }
    const int bytes = mono ? (image.width() + 7) / 8 : image.width();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int i = 0; i < bytes; ++i) {
            if (row[i] == 0) {
                continue;
            }
            for (int x = mono ? i * 8 : i; x < std::min(image.width(), mono ? i * 8 + 8 : i + 1);
                 ++x) {
                if (qAlpha(image.pixel(x, y)) != 0) {
                    marked.emplace_back(x, y);
                }
            }
        }
    }
    return marked;
}

// A box in whole pixels that holds a line of DejaVu Sans: capitals and digits rise 0.73 em,
// descenders reach 0.24 em, and no character here is wider than an em.
QRect lineBox(const TextLine& line, double perMm, const QSize& page) {
    const double reach = line.size * static_cast<double>(line.text.size());
    const double left = line.centred ? line.x - reach / 2 : line.x - line.size / 10;
    const double right = line.centred ? line.x + reach / 2 : line.x + reach;
    const QRect box(QPoint(static_cast<int>(std::floor(left * perMm)),
                           static_cast<int>(std::floor((line.baseline - 0.8 * line.size) * perMm))),
                    QPoint(static_cast<int>(std::ceil(right * perMm)),
                           static_cast<int>(std::ceil((line.baseline + 0.3 * line.size) * perMm))));
    return box.intersected(QRect(QPoint(0, 0), page));
}

// The line's outline in page pixels, as Qt's path: the oracle of which pixels are the line's.
QPainterPath linePath(const TextLine& line, double perMm) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const TextStep& step : textLineOutline(line)) {
        const QPointF to(step.to.x * perMm, step.to.y * perMm);
        switch (step.kind) {
        case TextStep::Kind::Move:
            path.moveTo(to);
            break;
        case TextStep::Kind::Line:
            path.lineTo(to);
            break;
        case TextStep::Kind::Quad:
            path.quadTo(QPointF(step.control.x * perMm, step.control.y * perMm), to);
            break;
        case TextStep::Kind::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

// The line's pixels in `box` (pixels of the page) as Qt fills the path without antialiasing: very
// nearly the pixels whose centres the path holds, found fast.
std::vector<bool> filledLine(const QPainterPath& path, const QRect& box) {
    QImage grey(box.size(), QImage::Format_Grayscale8);
    grey.fill(Qt::white);
    QPainter painter(&grey);
    painter.translate(-box.left(), -box.top());
    painter.fillPath(path, Qt::black);
    painter.end();
    std::vector<bool> text(static_cast<std::size_t>(box.width() * box.height()));
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            text[static_cast<std::size_t>(y * box.width() + x)] = grey.constScanLine(y)[x] < 128;
        }
    }
    return text;
}

// Whether the PNG's pixel at (x, y) is right for the line: marked exactly when the path holds its
// centre by the nonzero rule, curves and all, or either way for a centre within a sixteenth of a
// pixel of the border, since curves are drawn as fine straight pieces.
bool rightPixel(const QPainterPath& path, int x, int y, bool marked) {
    const QPointF centre(x + 0.5, y + 0.5);
    const bool inside = path.contains(centre);
    if (marked == inside) {
        return true;
    }
    constexpr double kNear = 1.0 / 16;
    for (int k = 0; k < 16; ++k) {
        const double angle = k * std::numbers::pi / 8;
        if (path.contains(centre + kNear * QPointF(std::cos(angle), std::sin(angle))) != inside) {
            return true;
        }
    }
    return false;
}

struct TextCase {
    const char* name;
    int dpi;
    Ink ink;
};

void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.name;
}

// Resolutions from coarse, where a label is a few pixels high, to fine, and a coloured ink, which
// puts the texts in a plane of their own, at every other one.
const TextCase kTextCases[] = {
    {"dpi300", 300, {}},
    {"dpi600Red", 600, {200, 30, 30}},
    {"dpi1200", 1200, {}},
    {"dpi2400Red", 2400, {200, 30, 30}},
};

class PngTexts : public testing::TestWithParam<TextCase> {};

// The texts of a sheet: each stands where the layout put it, at about its size, black, with
// exactly the pixels of the line painted whole; and nothing is drawn outside the decals, the
// bars and the texts.
TEST_P(PngTexts, AreTheLinesPaintedWholeOnTheirBaselines) {
    const TextCase& c = GetParam();
    SheetOptions options;
    options.paper = Paper{u"130x70", 130, 70};
    options.labels = true;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::atScale({u"H0", 87}, 200),
                    {false, false, c.ink}, options);
    ASSERT_TRUE(layout.sheet);
    const Sheet& sheet = *layout.sheet;
    const Page& page = sheet.pages[0];
    ASSERT_EQ(page.texts.size(), 5u); // two labels, two ruler labels, the caption
    const double perMm = c.dpi / 25.4;
    const QImage image = pngPage(sheet, 0, c.dpi);
    ASSERT_FALSE(image.isNull());

    std::vector<QRect> claimed;
    const auto claim = [&](double left, double top, double right, double bottom) {
        claimed.emplace_back(QPoint(static_cast<int>(left * perMm), static_cast<int>(top * perMm)),
                             QPoint(static_cast<int>(std::ceil(right * perMm)),
                                    static_cast<int>(std::ceil(bottom * perMm))));
    };
    for (const PlacedDecal& decal : page.decals) {
        claim(decal.left, decal.top, decal.left + decal.width, decal.top + decal.height);
    }
    for (const Bar& bar : page.ruler) {
        claim(bar.left, bar.top, bar.left + bar.width, bar.top + bar.height);
    }
    for (const TextLine& line : page.texts) {
        SCOPED_TRACE(QString::fromStdU16String(line.text).toStdString());
        const QRect box = lineBox(line, perMm, image.size());
        ASSERT_FALSE(box.isEmpty());
        claimed.push_back(box);
        const QPainterPath path = linePath(line, perMm);
        const std::vector<bool> filled = filledLine(path, box);
        int first = image.width();
        int last = -1;
        int highest = image.height();
        int differing = 0;
        int notBlack = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                const bool text = qAlpha(pixel) != 0;
                notBlack += text && pixel != kOpaqueBlack;
                // Only where Qt's fill differs is the exact answer worked out.
                differing += text != filled[static_cast<std::size_t>((y - box.top()) * box.width() +
                                                                     x - box.left())] &&
                             !rightPixel(path, x, y, text);
                if (text) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                    highest = std::min(highest, y);
                }
            }
        }
        ASSERT_GE(last, first) << "no ink";
        EXPECT_EQ(differing, 0) << "pixels unlike the line painted whole";
        EXPECT_EQ(notBlack, 0) << "pixels of the text in another colour than black";
        // The tallest characters rise 0.73 em above the baseline.
        EXPECT_NEAR(highest / perMm, line.baseline - 0.73 * line.size, 0.06 * line.size);
        if (line.centred) {
            EXPECT_NEAR((first + last + 1) / 2.0 / perMm, line.x, 0.1 * line.size);
        } else {
            EXPECT_NEAR(first / perMm, line.x + 0.05 * line.size, 0.1 * line.size);
        }
    }
    int stray = 0;
    for (const QPoint& pixel : markedPixels(image)) {
        stray += std::none_of(claimed.begin(), claimed.end(),
                              [&](const QRect& box) { return box.contains(pixel); });
    }
    EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, PngTexts, testing::ValuesIn(kTextCases), ByName());

struct ColourCase {
    const char* name;
    DecalStyle style;
    std::optional<Paper> paper;
    int bitDepth;
    const char* palette; // hexadecimal, three bytes to an entry
};

void PrintTo(const ColourCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr Ink kRed{200, 30, 30};

const ColourCase kColours[] = {
    {"blackSheet", {false, false, {}}, Paper{u"A5", 148, 210}, 1, "ffffff000000"},
    // A decal's own page has neither ruler nor texts: the ink alone.
    {"redOwnPage", {false, false, kRed}, std::nullopt, 1, "ffffffc81e1e"},
    {"redOwnPageKnockOut", {true, false, kRed}, std::nullopt, 1, "ffffffc81e1e"},
    {"redSheet", {false, false, kRed}, Paper{u"A5", 148, 210}, 2, "ffffffc81e1e000000"},
    {"redSheetKnockOut", {true, true, kRed}, Paper{u"A5", 148, 210}, 2, "ffffffc81e1e000000"},
    // White ink is a colour of its own too, told from the ground by its opacity.
    {"whiteSheet",
     {false, false, {255, 255, 255}},
     Paper{u"A5", 148, 210},
     2,
     "ffffffffffff000000"},
};

class PngColour : public testing::TestWithParam<ColourCase> {};

// The ink changes the decals' colour and nothing else: every pixel marked on the page in black
// ink is marked in the coloured one, in the ink within a decal's box and black outside it (the
// ruler and the texts), in a palette of as few colours as that takes; and the image and the file
// agree.
TEST_P(PngColour, PutsTheDecalsInTheInkAndTheRestInBlack) {
    const ColourCase& c = GetParam();
    SheetOptions options;
    options.paper = c.paper;
    options.labels = true;
    const std::vector<std::u16string> numbers =
        c.paper ? std::vector<std::u16string>{u"2201234", u"5557001"}
                : std::vector<std::u16string>{u"2201234"};
    const SheetLayout coloured = layOutSheet(numbers, DecalSize::direct(5), c.style, options);
    DecalStyle blackStyle = c.style;
    blackStyle.ink = {};
    SheetLayout black = layOutSheet(numbers, DecalSize::direct(5), blackStyle, options);
    ASSERT_TRUE(coloured.sheet && black.sheet);
    // The caption names the ink; the texts to compare with are the coloured sheet's, in black.
    for (std::size_t i = 0; i < black.sheet->pages.size(); ++i) {
        black.sheet->pages[i].texts = coloured.sheet->pages[i].texts;
    }
    constexpr int kDpi = 150;
    const std::optional<QByteArray> png = sheetPagePng(*coloured.sheet, 0, kDpi);
    ASSERT_TRUE(png);
    const std::vector<PngChunk> chunks = pngChunks(*png);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks.front().data.at(8), c.bitDepth);
    EXPECT_EQ(chunks.front().data.at(9), 3) << "colour type: palette";
    const auto chunk = [&](const char* type) {
        const auto at = std::find_if(chunks.begin(), chunks.end(),
                                     [&](const PngChunk& ch) { return ch.type == type; });
        return at == chunks.end() ? QByteArray() : at->data;
    };
    EXPECT_EQ(chunk("PLTE").toHex(), QByteArray(c.palette));
    EXPECT_EQ(chunk("tRNS").toHex(), "00") << "the ground clear, the rest opaque";

    const QImage got = QImage::fromData(*png, "PNG");
    const QImage image = sheetPageImage(*coloured.sheet, 0, kDpi);
    const Raster want = inkOf(sheetPageImage(*black.sheet, 0, kDpi));
    ASSERT_EQ(got.size(), QSize(want.width(), want.height()));
    ASSERT_EQ(image.size(), got.size());
    const QRgb ink = qRgba(c.style.ink.red, c.style.ink.green, c.style.ink.blue, 255);
    const std::vector<PlacedDecal>& decals = coloured.sheet->pages[0].decals;
    const double perMm = kDpi / 25.4;
    int wrong = 0;
    int unlikeImage = 0;
    int inked = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const QPointF centre((x + 0.5) / perMm, (y + 0.5) / perMm);
            const bool onDecal = std::any_of(decals.begin(), decals.end(), [&](const auto& d) {
                return QRectF(d.left, d.top, d.width, d.height).contains(centre);
            });
            const QRgb pixel = got.pixel(x, y);
            if (!want.ink(x, y)) {
                wrong += qAlpha(pixel) != 0;
            } else {
                wrong += pixel != (onDecal ? ink : kOpaqueBlack);
                inked += onDecal;
            }
            unlikeImage += pixel != image.pixel(x, y);
        }
    }
    EXPECT_GT(inked, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(unlikeImage, 0);
}

INSTANTIATE_TEST_SUITE_P(Inks, PngColour, testing::ValuesIn(kColours), ByName());

// The palette indices of a PNG file of bit depth 1 or 2 with unfiltered rows, as the file holds
// them, so that an index past the palette is seen where a reader would map it to some colour.
struct PngIndices {
    int width = 0;
    int height = 0;
    int depth = 0;
    int paletteSize = 0;
    std::vector<int> indices; // row by row
};

std::optional<PngIndices> pngIndices(const QByteArray& png) {
    const std::vector<PngChunk> chunks = pngChunks(png);
    if (chunks.empty() || chunks.front().type != "IHDR") {
        return std::nullopt;
    }
    PngIndices got;
    got.width = static_cast<int>(bigEndian32(chunks.front().data, 0));
    got.height = static_cast<int>(bigEndian32(chunks.front().data, 4));
    got.depth = chunks.front().data.at(8);
    QByteArray deflated;
    for (const PngChunk& chunk : chunks) {
        if (chunk.type == "PLTE") {
            got.paletteSize = static_cast<int>(chunk.data.size() / 3);
        } else if (chunk.type == "IDAT") {
            deflated += chunk.data;
        }
    }
    const int rowBytes = (got.width * got.depth + 7) / 8;
    const qsizetype size = static_cast<qsizetype>(rowBytes + 1) * got.height;
    // qUncompress takes the size of what it inflates ahead of zlib's stream, big-endian.
    QByteArray prefixed;
    for (int shift = 24; shift >= 0; shift -= 8) {
        prefixed.append(static_cast<char>(size >> shift & 0xff));
    }
    const QByteArray rows = qUncompress(prefixed + deflated);
    if (rows.size() != size) {
        return std::nullopt;
    }
    const int perByte = 8 / got.depth;
    const int mask = (1 << got.depth) - 1;
    for (int y = 0; y < got.height; ++y) {
        const char* row = rows.constData() + static_cast<qsizetype>(y) * (rowBytes + 1);
        if (row[0] != 0) {
            return std::nullopt;
        }
        for (int x = 0; x < got.width; ++x) {
            const auto byte = static_cast<unsigned char>(row[1 + x / perByte]);
            const int shift = 8 - got.depth * (x % perByte + 1);
            got.indices.push_back(byte >> shift & mask);
        }
    }
    return got;
}

class PngMarksOverDecals : public testing::TestWithParam<StyleCase> {};

// A text and a bar laid over a decal in a coloured ink: where either marks a pixel it is black
// (index 2) whatever the decal has there, elsewhere the decal's pixels are the ink (index 1), and
// no pixel of the file or of the image takes an index past the three colours of the palette.
TEST_P(PngMarksOverDecals, AreBlackAndEveryIndexIsInThePalette) {
    DecalStyle style = GetParam().style;
    style.ink = kRed;
    const Sheet shapes = laidOut({u"2201234"}, 7, style);
    ASSERT_EQ(shapes.pages.size(), 1u);
    Sheet marks = shapes;
    marks.pages[0].decals.clear();
    marks.pages[0].texts = {TextLine{u"220-1234", 3, 6.5, 5, false}};
    marks.pages[0].ruler = {Bar{10, 3, 30, 0.8}};
    Sheet both = shapes;
    both.pages[0].texts = marks.pages[0].texts;
    both.pages[0].ruler = marks.pages[0].ruler;
    constexpr int kDpi = 300;
    const auto indicesOf = [&](const Sheet& sheet) {
        const std::optional<QByteArray> png = sheetPagePng(sheet, 0, kDpi);
        EXPECT_TRUE(png) << "no PNG";
        std::optional<PngIndices> got = png ? pngIndices(*png) : std::nullopt;
        EXPECT_TRUE(got) << "the rows do not decode";
        return got.value_or(PngIndices{});
    };
    const PngIndices got = indicesOf(both);
    const PngIndices decals = indicesOf(shapes);
    const PngIndices black = indicesOf(marks);
    ASSERT_EQ(got.depth, 2);
    ASSERT_EQ(got.paletteSize, 3);
    ASSERT_EQ(got.indices.size(), decals.indices.size());
    ASSERT_EQ(got.indices.size(), black.indices.size());
    const QImage image = sheetPageImage(both, 0, kDpi);
    ASSERT_EQ(image.format(), QImage::Format_Indexed8);
    ASSERT_EQ(image.size(), QSize(got.width, got.height));
    int overlapping = 0;
    int pastPalette = 0;
    int wrong = 0;
    int unlikeImage = 0;
    for (std::size_t i = 0; i < got.indices.size(); ++i) {
        const int want = black.indices[i] != 0 ? 2 : decals.indices[i];
        overlapping += black.indices[i] != 0 && decals.indices[i] != 0;
        pastPalette += got.indices[i] >= 3;
        wrong += got.indices[i] != want;
        const int x = static_cast<int>(i % static_cast<std::size_t>(got.width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(got.width));
        unlikeImage += image.pixelIndex(x, y) != got.indices[i];
    }
    // The fixture is only worth its name if the marks do lie on the decal's ink.
    EXPECT_GT(overlapping, 1000);
    EXPECT_EQ(pastPalette, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(unlikeImage, 0);
}

INSTANTIATE_TEST_SUITE_P(Styles, PngMarksOverDecals, testing::ValuesIn(kStyles), ByName());

struct WidthCase {
    const char* name;
    Ink ink;
    int extraPixels; // past a whole number of bytes of a 1-bit row
};

void PrintTo(const WidthCase& c, std::ostream* out) {
    *out << c.name;
}

// A 1-bit row of every length in bytes, and a 2-bit one as long as two 1-bit rows, or one byte
// shorter, or one pixel past them.
const WidthCase kWidths[] = {
    {"black0", {}, 0}, {"black1", {}, 1}, {"black5", {}, 5}, {"black7", {}, 7},
    {"red0", kRed, 0}, {"red1", kRed, 1}, {"red3", kRed, 3}, {"red4", kRed, 4},
    {"red5", kRed, 5}, {"red6", kRed, 6}, {"red7", kRed, 7},
};

class PngWidths : public testing::TestWithParam<WidthCase> {};

// Whatever a row's length in bytes, every pixel of the file is the page image's: no row takes
// a byte of the next, and none is shifted by the filter byte before it.
TEST_P(PngWidths, HoldThePageImagesPixelsInEveryRow) {
    const WidthCase& c = GetParam();
    SheetOptions options;
    // At 254 dpi a tenth of a millimetre is a pixel.
    constexpr int kDpi = 254;
    options.paper = Paper{u"", 64 + c.extraPixels / 10.0, 40};
    options.labels = true;
    DecalStyle style;
    style.ink = c.ink;
    const SheetLayout layout =
        layOutSheet({u"2201234", u"5557001"}, DecalSize::direct(5), style, options);
    ASSERT_TRUE(layout.sheet);
    const std::optional<QByteArray> png = sheetPagePng(*layout.sheet, 0, kDpi);
    ASSERT_TRUE(png);
    const std::optional<PngIndices> got = pngIndices(*png);
    ASSERT_TRUE(got) << "the rows do not decode";
    EXPECT_EQ(got->width % 8, c.extraPixels);
    EXPECT_EQ(got->depth, c.ink == Ink{} ? 1 : 2);
    const QImage image = sheetPageImage(*layout.sheet, 0, kDpi);
    ASSERT_EQ(image.size(), QSize(got->width, got->height));
    int marked = 0;
    int unlikeImage = 0;
    for (std::size_t i = 0; i < got->indices.size(); ++i) {
        const int x = static_cast<int>(i % static_cast<std::size_t>(got->width));
        const int y = static_cast<int>(i / static_cast<std::size_t>(got->width));
        marked += got->indices[i] != 0;
        unlikeImage += image.pixelIndex(x, y) != got->indices[i];
    }
    EXPECT_GT(marked, 1000);
    EXPECT_EQ(unlikeImage, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, PngWidths, testing::ValuesIn(kWidths), ByName());

// The white plate's PNG is the plate fillWhitePlate makes, pixel for pixel, black and opaque on
// a clear ground, on the grid of the page's PNG and with its resolution.
TEST(SheetWhitePng, IsThePlateOnThePagesGrid) {
    for (const WhitePlate white : {WhitePlate::Under, WhitePlate::Only}) {
        SCOPED_TRACE(white == WhitePlate::Under ? "under" : "only");
        DecalStyle style;
        style.knockOut = true;
        style.white = white;
        style.choke = 0.2;
        SheetOptions options;
        options.paper = parsePaper(u"A5");
        const SheetLayout layout =
            layOutSheet({u"2201234", u"55650139"}, DecalSize::direct(5), style, options);
        ASSERT_TRUE(layout.sheet);
        constexpr int kDpi = 600;
        const std::optional<QByteArray> png = sheetPageWhitePng(*layout.sheet, 0, kDpi);
        ASSERT_TRUE(png);
        const QImage got = QImage::fromData(*png, "PNG");
        const QImage page = pngPage(*layout.sheet, 0, kDpi);
        ASSERT_EQ(got.size(), page.size());
        EXPECT_EQ(got.dotsPerMeterX(), page.dotsPerMeterX());
        EXPECT_EQ(got.text(QStringLiteral("Software")), QStringLiteral("VAGONUM"));
        EXPECT_EQ(got.format(), QImage::Format_Mono);
        const PageGrid grid = *pageGrid(*layout.sheet, 0, kDpi);
        const std::size_t stride = (static_cast<std::size_t>(grid.width) + 7) / 8;
        std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(grid.height), 0);
        fillWhitePlate(*layout.sheet, 0, grid.pixelsPerMm,
                       {bits.data(), grid.width, grid.height, stride});
        int differ = 0;
        int plate = 0;
        for (int y = 0; y < got.height(); ++y) {
            for (int x = 0; x < got.width(); ++x) {
                const bool want =
                    (bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8)] >>
                     (7 - x % 8)) &
                    1;
                plate += want ? 1 : 0;
                differ += (got.pixel(x, y) == kOpaqueBlack) != want ? 1 : 0;
                differ += !want && qAlpha(got.pixel(x, y)) != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(plate, 0);
        EXPECT_EQ(differ, 0);
    }
}

} // namespace
} // namespace vagonum::exporting::test
