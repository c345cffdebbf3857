// The export's options as typed: model scales, lengths in millimetres and papers, each held
// against its stated form; then a sheet laid out from them (or from any sizes at all), whose
// decals must keep inside the margins, clear of each other and of the page's foot, in order.
#include "fuzz_support.h"
#include "outline/outline.h"
#include "sheet/decal.h"
#include "sheet/messages.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

using namespace vagonum;

namespace {

// Digits with at most one decimal point or comma, at least one digit, 20 characters at most; its
// value as the C library reads it.
std::optional<double> decimal(std::u16string_view text) {
    // The length counts the separator too. Twenty digits at most keep the value around 1e20 or
    // below, so strtod cannot overflow to infinity.
    if (text.size() > 20) {
        return std::nullopt;
    }
    std::string plain;
    bool point = false;
    bool digit = false;
    for (const char16_t c : text) {
        if (c == u'.' || c == u',') {
            // A second separator of either kind refuses the text, so "1.234,5" has no value. Both
            // kinds become a point, the form strtod reads in the C locale.
            if (point) {
                return std::nullopt;
            }
            point = true;
            plain += '.';
        } else if (c >= u'0' && c <= u'9') {
            digit = true;
            plain += static_cast<char>(c);
        } else {
            return std::nullopt;
        }
    }
    // Without this test an empty text or a lone "." would reach strtod and come back as 0. A
    // separator at either end is accepted: "5," is 5 and ",5" is 0.5.
    if (!digit) {
        return std::nullopt;
    }
    return std::strtod(plain.c_str(), nullptr);
}

// The tolerance is absolute, 1e-9, up to a size of 1 and relative above it: at 100000 a difference
// of 0.0001 still passes. A NaN on either side is never near anything, and neither are two
// infinities, as their difference is NaN.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-9 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Equal when both are absent, or both present and near. The first comparison ensures that `b`
// holds a value whenever `a` does, so both may be read in the second.
bool sameValue(const std::optional<double>& a, const std::optional<double>& b) {
    return a.has_value() == b.has_value() && (!a || near(*a, *b));
}

// The upper limit is inclusive, so "100000" is a length and "100000,1" is not. `zero` decides only
// whether a value of exactly 0 passes: "0,0" gives 0 with it and nothing without it. A minus sign
// is already refused by `decimal`.
std::optional<double> millimetres(std::u16string_view text, bool zero) {
    const std::optional<double> mm = decimal(text);
    if (!mm || *mm > 100000 || *mm < 0 || (*mm == 0 && !zero)) {
        return std::nullopt;
    }
    return mm;
}

// Only A to Z are folded, by the fixed distance of 32 between the ASCII cases; every other
// character must match exactly. Cyrillic look-alikes therefore have to go through `asLatin` before
// they come here.
bool latinEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// The Cyrillic letters typed for the Latin ones they look like.
std::u16string asLatin(std::u16string_view text) {
    // Each character gives exactly one character, so length and positions are kept. Digits,
    // spaces, brackets and letters with no case below pass through unchanged, and converting a
    // text twice gives the same as converting it once.
    std::u16string latin;
    for (const char16_t c : text) {
        switch (c) {
        case u'Н':
            latin += u'H';
            break;
        case u'н':
            latin += u'h';
            break;
        case u'Т':
            latin += u'T';
            break;
        case u'т':
            latin += u't';
            break;
        case u'М':
            latin += u'M';
            break;
        case u'м':
            latin += u'm';
            break;
        case u'А':
            latin += u'A';
            break;
        case u'а':
            latin += u'a';
            break;
        case u'Х':
            latin += u'X';
            break;
        case u'х':
            latin += u'x';
            break;
        case u'В':
            latin += u'B';
            break;
        case u'Е':
            latin += u'E';
            break;
        case u'е':
            latin += u'e';
            break;
        case u'К':
            latin += u'K';
            break;
        case u'к':
            latin += u'k';
            break;
        case u'О':
            latin += u'O';
            break;
        case u'о':
            latin += u'o';
            break;
        case u'Р':
            latin += u'P';
            break;
        case u'р':
            latin += u'p';
            break;
        case u'С':
            latin += u'C';
            break;
        case u'с':
            latin += u'c';
            break;
        case u'у':
            latin += u'y';
            break;
        default:
            latin += c;
        }
    }
    return latin;
}

// `ratio` is the N of 1:N, so 87 stands for 1:87.
struct Preset {
    std::u16string_view name;
    double ratio;
};
// All these ratios, 43.5 included, are exact as doubles, which is why `checkScale` may compare
// them with == rather than with `near`.
constexpr Preset kPresets[] = {{u"0", 43.5}, {u"0m", 45}, {u"H0", 87},
                               {u"TT", 120}, {u"N", 160}, {u"Z", 220}};

// A scale's name as typed: the Cyrillic look-alikes as Latin, and H0 also with the letter O
// ("HO", "Но").
std::u16string asScaleName(std::u16string_view text) {
    // The look-alikes go first, so that the test for H and O has only Latin letters to know:
    // Cyrillic "Но" becomes "Ho" and then "H0". Only the second character is replaced, so a label
    // such as "HO (1:87)" keeps its bracketed part.
    std::u16string latin = asLatin(text);
    if (latin.size() >= 2 && (latin[0] == u'H' || latin[0] == u'h') &&
        (latin[1] == u'O' || latin[1] == u'o')) {
        latin[1] = u'0';
    }
    return latin;
}

// The whole text must be the name, so "0" and "0m" are not confused and "H0 " with a space is no
// preset. The pointer refers to the constant table and stays valid; null means no preset has that
// name.
const Preset* presetNamed(std::u16string_view text) {
    for (const Preset& preset : kPresets) {
        if (latinEqualIgnoringCase(asScaleName(text), preset.name)) {
            return &preset;
        }
    }
    return nullptr;
}

// "1", spaces, ":" or "/", spaces, a ratio: the digits of the ratio as written.
std::optional<std::u16string> ratioText(std::u16string_view text) {
    // "1 : 87" gives "87", while "187" gives nothing because no separator follows the 1.
    if (!text.starts_with(u'1')) {
        return std::nullopt;
    }
    std::size_t at = 1;
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    if (at == text.size() || (text[at] != u':' && text[at] != u'/')) {
        return std::nullopt;
    }
    ++at;
    while (at < text.size() && text[at] == u' ') {
        ++at;
    }
    // What follows the separator is returned unchecked and left to `decimal`: "1:" gives an empty
    // text and "1:87 " keeps its last space, and `decimal` refuses both.
    return std::u16string(text.substr(at));
}

// The forms are tried in a fixed order, preset name, then label with brackets, then plain ratio,
// and each one that applies settles the answer. A text shaped like a label is never tried as a
// ratio afterwards.
void checkScale(std::u16string_view text) {
    const std::optional<ModelScale> scale = parseModelScale(text);
    if (const Preset* preset = presetNamed(text)) {
        fuzz::expect(scale && scale->name == preset->name && scale->ratio == preset->ratio,
                     "a preset scale", text);
        return;
    }
    // A label of the list: a preset and its own ratio in brackets.
    const std::u16string latin = asScaleName(text);
    // The space and bracket found together with a final ")" mean at least three characters from
    // `open` on, so the length taken below cannot wrap under zero. For "H0 (1:87)" `open` is 2 and
    // the size 9, so 9 - 2 - 3 = 4 characters from index 4 are read: "1:87".
    if (const std::size_t open = latin.find(u" (");
        open != std::u16string::npos && latin.ends_with(u')')) {
        const Preset* preset = presetNamed(std::u16string_view(latin).substr(0, open));
        const std::optional<std::u16string> digits =
            ratioText(std::u16string_view(latin).substr(open + 2, latin.size() - open - 3));
        const std::optional<double> ratio = digits ? decimal(*digits) : std::nullopt;
        // The ratio in brackets is compared by value, not by spelling: "H0 (1:87,0)" is accepted,
        // "H0 (1:160)" is not. The scale's name is the preset's, without the brackets.
        if (preset && ratio && *ratio == preset->ratio) {
            fuzz::expect(scale && scale->name == preset->name, "a label of the list", text);
        } else {
            fuzz::expect(!scale, "no other label is a scale", text);
        }
        return;
    }
    const std::optional<std::u16string> digits = ratioText(latin);
    const std::optional<double> ratio = digits ? decimal(*digits) : std::nullopt;
    if (!ratio || *ratio <= 0 || *ratio > 100000) {
        fuzz::expect(!scale, "no other text is a scale", text);
        return;
    }
    // The name is put in one form but keeps the ratio's digits as typed: "1 / 43,5" must give the
    // name "1:43,5" and the ratio 43.5.
    fuzz::expect(scale && scale->name == u"1:" + *digits && near(scale->ratio, *ratio),
                 "a scale 1:N", text);
}

// The text without the blanks around it: spaces, tabs, line breaks and the spaces a pasted text
// brings (no-break, figure, thin, narrow no-break).
std::u16string_view withoutBlanks(std::u16string_view text) {
    const auto blank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == 0x00A0 || c == 0x2007 ||
               c == 0x2009 || c == 0x202F;
    };
    // The test for emptiness must precede `front`, which may not be called on an empty view. A
    // text of blanks alone ends up empty, and blanks between characters stay, so "21 0" is still
    // no length.
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

void checkPaper(std::u16string_view text) {
    const std::optional<Paper> paper = parsePaper(text);
    struct Named {
        std::u16string_view name;
        double width;
        double height;
    };
    constexpr Named kNamed[] = {{u"A4", 210, 297}, {u"A5", 148, 210}, {u"Letter", 215.9, 279.4}};
    for (const Named& named : kNamed) {
        // The name goes through `asLatin` and the case folding, so "a4" and a Cyrillic "А4" both
        // mean A4. The sizes are compared exactly, as they are fixed constants and not computed
        // values.
        if (latinEqualIgnoringCase(asLatin(text), named.name)) {
            fuzz::expect(paper && paper->name == named.name && paper->width == named.width &&
                             paper->height == named.height,
                         "a named paper", text);
            return;
        }
    }
    // The first Latin x, multiplication sign or Cyrillic "х" divides width from height. A second
    // one stays in the height's text, where `decimal` refuses it, so "10x20x30" is no paper.
    const std::size_t by = text.find_first_of(u"xX\u00D7\u0445\u0425");
    std::optional<double> width;
    std::optional<double> height;
    if (by != std::u16string_view::npos) {
        width = millimetres(withoutBlanks(text.substr(0, by)), false);
        height = millimetres(withoutBlanks(text.substr(by + 1)), false);
    }
    if (!width || !height) {
        fuzz::expect(!paper, "no other text is a paper", text);
        return;
    }
    // The paper's name is the whole text as typed, blanks included: "210 x 297" keeps its spaces
    // in the name while giving 210 and 297.
    fuzz::expect(paper && paper->name == text && near(paper->width, *width) &&
                     near(paper->height, *height),
                 "a paper WxH", text);
}

// A length as the sheet's texts show it: digits, then at most a comma and two digits.
void checkShown(double mm) {
    const std::u16string text = formatMillimetres(mm);
    const std::size_t comma = text.find(u',');
    // With no comma `comma` is npos, and the part taken is then the whole text.
    const std::u16string_view whole = std::u16string_view(text).substr(0, comma);
    fuzz::expect(!whole.empty() && IsAllDigits(whole), "a length is shown as digits", text);
    if (comma != std::u16string::npos) {
        const std::u16string_view fraction = std::u16string_view(text).substr(comma + 1);
        fuzz::expect(!fraction.empty() && fraction.size() <= 2 && IsAllDigits(fraction) &&
                         fraction.back() != u'0',
                     "at most two decimals, no trailing zero", text);
    }
    // Above 100000 `millimetres` would refuse the text, so only lengths up to there are read back.
    // Rounding to two decimals moves a value by at most 0.005: 3.14159 shown as "3,14" is off by
    // 0.00159. The further 1e-9 covers the arithmetic.
    if (mm <= 100000) {
        const std::optional<double> back = millimetres(text, true);
        fuzz::expect(back && std::fabs(*back - mm) <= 0.005 + 1e-9, "a length shown to 0.01 mm",
                     text);
    }
}

// Edges in millimetres on a page whose y grows downwards, so `top` is the smaller of the two
// vertical values.
struct Box {
    double left, top, right, bottom;
};

// Boxes that only touch, or cross by no more than 1e-9 through rounding, do not overlap. Any
// comparison with NaN is false, so a box with a NaN edge never overlaps either; its edges need a
// check of their own.
bool overlap(const Box& a, const Box& b) {
    constexpr double e = 1e-9;
    return a.left < b.right - e && b.left < a.right - e && a.top < b.bottom - e &&
           b.top < a.bottom - e;
}

bool finite(double v) {
    return std::isfinite(v);
}

// `zero` says whether 0 is admitted, as it is for margins and gaps but not for sizes. NaN and
// infinities are refused either way.
bool isLength(double mm, bool zero) {
    return finite(mm) && (zero ? mm >= 0 : mm > 0);
}

// On each axis at most one of the two differences is positive, and 0 stands where the boxes share
// a range. Boxes 3 apart across and 4 apart down are 5 apart, corner to corner; overlapping or
// touching boxes give 0.
double distance(const Box& a, const Box& b) {
    const double dx = std::max({0.0, a.left - b.right, b.left - a.right});
    const double dy = std::max({0.0, a.top - b.bottom, b.top - a.bottom});
    return std::hypot(dx, dy);
}

// A cut line around each decal, its box grown by the cut, none within 1 mm of another, inside the
// margins and above the foot (`foot`, the top of the bars and the caption); the marks on every
// page of a sheet, and no decal, cut line, bar or text within their keep-out.
void checkCutsAndMarks(const Page& page, const SheetOptions& options, bool own, double foot) {
    constexpr double e = 1e-6;
    // What counts is whether a cut is set, not its size: a cut of 0 still asks for a line around
    // each decal. This equality also lets the loop below read `page.decals[i]` and `*options.cut`
    // for every cut line.
    fuzz::expect(page.cuts.size() == (options.cut ? page.decals.size() : 0),
                 "a cut line around each decal when asked for");
    std::vector<Box> cuts;
    for (std::size_t i = 0; i < page.cuts.size(); ++i) {
        const CutLine& line = page.cuts[i];
        const PlacedDecal& decal = page.decals[i];
        const double cut = *options.cut;
        // With a cut of 2, a decal at left 20 and 50 wide has a line at left 18 and 54 wide. The
        // corner radius is compared exactly, since it is the cut itself.
        fuzz::expect(near(line.left, decal.left - cut) && near(line.top, decal.top - cut) &&
                         near(line.width, decal.width + 2 * cut) &&
                         near(line.height, decal.height + 2 * cut) && line.radius == cut,
                     "a cut line is its decal's box grown by the cut", decal.number);
        const Box box{line.left, line.top, line.left + line.width, line.top + line.height};
        if (own) {
            fuzz::expect(box.left >= -e && box.top >= -e && box.right <= page.width + e &&
                             box.bottom <= page.height + e,
                         "a decal's own page holds its cut line");
        } else {
            // The bottom margin is not tested here: the lower bound is `foot`, which never lies
            // below the page's edge.
            fuzz::expect(box.left >= options.margin - e && box.top >= options.margin - e &&
                             box.right <= page.width - options.margin + e,
                         "a cut line keeps inside the margins", decal.number);
            fuzz::expect(box.bottom <= foot + e, "a cut line keeps above the page's foot",
                         decal.number);
        }
        // `cuts` holds only the lines before this one, so each pair is measured once and a line is
        // never measured against itself.
        for (const Box& other : cuts) {
            fuzz::expect(distance(box, other) >= 1 - e, "no two cut lines within 1 mm",
                         decal.number);
        }
        cuts.push_back(box);
    }
    fuzz::expect(page.marks.size() == (options.marks && !own ? 3U : 0U),
                 "the marks on every page of a sheet when asked for");
    std::vector<Box> things = cuts;
    for (const PlacedDecal& decal : page.decals) {
        things.push_back(
            {decal.left, decal.top, decal.left + decal.width, decal.top + decal.height});
    }
    for (const Bar& bar : page.ruler) {
        things.push_back({bar.left, bar.top, bar.left + bar.width, bar.top + bar.height});
    }
    for (const TextLine& text : page.texts) {
        // From the top of an em to the font's descent, which no glyph passes; a label by its
        // middle, the caption and the ruler's labels up to the right margin, as wide as they may
        // be.
        const double right = text.centred ? text.x : page.width - options.margin;
        // A centred label gives a box of no width at its middle. `overlap` still finds it when
        // that middle lies inside a keep-out, so the label's unknown width need not be estimated.
        things.push_back(
            {text.x, text.baseline - text.size, right, text.baseline + 0.236 * text.size});
    }
    for (const std::vector<Point>& mark : page.marks) {
        // The box starts inside out, its left at the page's right edge and its right at 0, so that
        // the corners set every side. The result is the rectangle around the whole mark grown by
        // the clearance, including any part of it the mark itself leaves blank.
        Box keepOut{page.width, page.height, 0, 0};
        for (const Point& corner : mark) {
            keepOut = {std::min(keepOut.left, corner.x - kMarkClearance),
                       std::min(keepOut.top, corner.y - kMarkClearance),
                       std::max(keepOut.right, corner.x + kMarkClearance),
                       std::max(keepOut.bottom, corner.y + kMarkClearance)};
        }
        // Twice the signed area: positive for corners clockwise on a page whose y grows down.
        double turning = 0;
        // The modulo joins the last corner to the first; without that edge the sum would not be an
        // area. For (0,0), (10,0), (10,5), (0,5) the terms are 0, 50, 50 and 0, so 100, twice the
        // area of 50. A mark with no corners gives 0 and fails.
        for (std::size_t i = 0; i < mark.size(); ++i) {
            const Point& a = mark[i];
            const Point& b = mark[(i + 1) % mark.size()];
            turning += a.x * b.y - b.x * a.y;
        }
        fuzz::expect(turning > 0, "a mark's corners run clockwise");
        for (const Box& thing : things) {
            fuzz::expect(!overlap(thing, keepOut), "nothing within the marks' keep-out");
        }
    }
}

void checkSheet(const std::vector<std::u16string>& numbers, const DecalSize& size,
                const DecalStyle& style, const SheetOptions& options, bool fromTexts) {
    // Sizes that are no lengths are refused; a digit height too large for a finite box too.
    const bool lengths =
        isLength(size.digitHeight, false) && isLength(size.digitHeight / 70, false) &&
        finite(size.digitHeight / 70 * 400) && isLength(options.margin, true) &&
        isLength(options.gap, true) &&
        (!options.paper ||
         (isLength(options.paper->width, false) && isLength(options.paper->height, false)));
    // Only the raw mode may bring a NaN, an infinity or a negative size this far. When the sizes
    // come from texts, such a value means that a parser or the scaling let it through.
    fuzz::expect(lengths || !fromTexts, "the sizes the texts give are lengths");
    // Digit heights outside the range are refused before a layout, and by the layout too.
    const bool inRange = lengths && digitHeightInRange(size.digitHeight);
    // Refusal is checked both ways: a throw is right only when `inRange` is false, and a return
    // only when it is true. An exception of another type is not caught here. The optional keeps
    // the layout beyond the try block.
    std::optional<SheetLayout> laidOut;
    try {
        laidOut = layOutSheet(numbers, size, style, options);
    } catch (const std::invalid_argument&) {
        fuzz::expect(!inRange, "only sizes that are no lengths or out of range are refused");
        return;
    }
    fuzz::expect(inRange, "sizes that are no lengths or out of range are refused");
    const SheetLayout& layout = *laidOut;
    fuzz::expect(layout.sheet.has_value() != layout.error.has_value(), "a sheet or an error");
    if (layout.error) {
        const SheetError& error = *layout.error;
        (void)describeSheetError(error);
        // The order of these tests is the order of precedence the layout must keep: no numbers
        // first, then a bad number, and sizes only after both. A bad number must be reported even
        // when the decals would not fit either.
        if (numbers.empty()) {
            fuzz::expect(error.kind == SheetError::Kind::NoNumbers, "no numbers, no sheet");
            return;
        }
        // The first number that is neither seven nor eight digits decides, and the return leaves
        // later ones aside: of "1234567", "12" and "x" the error must name "12".
        for (const std::u16string& number : numbers) {
            if (!isSevenDigits(number) && !isEightDigits(number)) {
                fuzz::expect(error.kind == SheetError::Kind::BadNumber && error.number == number,
                             "the first bad number is named", number);
                return;
            }
        }
        fuzz::expect(error.kind != SheetError::Kind::NoNumbers &&
                         error.kind != SheetError::Kind::BadNumber,
                     "good numbers are no bad ones");
        // A gap, a skip or a foot that leaves no room names sizes that fit on their own.
        if (error.kind == SheetError::Kind::DecalTooLarge ||
            error.kind == SheetError::Kind::PageTooSmall ||
            error.kind == SheetError::Kind::MarginsTooLarge) {
            // One direction too large is enough, so the other may well fit.
            fuzz::expect(error.needWidth > error.areaWidth || error.needHeight > error.areaHeight,
                         "an error only for what does not fit");
        }
        fuzz::expect(error.kind != SheetError::Kind::NoRoomForMarks || options.marks,
                     "no room for marks only with marks");
        for (const double v :
             {error.needWidth, error.needHeight, error.areaWidth, error.areaHeight}) {
            fuzz::expect(finite(v) && v >= 0, "an error's sizes are lengths");
            checkShown(v);
        }
        return;
    }

    fuzz::expect(!numbers.empty(), "a sheet has numbers");
    const Sheet& sheet = *layout.sheet;
    // The decal's picture is measured in units of which the digit height takes 70. A digit height
    // of 7 mm makes the unit 0.1 mm and the decal, 82 units high, 8.2 mm.
    const double unit = size.digitHeight / 70;
    fuzz::expect(finite(unit) && unit > 0, "a sheet only for a real size");
    // Counts the decals over all pages and is not reset on a new one, so the order is checked
    // across page breaks and the total after the last page.
    std::size_t next = 0;
    for (std::size_t p = 0; p < sheet.pages.size(); ++p) {
        const Page& page = sheet.pages[p];
        fuzz::expect(!page.decals.empty(), "no empty page");
        // A cut line alone does not stop a single decal from having its own page; a chosen paper
        // or registration marks do.
        const bool own = numbers.size() == 1 && !options.paper && !options.marks;
        if (own) {
            // With a cut line, the page grows by it and a millimetre more on every side.
            const double border = options.cut ? *options.cut + 1 : 0;
            // A cut of 2 makes the border 3, so the page is 6 mm wider and higher than the decal
            // and the cut line ends 1 mm inside the page's edge.
            const PlacedDecal& decal = page.decals.front();
            fuzz::expect(sheet.pages.size() == 1 && page.decals.size() == 1 && page.ruler.empty() &&
                             page.texts.empty() && page.marks.empty() && near(decal.left, border) &&
                             near(decal.top, border) &&
                             near(page.width, decal.width + 2 * border) &&
                             near(page.height, decal.height + 2 * border),
                         "one decal alone gets a page of its own size");
        }
        const Paper paper = options.paper.value_or(defaultPaper());
        if (!own) {
            fuzz::expect(page.width == paper.width && page.height == paper.height,
                         "pages of the paper");
            fuzz::expect(page.ruler.size() == (options.ruler ? 2U : 0U),
                         "a ruler on every page when asked for");
        }
        // The foot begins at the page's lower edge and rises to the highest ruler bar or uncentred
        // text. Centred texts are the decals' own labels and must be left out: counted in, a label
        // in the upper rows would put the decals below it under the foot.
        double foot = page.height;
        for (const Bar& bar : page.ruler) {
            foot = std::min(foot, bar.top);
        }
        std::size_t labels = 0;
        for (const TextLine& text : page.texts) {
            if (text.centred) {
                ++labels;
            } else {
                foot = std::min(foot, text.baseline - text.size);
            }
        }
        if (!own) {
            // The caption is the last of the page's texts. When none is asked for, the first
            // operand settles the test and `back` is not called on a list that may be empty. Pages
            // are numbered from 1 in the caption, hence `p + 1`.
            fuzz::expect(!options.caption || page.texts.back().text ==
                                                 sheetCaption(size, style, p + 1,
                                                              sheet.pages.size(), options.marks),
                         "the caption says the page");
            fuzz::expect(labels == (options.labels ? page.decals.size() : 0),
                         "a label under every decal when asked for");
        }
        std::vector<Box> boxes;
        for (const PlacedDecal& decal : page.decals) {
            // The bound is tested before `numbers[next]` is read, and the same expression moves
            // `next` on, so it must run exactly once for each decal.
            fuzz::expect(next < numbers.size() && decal.number == numbers[next++],
                         "the decals in the order given");
            fuzz::expect(near(decal.width, numberWidth(decal.number) * unit) &&
                             near(decal.height, 82 * unit),
                         "a decal is its picture at the size");
            const Box box{decal.left, decal.top, decal.left + decal.width,
                          decal.top + decal.height};
            // Needed besides the comparisons below, because `overlap` answers false for a NaN edge
            // and would let such a box pass.
            for (const double v : {box.left, box.top, box.right, box.bottom}) {
                fuzz::expect(finite(v), "a decal's box is finite");
            }
            if (!own) {
                constexpr double e = 1e-6;
                fuzz::expect(box.left >= options.margin - e && box.top >= options.margin - e &&
                                 box.right <= paper.width - options.margin + e,
                             "a decal keeps inside the margins", decal.number);
                fuzz::expect(box.bottom <= foot + e, "a decal keeps above the page's foot",
                             decal.number);
            }
            // Only decals earlier on the same page are in `boxes`, so each pair is compared once
            // and pages do not affect each other.
            for (const Box& other : boxes) {
                fuzz::expect(!overlap(box, other), "decals never overlap", decal.number);
            }
            boxes.push_back(box);
        }
        checkCutsAndMarks(page, options, own, foot);
    }
    fuzz::expect(next == numbers.size(), "a decal for every number");
}

// The eight bytes are taken as the bit pattern of a double, so NaN, infinities, negative zero and
// the smallest subnormals all occur. Converting the integer by value would give none of them.
double rawDouble(fuzz::Reader& in) {
    const std::uint64_t bits = in.wide();
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The order of the reads is the input's format: moving, adding or removing one shifts the
    // meaning of everything read after it, and stored inputs would then test something else.
    fuzz::Reader in({data, size});
    const std::uint8_t mode = in.byte();
    const std::u16string scaleText = in.shortText(24);
    const std::u16string heightText = in.shortText(24);
    const std::u16string paperText = in.shortText(24);
    const std::u16string marginText = in.shortText(8);
    const std::u16string gapText = in.shortText(8);

    checkScale(scaleText);
    checkPaper(paperText);
    // Each text goes through both parsers, which must differ only at zero: "0" is no positive
    // length but is a length of 0 for the second.
    for (const std::u16string* text : {&heightText, &marginText, &gapText}) {
        fuzz::expect(sameValue(parseMillimetres(*text), millimetres(*text, false)),
                     "a positive length", *text);
        fuzz::expect(sameValue(parseMillimetresOrZero(*text), millimetres(*text, true)),
                     "a length or zero", *text);
    }

    // The decal's size and the sheet's options as the export builds them from the texts, with
    // a default for each text that says nothing.
    const std::optional<ModelScale> scale = parseModelScale(scaleText);
    // A text that gives no length falls back to 5 mm, so the sheet is laid out and checked
    // whatever was typed.
    const double height = parseMillimetres(heightText).value_or(5);
    DecalSize decalSize = scale ? DecalSize::atScale(*scale, height) : DecalSize::direct(height);
    SheetOptions options;
    options.paper = parsePaper(paperText);
    options.margin = parseMillimetresOrZero(marginText).value_or(options.margin);
    options.gap = parseMillimetresOrZero(gapText).value_or(options.gap);
    options.labels = (mode & 2) != 0;
    const DecalStyle style{(mode & 4) != 0, (mode & 8) != 0, {}};
    // Both bits must be set, so a quarter of the mode values leads to raw sizes and the rest keep
    // those of the texts.
    const bool raw = (mode & 0x30) == 0x30;
    if (raw) {
        // Sizes of any value at all, those no text gives included.
        decalSize = DecalSize::direct(rawDouble(in));
        options.margin = rawDouble(in);
        options.gap = rawDouble(in);
    } else {
        // Raw sizes are left out here, since `checkShown` expects a length and a raw one may be
        // negative or NaN.
        checkShown(decalSize.digitHeight);
    }

    // The numbers: seven digits mostly, eight now and then, and a text of any kind.
    std::vector<std::u16string> numbers(in.byte() % 48);
    // There are 0 to 47 numbers: none leads to the error for an empty list, and a single one may
    // lead to the page of its own size.
    for (std::u16string& number : numbers) {
        const std::uint8_t kind = in.byte();
        if (kind == 0xFF) {
            number = in.shortText(9);
            continue;
        }
        // A kind below 0xC0 gives seven digits, 0xC0 to 0xFE eight. For eight, the last digit is
        // set first from the kind, 0xC1 being 193 and giving "3", and the seven go in front. It is
        // not computed from them, so it need not be their check digit.
        std::uint32_t value = in.word() % 10000000;
        if (kind >= 0xC0) {
            number = std::u16string(1, static_cast<char16_t>(u'0' + kind % 10));
        }
        // Digits are taken from the lowest up and each put at the front. Seven rounds always run,
        // so leading zeros are kept: 42 becomes "0000042".
        for (int i = 0; i < 7; ++i) {
            number.insert(number.begin(), static_cast<char16_t>(u'0' + value % 10));
            value /= 10;
        }
    }
    // The later settings, read after the first ones so that the older seeds still mean what they
    // did: cut lines, registration marks and the white plate, as the request gives them.
    const std::uint8_t more = in.byte();
    if ((more & 1) != 0) {
        // A text that gives no length means a cut of 1, while "0" stays a cut of 0. Only an upper
        // bound is needed, as a parsed length is never negative.
        options.cut = std::min(parseMillimetresOrZero(in.shortText(6)).value_or(1), kMaxCut);
    }
    if ((more & 2) != 0) {
        RegistrationMarks marks;
        marks.inset = std::min(parseMillimetres(in.shortText(6)).value_or(10), 50.0);
        marks.length = std::min(parseMillimetres(in.shortText(6)).value_or(20), 100.0);
        marks.thickness = std::min(parseMillimetres(in.shortText(6)).value_or(0.3), 5.0);
        // The thickness is kept below the length, equality included: a length of 2 with a
        // thickness of 3 gets a thickness of 1. The length is above 0 here because
        // `parseMillimetres` refuses zero.
        if (marks.thickness >= marks.length) {
            marks.thickness = marks.length / 2;
        }
        options.marks = marks;
    }
    // These two bits switch off rather than on, so a byte of 0 leaves both the ruler and the
    // caption on the page.
    options.ruler = (more & 4) == 0;
    options.caption = (more & 8) == 0;
    DecalStyle painted = style;
    // The upper four bits modulo 3 give one of the values 0 to 2. The top two of them also set the
    // choke on the next line, in steps of 0, 1, 2 or 3 thirds of its maximum: 0xC0 gives plate
    // value 12 % 3 = 0 with the full choke.
    painted.white = static_cast<WhitePlate>((more >> 4) % 3);
    painted.choke = (more >> 6) * kMaxChoke / 3;
    checkSheet(numbers, decalSize, painted, options, !raw);
    return 0;
}
