/*
 * Parses scales, lengths and paper sizes and lays wagon numbers out as decals on pages measured in
 * millimetres. The layout checks the whole list first, then either makes a page as large as a lone
 * decal or fills rows from left to right on paper, opening a new page when the next row would
 * reach into the foot. Rulers and captions are added last, since each caption names the total
 * number of pages. Text that cannot be read gives an empty result, and a failed layout carries an
 * error and no sheet.
 */
#include "outline/decal.h"

#include "picture/raster.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace vagonum {

namespace {

constexpr double kMaxMillimetres = 100000;

// The sheet's texts, in mm: the font sizes, and where the foot of the page puts the ruler and the
// caption above the bottom margin.
constexpr double kLabelSize = 1.8;   // the number under a decal
constexpr double kLabelGap = 0.5;    // from the decal's box to the top of its label's digits
constexpr double kRulerSize = 2.2;   // the bars' labels
constexpr double kCaptionSize = 2.2; // largest; a narrow page gets a smaller one
constexpr double kBarHeight = 2;
constexpr double kBarGap = 4; // between the 10 mm bar and the inch bar
// Room kept for what AddFoot draws, which takes about 8.3 mm from the top of the bars to the
// bottom margin: 0.5 + 3.4 + 1.6 + 0.8 + 2. Larger texts or bars need this checked again.
constexpr double kFootHeight = 9.5;

// DejaVu Sans: the digits' height above the baseline, and the advances the texts need, in ems.
constexpr double kDigitAscent = 0.729;
constexpr double kDescent = 0.236;

double Advance(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return 0.637;
    }
    switch (c) {
    case u' ':
        return 0.318;
    case u'-':
        return 0.361;
    case u',':
    case u'.':
    case u':':
    case u'·':
        return 0.337;
    case u'(':
    case u')':
        return 0.390;
    default:
        break;
    }
    if ((c >= u'A' && c <= u'Z') || (c >= u'А' && c <= u'Я')) {
        return 0.80;
    }
    return 0.66; // lower-case letters, on the generous side
}

// How wide a text of DejaVu Sans comes out, estimated on the generous side for letters and
// exactly for the digits and dashes of the labels.
double TextWidth(std::u16string_view text, double size) {
    double ems = 0;
    for (const char16_t c : text) {
        ems += Advance(c);
    }
    return ems * size;
}

// Reads plain digits with at most one point or comma: "12,25" is 12 + 0.2 + 0.05, and ",5" and
// "5." are accepted. Signs, spaces and exponents are refused, so a result is never negative.
std::optional<double> ParseDecimal(std::u16string_view text) {
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    double whole = 0;
    double fraction = 0;
    double scale = 1;
    bool point = false;
    bool digits = false;
    for (const char16_t c : text) {
        if (c == u'.' || c == u',') {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (c >= u'0' && c <= u'9') {
            digits = true;
            if (point) {
                scale /= 10;
                fraction += (c - u'0') * scale;
            } else {
                whole = whole * 10 + (c - u'0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    return whole + fraction;
}

std::u16string Ascii(std::string_view text) {
    return {text.begin(), text.end()};
}

// Needs at least three characters, as substr(3) throws on a shorter text; LayOutSheet has checked
// for seven digits by then.
std::u16string Dashed(std::u16string_view number) {
    return std::u16string(number.substr(0, 3)) + u"-" + std::u16string(number.substr(3));
}

std::u16string VariantName(const DecalStyle& style) {
    if (style.knockOut && style.mirror) {
        return u"выворотка, зеркально";
    }
    if (style.knockOut) {
        return u"выворотка";
    }
    return style.mirror ? u"зеркально" : u"прямой";
}

PlacedDecal Place(std::u16string_view number, double left, double top, const DecalSize& size,
                  const DecalStyle& style) {
    PlacedDecal decal;
    decal.number = std::u16string(number);
    decal.left = left;
    decal.top = top;
    decal.width = NumberWidth(number) * size.Unit();
    decal.height = Raster::kHeight * size.Unit();
    // The width goes in unscaled, unlike decal.width, because the placement multiplies it by the
    // scale itself to find the right edge of a mirrored number.
    decal.placement = Placement::Box(left, top, NumberWidth(number), size.Unit(), style.mirror);
    return decal;
}

// The ruler and the caption at the foot of the area inside the margins.
void AddFoot(Page& page, double margin, const std::u16string& caption) {
    const double left = margin;
    const double width = page.width - 2 * margin;
    const double captionBaseline = page.height - margin - kDescent * kCaptionSize;
    const double labelBaseline = captionBaseline - kCaptionSize - 1.2;
    const double barTop = labelBaseline - kDigitAscent * kRulerSize - 0.8 - kBarHeight;
    // The bars are 10 mm and 25.4 mm long whatever the decals' scale. The second ends 39.4 mm from
    // the left margin, the width LayOutSheet demands.
    page.ruler.push_back({left, barTop, 10, kBarHeight});
    page.ruler.push_back({left + 10 + kBarGap, barTop, 25.4, kBarHeight});
    page.texts.push_back({u"10 мм", left, labelBaseline, kRulerSize, false});
    page.texts.push_back(
        {u"1 дюйм = 25,4 мм", left + 10 + kBarGap, labelBaseline, kRulerSize, false});
    // Width grows in proportion to size: a caption estimated at 220 mm for size 2.2 gets 2.2 × 190
    // / 220 = 1.9 on a 190 mm area.
    const double size =
        std::min(kCaptionSize, kCaptionSize * width / TextWidth(caption, kCaptionSize));
    page.texts.push_back({caption, left, captionBaseline, size, false});
}

} // namespace

std::optional<ModelScale> ParseModelScale(std::u16string_view text) {
    struct Preset {
        std::u16string_view name;
        double ratio;
    };
    static constexpr std::array<Preset, 6> kPresets{{
        {u"0", 43.5},
        {u"0m", 45},
        {u"H0", 87},
        {u"TT", 120},
        {u"N", 160},
        {u"Z", 220},
    }};
    for (const Preset& preset : kPresets) {
        if (EqualsIgnoreCase(text, preset.name)) {
            return ModelScale{std::u16string(preset.name), preset.ratio};
        }
    }
    if (text.starts_with(u"1:")) {
        const std::optional<double> ratio = ParseDecimal(text.substr(2));
        // Zero must be refused, since DecalSize::AtScale divides by the ratio.
        if (ratio && *ratio > 0 && *ratio <= kMaxMillimetres) {
            return ModelScale{std::u16string(text), *ratio};
        }
    }
    return std::nullopt;
}

std::optional<double> ParseMillimetresOrZero(std::u16string_view text) {
    const std::optional<double> mm = ParseDecimal(text);
    if (!mm || *mm > kMaxMillimetres) {
        return std::nullopt;
    }
    return mm;
}

std::optional<double> ParseMillimetres(std::u16string_view text) {
    const std::optional<double> mm = ParseMillimetresOrZero(text);
    if (!mm || *mm <= 0) {
        return std::nullopt;
    }
    return mm;
}

std::u16string FormatMillimetres(double mm) {
    // Rounded to whole hundredths before splitting, so a carry reaches the millimetres: 2.999
    // gives 300 and "3", 12.5 gives "12,5", 1.05 gives "1,05". `mm` must not be negative, as the
    // decimals are built by adding to '0'.
    const long long hundredths = std::llround(mm * 100);
    std::string text = std::to_string(hundredths / 100);
    const long long rest = hundredths % 100;
    if (rest != 0) {
        text += ',';
        text += static_cast<char>('0' + rest / 10);
        if (rest % 10 != 0) {
            text += static_cast<char>('0' + rest % 10);
        }
    }
    return Ascii(text);
}

DecalSize DecalSize::Direct(double digitHeightMm) {
    DecalSize size;
    // `scale` stays empty, which makes SheetCaption leave out the prototype part.
    size.digitHeight = digitHeightMm;
    return size;
}

DecalSize DecalSize::AtScale(const ModelScale& scale, double prototypeHeightMm) {
    DecalSize size;
    size.digitHeight = prototypeHeightMm / scale.ratio;
    size.scale = scale;
    size.prototypeHeight = prototypeHeightMm;
    return size;
}

std::optional<Paper> ParsePaper(std::u16string_view text) {
    if (EqualsIgnoreCase(text, u"A4")) {
        return DefaultPaper();
    }
    if (EqualsIgnoreCase(text, u"A5")) {
        return Paper{u"A5", 148, 210};
    }
    if (EqualsIgnoreCase(text, u"Letter")) {
        return Paper{u"Letter", 215.9, 279.4};
    }
    // Splits at the first separator: "215,9x279,4" gives 215.9 by 279.4, while a second separator
    // would end up in the height and make it unreadable.
    const std::size_t by = text.find_first_of(u"xX×");
    if (by == std::u16string_view::npos) {
        return std::nullopt;
    }
    const std::optional<double> width = ParseMillimetres(text.substr(0, by));
    const std::optional<double> height = ParseMillimetres(text.substr(by + 1));
    if (!width || !height) {
        return std::nullopt;
    }
    return Paper{std::u16string(text), *width, *height};
}

Paper DefaultPaper() {
    return {u"A4", 210, 297};
}

std::u16string SheetCaption(const DecalSize& size, const DecalStyle& style, std::size_t page,
                            std::size_t pages) {
    std::u16string caption = u"VAGONUM · цифры " + FormatMillimetres(size.digitHeight) + u" мм";
    if (size.scale) {
        caption += u" (" + size.scale->name;
        // A scale typed as a ratio already has it in its name, so only a preset gets it added, as
        // in "H0 1:87".
        if (!size.scale->name.starts_with(u"1:")) {
            caption += u" 1:" + FormatMillimetres(size.scale->ratio);
        }
        caption += u", на прототипе " + FormatMillimetres(size.prototypeHeight) + u" мм)";
    }
    caption += u" · " + VariantName(style);
    caption += u" · лист " + Ascii(std::to_string(page)) + u" из " + Ascii(std::to_string(pages));
    return caption;
}

SheetLayout LayOutSheet(const std::vector<std::u16string>& numbers, const DecalSize& size,
                        const DecalStyle& style, const SheetOptions& options) {
    SheetLayout layout;
    if (numbers.empty()) {
        layout.error = SheetError{};
        return layout;
    }
    // Checked for the whole list before anything is placed, so one bad number anywhere means no
    // sheet; NumberWidth and Dashed below rely on it.
    for (const std::u16string& number : numbers) {
        if (!IsSevenDigits(number)) {
            layout.error = SheetError{SheetError::Kind::BadNumber, number};
            return layout;
        }
    }
    Sheet sheet{size, style, {}};
    // A lone number without a chosen paper gets a page of exactly its own size, with no margin,
    // label, ruler or caption, whatever the other options say.
    if (numbers.size() == 1 && !options.paper) {
        const PlacedDecal decal = Place(numbers.front(), 0, 0, size, style);
        sheet.pages.push_back({decal.width, decal.height, {decal}, {}, {}});
        layout.sheet = std::move(sheet);
        return layout;
    }

    const Paper paper = options.paper.value_or(DefaultPaper());
    const double areaLeft = options.margin;
    const double areaTop = options.margin;
    const double areaWidth = paper.width - 2 * options.margin;
    const double footTop = paper.height - options.margin - kFootHeight;
    const double areaBottom = footTop - std::max(options.gap, 1.0);
    const double rulerWidth = 10 + kBarGap + 25.4;
    if (areaWidth < rulerWidth || footTop < options.margin) {
        layout.error = SheetError{SheetError::Kind::PageTooSmall,
                                  {},
                                  rulerWidth,
                                  kFootHeight,
                                  std::max(areaWidth, 0.0),
                                  std::max(paper.height - 2 * options.margin, 0.0)};
        return layout;
    }

    const double decalHeight = Raster::kHeight * size.Unit();
    const double labelHeight = options.labels ? kLabelGap + kLabelSize : 0;
    const double cellHeight = decalHeight + labelHeight;
    const auto newPage = [&] {
        Page page;
        page.width = paper.width;
        page.height = paper.height;
        sheet.pages.push_back(std::move(page));
    };
    newPage();
    double x = areaLeft;
    double y = areaTop;
    bool rowEmpty = true;
    for (const std::u16string& number : numbers) {
        const double decalWidth = NumberWidth(number) * size.Unit();
        const std::u16string label = Dashed(number);
        // A label can be wider than a small decal; the wider of the two sets the cell, so
        // neighbouring labels do not run into each other.
        const double cellWidth =
            std::max(decalWidth, options.labels ? TextWidth(label, kLabelSize) : 0.0);
        // A cell too large for an empty page would fit on no page; past this test a new page
        // always has room.
        if (cellWidth > areaWidth || areaTop + cellHeight > areaBottom) {
            layout.error = SheetError{
                SheetError::Kind::DecalTooLarge,    number, cellWidth, cellHeight, areaWidth,
                std::max(areaBottom - areaTop, 0.0)};
            return layout;
        }
        // `x` already includes the gap. With a margin of 10, a 190 mm area, 60 mm cells and a gap
        // of 5, cells start at 10, 75 and 140; the third ends at 200 and stays, the next would
        // start at 205 and wraps.
        if (!rowEmpty && x + cellWidth > areaLeft + areaWidth) {
            x = areaLeft;
            y += cellHeight + options.gap;
            rowEmpty = true;
        }
        // Only a wrapped row can get here, since the first row was tested above, so rowEmpty is
        // already true and needs no reset.
        if (y + cellHeight > areaBottom) {
            newPage();
            x = areaLeft;
            y = areaTop;
        }
        // Taken after newPage, as growing the vector may move the pages and leave an older
        // reference dangling.
        Page& page = sheet.pages.back();
        const double left = x + (cellWidth - decalWidth) / 2;
        page.decals.push_back(Place(number, left, y, size, style));
        if (options.labels) {
            // The text's y is its baseline: adding the digit height, 0.729 × 1.8 = 1.31 mm, puts
            // the tops of the digits 0.5 mm under the decal.
            page.texts.push_back({label, x + cellWidth / 2,
                                  y + decalHeight + kLabelGap + kDigitAscent * kLabelSize,
                                  kLabelSize, true});
        }
        x += cellWidth + options.gap;
        rowEmpty = false;
    }
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        AddFoot(sheet.pages[i], options.margin,
                SheetCaption(size, style, i + 1, sheet.pages.size()));
    }
    layout.sheet = std::move(sheet);
    return layout;
}

} // namespace vagonum
