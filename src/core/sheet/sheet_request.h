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
    Random,  ///< `count` valid numbers of `pattern`, chosen by `seed`
    CountOn, ///< the first `count` valid numbers of `pattern` from `start` on
    List,    ///< the numbers of `list`, one a line
    /// `count` numbers of the working number's series: every digit of `current` kept but its
    /// serial places, chosen by `seed` or, with `seriesCountOn`, counting on from `current`
    Series,
};

/// The settings, as texts where the user types them. Spaces around a text are passed over.
struct SheetRequest {
    NumberSource source = NumberSource::Current;
    std::u16string current;     ///< the working number, complete or not
    std::u16string templ;       ///< the working number's template line ("220***Т"); may be empty
    bool seriesCountOn = false; ///< for `Series`: counting on from `current` instead of at random
    std::u16string pattern;     ///< a template line or a pattern of digits and "?" ("220-????")
    std::u16string count;       ///< how many, 1 to `kMaxSheetNumbers`
    std::u16string seed;        ///< 0 to 2^64 - 1
    std::u16string start;       ///< a number, with or without the dash; empty for the first one
    std::u16string list;        ///< one number a line; blank lines are passed over

    bool byScale = false;           ///< the size as a scale and the prototype's digit height
    std::u16string height;          ///< the decal's digit height, mm, without a scale
    std::u16string scale;           ///< "H0", "1:87", …
    std::u16string prototypeHeight; ///< mm, with a scale

    DecalStyle style;
    /// "A4", "A5", "Letter" or "WxH" in mm; empty for a page the size of the one decal.
    std::u16string paper;
    std::u16string margin;
    std::u16string gap;
    bool labels = false;
    std::u16string copies = u"1";    ///< each number this many times, 1 to `kMaxCopies`
    std::u16string skip = u"0";      ///< places left empty on the first page
    std::u16string ink = u"#000000"; ///< the printing colour, "RRGGBB" with or without "#"
    bool ruler = true;
    bool caption = true;
    int dpi = 1200; ///< the PNG resolution, for the warnings about thin strokes and large images
};

/// At most this many numbers go on one sheet (a thousand A4 pages of H0 decals).
inline constexpr std::uint32_t kMaxSheetNumbers = 100000;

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
    Layout, ///< the settings are each fine, but the decals do not fit the page
};

/// A line of the list that is not a number as it should be.
struct ListMark {
    std::size_t line = 0; ///< counted from 1, blank lines included
    bool error = false;   ///< not a 7-digit number at all; otherwise a number no template has
};

/// What the settings give.
struct SheetPlan {
    /// The numbers chosen, in the order they go on the sheet; empty when they cannot be chosen.
    std::vector<std::u16string> numbers;
    /// For a list: its lines that are no number, and the numbers that fit no template.
    std::vector<ListMark> marks;
    std::optional<DecalSize> size;
    SheetOptions options;
    /// The sheet, when every setting is right and the decals fit.
    std::optional<Sheet> sheet;
    /// Why there is no sheet, in a sentence; empty with a sheet.
    std::u16string error;
    RequestField errorField = RequestField::None;
    /// What may not come out as wanted though the sheet can be made (strokes too thin to print,
    /// a PNG too large to write), one sentence each.
    std::vector<std::u16string> warnings;
};

/// The pattern of the numbers of `number`'s series: `number` with the serial places of its
/// template `templ` as "?" ("220???4" for 2201234 of "220***Т"); the brake digit, the third digit
/// and the axle count stay. Empty when `number` is not seven digits that fit `templ`.
std::u16string seriesPattern(std::u16string_view number, std::u16string_view templ);

/// Reads every setting and lays the sheet out. The numbers are chosen as the command line's
/// `numbers` command chooses them, and the sheet is laid out by `layOutSheet` with what was read,
/// so that the command line's `export` with the same values makes the same sheet. A list's lines
/// that are no number are an error, the first of them named; a 7-digit number that fits no
/// template is marked but printed. Without a paper, more than one number is an error.
SheetPlan planSheet(const SheetRequest& request);

} // namespace vagonum
