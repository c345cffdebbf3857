#include "export_test_support.h"
#include "sheet/pdf.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// The PDF documents of the white plate, the cut lines and the marks, read by the tools a print
// shop's workflow has: every reader takes them without a complaint, and Ghostscript's separating
// device splits them into the plates a white-toner printer and a cutting plotter look for.
namespace vagonum::exporting::test {
namespace {

struct Outcome {
    int status = -1;
    QByteArray output; // standard output and error together
};

Outcome runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    Outcome outcome;
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.output = process.readAll();
    return outcome;
}

bool save(const QString& path, const std::string& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
               static_cast<qint64>(bytes.size());
}

SheetOptions bare(const char* paper) {
    SheetOptions options;
    options.paper =
        parsePaper(std::u16string(paper, paper + std::char_traits<char>::length(paper)));
    options.ruler = false;
    options.caption = false;
    return options;
}

Sheet sheetOf(const std::vector<std::u16string>& numbers, double digitHeight, DecalStyle style,
              SheetOptions options) {
    SheetLayout layout = layOutSheet(numbers, DecalSize::direct(digitHeight), style, options);
    EXPECT_TRUE(layout.sheet) << "the numbers do not lay out";
    return layout.sheet.value_or(Sheet{});
}

// A cut line `distance` mm outside each decal's box, its corners rounded by as much.
void cutAround(Sheet& sheet, double distance) {
    for (Page& page : sheet.pages) {
        for (const PlacedDecal& decal : page.decals) {
            page.cuts.push_back({decal.left - distance, decal.top - distance,
                                 decal.width + 2 * distance, decal.height + 2 * distance,
                                 distance});
        }
    }
}

// The marks of print-and-cut as the layout puts them at 10 mm in, 20 mm arms, 0.3 mm thick.
void markCorners(Page& page) {
    page.marks = markPolygons(RegistrationMarks{}, page.width, page.height);
}

constexpr Ink kRed{200, 30, 30};

struct ValidityCase {
    const char* name;
    Sheet sheet;
};

std::vector<ValidityCase> validityCases() {
    const std::vector<std::u16string> two = {u"2201234", u"55650139"};
    std::vector<ValidityCase> cases;
    cases.push_back({"plain", laidOut(two, 5, {false, false, kRed}, Paper{u"A5", 148, 210})});
    std::vector<std::u16string> many;
    for (int i = 0; i < 60; ++i) {
        std::u16string number = u"2201200";
        number[5] = static_cast<char16_t>(u'0' + i / 10);
        number[6] = static_cast<char16_t>(u'0' + i % 10);
        many.push_back(number);
    }
    cases.push_back({"multiPage", laidOut(many, 7, {true, true, {}}, Paper{u"A5", 148, 210})});
    DecalStyle under{false, false, kRed, WhitePlate::Under, 0.2};
    cases.push_back({"whiteUnder", laidOut(two, 5, under, Paper{u"A4", 210, 297})});
    DecalStyle only{true, false, {}, WhitePlate::Only, kDefaultChoke};
    cases.push_back({"whiteOnly", laidOut(two, 5, only, Paper{u"A4", 210, 297})});
    Sheet cut = laidOut(two, 5, {}, Paper{u"A4", 210, 297});
    cutAround(cut, 1);
    markCorners(cut.pages[0]);
    cases.push_back({"cutAndMarks", cut});
    return cases;
}

// Each tool opens every kind of document, draws each page and says nothing of it: a tool that
// repairs a broken table or skips an operator it does not know says so on its output.
TEST(PdfReaders, ReadEveryKindOfDocumentWithoutAComplaint) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const ValidityCase& c : validityCases()) {
        SCOPED_TRACE(c.name);
        const QString pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        ASSERT_TRUE(save(pdf, sheetPdf(c.sheet)));
        const QString pages = QString::number(c.sheet.pages.size());
        const Outcome qpdf = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
        EXPECT_EQ(qpdf.status, 0) << qpdf.output.toStdString();
        EXPECT_TRUE(qpdf.output.contains("No syntax or stream encoding errors"))
            << qpdf.output.toStdString();
        EXPECT_FALSE(qpdf.output.contains("WARNING")) << qpdf.output.toStdString();
        const Outcome info = runTool(QStringLiteral("mutool"), {QStringLiteral("info"), pdf});
        EXPECT_EQ(info.status, 0) << info.output.toStdString();
        EXPECT_TRUE(info.output.contains("Pages: " + pages.toLatin1()))
            << info.output.toStdString();
        const Outcome draw =
            runTool(QStringLiteral("mutool"),
                    {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                     QStringLiteral("36"), QStringLiteral("-o"), dir.filePath("m%d.png"), pdf});
        EXPECT_EQ(draw.status, 0) << draw.output.toStdString();
        // This build of the tool lacks colour management and says so whatever it draws.
        EXPECT_TRUE(QByteArray(draw.output)
                        .replace("warning: ICC support is not available\n", "")
                        .isEmpty())
            << draw.output.toStdString();
        const Outcome gs =
            runTool(QStringLiteral("gs"),
                    {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"),
                     QStringLiteral("-dBATCH"), QStringLiteral("-sDEVICE=nullpage"), pdf});
        EXPECT_EQ(gs.status, 0) << gs.output.toStdString();
        EXPECT_TRUE(gs.output.isEmpty()) << gs.output.toStdString();
        const Outcome pdfinfo = runTool(QStringLiteral(VAGONUM_PDFINFO), {pdf});
        EXPECT_EQ(pdfinfo.status, 0) << pdfinfo.output.toStdString();
        EXPECT_EQ(infoField(pdfinfo.output, "Pages"), pages);
        const Outcome ppm =
            runTool(QStringLiteral(VAGONUM_PDFTOPPM),
                    {QStringLiteral("-r"), QStringLiteral("36"), pdf, dir.filePath("p")});
        EXPECT_EQ(ppm.status, 0) << ppm.output.toStdString();
        EXPECT_TRUE(ppm.output.isEmpty()) << ppm.output.toStdString();
    }
}

// The same sheet always gives the same bytes.
TEST(PdfReaders, TheSameSheetGivesTheSameBytes) {
    for (const ValidityCase& c : validityCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheetPdf(c.sheet), sheetPdf(Sheet(c.sheet)));
    }
}

// One plate of Ghostscript's separations, 8 bits a pixel: 0 is the colorant in full, 255 none.
struct Plate {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    bool inked(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] < 128;
    }
    long long area() const {
        long long count = 0;
        for (const std::uint8_t pixel : pixels) {
            count += pixel < 128;
        }
        return count;
    }
};

std::uint32_t field(const QByteArray& tiff, qsizetype at, int size, bool little) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<std::uint8_t>(tiff.at(at + (little ? size - 1 - i : i)));
        value = value << 8 | byte;
    }
    return value;
}

// An uncompressed 8-bit grey TIFF, as tiffsep writes it with no compression asked for.
std::optional<Plate> readPlate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray tiff = file.readAll();
    if (tiff.size() < 8) {
        return std::nullopt;
    }
    const bool little = tiff.startsWith("II");
    const qsizetype ifd = field(tiff, 4, 4, little);
    const int entries = static_cast<int>(field(tiff, ifd, 2, little));
    std::map<int, std::vector<std::uint32_t>> tags;
    for (int i = 0; i < entries; ++i) {
        const qsizetype at = ifd + 2 + 12 * i;
        const int tag = static_cast<int>(field(tiff, at, 2, little));
        const int type = static_cast<int>(field(tiff, at + 2, 2, little));
        const std::uint32_t count = field(tiff, at + 4, 4, little);
        const int size = type == 3 ? 2 : 4;
        qsizetype values = at + 8;
        if (count * static_cast<std::uint32_t>(size) > 4) {
            values = field(tiff, at + 8, 4, little);
        }
        for (std::uint32_t k = 0; k < count; ++k) {
            tags[tag].push_back(
                field(tiff, values + static_cast<qsizetype>(k) * size, size, little));
        }
    }
    if (tags[259] != std::vector<std::uint32_t>{1} || tags[258] != std::vector<std::uint32_t>{8}) {
        return std::nullopt;
    }
    Plate plate;
    plate.width = static_cast<int>(tags[256].at(0));
    plate.height = static_cast<int>(tags[257].at(0));
    for (std::size_t s = 0; s < tags[273].size(); ++s) {
        const QByteArray strip = tiff.mid(tags[273][s], tags[279].at(s));
        plate.pixels.insert(plate.pixels.end(), strip.begin(), strip.end());
    }
    if (plate.pixels.size() !=
        static_cast<std::size_t>(plate.width) * static_cast<std::size_t>(plate.height)) {
        return std::nullopt;
    }
    return plate;
}

constexpr int kPlateDpi = 600;

// The plates of the document's first page, by colorant: the process ones and any spot colour.
std::map<std::string, Plate> platesOf(const Sheet& sheet) {
    QTemporaryDir dir;
    std::map<std::string, Plate> plates;
    if (!dir.isValid() || !save(dir.filePath("sheet.pdf"), sheetPdf(sheet))) {
        ADD_FAILURE() << "cannot write the document";
        return plates;
    }
    const Outcome gs = runTool(
        QStringLiteral("gs"),
        {QStringLiteral("-q"), QStringLiteral("-dSAFER"), QStringLiteral("-dNOPAUSE"),
         QStringLiteral("-dBATCH"), QStringLiteral("-dFirstPage=1"), QStringLiteral("-dLastPage=1"),
         QStringLiteral("-sDEVICE=tiffsep"), QStringLiteral("-sCompression=none"),
         QStringLiteral("-r%1").arg(kPlateDpi), QStringLiteral("-o"), dir.filePath("out.tif"),
         // A pixel is painted when its centre is inside, as for the program's own images, rather
         // than Ghostscript's widening of every figure by some tenths of a pixel.
         QStringLiteral("-c"), QStringLiteral("0 0 .setfilladjust2"), QStringLiteral("-f"),
         dir.filePath("sheet.pdf")});
    EXPECT_EQ(gs.status, 0) << gs.output.toStdString();
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("out(*).tif")})) {
        const std::string colorant = name.mid(4, name.size() - 9).toStdString();
        std::optional<Plate> plate = readPlate(dir.filePath(name));
        EXPECT_TRUE(plate) << "cannot read " << name.toStdString();
        if (plate) {
            plates[colorant] = std::move(*plate);
        }
    }
    return plates;
}

// The plate eroded by a disk of `radius` pixels: what stays inked farther than that from every
// pixel it leaves clear. The border lies halfway between a clear pixel and an inked one, so a
// clear pixel's centre reaches half a pixel farther than the border.
long long erodedArea(const Plate& plate, double radius) {
    std::vector<std::uint8_t> kept(plate.pixels.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i] = plate.pixels[i] < 128;
    }
    const double reach = radius + 0.5;
    const int span = static_cast<int>(std::ceil(reach));
    for (int y = 0; y < plate.height; ++y) {
        for (int x = 0; x < plate.width; ++x) {
            if (plate.inked(x, y)) {
                continue;
            }
            const bool border = (x > 0 && plate.inked(x - 1, y)) ||
                                (x + 1 < plate.width && plate.inked(x + 1, y)) ||
                                (y > 0 && plate.inked(x, y - 1)) ||
                                (y + 1 < plate.height && plate.inked(x, y + 1));
            if (!border) {
                continue;
            }
            for (int dy = -span; dy <= span; ++dy) {
                for (int dx = -span; dx <= span; ++dx) {
                    const int px = x + dx;
                    const int py = y + dy;
                    if (px < 0 || py < 0 || px >= plate.width || py >= plate.height ||
                        dx * dx + dy * dy > reach * reach) {
                        continue;
                    }
                    kept[static_cast<std::size_t>(py * plate.width + px)] = 0;
                }
            }
        }
    }
    long long area = 0;
    for (const std::uint8_t k : kept) {
        area += k;
    }
    return area;
}

// Pixels inked on `inner` where `outer` has none.
long long outside(const Plate& inner, const Plate& outer) {
    long long count = 0;
    for (int y = 0; y < inner.height; ++y) {
        for (int x = 0; x < inner.width; ++x) {
            count += inner.inked(x, y) && !outer.inked(x, y);
        }
    }
    return count;
}

struct WhiteCase {
    const char* name;
    bool knockOut;
    double choke;
};

void PrintTo(const WhiteCase& c, std::ostream* out) {
    *out << c.name;
}

const WhiteCase kWhiteCases[] = {
    {"digits", false, 0.3},
    {"digitsUnchoked", false, 0},
    {"knockOut", true, 0.5},
    {"digitsMostChoke", false, kMaxChoke},
};

class WhiteUnder : public testing::TestWithParam<WhiteCase> {};

// The white plate is the ink's shapes choked by the choke: the ink's own plate eroded by a disk
// of that radius, within 2 % of its area; no white lies outside the ink, and the ink is all on
// its process plate (red is magenta and yellow), kept there over the white.
TEST_P(WhiteUnder, IsTheInksShapesChoked) {
    const WhiteCase& c = GetParam();
    const DecalStyle style{c.knockOut, false, kRed, WhitePlate::Under, c.choke};
    const Sheet sheet = sheetOf({u"2201234", u"5557001"}, 12, style, bare("100x50"));
    std::map<std::string, Plate> plates = platesOf(sheet);
    ASSERT_TRUE(plates.count("White")) << "no White plate";
    ASSERT_TRUE(plates.count("Magenta"));
    const Plate& white = plates["White"];
    const Plate& ink = plates["Magenta"];
    ASSERT_GT(ink.area(), 0);
    EXPECT_EQ(outside(white, ink), 0) << "white beyond the ink's edges";
    const long long want = erodedArea(ink, c.choke * kPlateDpi / 25.4);
    EXPECT_NEAR(static_cast<double>(white.area()), static_cast<double>(want),
                static_cast<double>(want) * 0.02)
        << "ink " << ink.area();
    EXPECT_EQ(plates["Yellow"].area(), ink.area());
    EXPECT_EQ(plates["Cyan"].area(), 0);
    EXPECT_FALSE(plates.count("CutContour")) << "a cut line where none was asked for";
}

INSTANTIATE_TEST_SUITE_P(Chokes, WhiteUnder, testing::ValuesIn(kWhiteCases), ByName());

// White alone is the decals in White, whole, and nothing on the process plates; without a white
// plate the document has no White at all.
TEST(WhitePlate, AloneIsTheDecalsInWhiteOnly) {
    for (const bool knockOut : {false, true}) {
        SCOPED_TRACE(knockOut ? "knock-out" : "digits");
        const std::vector<std::u16string> numbers = {u"2201234", u"5557001"};
        const Sheet plain = sheetOf(numbers, 12, {knockOut, false, kRed}, bare("100x50"));
        std::map<std::string, Plate> inkPlates = platesOf(plain);
        EXPECT_FALSE(inkPlates.count("White"));
        const long long ink = inkPlates["Magenta"].area();
        ASSERT_GT(ink, 0);
        const Sheet only =
            sheetOf(numbers, 12, {knockOut, false, kRed, WhitePlate::Only, 0.5}, bare("100x50"));
        std::map<std::string, Plate> plates = platesOf(only);
        ASSERT_TRUE(plates.count("White"));
        // A pixel or two where the border passes through a centre.
        EXPECT_NEAR(static_cast<double>(plates["White"].area()), static_cast<double>(ink), 4)
            << "the white is not the decals' own shapes";
        for (const char* process : {"Cyan", "Magenta", "Yellow", "Black"}) {
            EXPECT_EQ(plates[process].area(), 0) << process;
        }
    }
}

// The cut lines are on their own plate, 0.25 pt strokes along each rounded rectangle and nothing
// else, and on no process plate; the marks are solid black on the black plate, where they are.
TEST(CutContour, IsTheRoundedRectanglesOnItsOwnPlate) {
    // Decals as far apart as cut lines 2 mm out keep them: no two lines touch.
    SheetOptions options = bare("120x80");
    options.gap = 5;
    Sheet sheet = sheetOf({u"2201234", u"5557001"}, 12, {}, options);
    cutAround(sheet, 2);
    markCorners(sheet.pages[0]);
    std::map<std::string, Plate> plates = platesOf(sheet);
    ASSERT_TRUE(plates.count("CutContour"));
    EXPECT_FALSE(plates.count("White"));
    const Plate& cut = plates["CutContour"];
    const double perMm = kPlateDpi / 25.4;
    const double halfWidth = 0.125 * 25.4 / 72;
    // How far a point lies from the nearest cut line's border.
    const auto distance = [&](double x, double y) {
        double nearest = 1e9;
        for (const CutLine& line : sheet.pages[0].cuts) {
            const double r = line.radius;
            const double cx = std::clamp(x, line.left + r, line.left + line.width - r);
            const double cy = std::clamp(y, line.top + r, line.top + line.height - r);
            const double inner = std::hypot(x - cx, y - cy);
            const bool corner = (x - cx) != 0 && (y - cy) != 0;
            double d = 0;
            if (corner) {
                d = std::abs(inner - r);
            } else {
                const double toSides =
                    std::min({std::abs(x - line.left), std::abs(x - line.left - line.width),
                              std::abs(y - line.top), std::abs(y - line.top - line.height)});
                const bool within = x > line.left && x < line.left + line.width && y > line.top &&
                                    y < line.top + line.height;
                d = within ? toSides : std::abs(inner - r);
            }
            nearest = std::min(nearest, d);
        }
        return nearest;
    };
    long long stray = 0;
    for (int y = 0; y < cut.height; ++y) {
        for (int x = 0; x < cut.width; ++x) {
            if (cut.inked(x, y) &&
                distance((x + 0.5) / perMm, (y + 0.5) / perMm) > halfWidth + 1.0 / perMm) {
                ++stray;
            }
        }
    }
    EXPECT_EQ(stray, 0) << "cut plate pixels off the lines";
    // Every point along each line is stroked, corners included.
    long long missed = 0;
    for (const CutLine& line : sheet.pages[0].cuts) {
        const double r = line.radius;
        for (int k = 0; k < 720; ++k) {
            const double a = k * std::numbers::pi / 360;
            const double cx = std::cos(a) > 0 ? line.left + line.width - r : line.left + r;
            const double cy = std::sin(a) > 0 ? line.top + line.height - r : line.top + r;
            const int px = static_cast<int>((cx + r * std::cos(a)) * perMm);
            const int py = static_cast<int>((cy + r * std::sin(a)) * perMm);
            missed += !cut.inked(px, py);
        }
        for (double x = line.left + r; x < line.left + line.width - r; x += 0.5) {
            missed += !cut.inked(static_cast<int>(x * perMm), static_cast<int>(line.top * perMm));
            missed += !cut.inked(static_cast<int>(x * perMm),
                                 static_cast<int>((line.top + line.height) * perMm));
        }
    }
    EXPECT_EQ(missed, 0) << "points of the cut lines not stroked";
    for (const CutLine& line : sheet.pages[0].cuts) {
        const int x = static_cast<int>((line.left + line.width / 2) * perMm);
        const int y = static_cast<int>(line.top * perMm);
        EXPECT_FALSE(plates["Magenta"].inked(x, y)) << "the cut line is on the magenta plate";
        EXPECT_FALSE(plates["Black"].inked(x, y));
    }
    // The marks: the square and two L marks of 20 + 19.7 mm by 0.3 mm.
    const double marks = kMarkSquare * kMarkSquare + 2 * (20 + 19.7) * 0.3;
    Sheet bareMarks;
    bareMarks.pages.push_back(Page{.width = 120, .height = 80});
    markCorners(bareMarks.pages[0]);
    std::map<std::string, Plate> markPlates = platesOf(bareMarks);
    EXPECT_NEAR(static_cast<double>(markPlates["Black"].area()) / (perMm * perMm), marks,
                marks * 0.01);
    EXPECT_TRUE(
        markPlates["Black"].inked(static_cast<int>(12.5 * perMm), static_cast<int>(12.5 * perMm)))
        << "no square at the top-left";
    EXPECT_TRUE(
        markPlates["Black"].inked(static_cast<int>(109.85 * perMm), static_cast<int>(20 * perMm)))
        << "no L at the top-right";
}

} // namespace
} // namespace vagonum::exporting::test
