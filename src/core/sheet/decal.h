#pragma once

#include "outline/outline.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Decals at their true size: how big the digits are, the variants, and sheets of decals laid out
/// on pages. Every length is in millimetres, with y growing downwards from the page's top edge.
namespace vagonum {

/// The picture's digits are 70 of its 82 rows high (rows 6 to 75); that height is the one a
/// decal's size is given by.
inline constexpr double kDigitUnits = 70;

/// A model scale, 1:`ratio`, with the name the user knows it by ("H0", "1:87").
struct ModelScale {
    std::u16string name;
    double ratio = 0;
    friend bool operator==(const ModelScale&, const ModelScale&) = default;
};

/// The scales known by name: "0" (1:43.5), "0m" (1:45), "H0" (1:87), "TT" (1:120), "N" (1:160),
/// "Z" (1:220), in that order.
std::span<const ModelScale> modelScalePresets();

/// The presets of `modelScalePresets`, their letters in either case and as Latin or as the
/// Cyrillic letters that look the same ("Н0", "тт", "0м"), and H0 also with the letter O ("HO",
/// "НО"); a label of `scaleLabel` ("H0 (1:87)",
/// its ratio the preset's own); or "1:N" with N a positive number up to 100000 written as
/// `parseMillimetres` reads one (decimals with a point or a comma, "1:43.5"), also with "/" for
/// ":" and spaces around either ("1/87", "1 : 87"); its name is then "1:N" with N as written.
/// Nothing for any other text, spaces around it included.
std::optional<ModelScale> parseModelScale(std::u16string_view text);

/// How a list of scales shows a scale: a preset's name with its ratio written as the sheet's
/// texts write numbers, with a decimal comma ("H0 (1:87)", "0 (1:43,5)"); a "1:N" scale as its
/// name alone. `parseModelScale` reads it back.
std::u16string scaleLabel(const ModelScale& scale);

/// A positive number of millimetres: digits with at most one decimal point or comma ("2.3",
/// "2,3", "200"), at most 20 characters and at most 100000. Nothing for any other text, zero
/// included. The length of the text bounds the smallest scale ratio too, so that no size made
/// from these texts overflows.
std::optional<double> parseMillimetres(std::u16string_view text);

/// The same for a length that may be zero (a margin, a gap).
std::optional<double> parseMillimetresOrZero(std::u16string_view text);

/// A length as the sheet's texts show it: at most two decimals, a decimal comma, no trailing
/// zeros ("2,3", "200", "0,46"); from 10^15 mm on, whole millimetres.
std::u16string formatMillimetres(double mm);

/// How tall a decal's digits are. The program knows no standard height of the painted digits: the
/// user gives it, directly or as the prototype's at a model scale.
struct DecalSize {
    double digitHeight = 0;          ///< on the decal, mm
    std::optional<ModelScale> scale; ///< when the height was given at a scale
    double prototypeHeight = 0;      ///< on the real wagon, mm, with a scale

    static DecalSize direct(double digitHeightMm);
    static DecalSize atScale(const ModelScale& scale, double prototypeHeightMm);

    /// Millimetres to one pixel of the picture.
    double unit() const { return digitHeight / kDigitUnits; }
};

/// The digits' height of a decal, mm: below the least one the outline collapses into nothing
/// a printer can make, and above the largest no sheet could hold it. A height made from a scale
/// is held to the same limits as one typed.
inline constexpr double kMinDigitHeight = 0.1;
inline constexpr double kMaxDigitHeight = 100000;

/// True for a digit height from `kMinDigitHeight` to `kMaxDigitHeight` mm.
inline bool digitHeightInRange(double mm) {
    return mm >= kMinDigitHeight && mm <= kMaxDigitHeight;
}

/// The one colour a sheet's decals are printed in.
struct Ink {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Ink&, const Ink&) = default;
};

/// "RRGGBB" or "#RRGGBB" in hexadecimal digits of either case ("#8B1A1A", "8b1a1a"). Nothing for
/// any other text.
std::optional<Ink> parseInk(std::u16string_view text);

/// The colour as "#RRGGBB" with capital letters.
std::u16string formatInk(Ink ink);

/// A plate of white printed under the ink, for printers and shops with white toner or ink. A
/// PDF paints it in a separation colour named "White"; SVG and PNG write it as a file of its own,
/// in black.
enum class WhitePlate {
    None,  ///< no white
    Under, ///< the ink's shapes once more in white, under the ink, choked
    Only,  ///< the white is the ink: the decals in white alone, not choked
};

/// How far the white plate keeps inside the ink's edges when none is given, and the most, mm.
inline constexpr double kDefaultChoke = 0.1;
inline constexpr double kMaxChoke = 1;

/// Knock-out: a solid ground over the decal's box with the digits left clear (the inverted
/// picture). Mirrored: left to right, for transfers applied face down. The digits, or for a
/// knock-out the ground, are in `ink`; the ruler and the texts are always black.
struct DecalStyle {
    bool knockOut = false;
    bool mirror = false;
    Ink ink;
    /// The white plate: none, under the ink (the ink's shapes once more, choked by `choke`), or
    /// the white alone in place of the ink (white digits on clear film, not choked).
    WhitePlate white = WhitePlate::None;
    double choke = kDefaultChoke; ///< mm the white plate keeps inside the ink's edges, 0 to 1
    friend bool operator==(const DecalStyle&, const DecalStyle&) = default;
};

/// A sheet's paper, `width` x `height` mm, portrait as given.
struct Paper {
    std::u16string name;
    double width = 0;
    double height = 0;
};

/// The papers known by name: "A4" (210 x 297), "A5" (148 x 210), "Letter" (215.9 x 279.4), in
/// that order.
std::span<const Paper> standardPapers();

/// A paper of `standardPapers` by its name in any letter case, Cyrillic look-alikes of its letters
/// included ("А4" with a Cyrillic А), or "WxH" in millimetres ("100x150", "99,5x70", "100 x 150";
/// "x", "X", "×" or the Cyrillic "х", "Х"), named as typed. Nothing for any other text.
std::optional<Paper> parsePaper(std::u16string_view text);

/// A4, the paper of a sheet when none is given.
Paper defaultPaper();

/// The farthest a cut line may run outside its decal's box, mm.
inline constexpr double kMaxCut = 5;

/// Registration marks of a cutting plotter's print-and-cut, by which it finds the printed page:
/// a filled square of `kMarkSquare` mm at the top-left corner, and L marks with arms of `length`
/// and `thickness` at the top-right and bottom-left corners, each `inset` mm from the page's
/// edges. The user sets the same three values in the plotter's software.
struct RegistrationMarks {
    double inset = 10;
    double length = 20;
    double thickness = 0.3;
    friend bool operator==(const RegistrationMarks&, const RegistrationMarks&) = default;
};
inline constexpr double kMarkSquare = 5;

/// How far the decals, their cut lines and labels, the ruler and the caption keep from the
/// registration marks, mm: a plotter's sensor reads nothing but the marks there.
inline constexpr double kMarkClearance = 2;

/// The registration marks of a page `width` x `height` mm, as `Page::marks` holds them: the
/// square, the top-right L and the bottom-left L, each polygon clockwise with y down.
std::vector<std::vector<Point>> markPolygons(const RegistrationMarks& marks, double width,
                                             double height);

/// How decals are put on pages.
struct SheetOptions {
    /// Sheets of this paper; without one, a single decal gets a page exactly its own size and
    /// several go on A4.
    std::optional<Paper> paper;
    double margin = 10;  ///< the blank border decal printers ask for
    double gap = 2;      ///< between decals, and between the decals and the ruler
    bool labels = false; ///< the number in small plain text under each decal
    int copies = 1;      ///< each number this many times in a row, 1 to `kMaxCopies`
    /// Places (see `skippedPlace`) left empty at the start of the first page, for a sheet partly
    /// used already.
    std::size_t skip = 0;
    bool ruler = true;   ///< the 10 mm and 1 inch bars with their labels at the foot of a page
    bool caption = true; ///< the line with the digit height, scale and variant
    /// A cut line around each decal, this many mm (0 to `kMaxCut`) outside its box; none without.
    std::optional<double> cut;
    /// Registration marks for a cutting plotter's print-and-cut on every page of a sheet.
    std::optional<RegistrationMarks> marks;
};

/// The longest side of a PDF page that common PDF readers open: 200 inches, in mm.
inline constexpr double kMaxPdfPageSide = 200 * 25.4;

/// At most this many copies of each number.
inline constexpr int kMaxCopies = 100;

/// One decal on a page: the box of its picture, `width` x `height` mm from (`left`, `top`).
struct PlacedDecal {
    std::u16string number; ///< seven digits, or eight of the 8-digit numbering
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    /// How the decal's number outline is put on the page: its picture pixels to mm, mirrored
    /// within the box for a mirrored decal.
    Placement placement;
};

/// A solid rectangle of the ruler.
struct Bar {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

/// A line of plain text in DejaVu Sans: `size` is the font size (the em) in mm; the text starts
/// at `x`, or is centred on it, with its baseline at `baseline`.
struct TextLine {
    std::u16string text;
    double x = 0;
    double baseline = 0;
    double size = 0;
    bool centred = false;
};

/// A cut line: the rectangle `width` x `height` mm from (`left`, `top`), its corners rounded by
/// `radius` mm (0 for sharp corners).
struct CutLine {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double radius = 0;
};

/// One page, `width` x `height` mm.
struct Page {
    double width = 0;
    double height = 0;
    std::vector<PlacedDecal> decals{};
    std::vector<Bar>
        ruler{}; ///< a solid 10 mm bar and a solid 1 inch bar; none on a decal's own page
    std::vector<TextLine> texts{}; ///< the ruler's labels, the caption and the decals' labels
    std::vector<CutLine> cuts{};   ///< one around each decal, when the sheet asks for cut lines
    /// The registration marks, when the sheet asks for them: each a filled polygon whose
    /// corners run clockwise on the page (the square, then the top-right and bottom-left L).
    std::vector<std::vector<Point>> marks{};
};

struct Sheet {
    DecalSize size;
    DecalStyle style;
    std::vector<Page> pages;
};

/// Why numbers could not be laid out. The lengths say what did not fit, in mm.
struct SheetError {
    enum class Kind {
        NoNumbers,     ///< an empty list
        BadNumber,     ///< `number` is neither seven nor eight digits
        DecalTooLarge, ///< the decal (`needWidth` x `needHeight`) exceeds the area for decals
        /// the ruler and caption (`needWidth` x `needHeight`) do not fit inside the margins
        /// (`areaWidth` x `areaHeight`)
        PageTooSmall,
        /// the margins (`margin` each) leave nothing of the paper (`needWidth` x `needHeight`)
        MarginsTooLarge,
        /// the decal (`needWidth` x `needHeight`) would fit between the top margin and the foot
        /// of the page (`areaWidth` x `areaHeight`) but for the `gap` kept above the ruler
        GapTooLarge,
        /// `skip` places do not fit the first page, which holds `places` of them
        SkipTooLarge,
        /// the foot fits inside the margins (`areaWidth` x `areaHeight`) but leaves no room above
        /// it for the decal (`needWidth` x `needHeight`), whatever the gap
        NoRoomAboveFoot,
        /// the decal `number` would fit the page without the registration marks (`marks`), but
        /// the paper (`areaWidth` x `areaHeight`) is smaller than the least one (`needWidth` x
        /// `needHeight`) that holds the marks, kept apart, and the decal's cell between them
        NoRoomForMarks,
    };
    Kind kind = Kind::NoNumbers;
    std::u16string number;
    double needWidth = 0;
    double needHeight = 0;
    double areaWidth = 0;
    double areaHeight = 0;
    double margin = 0;
    double gap = 0;
    std::size_t skip = 0;
    std::size_t places = 0;
    bool ruler = false;   ///< for `PageTooSmall` and `NoRoomAboveFoot`: the foot holds the ruler
    bool caption = false; ///< for `PageTooSmall` and `NoRoomAboveFoot`: and the caption
    RegistrationMarks marks{}; ///< for `NoRoomForMarks`
};

struct SheetLayout {
    std::optional<Sheet> sheet;
    std::optional<SheetError> error;
};

/// The place a skipped decal takes on the first page: a cell as wide as the widest number of
/// either numbering, the 8-digit "00000000" (with its label, when there are labels), and as high
/// as every decal's cell, `width` x `height` mm, laid out with the same gap. Skipped places flow
/// in rows as decals do, and each is at least as wide as any decal, so K places reach at least as
/// far along the rows as the first K decals of an earlier print of the same size and paper did,
/// whatever their numbers, 7 or 8 digits, and whatever the numbers printed now. With cut lines
/// `cut` mm outside the boxes, the place holds the widest decal's cut line as a decal's cell does.
struct SkippedPlace {
    double width = 0;
    double height = 0;
};
SkippedPlace skippedPlace(const DecalSize& size, bool labels, double cut = 0);

/// Lays out `options.copies` decals of each number, seven digits or eight of the 8-digit numbering,
/// the two mixed as given, in the order given (the copies of a number in a row): in rows from the
/// top-left of the area inside the margins, after `options.skip` empty places (see `skippedPlace`)
/// on the first page, as many pages as needed, with the ruler and a one-line caption (digit height,
/// scale, variant, page) at the foot of every page of a sheet as `options.ruler` and
/// `options.caption` ask. The foot takes 9.5 mm above the bottom margin with both, 6.1 with the
/// ruler alone, 3.9 with the caption alone, nothing with neither; the decals keep the gap, and at
/// least 1 mm, above a foot. A label is the number as its decal paints it ("220-1234", "55650139");
/// its digits are 1.3 mm high, never higher than the decal's. A single decal (one number, one copy)
/// without a paper gets a page exactly the size of its decal, with nothing else on it and no places
/// skipped.
///
/// With `options.cut`, each decal has a cut line (in `Page::cuts`, in the order of the decals):
/// its box grown by the cut on every side, its corners rounded by the cut. A decal's cell is then
/// its cut line, with the label below the cut line (a label is no part of the decal, and the
/// blade keeps off it); cells keep the area as the boxes do without cut lines, so every cut line
/// lies inside the margins and keeps the gap, at least 1 mm, above the foot. The gap between
/// decals grows to at least 2 x cut + 1 mm, so that two cut lines are at least 1 mm apart. A single
/// decal's own page grows by the cut and 1 mm more on every side, the decal in its middle.
///
/// With `options.marks`, every page carries the registration marks (`Page::marks`): the square of
/// `kMarkSquare` mm with its top-left corner at (inset, inset); the top-right L, its outer corner
/// at (width - inset, inset), its arms `length` long running left and down, `thickness` thick
/// inward; the bottom-left L, its outer corner at (inset, height - inset), its arms running right
/// and up. The decals, their cut lines and labels, the ruler and the caption keep `kMarkClearance`
/// mm from the marks: the top margin grows to at least inset + the larger of `kMarkSquare` and the
/// length + `kMarkClearance`, the bottom margin to at least inset + length + `kMarkClearance`,
/// and the foot sits on the bottom one. The side margins stay: the two bands across the page clear
/// every mark. One decal with marks but no paper goes on A4, as several do, since the marks need a
/// sheet. The caption then gives the marks' inset, length and thickness, which the plotter's
/// software asks for.
///
/// Decals never overlap each other, the ruler or the texts, and never cross the margins; a
/// decal larger than the area is an error, never a clipped decal, as are margins that leave no
/// paper, a gap that leaves no room above the foot, more skipped places than the first page
/// holds, and a paper narrower than the marks kept `kMarkClearance` apart or too small for the
/// marks and one decal (`NoRoomForMarks`, when the decal fits without the marks). Throws
/// `std::invalid_argument` for what no parser gives: a digit height that is not finite or outside
/// `kMinDigitHeight` to `kMaxDigitHeight`, a margin or gap that is not finite and at least 0, a
/// paper side that is not finite and above 0, copies outside 1 to `kMaxCopies`, a cut outside 0 to
/// `kMaxCut`, marks whose inset and length are not above 0 and at most 100000 or whose thickness
/// is not above 0 and under the length.
SheetLayout layOutSheet(const std::vector<std::u16string>& numbers, const DecalSize& size,
                        const DecalStyle& style, const SheetOptions& options);

/// The caption of a page: "VAGONUM · цифры 2,3 мм (H0 1:87, на прототипе 200 мм) · выворотка,
/// зеркально · лист 1 из 2". Digits in black are "чёрные цифры", in any other ink "цифры цвета
/// #8B1A1A"; a knock-out on a ground other than black is "выворотка, фон #8B1A1A". A white plate
/// under the ink adds ", белая подложка, сужение 0,1 мм" to the variant; white alone is "белые
/// цифры", or "выворотка, белый фон", whatever the ink. With `marks`, " · метки: отступ 10 мм,
/// длина 20 мм, толщина 0,3 мм" comes before the page.
std::u16string sheetCaption(const DecalSize& size, const DecalStyle& style, std::size_t page,
                            std::size_t pages,
                            const std::optional<RegistrationMarks>& marks = std::nullopt);

} // namespace vagonum
