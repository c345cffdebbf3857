/*
 * Holds the search for eight-digit numbers, and the reading of its patterns, to a slow rule that
 * is easy to follow: a number is valid when its check digit is right and the table has a row for
 * it. Patterns start as text, become eight masks of allowed digits through patternOf, and go both
 * to the search and to bruteForce, whose answers must be equal, order included. Fixed expected
 * values stand in where the rule can't supply them, as for the numbers a seed picks.
 * CheckedNumbers is held to the check digit alone, without the table.
 */
#include "eight/check_digit.h"
#include "eight/numbers.h"
#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace vagonum::eight {
namespace {

using Numbers = std::vector<std::uint32_t>;

const EightNumbers& numbers() {
    return eightNumbers();
}

EightPattern patternOf(std::u16string_view text) {
    const std::optional<EightPattern> pattern = parseEightPattern(text);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't be used in
    // a function that returns one. A text that doesn't parse therefore fails the test but lets it
    // run on with a default pattern, instead of reading an empty optional.
    EXPECT_TRUE(pattern.has_value()) << toUtf8(text);
    return pattern.value_or(EightPattern{});
}

// The rule read straight off the check digit and the table, one number at a time.
bool validByRule(std::u16string_view eightDigits) {
    return hasRightCheckDigit(eightDigits) && isInTable(eightDigits);
}

// Every number that fits `pattern` and the rule, found by trying each first seven the pattern
// allows with the check digit they give.
Numbers bruteForce(const EightPattern& pattern, bool askTheTable = true) {
    Numbers found;
    std::u16string digits(8, u'0');
    // The lambda takes itself as `self` because it can't name itself while its type is being
    // deduced. It fills the places from left to right and tries the digits in rising order, so the
    // numbers come out ascending without a sort. The callers rely on that when they compare whole
    // lists.
    const auto walk = [&](const auto& self, std::size_t place) -> void {
        if (place == 7) {
            // All seven digits have been written by now, so the check digit exists and can be
            // taken without a test. One check digit follows from each first seven, so the eighth
            // place is never looped over: n open places among the first seven mean 10^n
            // candidates, whether the check place is open or not.
            const int check = *checkDigit(std::u16string_view(digits).substr(0, 7));
            digits[7] = static_cast<char16_t>(u'0' + check);
            if ((pattern.places[7] >> check & 1) != 0 && (!askTheTable || isInTable(digits))) {
                found.push_back(eightDigitValue(digits));
            }
            return;
        }
        for (int d = 0; d < 10; ++d) {
            if ((pattern.places[place] >> d & 1) != 0) {
                digits[place] = static_cast<char16_t>(u'0' + d);
                self(self, place + 1);
            }
        }
    };
    walk(walk, 0);
    return found;
}

TEST(ParseEightPattern, ReadsDigitsAnyDigitAndTheDashBeforeTheCheckPlace) {
    // Ten low bits, one for each digit 0 to 9. A set place has a single bit, so digit(5) is 1 << 5
    // = 0x20.
    constexpr std::uint16_t kAny = 0x3FF;
    const auto digit = [](int d) { return static_cast<std::uint16_t>(1u << d); };
    struct Case {
        std::u16string_view text;
        std::optional<EightPattern> pattern;
    };
    const Case cases[] = {
        {u"55650139", EightPattern{{digit(5), digit(5), digit(6), digit(5), digit(0), digit(1),
                                    digit(3), digit(9)}}},
        {u"5565013?", EightPattern{{digit(5), digit(5), digit(6), digit(5), digit(0), digit(1),
                                    digit(3), kAny}}},
        {u"6001??3-?",
         EightPattern{{digit(6), digit(0), digit(0), digit(1), kAny, kAny, digit(3), kAny}}},
        {u"*??????*", EightPattern{{kAny, kAny, kAny, kAny, kAny, kAny, kAny, kAny}}},
        {u"5565013-9", EightPattern{{digit(5), digit(5), digit(6), digit(5), digit(0), digit(1),
                                     digit(3), digit(9)}}},
        {u"6001??3–?",
         EightPattern{{digit(6), digit(0), digit(0), digit(1), kAny, kAny, digit(3), kAny}}},
        // Nine characters, seven, letters, a dash anywhere but before the check place.
        {u"556501390", std::nullopt},
        {u"5565013", std::nullopt},
        {u"", std::nullopt},
        {u"556501З9", std::nullopt},
        {u"5565013T", std::nullopt},
        {u"556-50139", std::nullopt},
        {u"5565013-", std::nullopt},
        {u"-55650139", std::nullopt},
        {u"5565013--9", std::nullopt},
        {u"5565 0139", std::nullopt},
        {u"５5650139", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseEightPattern(c.text), c.pattern) << toUtf8(c.text);
    }
}

TEST(EightDigitValue, KeepsTheLeadingZeros) {
    // Small values matter most here: 7 has to become 00000007 and come back as 7. A formatter that
    // dropped the zeros would give a text too short for the functions that look at digits by their
    // place.
    for (const std::uint32_t number : {0u, 7u, 1234567u, 55650139u, 99999999u}) {
        const std::u16string digits = formatEightDigit(number);
        ASSERT_EQ(digits.size(), 8u);
        EXPECT_EQ(eightDigitValue(digits), number) << toUtf8(digits);
    }
    EXPECT_EQ(formatEightDigit(1234567), u"01234567");
}

TEST(EightNumbers, CompletesTheCheckDigitOfAKnownNumber) {
    EXPECT_EQ(numbers().list(patternOf(u"5565013?")), Numbers{55650139});
    EXPECT_EQ(numbers().count(patternOf(u"5565013?")), 1u);
    // The check digit works backwards here: the open fifth place gives ten first sevens, and only
    // 5565013 both leads to the check digit 9 and has a row.
    EXPECT_EQ(numbers().list(patternOf(u"5565?139")), Numbers{55650139});
    // The right check digit and no other.
    EXPECT_EQ(numbers().list(patternOf(u"55650138")), Numbers{});
    EXPECT_EQ(numbers().list(patternOf(u"55650139")), Numbers{55650139});
}

TEST(EightNumbers, TheHundredGondolasOfASeries) {
    const Numbers gondolas = numbers().list(patternOf(u"6001??3?"));
    // Two open places give 10 × 10 first sevens, and the open check place adds no factor, as each
    // first seven has one right check digit. A size of exactly 100 thus also says that the table
    // knows every one of them.
    ASSERT_EQ(gondolas.size(), 100u);
    EXPECT_TRUE(std::is_sorted(gondolas.begin(), gondolas.end()));
    for (const std::uint32_t number : gondolas) {
        const std::u16string digits = formatEightDigit(number);
        EXPECT_TRUE(hasRightCheckDigit(digits)) << toUtf8(digits);
        const std::vector<const TableRow*> rows = rowsFor(digits);
        // Without this the loop below would pass on an empty list, having looked at no row.
        ASSERT_FALSE(rows.empty()) << toUtf8(digits);
        for (const TableRow* row : rows) {
            EXPECT_TRUE(row->kind.starts_with(u"Полувагон")) << toUtf8(digits);
        }
    }
    // The smallest has 0 in both open places: 6001003, with its check digit 0.
    EXPECT_EQ(gondolas.front(), 60010030u);
}

// Patterns narrow and wide, with the check place open or set, in sections of both fleets: the
// narrow ones are answered by trying their candidates, the wide ones through the counts, and
// both must agree with the rule.
TEST(EightNumbers, CountAndListAgreeWithTheRuleNumberByNumber) {
    const std::u16string_view patterns[] = {
        u"6001??3?", u"6001???7", u"6001????", u"60??????", u"5??0?1??", u"2?5???3?",
        u"7???0??5", u"9??1????", u"0????7??", u"?3????01", u"?0?0?0?0", u"5565?1?9",
        u"4330????", u"3?????1?", u"1??4???0", u"8?0??4??",
    };
    for (const std::u16string_view text : patterns) {
        const EightPattern pattern = patternOf(text);
        const Numbers expected = bruteForce(pattern);
        // Count and list are asked separately, so neither can be wrong unnoticed because the other
        // is right. The list is compared in order as well, which makes ascending output part of
        // what callers may rely on.
        EXPECT_EQ(numbers().count(pattern), expected.size()) << toUtf8(text);
        EXPECT_EQ(numbers().list(pattern), expected) << toUtf8(text);
        for (const std::uint32_t number : expected) {
            ASSERT_TRUE(numbers().contains(number)) << number;
        }
    }
}

TEST(EightNumbers, CountsEveryNumberOfTheTable) {
    // The numbers of each first digit add up to all of them.
    std::uint32_t sum = 0;
    // The ten first digits split all the numbers into groups that don't overlap, so their counts
    // must add up to the count of the fully open pattern.
    for (char16_t first = u'0'; first <= u'9'; ++first) {
        std::u16string text = u"????????";
        text[0] = first;
        sum += numbers().count(patternOf(text));
    }
    const std::uint32_t all = numbers().count(patternOf(u"????????"));
    EXPECT_EQ(all, sum);
    EXPECT_EQ(numbers().list(patternOf(u"????????")).size(), all);
    EXPECT_EQ(numbers().list(patternOf(u"22??????")), bruteForce(patternOf(u"22??????")));
}

TEST(EightNumbers, ListStopsAtItsLimit) {
    const Numbers all = numbers().list(patternOf(u"60??????"));
    // Guards `all.begin() + 10` below, which would run past the end of a shorter list.
    ASSERT_GT(all.size(), 10u);
    EXPECT_EQ(numbers().list(patternOf(u"60??????"), 10), Numbers(all.begin(), all.begin() + 10));
    EXPECT_EQ(numbers().list(patternOf(u"6001??3?"), 3).size(), 3u);
    // A limit of 0 means no numbers, not "no limit", and holds for the narrow pattern as for the
    // wide one.
    EXPECT_EQ(numbers().list(patternOf(u"6001??3?"), 0), Numbers{});
    EXPECT_EQ(numbers().list(patternOf(u"60??????"), 0), Numbers{});
}

TEST(EightNumbers, ContainsFollowsTheCheckDigitAndTheTable) {
    struct Case {
        std::uint32_t number;
        bool valid;
    };
    // The last two rows are the ends of the eight-digit range and take their answer from the rule.
    // 100000000 is the first value that needs nine digits; it and UINT32_MAX must be answered with
    // false, not looked up.
    const Case cases[] = {
        {55650139, true},
        {23899271, true},
        {60012937, true},
        {55650138, false},
        {29426762, false},
        {100000000, false},
        {UINT32_MAX, false},
        {0, validByRule(u"00000000")},
        {99999999, validByRule(u"99999999")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers().contains(c.number), c.valid) << c.number;
    }
    // A spread of numbers across the whole range, right and wrong check digits alike.
    std::uint64_t state = 0x243F6A8885A308D3u;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The multiplication wraps modulo 2^64, which is well defined for unsigned values, and the
        // fixed start makes each run try the same numbers. The upper 31 bits are taken because the
        // low bits of such a generator repeat after short periods; the remainder keeps the value
        // within 0 to 99999999.
        const auto number = static_cast<std::uint32_t>((state >> 33) % 100'000'000);
        ASSERT_EQ(numbers().contains(number), validByRule(formatEightDigit(number))) << number;
    }
}

// Each digit at each of the first seven places tried against the table, the check digit left as
// it is since the table does not look at it.
std::array<std::uint16_t, 7> keptByRule(std::uint32_t number) {
    std::array<std::uint16_t, 7> kept{};
    const std::u16string digits = formatEightDigit(number);
    for (std::size_t p = 0; p < 7; ++p) {
        for (int d = 0; d < 10; ++d) {
            // A fresh copy for each digit, so that just one place ever differs from the number.
            // The number's own digit is tried as well, and its bit is set only if the number
            // itself has a row.
            std::u16string changed = digits;
            changed[p] = static_cast<char16_t>(u'0' + d);
            if (isInTable(changed)) {
                kept[p] = static_cast<std::uint16_t>(kept[p] | 1 << d);
            }
        }
    }
    return kept;
}

TEST(EightNumbers, KeptInTableTriesEachPlaceWithTheOtherSixKept) {
    std::array<std::uint16_t, 7> any;
    any.fill(0x3FF);
    // Known and unknown numbers, those whose first places have no row among them, and numbers
    // whose every neighbour in one place is known, then a spread across the whole range.
    std::vector<std::uint32_t> tried = {55650139, 55650138, 23899271, 60012937, 29426762,
                                        0,        99999999, 10000000, 90000000};
    std::uint64_t state = 0x13198A2E03707344u;
    for (int i = 0; i < 3000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        tried.push_back(static_cast<std::uint32_t>((state >> 33) % 100'000'000));
    }
    for (const std::uint32_t number : tried) {
        ASSERT_EQ(numbers().keptInTable(number, any), keptByRule(number)) << number;
    }
    // Only the digits asked for are answered, the bits above the tenth digit ignored.
    const std::array<std::uint16_t, 7> some = {0xFC01, 0, 0x0020, 0x3FF, 0x0002, 0, 0xFFFF};
    for (const std::uint32_t number : {55650139u, 60012937u, 23899271u}) {
        std::array<std::uint16_t, 7> expected = keptByRule(number);
        for (std::size_t p = 0; p < 7; ++p) {
            expected[p] = static_cast<std::uint16_t>(expected[p] & some[p] & 0x3FF);
        }
        EXPECT_EQ(numbers().keptInTable(number, some), expected) << number;
    }
    EXPECT_EQ(numbers().keptInTable(55650139, {}), (std::array<std::uint16_t, 7>{}));
}

TEST(EightNumbersChoose, SameSeedSameNumbersOtherSeedOthers) {
    for (const std::u16string_view text : {u"6???????", u"6001??3?"}) {
        const EightPattern pattern = patternOf(text);
        const NumberSelection first = numbers().choose(pattern, 10, 7);
        // Fatal, because the lines below read the optional's contents.
        ASSERT_TRUE(first.numbers.has_value());
        EXPECT_EQ(first.numbers->size(), 10u);
        EXPECT_TRUE(std::is_sorted(first.numbers->begin(), first.numbers->end()));
        // In a sorted list equal numbers stand side by side, so finding no equal neighbours proves
        // all ten distinct.
        EXPECT_EQ(std::adjacent_find(first.numbers->begin(), first.numbers->end()),
                  first.numbers->end());
        for (const std::uint32_t number : *first.numbers) {
            // A pattern with every place set lists its number only if it is valid, which makes
            // this a check of the single number.
            const Numbers one = numbers().list(patternOf(formatEightDigit(number)));
            EXPECT_EQ(one, Numbers{number}) << toUtf8(text);
        }
        EXPECT_EQ(numbers().choose(pattern, 10, 7).numbers, first.numbers);
        EXPECT_NE(numbers().choose(pattern, 10, 8).numbers, first.numbers);
        EXPECT_NE(numbers().choose(pattern, 10, UINT64_MAX).numbers, first.numbers);
        EXPECT_EQ(first.available, numbers().count(pattern));
    }
}

// Fixed for good: a seed noted down must give its numbers with every compiler, on every platform
// and after any rewrite, for the narrow patterns and the wide alike.
TEST(EightNumbersChoose, TheChoiceOfASeedIsFixed) {
    struct Case {
        std::u16string_view pattern;
        std::uint64_t seed;
        Numbers numbers;
    };
    // The seeds 0 and 1 << 32 differ only in their upper half yet have different numbers, so all
    // 64 bits must reach the choice; cutting the seed to 32 bits would make the first two rows
    // equal.
    const Case cases[] = {
        {u"6001??3?", 0, {60011830, 60012531, 60013737, 60014735, 60017936}},
        {u"6001??3?", std::uint64_t{1} << 32, {60012739, 60015435, 60015534, 60016037, 60018835}},
        {u"6???????", 1, {61387908, 62518394, 63118541, 63407613, 66379652}},
        {u"6???????", UINT64_MAX, {62009485, 63186068, 63203764, 63272710, 67048892}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numbers().choose(patternOf(c.pattern), 5, c.seed).numbers, c.numbers)
            << toUtf8(c.pattern) << " " << c.seed;
    }
}

TEST(EightNumbersChoose, AllOfThemOrTooManyAskedFor) {
    for (const std::u16string_view text : {u"6001??3?", u"600?????"}) {
        const EightPattern pattern = patternOf(text);
        const std::uint32_t available = numbers().count(pattern);
        const NumberSelection all = numbers().choose(pattern, available, 3);
        // When as many are asked for as there are, the choice is the full list in its usual order,
        // whatever the seed.
        EXPECT_EQ(all.numbers, numbers().list(pattern)) << toUtf8(text);
        EXPECT_EQ(all.available, available);

        const NumberSelection tooMany = numbers().choose(pattern, available + 1u, 3);
        EXPECT_EQ(tooMany.numbers, std::nullopt);
        EXPECT_EQ(tooMany.available, available);
        // The count is 64 bits wide. Narrowed to 32 bits or increased by one it would wrap, and an
        // impossible request could pass for a small one.
        EXPECT_EQ(numbers().choose(pattern, UINT64_MAX, 3).numbers, std::nullopt);
    }
    const NumberSelection none = numbers().choose(patternOf(u"55650138"), 1, 3);
    EXPECT_EQ(none.numbers, std::nullopt);
    EXPECT_EQ(none.available, 0u);
}

TEST(EightNumbersFrom, StartsAtTheFirstFittingNumberNotBelowTheStart) {
    const Numbers gondolas = numbers().list(patternOf(u"6001??3?"));
    const Numbers wide = numbers().list(patternOf(u"600?????"));
    // Fatal, since the cases index up to gondolas[99].
    ASSERT_EQ(gondolas.size(), 100u);
    ASSERT_GT(wide.size(), 1000u); // more than are answered by trying each
    struct Case {
        std::u16string_view pattern;
        std::uint32_t start;
        std::uint64_t count;
        std::optional<Numbers> numbers;
        std::uint32_t available;
    };
    // `available` counts only what is left from the start on: of 100 numbers, starting at
    // gondolas[5] leaves 95. Asking for more than is left gives no list at all, not a shorter one,
    // but still reports what is left, as with two asked for from gondolas[99].
    const Case cases[] = {
        {u"6001??3?", 0, 2, Numbers{gondolas[0], gondolas[1]}, 100},
        {u"6001??3?", gondolas[5], 2, Numbers{gondolas[5], gondolas[6]}, 95},
        {u"6001??3?", gondolas[5] + 1, 1, Numbers{gondolas[6]}, 94},
        {u"6001??3?", gondolas[99], 1, Numbers{gondolas[99]}, 1},
        {u"6001??3?", gondolas[99], 2, std::nullopt, 1},
        {u"6001??3?", gondolas[99] + 1, 1, std::nullopt, 0},
        {u"6001??3?", 99999999, 1, std::nullopt, 0},
        {u"6001??3?", 100000000, 1, std::nullopt, 0},
        {u"600?????", 0, 1, Numbers{wide[0]}, static_cast<std::uint32_t>(wide.size())},
        {u"600?????", wide[7], 3, Numbers{wide[7], wide[8], wide[9]},
         static_cast<std::uint32_t>(wide.size() - 7)},
        // Past the check digit of the start's first seven, and just before it.
        {u"600?????", wide[7] + 1, 1, Numbers{wide[8]},
         static_cast<std::uint32_t>(wide.size() - 8)},
        {u"600?????", wide[7] - 1, 1, Numbers{wide[7]},
         static_cast<std::uint32_t>(wide.size() - 7)},
        {u"600?????", wide.back(), 1, Numbers{wide.back()}, 1},
        {u"600?????", wide.back() + 1, 1, std::nullopt, 0},
        {u"600?????", 100000000, 1, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // The count comes before the start, the reverse of the fields in Case; both are integers,
        // so a swap would compile.
        const NumberSelection from = numbers().from(patternOf(c.pattern), c.count, c.start);
        EXPECT_EQ(from.numbers, c.numbers) << toUtf8(c.pattern) << " from " << c.start;
        EXPECT_EQ(from.available, c.available) << toUtf8(c.pattern) << " from " << c.start;
    }
}

// Patterns whose numbers the table knows all, some or none of, narrow and wide, with the check
// place open or set; the numbers with a right check digit are the rule's without the table.
TEST(CheckedNumbers, CountListFromAndChooseAgreeWithTheCheckDigitAlone) {
    const std::u16string_view patterns[] = {
        u"6001??3?", u"2942676?", u"2942??6?", u"5565?13?", u"?0000000", u"1??4???0",
        u"?3????01", u"0000000?", u"55650138", u"55650139", u"9?9?9?9?", u"???1??2?",
    };
    for (const std::u16string_view text : patterns) {
        SCOPED_TRACE(toUtf8(text));
        const EightPattern pattern = patternOf(text);
        const CheckedNumbers checked(pattern);
        const Numbers expected = bruteForce(pattern, false);
        EXPECT_EQ(checked.count(), expected.size());
        EXPECT_EQ(checked.list(), expected);
        // The minimum keeps the end iterator within lists of fewer than three numbers, the empty
        // one of 55650138 included.
        const Numbers firstThree(
            expected.begin(), expected.begin() + std::min<std::ptrdiff_t>(3, std::ssize(expected)));
        EXPECT_EQ(checked.list(3), firstThree);
        // From every number listed, from just past it and from just before it.
        for (std::size_t i = 0; i < expected.size(); i += 1 + expected.size() / 40) {
            // The step of 1 + size / 40 keeps this to at most forty numbers a pattern: 100,000
            // expected numbers give a step of 2501. The start before a number is not lowered below
            // 0, where the unsigned value would wrap to the largest one.
            for (const std::uint32_t start :
                 {expected[i] - (expected[i] > 0 ? 1 : 0), expected[i], expected[i] + 1}) {
                // The expected list is ascending, so a binary search gives the first number not
                // below the start, and the distance to the end is what `from` must report as
                // available.
                const auto first = std::lower_bound(expected.begin(), expected.end(), start);
                const auto left = static_cast<std::uint32_t>(expected.end() - first);
                const std::uint64_t count = std::min<std::uint32_t>(left, 5);
                const NumberSelection from = checked.from(count, start);
                EXPECT_EQ(from.available, left) << start;
                // Past the last number nothing is left and the count is 0; then only the reported
                // 0 and the refusal of one number more are checked.
                if (count > 0) {
                    ASSERT_TRUE(from.numbers.has_value()) << start;
                    EXPECT_EQ(*from.numbers,
                              Numbers(first, first + static_cast<std::ptrdiff_t>(count)));
                }
                EXPECT_FALSE(checked.from(left + 1, start).numbers.has_value()) << start;
            }
        }
        if (!expected.empty()) {
            const NumberSelection chosen = checked.choose(expected.size(), 7);
            ASSERT_TRUE(chosen.numbers.has_value());
            EXPECT_EQ(*chosen.numbers, expected);
        }
        EXPECT_FALSE(checked.choose(expected.size() + 1, 7).numbers.has_value());
    }
    // 10^7 first sevens, each with exactly one right check digit. The next line starts at the top
    // of the range, where nothing is left because the check digit of 9999999 is not 9.
    EXPECT_EQ(CheckedNumbers(patternOf(u"????????")).count(), 10'000'000u);
    EXPECT_EQ(CheckedNumbers(patternOf(u"????????")).from(2, 99999999).available, 0u);
}

TEST(SeriesOf, KeepsTheFirstThreeDigitsAndTheRowsPlaces) {
    constexpr std::uint16_t kAny = 0x3FF;
    const std::vector<const TableRow*> rows = rowsFor(u"60012937");
    ASSERT_FALSE(rows.empty());
    const std::optional<EightPattern> series = seriesOf(u"60012937");
    ASSERT_TRUE(series.has_value());
    EXPECT_EQ(series->places[0], 1u << 6);
    EXPECT_EQ(series->places[1], 1u << 0);
    EXPECT_EQ(series->places[2], 1u << 0);
    // Places 4 to 7 take all the digits the row allows, while the first three stay at the number's
    // own digits even if the row allows more there.
    for (std::size_t i = 3; i < 7; ++i) {
        EXPECT_EQ(series->places[i], rows.front()->places[i]) << i;
    }
    EXPECT_EQ(series->places[7], kAny);
    // The check digit is not looked at; a number of no row leaves places 4 to 6 open.
    EXPECT_EQ(seriesOf(u"6001293"), series);
    EXPECT_EQ(seriesOf(u"60012930"), series);
    EXPECT_TRUE(numbers().contains(60012937));
    EXPECT_GT(numbers().count(*series), 1u);

    ASSERT_TRUE(rowsFor(u"1000000").empty());
    const std::optional<EightPattern> unknown = seriesOf(u"1000000");
    ASSERT_TRUE(unknown.has_value());
    // The seventh place keeps its own 0 here, unlike the case with a row, where it takes the row's
    // mask. Three open places therefore give 10^3 = 1000 numbers with a right check digit, and
    // none that the table knows.
    EXPECT_EQ(unknown->places, (std::array<std::uint16_t, 8>{1u << 1, 1u << 0, 1u << 0, kAny, kAny,
                                                             kAny, 1u << 0, kAny}));
    // Its serial places varied freely, each number with its check digit.
    EXPECT_EQ(numbers().count(*unknown), 0u);
    EXPECT_EQ(CheckedNumbers(*unknown).count(), 1000u);
    for (const std::u16string_view bad :
         {u"", u"600129", u"600129370", u"6001293-7", u"600I2937"}) {
        // Plain digits only, seven or eight of them: 6001293-7 is refused here although
        // parseEightPattern accepts a dash in that place.
        EXPECT_EQ(seriesOf(bad), std::nullopt) << toUtf8(bad);
    }
}

} // namespace
} // namespace vagonum::eight
