#include "sheet/output_size.h"

#include "outline/outline.h"
#include "sheet/page_raster.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace vagonum {

namespace {

// The characters of a number written with `decimals` places and its trailing zeros dropped, as
// the SVG writer writes it.
double writtenChars(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    long long scaled = std::llround(std::fabs(value) * scale);
    double chars = value < 0 && scaled != 0 ? 1 : 0;
    long long whole = scaled / static_cast<long long>(scale);
    long long fraction = scaled % static_cast<long long>(scale);
    for (chars += 1; whole >= 10; whole /= 10) {
        chars += 1;
    }
    if (fraction != 0) {
        int places = decimals;
        for (; fraction % 10 == 0; fraction /= 10) {
            --places;
        }
        chars += 1 + places;
    }
    return chars;
}

// The characters of a coordinate on the page: its whole millimetres as written, and a fraction
// of `decimals` places whose last ones are zeros as often as chance makes them.
double coordinateChars(double value, int decimals) {
    double fraction = 0;
    double chance = 1;
    for (int place = 0; place < decimals; ++place) {
        chance /= 10;
        fraction += 1 - chance;
    }
    return writtenChars(std::floor(std::fabs(value)), 0) + fraction + (1 - chance);
}

constexpr int kOutlineDecimals = 4;
constexpr int kBoxDecimals = 3;

// What the path of one glyph costs at a sheet's scale, but for its coordinates: its points (each
// an "M", "L" or "A" with two coordinates), and the characters of everything else.
struct GlyphCost {
    double points = 0;
    double chars = 0;
};

std::array<GlyphCost, 11> glyphCosts(double scale) {
    constexpr double kQuarter = std::numbers::pi / 2;
    std::array<GlyphCost, 11> costs{};
    for (int glyph = 0; glyph < 11; ++glyph) {
        GlyphCost& cost = costs[static_cast<std::size_t>(glyph)];
        for (const Contour& contour : glyphOutline(glyph).contours) {
            cost.points += 1; // its "M"
            cost.chars += 3;  // "M", the space between its coordinates, "Z"
            for (const Edge& edge : contour) {
                if (edge.kind == Edge::Kind::Line) {
                    cost.points += 1;
                    cost.chars += 2; // "L", a space
                    continue;
                }
                const double sweep = std::fabs(edge.endAngle - edge.startAngle);
                const double pieces = std::max(1.0, std::ceil(sweep / kQuarter - 1e-9));
                // "A", the radius twice, " 0 0 1 " and the separators.
                cost.points += pieces;
                cost.chars +=
                    pieces * (2 + 2 * writtenChars(edge.radius * scale, kOutlineDecimals) + 8);
            }
        }
    }
    return costs;
}

template <typename Each>
void forEachGlyph(std::u16string_view number, Each each) {
    for (std::size_t i = 0; i < number.size(); ++i) {
        each(number[i] - u'0');
        if (number.size() == 7 && i == 2) {
            each(10); // the dash
        }
    }
}

double textChars(const TextLine& text) {
    constexpr std::string_view kPlain = "<text x=\"\" y=\"\" font-family=\"DejaVu Sans\" "
                                        "font-size=\"\" fill=\"#000000\"></text>\n";
    constexpr std::string_view kCentred = " text-anchor=\"middle\"";
    return static_cast<double>(kPlain.size() + (text.centred ? kCentred.size() : 0) +
                               toUtf8(text.text).size()) +
           coordinateChars(text.x, kBoxDecimals) + coordinateChars(text.baseline, kBoxDecimals) +
           writtenChars(text.size, kBoxDecimals);
}

double boxChars(double left, double top, double width, double height) {
    // "M" x " " y "H" x "V" y "H" x "Z"
    return 6 + 2 * coordinateChars(left, kBoxDecimals) +
           coordinateChars(left + width, kBoxDecimals) + coordinateChars(top, kBoxDecimals) +
           coordinateChars(top + height, kBoxDecimals);
}

// The SVG's bytes for the page, and of them the decals' paths.
struct SvgCost {
    double bytes = 0;
    double paths = 0;
};

SvgCost svgCost(const Sheet& sheet, const Page& page, const std::array<GlyphCost, 11>& glyphs) {
    constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                                       "width=\"mm\" height=\"mm\" viewBox=\"0 0  \">\n</svg>\n";
    constexpr std::string_view kDecal = "<path fill=\"#000000\" fill-rule=\"evenodd\" d=\"\"/>\n";
    constexpr std::string_view kRuler = "<path fill=\"#000000\" d=\"\"/>\n";
    SvgCost cost;
    cost.bytes = static_cast<double>(kHead.size()) +
                 2 * (writtenChars(page.width, 4) + writtenChars(page.height, 4));
    for (const PlacedDecal& decal : page.decals) {
        double chars = static_cast<double>(kDecal.size());
        if (sheet.style.knockOut) {
            chars += boxChars(decal.left, decal.top, decal.width, decal.height);
        }
        const double point = coordinateChars(decal.left + decal.width / 2, kOutlineDecimals) +
                             coordinateChars(decal.top + decal.height / 2, kOutlineDecimals);
        forEachGlyph(decal.number, [&](int glyph) {
            if (glyph >= 0 && glyph <= 10) {
                const GlyphCost& g = glyphs[static_cast<std::size_t>(glyph)];
                chars += g.chars + g.points * point;
            }
        });
        cost.paths += chars;
    }
    cost.bytes += cost.paths;
    if (!page.ruler.empty()) {
        cost.bytes += static_cast<double>(kRuler.size());
        for (const Bar& bar : page.ruler) {
            cost.bytes += boxChars(bar.left, bar.top, bar.width, bar.height);
        }
    }
    for (const TextLine& text : page.texts) {
        cost.bytes += textChars(text);
    }
    return cost;
}

// Measured over sheets of one to thousands of decals, the PDF writer's document (its streams
// uncompressed, the arcs as curves) is close to this share of the SVG's paths, a little for each
// page, and the outlines of the texts' glyphs, so much for each character that is not a space.
constexpr double kPdfPerPathByte = 1.2;
constexpr double kPdfPerPage = 500;
constexpr double kPdfDocument = 1800;
constexpr double kPdfPerTextChar = 280;

// The PNG writer's rows deflate, as measured at 300 to 4700 dpi: blank rows at deflate's best,
// about a thousand to one; a decal by the rows it spans and the edges that change from row to row,
// which grows as its height in pixels to the power 1.3, and more slowly for a copy beside its
// number; a text likewise, a character at a time. A page with the texts apart has two bits a
// pixel, and its rows change a little more.
constexpr double kBlankRatio = 1030;
constexpr double kGrowth = 1.3;
constexpr double kDecalBytes = 2.6;
constexpr double kKnockOutDecals = 1.3;
constexpr double kTextBytes = 0.35;
constexpr double kCopyBytes = 3.8;
constexpr double kCopyGrowth = 1.15;
constexpr double kTwoBitDecals = 1.1;
constexpr double kPngFixed = 120; // the signature, the header, palette, pHYs and end chunks

double pngBytes(const Sheet& sheet, std::size_t index, int dpi) {
    const std::optional<PageGrid> grid = pageGrid(sheet, index, dpi);
    if (!grid) {
        return 0;
    }
    const Page& page = sheet.pages[index];
    const bool twoBits = blackApart(sheet, index);
    const double rowBytes = 1 + std::ceil(grid->width * (twoBits ? 2.0 : 1.0) / 8);
    double bytes = kPngFixed + rowBytes * grid->height / kBlankRatio;
    double shapes = 0;
    const double sevenWide = numberWidth(u"0000000");
    const PlacedDecal* before = nullptr;
    for (const PlacedDecal& decal : page.decals) {
        const double wide =
            numberWidth(decal.number) / sevenWide * (sheet.style.knockOut ? kKnockOutDecals : 1.0);
        const double rows = decal.height * grid->pixelsPerMm;
        // A copy beside its number repeats that number's bytes of every row, which deflate finds.
        const bool copy = before && before->number == decal.number && before->top == decal.top;
        shapes += copy ? kCopyBytes * wide * std::pow(rows, kCopyGrowth)
                       : kDecalBytes * wide * std::pow(rows, kGrowth);
        before = &decal;
    }
    for (const Bar& bar : page.ruler) {
        shapes += 8 * bar.height * grid->pixelsPerMm;
    }
    for (const TextLine& text : page.texts) {
        shapes += kTextBytes * static_cast<double>(text.text.size()) *
                  std::pow(text.size * grid->pixelsPerMm, kGrowth);
    }
    bytes += shapes * (twoBits ? kTwoBitDecals : 1.0);
    // The deflated data goes in chunks of a quarter of a megabyte, each with 12 bytes of its own.
    return bytes + 12 * std::ceil(bytes / (1 << 18));
}

} // namespace

OutputEstimate estimateOutput(const Sheet& sheet, SheetFormat format, int dpi) {
    OutputEstimate estimate;
    estimate.pages = sheet.pages.size();
    estimate.files = format == SheetFormat::Pdf ? (estimate.pages > 0 ? 1 : 0) : estimate.pages;
    double bytes = 0;
    if (format == SheetFormat::Png) {
        for (std::size_t page = 0; page < sheet.pages.size(); ++page) {
            bytes += pngBytes(sheet, page, dpi);
        }
    } else if (!sheet.pages.empty()) {
        const double scale =
            sheet.pages.front().decals.empty() ? 0 : sheet.pages.front().decals[0].placement.scale;
        const std::array<GlyphCost, 11> glyphs = glyphCosts(scale);
        for (const Page& page : sheet.pages) {
            const SvgCost cost = svgCost(sheet, page, glyphs);
            if (format == SheetFormat::Svg) {
                bytes += cost.bytes;
                continue;
            }
            bytes += kPdfPerPathByte * cost.paths + kPdfPerPage;
            for (const TextLine& text : page.texts) {
                const auto inked = std::count_if(text.text.begin(), text.text.end(),
                                                 [](char16_t c) { return c != u' '; });
                bytes += kPdfPerTextChar * static_cast<double>(inked);
            }
        }
        if (format == SheetFormat::Pdf) {
            bytes += kPdfDocument;
        }
    }
    estimate.bytes = static_cast<std::uint64_t>(std::llround(bytes));
    return estimate;
}

std::string formatMegabytes(std::uint64_t bytes, char point) {
    const double megabytes = static_cast<double>(bytes) / 1e6;
    if (megabytes <= 0) {
        return "0";
    }
    // Two significant digits: a place for every power of ten below 10.
    const int magnitude = static_cast<int>(std::floor(std::log10(megabytes)));
    const double unit = std::pow(10.0, magnitude - 1);
    const double rounded = std::round(megabytes / unit) * unit;
    return formatDecimal(rounded, std::max(0, 1 - magnitude), point);
}

std::u16string largeOutputQuestion(const OutputEstimate& estimate) {
    const std::uint64_t files = estimate.files;
    std::u16string text(pluralForm(files, u"Будет записан", u"Будут записаны", u"Будет записано"));
    text += u' ';
    text += fromAscii(std::to_string(files));
    text += u' ';
    text += pluralForm(files, u"файл", u"файла", u"файлов");
    text += u", около ";
    text += fromAscii(formatMegabytes(estimate.bytes, ','));
    text += u" МБ. Продолжить?";
    return text;
}

} // namespace vagonum
