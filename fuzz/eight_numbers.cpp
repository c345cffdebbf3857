// The 8-character pattern parser and the valid 8-digit numbers. The parsed pattern is held against
// the pattern syntax read character by character; the counts, lists and choices against every
// first seven the pattern allows tried with the check digit and the table's rows, when there are
// few enough to try, and otherwise against what must hold of any answer.
#include "eight/numbers.h"
#include "eight_model.h"
#include "fuzz_support.h"

#include <algorithm>
#include <bit>
#include <optional>

using namespace vagonum;
using eight::EightPattern;

namespace {

// Patterns whose first seven places allow at most this many digit strings are tried in full.
constexpr std::uint32_t kFewEnoughToTry = 20000;

constexpr std::uint16_t kAny = 0x3FF;

// Eight places, a digit or "?" or "*" each, with one dash allowed between the seventh and the
// check place; read as pasted into a field, its dashes plain and the line breaks at its end left
// off.
std::optional<EightPattern> expectedPattern(std::u16string_view typed) {
    const std::u16string text = fuzz::typedAsPlain(typed);
    EightPattern pattern;
    std::size_t place = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'-' && place == 7 && i == 7) {
            continue;
        }
        if (place == 8) {
            return std::nullopt;
        }
        if (c >= u'0' && c <= u'9') {
            pattern.places[place++] = static_cast<std::uint16_t>(1u << (c - u'0'));
        } else if (c == u'?' || c == u'*') {
            pattern.places[place++] = kAny;
        } else {
            return std::nullopt;
        }
    }
    if (place != 8) {
        return std::nullopt;
    }
    return pattern;
}

bool fits(const EightPattern& pattern, std::uint32_t number) {
    const std::array<unsigned, 8> digits = fuzz::eight_model::digitsOfValue(number);
    for (std::size_t i = 0; i < 8; ++i) {
        if (((pattern.places[i] >> digits[i]) & 1u) == 0) {
            return false;
        }
    }
    return true;
}

bool validAndFits(const EightPattern& pattern, std::uint32_t number) {
    return number < 100'000'000 && fits(pattern, number) && fuzz::eight_model::valid(number);
}

// Every valid number that fits, in increasing order, when the pattern's first seven places allow
// few enough digit strings: each is tried with the check digit it gives against the rows that
// meet the pattern at every place.
// The model is no part of what the fuzzer explores, so its branches are not traced: they would
// cost most of the time and guide nothing.
[[clang::no_sanitize("coverage")]] std::optional<std::vector<std::uint32_t>>
expectedNumbers(const EightPattern& pattern) {
    std::uint64_t product = 1;
    for (std::size_t p = 0; p < 7; ++p) {
        product *= static_cast<std::uint64_t>(std::popcount(pattern.places[p]));
    }
    if (product > kFewEnoughToTry) {
        return std::nullopt;
    }
    std::vector<const eight::TableRow*> rows;
    for (const eight::TableRow& row : eight::referenceTable()) {
        bool meets = true;
        for (std::size_t p = 0; p < 7 && meets; ++p) {
            meets = (row.places[p] & pattern.places[p]) != 0;
        }
        if (meets) {
            rows.push_back(&row);
        }
    }
    // The digit strings counted up place by place, the last place fastest, so in increasing order.
    std::array<std::vector<unsigned>, 7> allowed;
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 10; ++d) {
            if (((pattern.places[p] >> d) & 1u) != 0) {
                allowed[p].push_back(d);
            }
        }
        if (allowed[p].empty()) {
            return std::vector<std::uint32_t>{};
        }
    }
    std::vector<std::uint32_t> numbers;
    std::array<std::size_t, 7> at{};
    for (;;) {
        std::array<unsigned, 8> digits{};
        for (std::size_t p = 0; p < 7; ++p) {
            digits[p] = allowed[p][at[p]];
        }
        digits[7] = fuzz::eight_model::checkOf(digits.data());
        bool known = false;
        for (std::size_t r = 0; r < rows.size() && !known; ++r) {
            known = true;
            for (std::size_t i = 0; i < 7 && known; ++i) {
                known = fuzz::eight_model::rowAllows(*rows[r], i, digits[i]);
            }
        }
        if (known && ((pattern.places[7] >> digits[7]) & 1u) != 0) {
            std::uint32_t value = 0;
            for (const unsigned d : digits) {
                value = value * 10 + d;
            }
            numbers.push_back(value);
        }
        std::size_t p = 7;
        while (p > 0 && ++at[p - 1] == allowed[p - 1].size()) {
            at[--p] = 0;
        }
        if (p == 0) {
            return numbers;
        }
    }
}

void checkIncreasingAndValid(const std::vector<std::uint32_t>& numbers, const EightPattern& pattern,
                             const char* rule) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        fuzz::expect(i == 0 || numbers[i - 1] < numbers[i], rule);
        fuzz::expect(validAndFits(pattern, numbers[i]), rule);
    }
}

void checkAgainstAll(const eight::EightNumbers& valid, const EightPattern& pattern,
                     const std::vector<std::uint32_t>& expected, std::uint64_t asked,
                     std::uint32_t start, std::size_t limit) {
    fuzz::expect(valid.count(pattern) == expected.size(),
                 "count is the number of valid numbers that fit");
    fuzz::expect(valid.list(pattern) == expected, "list gives them all in order");
    const std::vector<std::uint32_t> first(
        expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(
                                                 std::min<std::size_t>(limit, expected.size())));
    fuzz::expect(valid.list(pattern, limit) == first, "list stops at its limit");
    const auto at = std::lower_bound(expected.begin(), expected.end(), start);
    const auto available = static_cast<std::uint32_t>(expected.end() - at);
    const NumberSelection from = valid.from(pattern, asked, start);
    fuzz::expect(from.available == available, "from counts the numbers from the start on");
    if (asked > available) {
        fuzz::expect(!from.numbers, "from gives nothing when too few are left");
    } else {
        fuzz::expect(from.numbers && from.numbers->size() == asked &&
                         std::equal(from.numbers->begin(), from.numbers->end(), at),
                     "from gives the first numbers from the start on");
    }
    // The numbers just around the start, and the start itself, as contains tells them.
    for (std::int64_t k = -2; k <= 2; ++k) {
        const std::int64_t near = std::int64_t{start} + k;
        if (near >= 0 && near <= std::int64_t{UINT32_MAX}) {
            const auto number = static_cast<std::uint32_t>(near);
            fuzz::expect(valid.contains(number) == fuzz::eight_model::valid(number),
                         "contains tells a valid number");
        }
    }
    for (const std::uint32_t number : expected) {
        fuzz::expect(valid.contains(number), "contains knows every number that fits");
    }
}

// What must hold whatever the numbers are: every answer valid, in order, and the answers agreeing
// with one another.
void checkStructure(const eight::EightNumbers& valid, const EightPattern& pattern,
                    std::uint64_t asked, std::uint32_t start, std::size_t limit) {
    const std::uint32_t count = valid.count(pattern);
    const std::size_t listLimit = std::min<std::size_t>(limit, 300);
    const std::vector<std::uint32_t> listed = valid.list(pattern, listLimit);
    fuzz::expect(listed.size() == std::min<std::size_t>(listLimit, count),
                 "list gives as many as asked or as there are");
    checkIncreasingAndValid(listed, pattern, "list gives valid numbers in order");
    const NumberSelection fromZero = valid.from(pattern, listed.size(), 0);
    fuzz::expect(fromZero.available == count && fromZero.numbers == listed,
                 "from the start of all numbers is the list");

    fuzz::expect(valid.contains(start) == fuzz::eight_model::valid(start),
                 "contains tells a valid number");
    const std::uint64_t some = std::min<std::uint64_t>(asked, 300);
    const NumberSelection from = valid.from(pattern, some, start);
    fuzz::expect(from.available <= count, "from counts no more than there are");
    if (some > from.available) {
        fuzz::expect(!from.numbers, "from gives nothing when too few are left");
    } else {
        fuzz::expect(from.numbers && from.numbers->size() == some, "from gives as many as asked");
        checkIncreasingAndValid(*from.numbers, pattern, "from gives valid numbers in order");
        fuzz::expect(from.numbers->empty() || from.numbers->front() >= start,
                     "from starts at the start");
    }
    // The first number from the start on, if any, is where the count from the start begins:
    // from it on there are as many, and one fewer after it.
    const NumberSelection one = valid.from(pattern, 1, start);
    if (one.numbers && !one.numbers->empty()) {
        const std::uint32_t firstOn = one.numbers->front();
        fuzz::expect(valid.from(pattern, 0, firstOn).available == one.available,
                     "no valid number lies between the start and the first from it on");
        fuzz::expect(valid.from(pattern, 0, firstOn + 1).available + 1 == one.available,
                     "the first from the start on is counted once");
    } else {
        fuzz::expect(one.available == 0, "from finds a number whenever it counts one");
    }
}

void checkChoice(const eight::EightNumbers& valid, const EightPattern& pattern, std::uint64_t asked,
                 std::uint64_t seed, const std::optional<std::vector<std::uint32_t>>& all) {
    const std::uint32_t count = valid.count(pattern);
    const std::uint64_t chosenCount = std::min<std::uint64_t>(asked, 300);
    const NumberSelection chosen = valid.choose(pattern, chosenCount, seed);
    fuzz::expect(chosen.available == count, "choose counts what fits");
    if (chosenCount > count) {
        fuzz::expect(!chosen.numbers, "choose gives nothing when too few fit");
        return;
    }
    fuzz::expect(chosen.numbers && chosen.numbers->size() == chosenCount,
                 "choose gives as many as asked");
    checkIncreasingAndValid(*chosen.numbers, pattern, "choose gives valid numbers, each once");
    if (all) {
        fuzz::expect(
            std::includes(all->begin(), all->end(), chosen.numbers->begin(), chosen.numbers->end()),
            "choose chooses among the numbers that fit");
    }
    const NumberSelection again = valid.choose(pattern, chosenCount, seed);
    fuzz::expect(again.numbers == chosen.numbers, "the same seed chooses the same numbers");
}

// Each digit tried at each place against every row, the other six digits kept.
[[clang::no_sanitize("coverage")]] void checkKeptInTable(const eight::EightNumbers& valid,
                                                         fuzz::Reader& in) {
    const std::uint32_t number = in.word();
    std::array<std::uint16_t, 7> tried{};
    for (std::uint16_t& place : tried) {
        place = in.byte() % 2 == 0 ? in.unit() : kAny;
    }
    const std::array<std::uint16_t, 7> kept = valid.keptInTable(number, tried);
    const std::array<unsigned, 8> digits = fuzz::eight_model::digitsOfValue(number % 100'000'000);
    for (std::size_t p = 0; p < 7; ++p) {
        for (unsigned d = 0; d < 16; ++d) {
            std::array<unsigned, 8> changed = digits;
            changed[p] = d;
            const bool expected =
                d < 10 && ((tried[p] >> d) & 1u) != 0 && fuzz::eight_model::inTable(changed.data());
            fuzz::expect((((kept[p] >> d) & 1u) != 0) == expected,
                         "kept in the table: the digits tried that some row admits with the six");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    const std::uint8_t mode = in.byte();
    const std::u16string text = in.shortText(10);
    const std::optional<EightPattern> parsed = eight::parseEightPattern(text);
    fuzz::expect(parsed == expectedPattern(text), "the pattern the text gives", text);

    // The parsed pattern, or any set of digits at each place, often one digit or all of them.
    EightPattern pattern;
    if (parsed && (mode & 1) == 0) {
        pattern = *parsed;
    } else {
        for (std::uint16_t& place : pattern.places) {
            const std::uint8_t kind = in.byte();
            place = kind % 4 == 0   ? static_cast<std::uint16_t>(1u << (kind / 4 % 10))
                    : kind % 4 == 1 ? kAny
                                    : static_cast<std::uint16_t>(in.unit() & kAny);
        }
    }
    const std::uint64_t asked = in.byte() % 4 == 0 ? in.word() % 200'000'000 : in.byte();
    const std::uint64_t seed = in.wide();
    const std::uint32_t start = in.byte() % 2 == 0 ? in.word() % 100'000'001 : in.word();
    const std::size_t limit = in.byte() % 2 == 0 ? in.byte() : in.word();

    const eight::EightNumbers& valid = eight::eightNumbers();
    const std::optional<std::vector<std::uint32_t>> all = expectedNumbers(pattern);
    if (all) {
        checkAgainstAll(valid, pattern, *all, asked, start, limit);
    } else {
        checkStructure(valid, pattern, asked, start, limit);
    }
    checkChoice(valid, pattern, asked, seed, all);
    checkKeptInTable(valid, in);
    return 0;
}
