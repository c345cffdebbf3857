#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// What the desktop program's print and export settings ask for, as the user typed them, and the
/// sheet they give: the numbers chosen, the size, the variant and the page, read and checked in
/// one place, with a plain Russian sentence for the first thing that is wrong.
namespace vagonum {

/// Which numbers go on the sheet.
enum class NumberSource {
    Current, ///< the working number alone
    /// `count` valid numbers of `pattern`, chosen by `seed`: a 7-digit pattern, or an 8-digit one
    /// (`eight::parseEightPattern`) whose valid numbers have their check digit right and a row of
    /// the 2005 table
    Random,
    CountOn, ///< the first `count` valid numbers of `pattern` from `start` on
    List,    ///< the numbers of `list`, one a line
    /// `count` numbers of the working number's series (`seriesPattern` of `current` and `templ`,
    /// or without `templ` of the first template of the catalogue `current` fits): every digit of
    /// `current` kept but its serial places, chosen by `seed` or, with `seriesCountOn`, counting
    /// on from `current`, which comes first. Of an 8-digit `current`, whose `templ` is not looked
    /// at, the valid numbers of `eight::seriesOf` (`eightSeriesPattern`), check digits set; of
    /// one the 2005 table does not know, its serial places varied freely, each number with its
    /// check digit
    Series,
};

/// The settings, as texts where the user types them. Spaces around a text are passed over.
struct SheetRequest {
    NumberSource source = NumberSource::Current;
    /// The working number, complete or not: seven digits or eight of the 8-digit numbering.
    std::u16string current;
    std::u16string templ; ///< the working number's template line ("220***Т"); may be empty
    /// Where the working number is typed, as the sentence asking to finish it names the place.
    std::u16string where = u"в главном окне";
    bool seriesCountOn = false; ///< for `Series`: counting on from `current` instead of at random
    /// As `parseNumberPattern` reads it ("220-????", "220***Т"), or else as
    /// `eight::parseEightPattern` does ("6001??3?", "6001??3-?").
    std::u16string pattern;
    std::u16string count; ///< how many, 1 to `kMaxSheetNumbers`
    std::u16string seed;  ///< 0 to 2^64 - 1
    /// A number of the pattern's numbering as `readOneNumber` reads one; empty for the first one.
    std::u16string start;
    /// Numbers as `readNumberList` reads them: a line or more each, or several on a line.
    std::u16string list;

    bool byScale = false;           ///< the size as a scale and the prototype's digit height
    std::u16string height;          ///< the decal's digit height, mm, without a scale
    std::u16string scale;           ///< "H0", "1:87", …
    std::u16string prototypeHeight; ///< mm, with a scale

    /// Knock-out and mirror; the ink, the white plate and its choke are read from `ink`, `white`
    /// and `choke`, not from here.
    DecalStyle style;
    /// "A4", "A5", "Letter" or "WxH" in mm; empty for a page the size of the one decal.
    std::u16string paper;
    std::u16string margin;
    std::u16string gap;
    bool labels = false;
    std::u16string copies = u"1"; ///< each number this many times, 1 to `kMaxCopies`
    std::u16string skip = u"0";   ///< places left empty on the first page, 0 to 100000
    /// The printing colour, "RRGGBB" with or without "#", or "white" / "белый" (any case) for
    /// the white plate alone (`WhitePlate::Only`, the ink then #FFFFFF, `white` and `choke` not
    /// read).
    std::u16string ink = u"#000000";
    bool ruler = true;
    bool caption = true;
    bool white = false;                ///< a white plate under the ink (`WhitePlate::Under`)
    std::u16string choke = u"0,1";     ///< mm, 0 to `kMaxChoke`, for `white`
    bool cut = false;                  ///< cut lines around the decals
    std::u16string cutDistance = u"1"; ///< mm outside each decal's box, 0 to `kMaxCut`, for `cut`
    bool marks = false;                ///< registration marks for print-and-cut, on a paper only
    std::u16string markInset = u"10";  ///< mm, above 0, at most `kMaxMarkInset`, for `marks`
    std::u16string markLength = u"20"; ///< mm, above 0, at most `kMaxMarkLength`
    /// mm, above 0, at most `kMaxMarkThickness` and under the length
    std::u16string markThickness = u"0,3";
    int dpi = 1200; ///< the PNG resolution, for the warnings about thin strokes and large images

    friend bool operator==(const SheetRequest&, const SheetRequest&) = default;
};

/// At most this many numbers go on one sheet (a thousand A4 pages of H0 decals), and at most this
/// many decals with their copies.
inline constexpr std::uint32_t kMaxSheetNumbers = 100000;

/// The largest registration marks the settings take, mm: an inset farther in than 50 mm and arms
/// longer than 100 mm leave little of any paper a home printer takes, and a bar thicker than 5 mm
/// is no line a plotter's sensor follows.
inline constexpr double kMaxMarkInset = 50;
inline constexpr double kMaxMarkLength = 100;
inline constexpr double kMaxMarkThickness = 5;

/// The most pixels a PNG page may have, as the export library writes it: 2^31.
inline constexpr std::uint64_t kMaxPngPixels = std::uint64_t{1} << 31;

/// The setting the first fault is in.
enum class RequestField {
    None,
    Current,
    Pattern,
    Count,
    Seed,
    Start,
    List,
    Height,
    Scale,
    PrototypeHeight,
    Paper,
    Margin,
    Gap,
    Copies,
    Skip,
    Ink,
    Choke,
    CutDistance,
    MarkInset,
    MarkLength,
    MarkThickness,
    Layout, ///< the settings are each fine, but the decals do not fit the page
};

/// A line of the list that is not a number as it should be.
struct ListMark {
    std::size_t line = 0; ///< counted from 1, blank lines included
    /// Not printed: no 7- or 8-digit number at all, or an 8-digit number with a wrong check
    /// digit. Otherwise printed but doubtful: a 7-digit number no template has, or an 8-digit one
    /// the 2005 reference table has no row for.
    bool error = false;
    /// What is wrong with the line's number, the end of a sentence after its line ("у номера
    /// 5565013-8 неверная контрольная цифра, должна быть 9", "номера 5565013-9 нет в справочнике
    /// 2005 г.; он будет напечатан"); empty for a text that is no number and for a 7-digit number
    /// no template has, which the line's own text shows.
    std::u16string reason;
};

/// What the settings give.
struct SheetPlan {
    /// The numbers chosen, in the order they go on the sheet; empty when they cannot be chosen.
    std::vector<std::u16string> numbers;
    /// For a list: its lines that are no number, and the numbers that fit no template.
    std::vector<ListMark> marks;
    /// The decals' size, when the size settings are right, whatever the others hold.
    std::optional<DecalSize> size;
    /// What was read of the page, copies and skipped places; a setting that is wrong keeps its
    /// default.
    SheetOptions options;
    /// The variant and the ink read.
    DecalStyle style;
    /// The sheet, when every setting is right and the decals fit.
    std::optional<Sheet> sheet;
    /// Why there is no sheet, in a sentence; empty with a sheet.
    std::u16string error;
    RequestField errorField = RequestField::None;
    /// What may not come out as wanted though the sheet can be made, one sentence each: strokes
    /// of the digits under 0.05 mm, or under 2 dots at `SheetRequest::dpi` (whenever the size is
    /// known); a page whose PNG at that resolution would have more than `kMaxPngPixels` (with a
    /// sheet); white digits without a knock-out (whenever the ink is right), but for white alone,
    /// which is meant for clear film; a white plate under digits choked by half their thinnest
    /// stroke or more, which leaves no white under it (whenever the size and the choke are right).
    std::vector<std::u16string> warnings;
};

/// The pattern of the numbers of `number`'s series: `number` with the serial places of its
/// template `templ` as "?" ("220???4" for 2201234 of "220***Т"); the brake digit, the third digit
/// and the axle count stay. Empty when `number` is not seven digits that fit `templ`.
std::u16string seriesPattern(std::u16string_view number, std::u16string_view templ);

/// The pattern of the numbers of an 8-digit `number`'s series, as the dialog writes it: `number`'s
/// first three digits, places 4 to 7 as its row of the 2005 table has them (a digit where the row
/// allows one only, else "?") and the check place "?" after a dash ("556????-?" for 55650139,
/// whose row leaves places 4 to 7 free; "294???6-?" for 29426764, which no row admits). Empty
/// when `number` is not eight digits.
std::u16string eightSeriesPattern(std::u16string_view number);

/// Reads every setting and lays the sheet out. Each setting is read on its own, so that `size`,
/// `options` and `style` hold whatever is right even when another setting is not; the first fault
/// (the numbers' settings first, then the size, the page, the copies, the skip, the ink, the white
/// plate's choke, the cut line's distance, the marks' inset, length and thickness, what they ask
/// together, and last the layout) is the one named, and `errorField` is the setting it is
/// about. The numbers are chosen as the command line's `numbers` command chooses them, and the
/// sheet is laid out by `layOutSheet` with what was read, so that the command line's `export` with
/// the same values makes the same sheet. The working number and a list's numbers may be 7 or 8
/// digits. An 8-digit number with a wrong check digit is an error, as a working number or in a
/// list, and so are a list's lines that are no number, the first of them named; a 7-digit number
/// that fits no template, or an 8-digit one the 2005 reference table has no row for, is marked but
/// printed. Digit heights, typed or made from a scale, are held to `kMinDigitHeight` to
/// `kMaxDigitHeight`. Without a paper (a page the size of the decal, where the paper's field is
/// closed) more than one number is an error of the count or the list, more than one copy an error
/// of the copies, places to skip an error of the skip, and registration marks an error of the
/// paper (marks need a sheet of paper). More than `kMaxSheetNumbers` decals with the copies is an
/// error of the copies. The choke is read only for a white plate under the ink, the cut line's
/// distance only with cut lines, the marks' settings only with marks. Of the layout's errors, a
/// page too small for the foot or for the marks and a decal is the paper's, margins that leave no
/// paper the margin's, a gap that leaves no room the gap's, too many places to skip the skip's,
/// and a decal too large for the page `Layout`.
SheetPlan planSheet(const SheetRequest& request);

} // namespace vagonum
