#pragma once

#include "catalogue/digit_graph.h"
#include "catalogue/number_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The valid 8-digit numbers, listed, counted and chosen among by a pattern: a number is valid
/// when its check digit is right and the 2005 table has a row for its first seven digits. A
/// number is held as its value, 0 to 99999999, and written with its leading zeros by
/// `formatEightDigit`.
namespace vagonum::eight {

/// Digits allowed at each place; places[7] is the check digit's place. Bit d of `places[i]` is
/// set when the digit d may stand at place i + 1.
struct EightPattern {
    std::array<std::uint16_t, 8> places{};

    friend bool operator==(const EightPattern&, const EightPattern&) = default;
};

/// The pattern a text gives: eight characters, each a digit (that digit) or "?" or "*" (any
/// digit); a dash may set the check place apart ("6001??3-?"). A "?" at the check place allows
/// whatever check digit the first seven give. Nothing for any other text (9 characters, letters,
/// a dash elsewhere, ...). Read as `plainTyped` reads it ("6001??3–?").
std::optional<EightPattern> parseEightPattern(std::u16string_view text);

/// The eight digits of a number from 0 to 99999999, with its leading zeros.
std::u16string formatEightDigit(std::uint32_t number);

/// The value of a number's eight digits, the inverse of `formatEightDigit`. `eightDigits` must be
/// eight digits.
std::uint32_t eightDigitValue(std::u16string_view eightDigits);

/// The valid 8-digit numbers. Counting and `contains` take well under a millisecond whatever the
/// pattern, and well under a microsecond for a pattern with a few free places; `list` and `from`
/// take time in proportion to the numbers they return besides, `choose` to those and to one bit
/// per candidate.
class EightNumbers {
public:
    /// The numbers of the 2005 table (`referenceTable`), read here and not kept.
    EightNumbers();

    /// How many valid numbers fit `pattern`.
    std::uint32_t count(const EightPattern& pattern) const;

    /// The valid numbers that fit `pattern`, in increasing order, the first `limit` of them.
    std::vector<std::uint32_t> list(const EightPattern& pattern,
                                    std::size_t limit = SIZE_MAX) const;

    /// True when `number` (0 to 99999999) is valid; false for any larger value.
    bool contains(std::uint32_t number) const;

    /// For each of the first seven places p, those of the digits `tried[p]` (bit d for the digit
    /// d) that keep the number in the table when they stand at place p instead of the number's
    /// own, its other six digits kept: bit d of the answer's [p] is set when the table has a row
    /// for that first seven. A number's own digit tried at its place tells whether the table has a
    /// row for the number itself. The check digit is not looked at, so `check` asks this of the
    /// one-digit corrections of a wrong number all at once, in a few dozen nanoseconds. `number` is
    /// taken as its last eight digits (0 to 99999999); bits above 9 of `tried` are ignored.
    std::array<std::uint16_t, 7> keptInTable(std::uint32_t number,
                                             const std::array<std::uint16_t, 7>& tried) const;

    /// `count` distinct valid numbers that fit `pattern`, chosen at random, each set of them
    /// equally likely; nothing (with the numbers there are) when fewer exist. The same seed gives
    /// the same numbers with every compiler and on every platform, by the same generator and
    /// choice as `ValidNumbers::choose`.
    vagonum::NumberSelection choose(const EightPattern& pattern, std::uint64_t count,
                                    std::uint64_t seed) const;

    /// The first `count` valid numbers that fit `pattern` and are not below `start`, in
    /// increasing order; `start` itself comes first when it is one of them. Nothing (with how
    /// many there are from `start` on) when fewer exist.
    vagonum::NumberSelection from(const EightPattern& pattern, std::uint64_t count,
                                  std::uint32_t start) const;

private:
    // The first seven digits are held as a layered graph whose boxes are the table's rows, as
    // `ValidNumbers` holds its numbers: a node of layer p stands for what the rows that fit the
    // digits read so far still allow at places p + 1 to 7. The check digit is no part of the
    // graph: the counts carry the check sum mod 10 beside each node instead.
    std::optional<std::vector<std::uint32_t>> fewCandidates(const EightPattern& pattern) const;

    DigitGraph m_graph;
    // The rows the graph was built from, for `keptInTable`, in blocks by the two first digits
    // they admit, 64 rows a word: bit r of word w of a block is set in
    // m_admitting[block.first + 50 w + 10 (p - 2) + d] when the block's row 64 w + r admits the
    // digit d at place p (2 to 6).
    struct RowBlock {
        std::uint32_t first = 0;
        std::uint32_t words = 0;
    };
    std::array<RowBlock, 100> m_blocks{}; // by the two first digits as a number, 0 to 99
    std::vector<std::uint64_t> m_admitting;

    bool blockAdmits(const RowBlock& block, const std::array<unsigned, 7>& digits) const;
};

/// The 8-digit numbers whose check digit is right, the 2005 table not asked: a wagon renumbered
/// since has a right number the table does not know. Counted over the check sum of the places
/// (seven places of ten sums), so counting takes well under a microsecond and `list` and `from`
/// a few nanoseconds a number they return, after one walk down, whatever the pattern.
class CheckedNumbers {
public:
    explicit CheckedNumbers(const EightPattern& pattern);

    /// How many numbers with a right check digit fit the pattern.
    std::uint32_t count() const { return m_completions[0][0]; }

    /// Those numbers in increasing order, the first `limit` of them.
    std::vector<std::uint32_t> list(std::size_t limit = SIZE_MAX) const;

    /// `count` of them chosen at random, each set equally likely, by the same generator and
    /// choice as `EightNumbers::choose`; nothing (with the numbers there are) when fewer exist.
    vagonum::NumberSelection choose(std::uint64_t count, std::uint64_t seed) const;

    /// The first `count` of them not below `start`, in increasing order; nothing (with how many
    /// there are from `start` on) when fewer exist.
    vagonum::NumberSelection from(std::uint64_t count, std::uint32_t start) const;

private:
    /// The number of the given rank (below `count()`) in increasing order.
    std::uint32_t unrank(std::uint32_t rank) const;
    /// How many of the numbers are below `number`.
    std::uint32_t rank(std::uint32_t number) const;
    /// Appends the numbers from rank `first` on, `count` of them.
    void collect(std::uint32_t first, std::uint32_t count,
                 std::vector<std::uint32_t>& numbers) const;

    EightPattern m_pattern;
    // m_completions[p][s]: how many ways places p + 1 to 8 may be filled when the check sum of
    // the places before is s mod 10.
    std::array<std::array<std::uint32_t, 10>, 8> m_completions{};
};

/// The valid 8-digit numbers of the 2005 table, built when first asked for (never at start-up).
const EightNumbers& eightNumbers();

/// The series of an 8-digit number: its first three digits kept, places 4 to 7 as the first row
/// of `rowsFor(number)` admits them, the check place any. Of a number no row admits (a wagon
/// renumbered since 2005), places 4 to 6 any digit and the 7th kept: its numbers are then those
/// with a right check digit (`CheckedNumbers`), as the table knows none of them. `number` is eight
/// digits, or seven (the check digit being absent, which changes nothing); nothing for any other
/// text.
std::optional<EightPattern> seriesOf(std::u16string_view number);

} // namespace vagonum::eight
