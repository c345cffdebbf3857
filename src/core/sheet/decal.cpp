#include "sheet/decal.h"

#include "picture/raster.h"
#include "sheet/text_outline.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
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
// The foot above the bottom margin: the caption's line at the bottom, the ruler's labels and bars
// above it, with a little room over the bars.
constexpr double kFootHeight = 9.5;
constexpr double kRulerFootHeight = 6.1;
constexpr double kCaptionFootHeight = 3.9;
constexpr double kCaptionPitch = kFootHeight - kRulerFootHeight; // the caption under the ruler
constexpr double kRulerWidth = 10 + kBarGap + 25.4;

// DejaVu Sans: the digits' height above the baseline and the depth below it, in ems.
constexpr double kDigitAscent = 0.729;
constexpr double kDescent = 0.236;

// How wide a text comes out in the glyphs it is drawn in, with a hundredth to spare, so that a
// label stays clear of its neighbour's by at least that much.
double textWidth(std::u16string_view text, double size) {
    double total = 0;
    for (const char16_t c : text) {
        total += textAdvance(c);
    }
    return total * size * 1.01;
}

std::optional<double> parseDecimal(std::u16string_view text) {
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

// The Cyrillic letters that look like Latin ones, as Latin: names of scales and papers are typed
// on either keyboard ("Н0", "ТТ", "А4", "100х150").
std::u16string latinLookAlikes(std::u16string_view text) {
    static constexpr std::u16string_view kCyrillic = u"АаВЕеКкМмНнОоРрСсТтХху";
    static constexpr std::u16string_view kLatin = u"AaBEeKkMmHhOoPpCcTtXxy";
    static_assert(kCyrillic.size() == kLatin.size());
    std::u16string latin(text);
    for (char16_t& c : latin) {
        if (const std::size_t at = kCyrillic.find(c); at != std::u16string_view::npos) {
            c = kLatin[at];
        }
    }
    return latin;
}

std::u16string variantName(const DecalStyle& style) {
    // Black is what a decal is printed in unless told otherwise, so it keeps its plain words; any
    // other colour is named exactly, as it was typed, since names of colours would only guess.
    const bool black = style.ink == Ink{};
    std::u16string name;
    if (style.knockOut) {
        name = black ? u"выворотка" : u"выворотка, фон " + formatInk(style.ink);
    } else {
        name = black ? u"чёрные цифры" : u"цифры цвета " + formatInk(style.ink);
    }
    if (style.white == WhitePlate::Only) {
        // White alone is white whatever ink was typed: the plate is all that is printed.
        name = style.knockOut ? u"выворотка, белый фон" : u"белые цифры";
    } else if (style.white == WhitePlate::Under) {
        name += u", белая подложка, сужение " + formatMillimetres(style.choke) + u" мм";
    }
    if (style.mirror) {
        name += u", зеркально";
    }
    return name;
}

PlacedDecal place(std::u16string_view number, double left, double top, const DecalSize& size,
                  const DecalStyle& style) {
    PlacedDecal decal;
    decal.number = std::u16string(number);
    decal.left = left;
    decal.top = top;
    decal.width = numberWidth(number) * size.unit();
    decal.height = Raster::kHeight * size.unit();
    decal.placement = Placement::box(left, top, numberWidth(number), size.unit(), style.mirror);
    return decal;
}

// The ruler and the caption, as asked, at the foot of the area inside the margins, `bottom` above
// the page's bottom edge; the caption is the page's last text.
void addFoot(Page& page, double margin, double bottom, bool ruler, const std::u16string* caption) {
    const double left = margin;
    const double width = page.width - 2 * margin;
    const double bottomBaseline = page.height - bottom - kDescent * kCaptionSize;
    if (ruler) {
        const double labelBaseline = caption ? bottomBaseline - kCaptionPitch : bottomBaseline;
        const double barTop = labelBaseline - kDigitAscent * kRulerSize - 0.8 - kBarHeight;
        page.ruler.push_back({left, barTop, 10, kBarHeight});
        page.ruler.push_back({left + 10 + kBarGap, barTop, 25.4, kBarHeight});
        page.texts.push_back({u"10 мм", left, labelBaseline, kRulerSize, false});
        page.texts.push_back(
            {u"1 дюйм = 25,4 мм", left + 10 + kBarGap, labelBaseline, kRulerSize, false});
    }
    if (caption) {
        const double size =
            std::min(kCaptionSize, kCaptionSize * width / textWidth(*caption, kCaptionSize));
        page.texts.push_back({*caption, left, bottomBaseline, size, false});
    }
}

double footHeight(const SheetOptions& options) {
    if (options.ruler && options.caption) {
        return kFootHeight;
    }
    if (options.ruler) {
        return kRulerFootHeight;
    }
    return options.caption ? kCaptionFootHeight : 0;
}

// A label's size: its digits as high as a decal's at most.
double labelSize(const DecalSize& size) {
    return std::min(kLabelSize, size.digitHeight / kDigitAscent);
}

// The gap above a label shrinks with it.
double labelGap(const DecalSize& size) {
    return kLabelGap * labelSize(size) / kLabelSize;
}

double labelRoom(const DecalSize& size, bool labels) {
    return labels ? labelGap(size) + labelSize(size) : 0;
}

// The widest number of either numbering: the digits' glyphs differ in width, the dash is in every
// 7-digit number, and an 8-digit number has a digit in its place.
int widestNumberWidth() {
    int widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        for (const std::size_t digits : {std::size_t{7}, std::size_t{8}}) {
            widest = std::max(widest, numberWidth(std::u16string(digits, digit)));
        }
    }
    return widest;
}

// The widest label of either numbering: eight digits are wider than seven and the dash.
double widestLabelWidth(double size) {
    double widest = 0;
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        for (const std::size_t digits : {std::size_t{7}, std::size_t{8}}) {
            widest = std::max(widest, textWidth(dashed(std::u16string(digits, digit)), size));
        }
    }
    return widest;
}

// The margins at the top and the bottom that clear the marks' bands with the room kept round
// them: the square and the top-right L lie in the top band, the bottom-left L in the bottom one.
// Two bands across the page, not four, since every mark lies in one of them: the left and right
// margins stay as they are, and the decals keep most of the page.
double markedTop(const RegistrationMarks& marks, double margin) {
    return std::max(margin, marks.inset + std::max(kMarkSquare, marks.length) + kMarkClearance);
}

double markedBottom(const RegistrationMarks& marks, double margin) {
    return std::max(margin, marks.inset + marks.length + kMarkClearance);
}

// The least width of a page whose square and top-right L keep the room apart.
double marksWidth(const RegistrationMarks& marks) {
    return 2 * marks.inset + kMarkSquare + kMarkClearance + marks.length;
}

} // namespace

std::vector<std::vector<Point>> markPolygons(const RegistrationMarks& marks, double width,
                                             double height) {
    const double in = marks.inset;
    const double arm = marks.length;
    const double t = marks.thickness;
    const double right = width - in;
    const double bottom = height - in;
    return {
        {{in, in},
         {in + kMarkSquare, in},
         {in + kMarkSquare, in + kMarkSquare},
         {in, in + kMarkSquare}},
        {{right - arm, in},
         {right, in},
         {right, in + arm},
         {right - t, in + arm},
         {right - t, in + t},
         {right - arm, in + t}},
        {{in, bottom - arm},
         {in + t, bottom - arm},
         {in + t, bottom - t},
         {in + arm, bottom - t},
         {in + arm, bottom},
         {in, bottom}},
    };
}

std::span<const ModelScale> modelScalePresets() {
    static const std::array<ModelScale, 6> kPresets{{
        {u"0", 43.5},
        {u"0m", 45},
        {u"H0", 87},
        {u"TT", 120},
        {u"N", 160},
        {u"Z", 220},
    }};
    return kPresets;
}

std::optional<ModelScale> parseModelScale(std::u16string_view text) {
    std::u16string latin = latinLookAlikes(text);
    // "HO" is how H0 is often written, with the letter; no other name has an O in it.
    if (latin.size() >= 2 && foldCase(latin[0]) == u'h' && foldCase(latin[1]) == u'o') {
        latin[1] = u'0';
    }
    for (const ModelScale& preset : modelScalePresets()) {
        if (equalsIgnoreCase(latin, preset.name)) {
            return preset;
        }
    }
    // A label of the list, "H0 (1:87)", is its preset when the ratio is the preset's own.
    if (const std::size_t open = latin.find(u" (");
        open != std::u16string::npos && latin.ends_with(u')')) {
        const std::optional<ModelScale> named = parseModelScale(latin.substr(0, open));
        const std::optional<ModelScale> ratio =
            parseModelScale(std::u16string_view(latin).substr(open + 2, latin.size() - open - 3));
        if (named && ratio && !named->name.starts_with(u"1:") && ratio->name.starts_with(u"1:") &&
            named->ratio == ratio->ratio) {
            return named;
        }
        return std::nullopt;
    }
    // "1:87", "1/87", "1 : 87": the ratio keeps its digits as typed in the name, after "1:".
    if (!latin.starts_with(u'1')) {
        return std::nullopt;
    }
    std::u16string_view rest = std::u16string_view(latin).substr(1);
    const auto skipSpaces = [&rest] {
        while (rest.starts_with(u' ')) {
            rest.remove_prefix(1);
        }
    };
    skipSpaces();
    if (!rest.starts_with(u':') && !rest.starts_with(u'/')) {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    skipSpaces();
    const std::optional<double> ratio = parseDecimal(rest);
    if (ratio && *ratio > 0 && *ratio <= kMaxMillimetres) {
        return ModelScale{u"1:" + std::u16string(rest), *ratio};
    }
    return std::nullopt;
}

std::u16string scaleLabel(const ModelScale& scale) {
    if (scale.name.starts_with(u"1:")) {
        return scale.name;
    }
    return scale.name + u" (1:" + formatMillimetres(scale.ratio) + u")";
}

std::optional<double> parseMillimetresOrZero(std::u16string_view text) {
    const std::optional<double> mm = parseDecimal(text);
    if (!mm || *mm > kMaxMillimetres) {
        return std::nullopt;
    }
    return mm;
}

std::optional<double> parseMillimetres(std::u16string_view text) {
    const std::optional<double> mm = parseMillimetresOrZero(text);
    if (!mm || *mm <= 0) {
        return std::nullopt;
    }
    return mm;
}

std::u16string formatMillimetres(double mm) {
    return fromAscii(formatDecimal(mm, 2, ','));
}

DecalSize DecalSize::direct(double digitHeightMm) {
    DecalSize size;
    size.digitHeight = digitHeightMm;
    return size;
}

DecalSize DecalSize::atScale(const ModelScale& scale, double prototypeHeightMm) {
    DecalSize size;
    size.digitHeight = prototypeHeightMm / scale.ratio;
    size.scale = scale;
    size.prototypeHeight = prototypeHeightMm;
    return size;
}

std::span<const Paper> standardPapers() {
    static const std::array<Paper, 3> kPapers{{
        {u"A4", 210, 297},
        {u"A5", 148, 210},
        {u"Letter", 215.9, 279.4},
    }};
    return kPapers;
}

std::optional<Paper> parsePaper(std::u16string_view text) {
    const std::u16string latin = latinLookAlikes(text);
    for (const Paper& paper : standardPapers()) {
        if (equalsIgnoreCase(latin, paper.name)) {
            return paper;
        }
    }
    const std::size_t by = latin.find_first_of(u"xX×");
    if (by == std::u16string::npos) {
        return std::nullopt;
    }
    const std::optional<double> width =
        parseMillimetres(trimmed(std::u16string_view(latin).substr(0, by)));
    const std::optional<double> height =
        parseMillimetres(trimmed(std::u16string_view(latin).substr(by + 1)));
    if (!width || !height) {
        return std::nullopt;
    }
    return Paper{std::u16string(text), *width, *height};
}

Paper defaultPaper() {
    return standardPapers().front();
}

std::optional<Ink> parseInk(std::u16string_view text) {
    if (text.starts_with(u'#')) {
        text.remove_prefix(1);
    }
    if (text.size() != 6) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 6> digits{};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= u'0' && c <= u'9') {
            digits[i] = static_cast<std::uint8_t>(c - u'0');
        } else if (c >= u'a' && c <= u'f') {
            digits[i] = static_cast<std::uint8_t>(c - u'a' + 10);
        } else if (c >= u'A' && c <= u'F') {
            digits[i] = static_cast<std::uint8_t>(c - u'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    const auto channel = [&](std::size_t i) {
        return static_cast<std::uint8_t>(digits[i] * 16 + digits[i + 1]);
    };
    return Ink{channel(0), channel(2), channel(4)};
}

std::u16string formatInk(Ink ink) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text = u"#";
    for (const std::uint8_t channel : {ink.red, ink.green, ink.blue}) {
        text += kHex[channel / 16];
        text += kHex[channel % 16];
    }
    return text;
}

std::u16string sheetCaption(const DecalSize& size, const DecalStyle& style, std::size_t page,
                            std::size_t pages, const std::optional<RegistrationMarks>& marks) {
    std::u16string caption = u"VAGONUM · цифры " + formatMillimetres(size.digitHeight) + u" мм";
    if (size.scale) {
        caption += u" (" + size.scale->name;
        if (!size.scale->name.starts_with(u"1:")) {
            caption += u" 1:" + formatMillimetres(size.scale->ratio);
        }
        caption += u", на прототипе " + formatMillimetres(size.prototypeHeight) + u" мм)";
    }
    caption += u" · " + variantName(style);
    if (marks) {
        // The plotter's software is told the same three values, so they are on every page.
        caption += u" · метки: отступ " + formatMillimetres(marks->inset) + u" мм, длина " +
                   formatMillimetres(marks->length) + u" мм, толщина " +
                   formatMillimetres(marks->thickness) + u" мм";
    }
    caption +=
        u" · лист " + fromAscii(std::to_string(page)) + u" из " + fromAscii(std::to_string(pages));
    return caption;
}

SkippedPlace skippedPlace(const DecalSize& size, bool labels, double cut) {
    const double decalWidth = widestNumberWidth() * size.unit() + 2 * cut;
    const double width = std::max(decalWidth, labels ? widestLabelWidth(labelSize(size)) : 0.0);
    return {width, Raster::kHeight * size.unit() + 2 * cut + labelRoom(size, labels)};
}

SheetLayout layOutSheet(const std::vector<std::u16string>& numbers, const DecalSize& size,
                        const DecalStyle& style, const SheetOptions& options) {
    // No text the parsers accept gives such sizes. Laid out, a NaN would put decals nowhere and
    // pass every test of fitting, and a size of 0 would stack them all in one point.
    const auto length = [](double mm, bool zero) {
        return std::isfinite(mm) && (zero ? mm >= 0 : mm > 0);
    };
    if (!std::isfinite(size.digitHeight) || !digitHeightInRange(size.digitHeight) ||
        !length(options.margin, true) || !length(options.gap, true) ||
        (options.paper &&
         (!length(options.paper->width, false) || !length(options.paper->height, false)))) {
        throw std::invalid_argument("layOutSheet: a size that is not a length");
    }
    if (options.copies < 1 || options.copies > kMaxCopies) {
        throw std::invalid_argument("layOutSheet: copies outside 1 to kMaxCopies");
    }
    if (options.cut && !(length(*options.cut, true) && *options.cut <= kMaxCut)) {
        throw std::invalid_argument("layOutSheet: a cut line outside 0 to kMaxCut");
    }
    if (const std::optional<RegistrationMarks>& marks = options.marks;
        marks && !(length(marks->inset, false) && marks->inset <= kMaxMillimetres &&
                   length(marks->length, false) && marks->length <= kMaxMillimetres &&
                   length(marks->thickness, false) && marks->thickness < marks->length)) {
        throw std::invalid_argument("layOutSheet: registration marks that are no lengths");
    }
    SheetLayout layout;
    if (numbers.empty()) {
        layout.error = SheetError{};
        return layout;
    }
    for (const std::u16string& number : numbers) {
        if (!isSevenDigits(number) && !isEightDigits(number)) {
            SheetError error;
            error.kind = SheetError::Kind::BadNumber;
            error.number = number;
            layout.error = std::move(error);
            return layout;
        }
    }
    // A cell is a decal's cut line, or its box without one, with its label below: cells never
    // overlap and keep inside the area, so neither do the cut lines.
    const double cut = options.cut.value_or(0);
    Sheet sheet{size, style, {}};
    if (numbers.size() == 1 && options.copies == 1 && !options.paper && !options.marks) {
        // A millimetre beyond the cut line, so that the stroke lies whole on the page and a blade
        // that strays a little still cuts inside it.
        const double border = options.cut ? cut + 1 : 0;
        const PlacedDecal decal = place(numbers.front(), border, border, size, style);
        Page page{decal.width + 2 * border, decal.height + 2 * border, {decal}, {}, {}, {}, {}};
        if (options.cut) {
            page.cuts.push_back(
                {border - cut, border - cut, decal.width + 2 * cut, decal.height + 2 * cut, cut});
        }
        sheet.pages.push_back(std::move(page));
        layout.sheet = std::move(sheet);
        return layout;
    }

    const Paper paper = options.paper.value_or(defaultPaper());
    const auto fail = [&](SheetError error) {
        error.margin = options.margin;
        error.gap = options.gap;
        error.skip = options.skip;
        layout.error = std::move(error);
        return layout;
    };
    const double insideWidth = paper.width - 2 * options.margin;
    const double insideHeight = paper.height - 2 * options.margin;
    if (insideWidth <= 0 || insideHeight <= 0) {
        SheetError error;
        error.kind = SheetError::Kind::MarginsTooLarge;
        error.needWidth = paper.width;
        error.needHeight = paper.height;
        return fail(std::move(error));
    }
    const double foot = footHeight(options);
    const double footWidth = options.ruler ? kRulerWidth : 0;
    if (insideWidth < footWidth || insideHeight < foot) {
        SheetError error;
        error.kind = SheetError::Kind::PageTooSmall;
        error.ruler = options.ruler;
        error.caption = options.caption;
        error.needWidth = footWidth;
        error.needHeight = foot;
        error.areaWidth = insideWidth;
        error.areaHeight = insideHeight;
        return fail(std::move(error));
    }
    // Where the decals go between margins `top` and `bottom`: the decals keep the gap above the
    // foot, and at least a millimetre, so that a knock-out's ground never touches the bars even at
    // gap 0.
    struct Area {
        double top = 0;
        double bottom = 0;
        double aboveFoot = 0; // from the top margin to the foot
        double inside = 0;    // from the top margin to the bottom one
    };
    const auto areaBetween = [&](double topMargin, double bottomMargin) {
        Area area;
        area.top = topMargin;
        area.inside = paper.height - topMargin - bottomMargin;
        area.aboveFoot = foot > 0 ? area.inside - foot : area.inside;
        area.bottom =
            area.top + (foot > 0 ? area.aboveFoot - std::max(options.gap, 1.0) : area.inside);
        return area;
    };
    const Area plain = areaBetween(options.margin, options.margin);
    const double bottomMargin =
        options.marks ? markedBottom(*options.marks, options.margin) : options.margin;
    const Area area = options.marks
                          ? areaBetween(markedTop(*options.marks, options.margin), bottomMargin)
                          : plain;
    const double areaLeft = options.margin;
    const double areaWidth = insideWidth;
    const double areaTop = area.top;
    const double areaBottom = area.bottom;
    const double areaHeight = std::max(areaBottom - areaTop, 0.0);

    const double decalHeight = Raster::kHeight * size.unit();
    const double labelHeight = labelRoom(size, options.labels);
    const double label = labelSize(size);
    const double cellHeight = decalHeight + 2 * cut + labelHeight;
    // Between cells, so that the decals keep the gap and two cut lines a millimetre at least.
    const double gap = options.cut ? std::max(options.gap, 2 * cut + 1) - 2 * cut : options.gap;
    const auto tooLarge = [&](const std::u16string& number, double cellWidth) {
        SheetError error;
        // The decal fits the room above the foot but for the gap kept there: the gap is what
        // to change, not the decal.
        const bool gapTooLarge =
            foot > 0 && cellWidth <= areaWidth && cellHeight <= plain.aboveFoot - 1.0;
        // Nothing at all is left above the foot: the page is too small, not the decal.
        const bool noRoom = foot > 0 && !gapTooLarge && plain.aboveFoot - 1.0 <= 0;
        error.kind = gapTooLarge ? SheetError::Kind::GapTooLarge
                     : noRoom    ? SheetError::Kind::NoRoomAboveFoot
                                 : SheetError::Kind::DecalTooLarge;
        error.number = number;
        error.needWidth = cellWidth;
        error.needHeight = cellHeight;
        error.areaWidth = areaWidth;
        error.areaHeight = gapTooLarge ? plain.aboveFoot
                           : noRoom    ? insideHeight
                                       : std::max(plain.bottom - plain.top, 0.0);
        error.ruler = options.ruler;
        error.caption = options.caption;
        return fail(std::move(error));
    };
    const auto newPage = [&] {
        Page page;
        page.width = paper.width;
        page.height = paper.height;
        if (options.marks) {
            page.marks = markPolygons(*options.marks, paper.width, paper.height);
        }
        sheet.pages.push_back(std::move(page));
    };
    double x = areaLeft;
    double y = areaTop;
    bool rowEmpty = true;
    // Moves on to where a cell `cellWidth` wide goes; false when it goes on a new page.
    const auto advance = [&](double cellWidth) {
        if (!rowEmpty && x + cellWidth > areaLeft + areaWidth) {
            x = areaLeft;
            y += cellHeight + gap;
            rowEmpty = true;
        }
        if (y + cellHeight > areaBottom) {
            x = areaLeft;
            y = areaTop;
            return false;
        }
        return true;
    };

    const auto cellWidthOf = [&](const std::u16string& number) {
        const double decalWidth = numberWidth(number) * size.unit() + 2 * cut;
        return std::max(decalWidth, options.labels ? textWidth(dashed(number), label) : 0.0);
    };
    const std::u16string* widest = &numbers.front();
    double widestCell = 0;
    for (const std::u16string& number : numbers) {
        const double cellWidth = cellWidthOf(number);
        if (cellWidth > areaWidth || plain.top + cellHeight > plain.bottom) {
            return tooLarge(number, cellWidth);
        }
        if (cellWidth > widestCell) {
            widest = &number;
            widestCell = cellWidth;
        }
    }
    if (options.marks && (paper.width < marksWidth(*options.marks) ||
                          areaTop + cellHeight > areaBottom || area.aboveFoot < 0)) {
        // The least paper holds the marks apart, the widest cell and the ruler inside the side
        // margins, and the bands, the foot with its gap and one row of cells one above the other.
        SheetError error;
        error.kind = SheetError::Kind::NoRoomForMarks;
        error.number = *widest;
        error.marks = *options.marks;
        error.needWidth = std::max({marksWidth(*options.marks), 2 * options.margin + widestCell,
                                    2 * options.margin + footWidth});
        error.needHeight = areaTop + bottomMargin + cellHeight +
                           (foot > 0 ? foot + std::max(options.gap, 1.0) : 0);
        error.areaWidth = paper.width;
        error.areaHeight = paper.height;
        return fail(std::move(error));
    }

    if (options.skip > 0) {
        // The places and one more for a decal must fit the first page: a sheet whose first page
        // is all used up would come out with that page blank. The rows and the places of a row
        // are counted by the same sums as the decals' flow, not by division, so that the places
        // end exactly where the decals would; a row at a time, so that any count is quick.
        const SkippedPlace skipped = skippedPlace(size, options.labels, cut);
        std::size_t perRow = 0;
        for (double at = areaLeft; skipped.width <= areaWidth &&
                                   (perRow == 0 || at + skipped.width <= areaLeft + areaWidth);
             at += skipped.width + gap) {
            ++perRow;
        }
        std::size_t rows = 0;
        for (double at = areaTop; perRow > 0 && at + cellHeight <= areaBottom;
             at += cellHeight + gap) {
            ++rows;
        }
        const std::size_t places = perRow * rows;
        if (options.skip >= places) {
            SheetError error;
            error.kind = SheetError::Kind::SkipTooLarge;
            error.needWidth = skipped.width;
            error.needHeight = skipped.height;
            error.areaWidth = areaWidth;
            error.areaHeight = areaHeight;
            error.places = places;
            return fail(std::move(error));
        }
        for (std::size_t row = 0; row < options.skip / perRow; ++row) {
            y += cellHeight + gap;
        }
        for (std::size_t place = 0; place < options.skip % perRow; ++place) {
            x += skipped.width + gap;
            rowEmpty = false;
        }
    }

    newPage();
    for (const std::u16string& number : numbers) {
        const double decalWidth = numberWidth(number) * size.unit();
        const double cellWidth = cellWidthOf(number);
        const std::u16string text = dashed(number);
        for (int copy = 0; copy < options.copies; ++copy) {
            if (!advance(cellWidth)) {
                newPage();
            }
            Page& page = sheet.pages.back();
            const double left = x + (cellWidth - decalWidth) / 2;
            page.decals.push_back(place(number, left, y + cut, size, style));
            if (options.cut) {
                page.cuts.push_back(
                    {left - cut, y, decalWidth + 2 * cut, decalHeight + 2 * cut, cut});
            }
            if (options.labels) {
                // Under the cut line, when there is one: a label is no part of the decal.
                page.texts.push_back(
                    {text, x + cellWidth / 2,
                     y + 2 * cut + decalHeight + labelGap(size) + kDigitAscent * label, label,
                     true});
            }
            x += cellWidth + gap;
            rowEmpty = false;
        }
    }
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        const std::u16string caption =
            sheetCaption(size, style, i + 1, sheet.pages.size(), options.marks);
        addFoot(sheet.pages[i], options.margin, bottomMargin, options.ruler,
                options.caption ? &caption : nullptr);
    }
    layout.sheet = std::move(sheet);
    return layout;
}

} // namespace vagonum
