#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

/// The 8-digit numbering's reference table of 2005: which wagons its numbers stand for.
namespace vagonum::eight {

/// Whose fleet a row's numbers belong to: the railways' own (inventory) or a private owner's
/// (first digit 5).
enum class Section { Railway, Private };

/// The digits that may stand at places 1 to 7: bit d of a mask is set when digit d may stand
/// there. A mask of 0 is a place the book leaves blank; such a row admits no number.
using Places = std::array<std::uint16_t, 7>;

/// One row of the reference book, exactly as transcribed (texts verbatim, nothing mended).
struct TableRow {
    Section section;
    Places places;
    std::u16string_view kind;   ///< the kind of wagon, e.g. u"Крытый"
    std::u16string_view d2Text; ///< what the second digit says
    std::u16string_view d3Text; ///< what the third digit says
    /// The tare in tonnes as the book writes it, decimal comma and all (u"22,7", u"23,87");
    /// empty where the book gives none.
    std::u16string_view tare;
    int lengthMm;               ///< length over couplers in mm; 0 where the book gives none
    std::u16string_view typeNo; ///< the type number, e.g. u"0200" (not always digits: u"3ХХХ")
    int pdfPage;                ///< the page of the book the row stands on
};

/// Every row of the book in its order. Constant data: costs nothing at start-up.
std::span<const TableRow> referenceTable();

/// The rows whose places all admit the number's first seven digits, in table order (several
/// rows may share a number). The number is seven digits, or eight with the check digit, which
/// is not looked at; any other text, or a number the book gives no row for, gives no rows.
std::vector<const TableRow*> rowsFor(std::u16string_view number);

/// Whether some row admits the number, as `rowsFor` reads it, without listing the rows: a few
/// dozen nanoseconds.
bool isInTable(std::u16string_view number);

/// Whether some row admits, at every place, at least one of the digits given for it (masks as in
/// `Places`); a place given as 0 admits nothing, so the answer is then false.
bool anyRowAdmits(const Places& places);

/// The brake platform a railway wagon's 7th digit tells: 9 with one, 0 to 8 without.
enum class Platform { With, Without };

/// The brake platform a row tells by its 7th place: with one where the place takes 9 alone,
/// without where it takes 0 to 8; nothing where it takes 0 to 9, or only a share of the digits,
/// which divides the numbers and says nothing of the platform, and nothing for any private
/// wagon's row, whose 7th digit is no certain sign of it.
std::optional<Platform> platformOf(const TableRow& row);

} // namespace vagonum::eight
