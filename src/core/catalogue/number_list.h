#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/digit_graph.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The valid wagon numbers: the 7-digit numbers that fit a template of the catalogue, listed,
/// counted and chosen among by a pattern. A number is held as its value, 0 to 9999999, and
/// written with its leading zeros by `formatNumber`.
namespace vagonum {

/// The digits a pattern allows at each of the seven places: bit d of `places[i]` is set when
/// the digit d may stand at place i + 1.
struct NumberPattern {
    std::array<std::uint16_t, 7> places{};

    friend bool operator==(const NumberPattern&, const NumberPattern&) = default;
};

/// The pattern a text gives: seven characters, also written with a dash or a blank after the
/// third ("220-????", "220 ????"), each a digit (that digit), "?" or "*" (any digit) or "Т" or "T"
/// (Cyrillic U+0422 or Latin, in either case: the brake place, a brake digit 0 to 8). A "*" or "?"
/// in the brake place allows any digit there, and so whatever brake digit makes a valid number:
/// the valid numbers have no 9 there. Template lines read so as well ("220***Т"); a template line
/// of `lines` with other letters ("99WW**T") is read as it stands there, where any of the four
/// letters may be written for its "T", and then the pattern allows what the template allows ("W"
/// any digit). The text is read as `plainTyped` reads it ("220–????"). Nothing for any other
/// text.
std::optional<NumberPattern> parseNumberPattern(std::u16string_view text,
                                                const Lines& lines = builtInCatalogue());

/// The seven digits of a number from 0 to 9999999, with its leading zeros.
std::u16string formatNumber(std::uint32_t number);

/// The value of a number's seven digits, the inverse of `formatNumber`. `sevenDigits` must be
/// seven digits.
std::uint32_t numberValue(std::u16string_view sevenDigits);

/// The outcome of asking for a given number of valid numbers.
struct NumberSelection {
    /// The numbers, distinct and in increasing order; nothing when fewer than asked for exist.
    std::optional<std::vector<std::uint32_t>> numbers;
    /// How many there were to choose from: the valid numbers that fit the pattern (for
    /// `ValidNumbers::from`, those of them from the start on).
    std::uint32_t available = 0;
};

/// The valid numbers of a catalogue. A template line is seven characters of digits (that
/// digit), "*" and "W" (any digit) and "Т" or "T" (a brake digit, 0 to 8; 9 never is); a number
/// is valid when it fits at least one. Lines of any other shape fit no number. Counting and
/// `contains` take a few microseconds whatever the pattern; `list` and `from` take time in
/// proportion to the numbers they return, `choose` to those and to one bit per candidate.
class ValidNumbers {
public:
    /// The valid numbers of the template lines of `lines`, which are read here and not kept.
    explicit ValidNumbers(const Lines& lines);

    /// True when `number` (0 to 9999999) is valid; false for any larger value.
    bool contains(std::uint32_t number) const;

    /// How many valid numbers fit `pattern`.
    std::uint32_t count(const NumberPattern& pattern) const;

    /// Every valid number that fits `pattern`, in increasing order.
    std::vector<std::uint32_t> list(const NumberPattern& pattern) const;

    /// `count` distinct valid numbers that fit `pattern`, chosen at random, each set of them
    /// equally likely. The same seed gives the same numbers with every compiler and on every
    /// platform: the generator and the choice are the program's own (splitmix64, an unbiased
    /// bounded draw by rejection, Floyd's sampling of ranks in increasing order).
    NumberSelection choose(const NumberPattern& pattern, std::uint64_t count,
                           std::uint64_t seed) const;

    /// The first `count` valid numbers that fit `pattern` and are not below `start`, in
    /// increasing order; `start` itself comes first when it is one of them.
    NumberSelection from(const NumberPattern& pattern, std::uint64_t count,
                         std::uint32_t start) const;

private:
    // The numbers are held as a layered graph whose boxes are the template lines: a node of
    // layer p stands for what the templates that fit the first p digits still allow, and equal
    // remainders share one node, so the whole catalogue takes a few hundred nodes.
    DigitGraph m_graph;
};

/// The valid numbers of the built-in catalogue.
const ValidNumbers& builtInValidNumbers();

/// One number of a list typed or pasted by the user, or a text in its place that is none.
struct ListedNumber {
    std::size_t line = 0; ///< counted from 1
    /// As typed, without the blanks around it; the blanks inside a number joined from groups stay.
    std::u16string text;
    /// The digits, when the text is a number: seven of a 7-digit number (also written with the
    /// dash, "220-1234"), or eight of an 8-digit one (also written with the check digit after a
    /// dash, "5565013-9"), whose check digit is not looked at here.
    std::optional<std::u16string> number;
};

/// The numbers of `text`, in order, each with its line, so that one that is no number can be
/// marked where it stands; 7- and 8-digit numbers may stand in one list, and on one line. Lines
/// end in "\n", "\r\n" or "\r"; a byte-order mark (U+FEFF) at the start is passed over. Every
/// character is read as `plainCharacter` gives it: a no-break space as a space, an en dash or a
/// minus sign as "-" ("220–1234"). On a line, commas and semicolons separate numbers, and so do
/// blanks (spaces, tabs) between groups that are each a number already. Two groups of four digits
/// between blanks are one 8-digit number, the second also with the check digit after a dash: "5565
/// 0139", "5565 013-9". Other groups of digits and dashes between blanks are joined, left to right,
/// while they hold fewer than seven digits and the next group adds no more than seven in all: "555
/// 1234" and "220 - 1234" are one number each, "5551234 2201234" two, "555 12345" two texts that
/// are no numbers ("555" and "12345"). A number is seven digits, also with the dash after the third
/// ("220-1234"), or eight, also with the dash before the last ("5565013-9"). Any other text
/// between separators and blanks stands as it is, a text with no number; empty items
/// ("1234567,,") are passed over.
std::vector<ListedNumber> readNumberList(std::u16string_view text);

/// The digits of `text` when the whole of it is one number as `readNumberList` reads one, with
/// nothing around it but the line breaks at its end, which a copied line brings along:
/// "2201234", "220-1234", "220 1234", "220–1234\n", "55650139", "5565013-9", "5565 0139".
/// Nothing for any other text.
std::optional<std::u16string> readOneNumber(std::u16string_view text);

/// The note shown when `typed`, an 8-digit number typed or pasted where a 7-digit one is asked
/// for, is taken to the field of the 8-digit numbering instead of being cut to seven digits,
/// which would be another wagon's number. It quotes `typed` as it was written; `where` names the
/// part of the program that field is in, in the genitive ("окна 8-значной нумерации" on the
/// desktop, "раздела 8-значной нумерации" on the page).
std::u16string eightDigitMovedNote(std::u16string_view typed, std::u16string_view where);

/// True when `number` is seven digits that fit a template of the built-in catalogue.
bool isValidNumber(std::u16string_view number);

} // namespace vagonum
