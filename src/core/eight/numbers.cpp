/*
 * Answers pattern questions about eight-digit numbers in two ways: `EightNumbers` asks the table's
 * rows and the check digit, `CheckedNumbers` the check digit alone. A pattern becomes one digit
 * mask per place. `EightNumbers` lists the numbers outright when few first sevens are open, and
 * otherwise has the digit graph count completions with `CheckDigit` supplying the last digit.
 * `CheckedNumbers` builds a small table of completion counts once, from the last place back, and
 * its other methods read it. Both turn ranks in increasing order into numbers, so choosing at
 * random and starting from a given number rest on the same counts.
 */
#include "eight/numbers.h"

#include "catalogue/random_choice.h"
#include "eight/check_digit.h"
#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <bit>

namespace vagonum::eight {
namespace {

// Bits 0 to 9, one for each digit. `keptInTable` also ANDs with it to drop higher bits before
// using a bit's position as a digit.
constexpr std::uint16_t kAnyDigit = 0x3FF;
// One more than the largest eight-digit value, so a number is in range when it is below this.
constexpr std::uint32_t kNumbers = 100'000'000;

// A pattern that leaves at most this many first sevens open is answered by trying each of them:
// a completion of one "?" then costs a few dozen steps, and no count over the whole graph.
constexpr std::uint32_t kFewCandidates = 1000;

constexpr const auto& kWeighted = kWeightedDigits;

// The digit that brings the sum up to a multiple of 10: 37 gives 3. The outer `% 10` is for sums
// already there: 40 gives 10 - 0 = 10, which must become 0.
unsigned checkOf(unsigned sum) {
    return (10 - sum % 10) % 10;
}

// The check digit closes the number: the check sum mod 10 of the digits read is carried beside
// each node, and a number is its first seven and the one check digit they give.
struct CheckDigit {
    static constexpr unsigned kSums = 10;
    static constexpr std::uint32_t kNumbers = 100'000'000;
    std::uint16_t place = 0; // the digits the pattern allows at the check place

    static unsigned weight(std::size_t p, unsigned d) { return kWeighted[p][d]; }
    // True when the one check digit that `sum` forces is among those the pattern allows, so a
    // first seven counts once or not at all.
    bool closes(unsigned sum) const { return allowsDigit(place, checkOf(sum)); }
    static std::uint32_t seven(std::uint32_t number) { return number / 10; }
    // The check digit as written in a number, where `tailOf` is the one a sum calls for: 12345678
    // splits into seven 1234567 and tail 8.
    static unsigned tail(std::uint32_t number) { return number % 10; }
    static unsigned tailOf(unsigned sum) { return checkOf(sum); }
    static std::uint32_t number(std::uint32_t seven, unsigned sum) {
        return seven * 10 + checkOf(sum);
    }
};

DigitBox firstSeven(const EightPattern& pattern) {
    DigitBox places{};
    std::copy(pattern.places.begin(), pattern.places.begin() + 7, places.begin());
    return places;
}

CheckDigit checkPlace(const EightPattern& pattern) {
    return CheckDigit{pattern.places[7]};
}

} // namespace

std::optional<EightPattern> parseEightPattern(std::u16string_view text) {
    std::u16string plain = plainTyped(text);
    if (plain.size() == 9 && plain[7] == u'-') {
        plain.erase(7, 1);
    }
    if (plain.size() != 8) {
        return std::nullopt;
    }
    EightPattern pattern;
    for (std::size_t i = 0; i < 8; ++i) {
        const char16_t c = plain[i];
        if (c >= u'0' && c <= u'9') {
            // A typed digit leaves one bit set: "3" gives 1 << 3 = 8.
            pattern.places[i] = static_cast<std::uint16_t>(1u << (c - u'0'));
        } else if (c == u'?' || c == u'*') {
            pattern.places[i] = kAnyDigit;
        } else {
            return std::nullopt;
        }
    }
    return pattern;
}

std::u16string formatEightDigit(std::uint32_t number) {
    return formatDigits(number, 8);
}

std::uint32_t eightDigitValue(std::u16string_view eightDigits) {
    return digitsValue(eightDigits);
}

EightNumbers::EightNumbers() {
    std::vector<DigitBox> rows;
    for (const TableRow& row : referenceTable()) {
        // A place the book leaves blank admits nothing, and so does the row.
        if (std::find(row.places.begin(), row.places.end(), 0) == row.places.end()) {
            rows.push_back(row.places);
        }
    }
    // Must come before the blocks are filled: they and the graph are both built from the rows as
    // this call leaves them.
    normaliseBoxes(rows);
    for (unsigned firstTwo = 0; firstTwo < 100; ++firstTwo) {
        // Pointers into `rows`, so `rows` may not change or be moved from until the last block is
        // filled. A row that admits several pairs of first digits is entered in each of their
        // blocks.
        std::vector<const Places*> admitting;
        for (const Places& row : rows) {
            if (allowsDigit(row[0], firstTwo / 10) && allowsDigit(row[1], firstTwo % 10)) {
                admitting.push_back(&row);
            }
        }
        RowBlock& block = m_blocks[firstTwo];
        // An offset and not a pointer, since the vector grows with each block and may move its
        // storage.
        block.first = static_cast<std::uint32_t>(m_admitting.size());
        // Rounded up to whole words: 70 rows take 2 words, 64 take 1, and a pair of digits no row
        // admits takes 0.
        block.words = static_cast<std::uint32_t>((admitting.size() + 63) / 64);
        // Each word of rows needs 50 masks, five places times ten digits. `resize` sets the new
        // ones to zero, which the `|=` below and the spare high bits of a last word rely on.
        m_admitting.resize(m_admitting.size() + block.words * 50);
        for (std::size_t r = 0; r < admitting.size(); ++r) {
            // Row 70 of a block goes to its second group of 50 masks (70 / 64 = 1), at bit 70 % 64
            // = 6.
            std::uint64_t* word = m_admitting.data() + block.first + r / 64 * 50;
            for (std::size_t p = 2; p < 7; ++p) {
                for (unsigned d = 0; d < 10; ++d) {
                    if (allowsDigit((*admitting[r])[p], d)) {
                        word[(p - 2) * 10 + d] |= std::uint64_t{1} << (r % 64);
                    }
                }
            }
        }
    }
    // Last, because `admitting` pointed into `rows` until now.
    m_graph = DigitGraph(std::move(rows));
}

bool EightNumbers::contains(std::uint32_t number) const {
    // Without this test the loop below would drop the ninth digit and take 100000000 for 00000000.
    if (number >= kNumbers) {
        return false;
    }
    // The digits taken off once, last first: `check` asks this of a dozen numbers for every wrong
    // one it answers.
    std::array<unsigned, 8> digits{};
    for (std::size_t p = 8; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    unsigned sum = 0;
    for (std::size_t p = 0; p < 7; ++p) {
        sum += kWeighted[p][digits[p]];
    }
    // The sum is compared before the graph is walked, so a number with a wrong check digit costs
    // no lookup in it.
    if (checkOf(sum) != digits[7]) {
        return false;
    }
    return m_graph.admits(
        {digits[0], digits[1], digits[2], digits[3], digits[4], digits[5], digits[6]});
}

// Whether one single row of the block admits the digits at places 2 to 6, counted from 0.
// `digits[0]` and `digits[1]` are not read: the caller has chosen the block by them. A block
// without words admits nothing.
bool EightNumbers::blockAdmits(const RowBlock& block, const std::array<unsigned, 7>& digits) const {
    for (std::uint32_t w = 0; w < block.words; ++w) {
        const std::uint64_t* word = m_admitting.data() + block.first + w * 50;
        std::uint64_t rows = ~std::uint64_t{0};
        for (std::size_t p = 2; p < 7; ++p) {
            // A bit survives only if its row admits all five digits. Different rows that each
            // admit some of them do not add up to a match.
            rows &= word[(p - 2) * 10 + digits[p]];
        }
        if (rows != 0) {
            return true;
        }
    }
    return false;
}

std::array<std::uint16_t, 7>
EightNumbers::keptInTable(std::uint32_t number, const std::array<std::uint16_t, 7>& tried) const {
    std::array<unsigned, 7> digits{};
    // Drops the check digit. The loop then takes seven digits and ignores what is left above them.
    number /= 10;
    for (std::size_t p = 7; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    std::array<std::uint16_t, 7> kept{};
    // A digit tried at one of the first two places makes a number of another block.
    for (std::size_t p = 0; p < 2; ++p) {
        // Copied afresh for each place, so that a digit tried at the first place is undone before
        // the second is tried.
        std::array<unsigned, 7> changed = digits;
        // Visits the set bits from the lowest up, `left & (left - 1)` clearing the one just used:
        // for a mask of bits 3 and 5 the digits are 3, then 5.
        for (unsigned left = tried[p] & kAnyDigit; left != 0; left &= left - 1) {
            changed[p] = static_cast<unsigned>(std::countr_zero(left));
            if (blockAdmits(m_blocks[changed[0] * 10 + changed[1]], changed)) {
                kept[p] = static_cast<std::uint16_t>(kept[p] | (1u << changed[p]));
            }
        }
    }
    // Within the number's block, the rows that admit the digits before a place and those after
    // it are ANDed up once from either end for the five places left, a handful of words.
    const RowBlock& block = m_blocks[digits[0] * 10 + digits[1]];
    for (std::uint32_t w = 0; w < block.words; ++w) {
        const std::uint64_t* word = m_admitting.data() + block.first + w * 50;
        std::array<std::uint64_t, 6> before;
        std::array<std::uint64_t, 6> after;
        before[0] = ~std::uint64_t{0};
        after[5] = ~std::uint64_t{0};
        for (std::size_t i = 0; i < 5; ++i) {
            // `before[i]` holds the rows that admit the number's digits at the block's places
            // below i, `after[i]` those from i on. Index i stands for place i + 2, and the two
            // ends start with all bits set because nothing restricts them yet.
            before[i + 1] = before[i] & word[i * 10 + digits[i + 2]];
            after[4 - i] = after[5 - i] & word[(4 - i) * 10 + digits[6 - i]];
        }
        for (std::size_t i = 0; i < 5; ++i) {
            // The rows that admit every digit of the five but the one being replaced: for i = 2,
            // `before[2]` covers places 2 and 3 and `after[3]` places 5 and 6, leaving place 4 to
            // the digit tried.
            const std::uint64_t others = before[i] & after[i + 1];
            for (unsigned left = tried[i + 2] & kAnyDigit; left != 0; left &= left - 1) {
                const auto d = static_cast<unsigned>(std::countr_zero(left));
                const bool admitted = (others & word[i * 10 + d]) != 0;
                // ORed over the words, since a row in any one of them is enough to keep the digit.
                kept[i + 2] = static_cast<std::uint16_t>(kept[i + 2] | (unsigned{admitted} << d));
            }
        }
    }
    return kept;
}

std::optional<std::vector<std::uint32_t>>
EightNumbers::fewCandidates(const EightPattern& pattern) const {
    std::uint32_t candidates = 1;
    for (std::size_t p = 0; p < 7; ++p) {
        // The check place is left out, as a first seven has one check digit at most. Three "?"
        // give 1000 and are still walked, four give 10000 and are not. The test after each factor
        // keeps the product from overflowing, and a place that allows no digit makes it 0.
        candidates *= static_cast<std::uint32_t>(std::popcount(pattern.places[p]));
        if (candidates > kFewCandidates) {
            return std::nullopt;
        }
    }
    std::vector<std::uint32_t> numbers;
    // Depth first in increasing digit order, so the numbers come out in increasing order.
    const auto walk = [&](const auto& self, int p, std::int32_t node, std::uint32_t prefix,
                          unsigned sum) -> void {
        if (p == 7) {
            const unsigned check = checkOf(sum);
            if (allowsDigit(pattern.places[7], check)) {
                numbers.push_back(prefix * 10 + check);
            }
            return;
        }
        const auto layer = static_cast<std::size_t>(p);
        const std::array<std::int32_t, 10>& next = m_graph.edges(layer, node);
        const std::uint16_t place = pattern.places[layer];
        for (unsigned d = 0; d < 10; ++d) {
            // A negative edge means that no row goes on with this digit, so the walk only reaches
            // first sevens that the table has.
            if (next[d] >= 0 && allowsDigit(place, d)) {
                self(self, p + 1, next[d], prefix * 10 + d, sum + kWeighted[layer][d]);
            }
        }
    };
    walk(walk, 0, 0, 0, 0);
    return numbers;
}

std::uint32_t EightNumbers::count(const EightPattern& pattern) const {
    // Tests whether the list was made, not whether it has numbers: an empty list is an answer too,
    // and gives 0.
    if (const auto few = fewCandidates(pattern)) {
        return static_cast<std::uint32_t>(few->size());
    }
    return m_graph.countAll(firstSeven(pattern), checkPlace(pattern)).total();
}

std::vector<std::uint32_t> EightNumbers::list(const EightPattern& pattern,
                                              std::size_t limit) const {
    if (auto few = fewCandidates(pattern)) {
        if (few->size() > limit) {
            few->resize(limit);
        }
        return std::move(*few);
    }
    const auto counts = m_graph.countAll(firstSeven(pattern), checkPlace(pattern));
    std::vector<std::uint32_t> numbers;
    m_graph.collect(counts, firstSeven(pattern), 0,
                    static_cast<std::uint32_t>(std::min<std::size_t>(limit, counts.total())),
                    numbers);
    return numbers;
}

NumberSelection EightNumbers::choose(const EightPattern& pattern, std::uint64_t count,
                                     std::uint64_t seed) const {
    if (const auto few = fewCandidates(pattern)) {
        const auto available = static_cast<std::uint32_t>(few->size());
        if (count > available) {
            return {std::nullopt, available};
        }
        // What is drawn are positions in the increasing list, and the loop overwrites each with
        // the number at that position.
        std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
        for (std::uint32_t& number : numbers) {
            number = (*few)[number];
        }
        return {std::move(numbers), available};
    }
    const DigitBox places = firstSeven(pattern);
    const auto counts = m_graph.countAll(places, checkPlace(pattern));
    const std::uint32_t available = counts.total();
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
    for (std::uint32_t& number : numbers) {
        number = m_graph.unrank(counts, places, number);
    }
    return {std::move(numbers), available};
}

NumberSelection EightNumbers::from(const EightPattern& pattern, std::uint64_t count,
                                   std::uint32_t start) const {
    if (const auto few = fewCandidates(pattern)) {
        // The binary search relies on `fewCandidates` giving increasing order. A `start` above the
        // last number leaves 0 available, and then only a `count` of 0 succeeds, with an empty
        // list.
        const auto first = std::lower_bound(few->begin(), few->end(), start);
        const auto available = static_cast<std::uint32_t>(few->end() - first);
        if (count > available) {
            return {std::nullopt, available};
        }
        return {std::vector<std::uint32_t>(first, first + static_cast<std::ptrdiff_t>(count)),
                available};
    }
    const DigitBox places = firstSeven(pattern);
    const auto counts = m_graph.countAll(places, checkPlace(pattern));
    // The numbers below `start` are taken off the total: with 5000 that fit and 1200 below it,
    // 3800 are available.
    const std::uint32_t available = counts.total() - m_graph.rank(counts, places, start);
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers;
    m_graph.collect(counts, places, start, static_cast<std::uint32_t>(count), numbers);
    return {std::move(numbers), available};
}

// Fills `m_completions` from the seventh digit back to the first. `after[s]` starts as 1 or 0 for
// whether the check digit that sum s forces is allowed: with only 4 allowed there, just `after[6]`
// is 1.
CheckedNumbers::CheckedNumbers(const EightPattern& pattern) : m_pattern(pattern) {
    std::array<std::uint32_t, 10> after{};
    for (unsigned sum = 0; sum < 10; ++sum) {
        after[sum] = allowsDigit(pattern.places[7], checkOf(sum)) ? 1 : 0;
    }
    for (std::size_t p = 7; p-- > 0;) {
        std::array<std::uint32_t, 10>& here = m_completions[p];
        for (unsigned sum = 0; sum < 10; ++sum) {
            std::uint32_t ways = 0;
            for (unsigned d = 0; d < 10; ++d) {
                if (allowsDigit(pattern.places[p], d)) {
                    // Each digit allowed here passes on to the sum it leads to, and brings the
                    // ways counted for the places behind it.
                    ways += after[(sum + kWeighted[p][d]) % 10];
                }
            }
            here[sum] = ways;
        }
        after = here;
    }
}

// Passes over whole groups of numbers, digit by digit, and needs `rank` below `count()`. If each
// first digit has 100 completions, rank 250 skips 0 and 1, takes 2 and goes on with rank 50 among
// its numbers.
std::uint32_t CheckedNumbers::unrank(std::uint32_t rank) const {
    std::uint32_t number = 0;
    unsigned sum = 0;
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 10; ++d) {
            if (!allowsDigit(m_pattern.places[p], d)) {
                continue;
            }
            const unsigned next = (sum + kWeighted[p][d]) % 10;
            const std::uint32_t ways = p + 1 < 7 ? m_completions[p + 1][next] : 1;
            // After the seventh digit one number is left or none. A refused one must be skipped
            // before `rank` is compared, or it would use up a rank.
            if (p + 1 == 7 && !allowsDigit(m_pattern.places[7], checkOf(next))) {
                continue;
            }
            if (rank < ways) {
                number = number * 10 + d;
                sum = next;
                break;
            }
            rank -= ways;
        }
    }
    return number * 10 + checkOf(sum);
}

// `number` need not fit the pattern. At each place the completions of the allowed smaller digits
// are added, while the digits before it stay the number's own.
std::uint32_t CheckedNumbers::rank(std::uint32_t number) const {
    if (number >= kNumbers) {
        return count();
    }
    std::array<unsigned, 8> digits{};
    for (std::size_t p = 8; p-- > 0; number /= 10) {
        digits[p] = number % 10;
    }
    const auto waysAfter = [this](std::size_t p, unsigned sum) -> std::uint32_t {
        if (p + 1 < 7) {
            return m_completions[p + 1][sum];
        }
        return allowsDigit(m_pattern.places[7], checkOf(sum)) ? 1 : 0;
    };
    std::uint32_t below = 0;
    unsigned sum = 0;
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < digits[p]; ++d) {
            if (allowsDigit(m_pattern.places[p], d)) {
                below += waysAfter(p, (sum + kWeighted[p][d]) % 10);
            }
        }
        // No number that fits shares these leading digits, so the smaller ones are already counted
        // in full. The test therefore has to come after the loop above.
        if (!allowsDigit(m_pattern.places[p], digits[p])) {
            return below;
        }
        sum = (sum + kWeighted[p][digits[p]]) % 10;
    }
    // The first seven are the number's own: the one number they make is below it when its check
    // digit is.
    if (allowsDigit(m_pattern.places[7], checkOf(sum)) && checkOf(sum) < digits[7]) {
        ++below;
    }
    return below;
}

void CheckedNumbers::collect(std::uint32_t first, std::uint32_t count,
                             std::vector<std::uint32_t>& numbers) const {
    // Also keeps `unrank` from being asked for a rank that does not exist: `from` passes `first`
    // equal to `count()` when nothing is left.
    if (count == 0) {
        return;
    }
    numbers.reserve(numbers.size() + count);
    // One walk down to the first, then on in increasing order: each step after the first moves
    // up only as far as the last place that has a digit left.
    std::array<unsigned, 7> digits{};
    // `sums[p]` is the check sum mod 10 of the digits before place p, so `sums[0]` stays 0 and
    // `sums[7]` covers all seven.
    std::array<unsigned, 8> sums{};
    const std::uint32_t start = unrank(first);
    std::uint32_t rest = start / 10;
    for (std::size_t p = 7; p-- > 0; rest /= 10) {
        digits[p] = rest % 10;
    }
    for (std::size_t p = 0; p < 7; ++p) {
        sums[p + 1] = (sums[p] + kWeighted[p][digits[p]]) % 10;
    }
    numbers.push_back(start);
    const auto waysAfter = [this](std::size_t p, unsigned sum) -> bool {
        if (p + 1 < 7) {
            return m_completions[p + 1][sum] != 0;
        }
        return allowsDigit(m_pattern.places[7], checkOf(sum));
    };
    for (std::uint32_t i = 1; i < count; ++i) {
        // The deepest place that can take a larger digit with some completion after it.
        std::size_t p = 7;
        unsigned d = 10;
        // With every place free, 0000999 steps to 0001000: the last three places have no larger
        // digit, the fourth goes from 0 to 1. The loop has to end by its `break`, or `p` wraps
        // around, so callers keep `first + count` within `count()`.
        while (p-- > 0) {
            for (d = digits[p] + 1; d < 10; ++d) {
                if (allowsDigit(m_pattern.places[p], d) &&
                    waysAfter(p, (sums[p] + kWeighted[p][d]) % 10)) {
                    break;
                }
            }
            if (d < 10) {
                break;
            }
        }
        digits[p] = d;
        // The sums up to `sums[p]` still hold, as the digits before p are unchanged; only those
        // behind it are worked out again.
        sums[p + 1] = (sums[p] + kWeighted[p][d]) % 10;
        // The places after it take their smallest digits that still lead to a number.
        for (std::size_t q = p + 1; q < 7; ++q) {
            // Finds a digit below 10 each time, because the place before was given only a digit
            // that has a completion.
            for (d = 0; d < 10; ++d) {
                if (allowsDigit(m_pattern.places[q], d) &&
                    waysAfter(q, (sums[q] + kWeighted[q][d]) % 10)) {
                    break;
                }
            }
            digits[q] = d;
            sums[q + 1] = (sums[q] + kWeighted[q][d]) % 10;
        }
        std::uint32_t number = 0;
        for (const unsigned digit : digits) {
            number = number * 10 + digit;
        }
        numbers.push_back(number * 10 + checkOf(sums[7]));
    }
}

std::vector<std::uint32_t> CheckedNumbers::list(std::size_t limit) const {
    std::vector<std::uint32_t> numbers;
    // Cut to `count()` first, which both fits 32 bits and meets what `collect` requires.
    collect(0, static_cast<std::uint32_t>(std::min<std::size_t>(limit, count())), numbers);
    return numbers;
}

NumberSelection CheckedNumbers::choose(std::uint64_t count, std::uint64_t seed) const {
    // `this->` is needed because the parameter `count` hides the method.
    const std::uint32_t available = this->count();
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers = chooseRanks(available, count, seed);
    for (std::uint32_t& number : numbers) {
        number = unrank(number);
    }
    return {std::move(numbers), available};
}

NumberSelection CheckedNumbers::from(std::uint64_t count, std::uint32_t start) const {
    // A `start` beyond the last number has rank `count()`, which leaves 0 available.
    const std::uint32_t first = rank(start);
    const std::uint32_t available = this->count() - first;
    if (count > available) {
        return {std::nullopt, available};
    }
    std::vector<std::uint32_t> numbers;
    collect(first, static_cast<std::uint32_t>(count), numbers);
    return {std::move(numbers), available};
}

const EightNumbers& eightNumbers() {
    // Built once, on the first call; later calls share the same constant object.
    static const EightNumbers numbers;
    return numbers;
}

std::optional<EightPattern> seriesOf(std::u16string_view number) {
    const bool digits = std::all_of(number.begin(), number.end(),
                                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    // The length test also turns away an empty text, for which `all_of` is true.
    if (!digits || (number.size() != 7 && number.size() != 8)) {
        return std::nullopt;
    }
    EightPattern series;
    series.places.fill(kAnyDigit);
    for (std::size_t i = 0; i < 3; ++i) {
        series.places[i] = static_cast<std::uint16_t>(1u << (number[i] - u'0'));
    }
    // Several rows may admit the number. They come in table order, and the first alone gives the
    // series its places.
    const std::vector<const TableRow*> rows = rowsFor(number);
    if (!rows.empty()) {
        // Copies the four masks of places 4 to 7, which may allow more digits than the number's
        // own. The check place is not part of a row and keeps any digit.
        std::copy(rows.front()->places.begin() + 3, rows.front()->places.end(),
                  series.places.begin() + 3);
    } else {
        // No row tells what the 7th digit may be; the number's own is kept, as its wagon has it.
        series.places[6] = static_cast<std::uint16_t>(1u << (number[6] - u'0'));
    }
    return series;
}

} // namespace vagonum::eight
