/*
 * Checks three things: the parser that turns typed text into a NumberPattern, the ValidNumbers set
 * built from a catalogue's template lines, and the readers that pick wagon numbers out of pasted
 * text. Most tests of the set parse a pattern first and pass it to count, list, choose or from,
 * then compare the answer with hand-worked numbers or with the small matchers at the top, which
 * read template characters directly and so do not depend on the pattern's bit masks. The tests
 * share only the built-in catalogue and the set made from it, both read through const references,
 * so they can run in any order.
 */
#include "catalogue/number_list.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace vagonum {
namespace {

using Numbers = std::vector<std::uint32_t>;

// Shorthand for the set built from the built-in catalogue. Two tests declare a local ValidNumbers
// that is also called valid; inside their scope it hides this function, so the name there means
// the small hand-made set.
const ValidNumbers& valid() {
    return builtInValidNumbers();
}

// A text that does not parse is reported with EXPECT, since ASSERT can't be used in a function
// that returns a value. The test then goes on with a default NumberPattern instead of reading an
// empty optional, so later failures in the same test may only follow from this one.
NumberPattern patternOf(std::u16string_view text) {
    const std::optional<NumberPattern> pattern = parseNumberPattern(text);
    EXPECT_TRUE(pattern.has_value()) << toUtf8(text);
    return pattern.value_or(NumberPattern{});
}

// The places of a pattern written as the digits each allows.
NumberPattern allowing(const std::array<const char*, 7>& digits) {
    // The loop ORs bits into places without setting them first, so the result is right only
    // because a new NumberPattern starts with no digit allowed in any place.
    NumberPattern pattern;
    for (std::size_t i = 0; i < 7; ++i) {
        for (const char* d = digits[i]; *d != '\0'; ++d) {
            // Digit d becomes bit d of the place: "2" gives 4, "012345678" gives 511 and
            // "0123456789" gives 1023. The shift binds tighter than the OR, and the cast brings
            // the promoted result back to 16 bits.
            pattern.places[i] = static_cast<std::uint16_t>(pattern.places[i] | 1u << (*d - '0'));
        }
    }
    return pattern;
}

// A template is recognised by elimination: any line that is neither a type line nor a
// characteristic line counts. The returned views own no text and point at the catalogue's, which
// has to outlive them; fitsCatalogue keeps such views for the rest of the run.
std::vector<std::u16string_view> templateLines() {
    std::vector<std::u16string_view> templates;
    const Lines& lines = builtInCatalogue();
    for (int i = 0; i < lines.count(); ++i) {
        if (!isTypeLine(lines.line(i)) && !isCharLine(lines.line(i))) {
            templates.push_back(lines.line(i));
        }
    }
    return templates;
}

// The rule read straight off a template's characters.
bool fitsTemplate(std::u16string_view line, std::u16string_view digits) {
    // Both views must hold at least seven characters, as indexing a string_view is unchecked. For
    // "220***Т", 2201238 passes while 2201239 fails at the last place.
    for (std::size_t i = 0; i < 7; ++i) {
        const char16_t c = line[i];
        // The letter comes in two alphabets: "220***Т" ends in the Cyrillic one and "99WW**T" in
        // the Latin one. They look alike but are different code units, so both must be tested, or
        // the letter would fall through to the digit comparison and refuse every number.
        if (c == u'Т' || c == u'T') {
            if (digits[i] == u'9') {
                return false;
            }
        } else if (c != u'*' && c != u'W' && c != digits[i]) {
            return false;
        }
    }
    return true;
}

// Tried only against the templates that begin with the number's first two digits, which keeps
// a check of every valid number quick.
bool fitsCatalogue(std::u16string_view digits) {
    // Built once, on the first call, and reused. The key is the template's first two characters,
    // so the lookup works only for templates that begin with two digits; one with "*" or "W" there
    // would be filed under that character and not be found from a number's digits.
    static const std::map<std::u16string_view, std::vector<std::u16string_view>> kByStart = [] {
        std::map<std::u16string_view, std::vector<std::u16string_view>> byStart;
        for (const std::u16string_view line : templateLines()) {
            byStart[line.substr(0, 2)].push_back(line);
        }
        return byStart;
    }();
    // 2201234 looks up "22" and is tried against that group alone. A start that no template has,
    // such as "28", finds no group and the number is refused without trying anything.
    const auto group = kByStart.find(digits.substr(0, 2));
    return group != kByStart.end() &&
           std::any_of(group->second.begin(), group->second.end(),
                       [&](std::u16string_view line) { return fitsTemplate(line, digits); });
}

// A digits-and-"?" pattern read straight off its characters.
bool fitsQuestionMarks(std::u16string_view pattern, std::u16string_view digits) {
    for (std::size_t i = 0; i < 7; ++i) {
        if (pattern[i] != u'?' && pattern[i] != digits[i]) {
            return false;
        }
    }
    return true;
}

TEST(ParseNumberPattern, TakesDigitsAndQuestionMarksOrATemplateOfTheCatalogue) {
    struct Case {
        std::u16string_view text;
        std::array<const char*, 7> allowed;
    };
    // The two digit sets that recur in the expected values: a free place takes all ten digits, the
    // brake place stops at 8. That missing 9 is why the counts further down multiply by 9 rather
    // than 10.
    constexpr const char* kAny = "0123456789";
    constexpr const char* kBrake = "012345678";
    const Case cases[] = {
        {u"220?4?1", {"2", "2", "0", kAny, "4", kAny, "1"}},
        {u"220-????", {"2", "2", "0", kAny, kAny, kAny, kAny}},
        {u"???????", {kAny, kAny, kAny, kAny, kAny, kAny, kAny}},
        {u"0000000", {"0", "0", "0", "0", "0", "0", "0"}},
        {u"220-1234", {"2", "2", "0", "1", "2", "3", "4"}},
        {u"220???9", {"2", "2", "0", kAny, kAny, kAny, "9"}},
        {u"220***Т", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"220***T", {"2", "2", "0", kAny, kAny, kAny, kBrake}}, // Latin T
        {u"20****Т", {"2", "0", kAny, kAny, kAny, kAny, kBrake}},
        {u"99WW**T", {"9", "9", kAny, kAny, kAny, kAny, kBrake}},
        {u"99WW**Т", {"9", "9", kAny, kAny, kAny, kAny, kBrake}}, // Cyrillic Т
        // "*" and "?" in every place, the brake letter in any place, the dash with any of them.
        {u"220*4?1", {"2", "2", "0", kAny, "4", kAny, "1"}},
        {u"*******", {kAny, kAny, kAny, kAny, kAny, kAny, kAny}},
        {u"220-***Т", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"220???Т", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"220***0", {"2", "2", "0", kAny, kAny, kAny, "0"}},
        {u"22****Т", {"2", "2", kAny, kAny, kAny, kAny, kBrake}},
        {u"Т22????", {kBrake, "2", "2", kAny, kAny, kAny, kAny}},
        // The brake place in lower case, a blank after the third place, a pasted dash.
        {u"220***т", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"220***t", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"99WW**t", {"9", "9", kAny, kAny, kAny, kAny, kBrake}},
        {u"99WW**т", {"9", "9", kAny, kAny, kAny, kAny, kBrake}},
        {u"220 ????", {"2", "2", "0", kAny, kAny, kAny, kAny}},
        {u"220 ***т", {"2", "2", "0", kAny, kAny, kAny, kBrake}},
        {u"220\u00A01234", {"2", "2", "0", "1", "2", "3", "4"}},
        {u"220–????", {"2", "2", "0", kAny, kAny, kAny, kAny}},
    };
    for (const Case& c : cases) {
        // Compares an optional with a plain pattern. An empty optional equals no pattern, so a
        // text that is wrongly refused fails here, with the text shown, instead of being
        // dereferenced.
        EXPECT_EQ(parseNumberPattern(c.text), allowing(c.allowed)) << toUtf8(c.text);
    }
}

TEST(ParseNumberPattern, RefusesAnyOtherText) {
    const std::u16string_view refused[] = {
        u"",
        u"220?4?",     // six places
        u"220?4?12",   // eight
        u"220-?4?",    // seven characters with the dash
        u"2201-234",   // the dash elsewhere
        u"22-0????",   //
        u"220--????",  //
        u"-220????",   //
        u"2201 ???",   // the blank elsewhere
        u"220  ????",  //
        u"220 -????",  //
        u"99ww**t",    // "W" in lower case
        u"220***ш",    // another letter in lower case
        u"99WW**Ш",    // a template's letters elsewhere
        u"99-WW**T",   // "W" only in the template line as it stands
        u"220***Т ",   //
        u"２２０????", // fullwidth digits
        u"//крытый",   // other kinds of line
        u"*2-осный вагон",
    };
    for (const std::u16string_view text : refused) {
        EXPECT_EQ(parseNumberPattern(text), std::nullopt) << toUtf8(text);
    }
}

TEST(ParseNumberPattern, ReadsTheTemplatesOfTheLinesItIsGiven) {
    constexpr std::u16string_view kLines[] = {u"//t", u"*c", u"12***Т*"};
    const Lines lines{kLines};
    // The given line has its brake letter in the sixth place and ends with "*". The next check
    // types the same line with the Latin letter and must get a pattern too.
    EXPECT_TRUE(parseNumberPattern(u"12***Т*", lines).has_value());
    EXPECT_TRUE(parseNumberPattern(u"12***T*", lines).has_value());
    // Letters other than "Т" only as a template line of the lines given.
    constexpr std::u16string_view kOwn[] = {u"//t", u"*c", u"12WW**T"};
    EXPECT_TRUE(parseNumberPattern(u"12WW**T", Lines{kOwn}).has_value());
    // "99WW**T" is a template of the built-in catalogue, yet it is refused here: when lines are
    // passed in, "W" is accepted only from those lines, with no fallback to the built-in ones.
    EXPECT_EQ(parseNumberPattern(u"99WW**T", Lines{kOwn}), std::nullopt);
    // A characteristic line is no template, whatever it looks like.
    constexpr std::u16string_view kStarred[] = {u"*2W**Т*"};
    EXPECT_EQ(parseNumberPattern(u"*2W**Т*", Lines{kStarred}), std::nullopt);
}

TEST(ValidNumbers, CountsMatchWhatTheTemplatesGive) {
    struct Case {
        std::u16string_view pattern;
        std::uint32_t count;
    };
    const Case cases[] = {
        {u"220***Т", 1000 * 9},
        {u"220***T", 1000 * 9},
        // крытый: 20****Т and 21****Т, and the sixty templates 220***Т to 279***Т.
        {u"2??????", 2 * 10'000 * 9 + 60 * 1000 * 9},
        {u"99WW**T", 10'000 * 9},
        {u"99?????", 10'000 * 9},
        {u"220???9", 0}, // 9 is no brake digit
        {u"??????9", 0},
        {u"0??????", 0},
        {u"1??????", 0},
        {u"28?????", 0},
        {u"2201234", 1},
        {u"220-1234", 1},
        {u"2201239", 0},
        {u"220-??0?", 100 * 9},
        {u"22??0??", 10 * 10 * 10 * 9}, // 220 to 229, then a free digit, then the brake digit
        {u"6????0?", (5 + 2) * 1000 * 9 + 6 * 100 * 9}, // 62..66, 68, 69; 670..675
    };
    for (const Case& c : cases) {
        // count and list are held to the same figure, so a count that disagrees with the numbers
        // really listed shows up even when one of the two is right.
        EXPECT_EQ(valid().count(patternOf(c.pattern)), c.count) << toUtf8(c.pattern);
        EXPECT_EQ(valid().list(patternOf(c.pattern)).size(), c.count) << toUtf8(c.pattern);
    }
}

TEST(ValidNumbers, WholeCatalogueCountsEveryTemplateOnce) {
    // Each template allows the product of its places: a digit 1, "*" and "W" 10, the brake
    // place 9. No two templates share a number (somewhere their digits differ), so the sum
    // over the templates is the count.
    const std::vector<std::u16string_view> templates = templateLines();
    // Stops the test if the templates were not all found. With an empty list the pair check below
    // would have nothing to compare and would pass.
    ASSERT_EQ(templates.size(), 144u);
    std::uint32_t expected = 0;
    for (const std::u16string_view line : templates) {
        std::uint32_t product = 1;
        for (const char16_t c : line) {
            // "20****Т" gives 10 * 10 * 10 * 10 * 9 = 90,000 and "220***Т" gives 10 * 10 * 10 * 9
            // = 9,000. Any character not named here counts as a fixed digit and multiplies by 1.
            product *= c == u'*' || c == u'W' ? 10 : c == u'Т' || c == u'T' ? 9 : 1;
        }
        expected += product;
    }
    // Compares each pair of templates once. Two are apart only if some place holds a different
    // digit in both: "20****Т" and "220***Т" part at the second place. A digit against "*" proves
    // nothing, since the wildcard also allows that digit. If a pair were not apart, the sum above
    // could count shared numbers twice and would no longer be the expected count.
    for (std::size_t a = 0; a < templates.size(); ++a) {
        for (std::size_t b = a + 1; b < templates.size(); ++b) {
            bool apart = false;
            for (std::size_t i = 0; i < 7; ++i) {
                const bool digitA = templates[a][i] >= u'0' && templates[a][i] <= u'9';
                const bool digitB = templates[b][i] >= u'0' && templates[b][i] <= u'9';
                apart = apart || (digitA && digitB && templates[a][i] != templates[b][i]);
            }
            ASSERT_TRUE(apart) << toUtf8(templates[a]) << " " << toUtf8(templates[b]);
        }
    }
    // 2,250,000 + 1,062,000 + 90,000 = 3,402,000, from 25 + 118 + 1 = 144 templates. The tests of
    // from use the same total, so a change to the catalogue's templates has to be carried over to
    // them as well.
    EXPECT_EQ(expected, 25u * 90'000 + 118u * 9'000 + 90'000);
    EXPECT_EQ(valid().count(patternOf(u"???????")), expected);

    // As many numbers as there are, all distinct, all valid: so exactly the valid ones.
    const Numbers all = valid().list(patternOf(u"???????"));
    ASSERT_EQ(all.size(), expected);
    // adjacent_find with greater_equal looks for a neighbour pair where the left number is not
    // smaller than the right. Finding none means the list is strictly increasing, which proves
    // order and absence of duplicates in one pass. Later tests use the same check.
    EXPECT_TRUE(std::adjacent_find(all.begin(), all.end(), std::greater_equal<>()) == all.end());
    for (const std::uint32_t number : all) {
        // ASSERT rather than EXPECT, so that one broken rule stops the loop at the first bad
        // number instead of printing a message for each of over three million.
        ASSERT_TRUE(fitsCatalogue(formatNumber(number))) << number;
    }
}

TEST(ValidNumbers, ListsOnlyNumbersThatFitThePattern) {
    const std::u16string_view patterns[] = {u"2??????", u"220?4?1", u"9?????0", u"?7?5??3"};
    for (const std::u16string_view text : patterns) {
        const Numbers numbers = valid().list(patternOf(text));
        // Without this an empty list would pass, as both the order check and the loop below have
        // nothing to object to.
        EXPECT_FALSE(numbers.empty()) << toUtf8(text);
        EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) ==
                    numbers.end())
            << toUtf8(text);
        for (const std::uint32_t number : numbers) {
            const std::u16string digits = formatNumber(number);
            ASSERT_TRUE(fitsQuestionMarks(text, digits) && fitsCatalogue(digits)) << toUtf8(digits);
        }
    }
    // With a template, what it allows and nothing else.
    const Numbers transporters = valid().list(patternOf(u"99WW**T"));
    // All free places at 0 give the lowest number, 9900000. The highest is 9999998, not 9999999,
    // because the last place does not take a 9.
    EXPECT_EQ(transporters.front(), 9900000u);
    EXPECT_EQ(transporters.back(), 9999998u);
}

TEST(ValidNumbers, OverlappingTemplatesGiveEachNumberOnce) {
    constexpr std::u16string_view kLines[] = {
        u"//t",     u"*c",
        u"12345*Т", // 1234500 .. 1234598, no 9 last
        u"123456*", // 1234560 .. 1234569: nine of them already above
        u"1234567", // all above
        u"12X4567", // no template
        u"123",     // nor this
    };
    const ValidNumbers valid{Lines{kLines}};
    const NumberPattern any = allowing({"0123456789", "0123456789", "0123456789", "0123456789",
                                        "0123456789", "0123456789", "0123456789"});
    // The first template gives 10 * 9 = 90 numbers and the second 10. They share 1234560 to
    // 1234568, which is nine, and the third template adds nothing new, so 91 remain.
    EXPECT_EQ(valid.count(any), 90u + 10 - 9);
    const Numbers numbers = valid.list(any);
    ASSERT_EQ(numbers.size(), 91u);
    EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) ==
                numbers.end());
    EXPECT_EQ(numbers.front(), 1234500u);
    EXPECT_EQ(numbers.back(), 1234598u);
    // 1234569 ends in 9 and is valid only through "123456*", which has no brake place. 1234559
    // fits "12345*Т" except for its last digit, and no other template covers it. 1204567 would fit
    // "12X4567" if the unknown letter were taken as a free place, so it shows that the line was
    // left out.
    EXPECT_TRUE(valid.contains(1234569));
    EXPECT_FALSE(valid.contains(1234559));
    EXPECT_FALSE(valid.contains(1204567));
    // The run crosses from one template to another: 1234568 fits both and appears once, 1234569
    // comes only from the second, and 1234570 only from the first.
    EXPECT_EQ(valid.from(any, 3, 1234568).numbers, (Numbers{1234568, 1234569, 1234570}));

    // No templates at all: nothing is valid.
    const ValidNumbers none{Lines{}};
    // An empty catalogue is a legal input: count is 0, the list is empty, and even number 0, the
    // lowest there is, must not be reported as contained.
    EXPECT_EQ(none.count(any), 0u);
    EXPECT_TRUE(none.list(any).empty());
    EXPECT_FALSE(none.contains(0));
}

TEST(ValidNumbers, ATemplateListedTwiceCountsItsNumbersOnce) {
    // Under two characteristics, or twice under one: each time the same numbers, no more and none
    // fewer.
    constexpr std::u16string_view kTwoCharacteristics[] = {u"//t", u"*a", u"1234**Т", u"*b",
                                                           u"1234**Т"};
    // The two lines differ only in the alphabet of the last letter. They allow the same numbers,
    // so they must be merged although they are not equal as text.
    constexpr std::u16string_view kOneCharacteristic[] = {u"//t", u"*a", u"1234**Т", u"1234**T"};
    constexpr std::u16string_view kBesideAnother[] = {u"//t", u"*a", u"1234**Т", u"5555555",
                                                      u"1234**Т"};
    const NumberPattern any = patternOf(u"???????");
    struct Case {
        const char* name;
        Lines lines;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"two characteristics", Lines{kTwoCharacteristics}, 100 * 9},
        {"one characteristic", Lines{kOneCharacteristic}, 100 * 9},
        {"beside another template", Lines{kBesideAnother}, 100 * 9 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValidNumbers valid{c.lines};
        EXPECT_EQ(valid.count(any), c.count);
        EXPECT_EQ(valid.count(patternOf(u"1234??Т")), 100u * 9);
        const Numbers numbers = valid.list(any);
        ASSERT_EQ(numbers.size(), c.count);
        EXPECT_EQ(numbers.front(), 1234000u);
        // Index 899 is the last of the 900 numbers from the repeated template. In the third case
        // 5555555 follows at index 900, so that list's last number would not do for a check shared
        // by all cases.
        EXPECT_EQ(numbers[899], 1234998u);
        EXPECT_TRUE(valid.contains(1234567));
        EXPECT_FALSE(valid.contains(1234569));
        // Starting at 1234997 leaves exactly two numbers of the template, as 1234999 ends in 9. A
        // duplicate kept by mistake would show up here as 1234997 given twice.
        EXPECT_EQ(valid.from(any, 2, 1234997).numbers, (Numbers{1234997, 1234998}));
    }
}

TEST(IsValidNumber, AcceptsSevenDigitsThatFitATemplate) {
    struct Case {
        std::u16string_view number;
        bool valid;
    };
    // Only seven plain digits will do, so "220-1234" is refused here although parseNumberPattern
    // takes it. 6751238 and 6761238 lie on either side of the end of the templates 670 to 675, and
    // 2000009 fails only on its last digit.
    const Case cases[] = {
        {u"2000000", true},  {u"2000008", true},  {u"2000009", false}, {u"2201234", true},
        {u"2800000", false}, {u"0000000", false}, {u"9900000", true},  {u"9999998", true},
        {u"9999999", false}, {u"6751238", true},  {u"6761238", false}, {u"220-1234", false},
        {u"220***Т", false}, {u"220123", false},  {u"", false},        {u"22012340", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidNumber(c.number), c.valid) << toUtf8(c.number);
    }
    // 12,201,234 is too large for seven digits, but its last seven, 2201234, are valid. A lookup
    // that ignored the digit in front would wrongly accept it.
    EXPECT_FALSE(valid().contains(10'000'000 + 2201234));
}

TEST(FormatNumber, WritesSevenDigitsWithLeadingZeros) {
    EXPECT_EQ(formatNumber(0), u"0000000");
    EXPECT_EQ(formatNumber(2201234), u"2201234");
    EXPECT_EQ(formatNumber(42), u"0000042");
    EXPECT_EQ(formatNumber(9999999), u"9999999");
    for (const std::uint32_t number : {0u, 42u, 2201234u, 9999999u}) {
        // Reading the text back must give the number it was made from, leading zeros included: 42
        // becomes "0000042" and then 42 again.
        EXPECT_EQ(numberValue(formatNumber(number)), number);
    }
}

TEST(ValidNumbersChoose, GivesDistinctFittingNumbersInIncreasingOrder) {
    const NumberPattern covered = patternOf(u"2??????");
    const NumberSelection choice = valid().choose(covered, 100, 12345);
    // Has to hold before the list is dereferenced below: choose leaves numbers empty when it can't
    // give as many as were asked for.
    ASSERT_TRUE(choice.numbers.has_value());
    // available counts every number that fits the pattern, not the 100 chosen: all 720,000 of the
    // section.
    EXPECT_EQ(choice.available, 720'000u);
    const Numbers& numbers = *choice.numbers;
    ASSERT_EQ(numbers.size(), 100u);
    EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end(), std::greater_equal<>()) ==
                numbers.end());
    for (const std::uint32_t number : numbers) {
        const std::u16string digits = formatNumber(number);
        EXPECT_TRUE(fitsQuestionMarks(u"2??????", digits) && fitsCatalogue(digits))
            << toUtf8(digits);
    }
    // Spread over the section, not bunched at one end.
    EXPECT_LT(numbers.front(), 2100000u);
    // An eighth of the section, 90,000 of 720,000 numbers, lies below 2100000, and another eighth
    // above 2700000. An even choice of 100 would miss either end about twice in a million seeds,
    // and as the seed is fixed, the result is the same on every run.
    EXPECT_GT(numbers.back(), 2700000u);
}

TEST(ValidNumbersChoose, SameSeedSameNumbersOtherSeedOthers) {
    const NumberPattern pattern = patternOf(u"2??????");
    const NumberSelection first = valid().choose(pattern, 100, 7);
    // The same call is made twice on the same shared set, so nothing may carry over from one
    // choice to the next; the seed alone decides.
    EXPECT_EQ(valid().choose(pattern, 100, 7).numbers, first.numbers);
    EXPECT_NE(valid().choose(pattern, 100, 8).numbers, first.numbers);
    EXPECT_NE(valid().choose(pattern, 100, 0).numbers, first.numbers);
    EXPECT_NE(valid().choose(pattern, 100, UINT64_MAX).numbers, first.numbers);
}

// Fixed for good: the choice must not change with the compiler, the platform or a rewrite, or a
// seed noted down would no longer give its numbers. The seeds reach every bit of the 64: a seed
// cut to its low 32 bits would give the choice of 0 for 2^32 and of 1 for 2^32 + 1.
TEST(ValidNumbersChoose, TheChoiceOfASeedIsFixedForEveryBitOfIt) {
    struct Case {
        std::uint64_t seed;
        Numbers numbers;
    };
    const Case kCases[] = {
        {0, {2200327, 2202353, 2203447, 2205274, 2207920}},
        {1, {2202493, 2203795, 2205617, 2206925, 2208623}},
        {std::uint64_t{1} << 32, {2200810, 2204807, 2205886, 2206664, 2209755}},
        {(std::uint64_t{1} << 32) + 1, {2203123, 2204046, 2207222, 2207487, 2207978}},
        {std::uint64_t{1} << 63, {2200723, 2201975, 2203114, 2203575, 2206892}},
        {UINT64_MAX, {2201680, 2204006, 2204221, 2208412, 2209620}},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(valid().choose(patternOf(u"220***Т"), 5, c.seed).numbers, c.numbers) << c.seed;
    }
}

TEST(ValidNumbersChoose, EveryNumberIsAsLikely) {
    // 90 numbers: 220000Т to 220009Т. Chosen one at a time over many seeds, and all but one
    // at a time, each number should be taken (or left) about equally often.
    const NumberPattern pattern = patternOf(u"22000??");
    ASSERT_EQ(valid().count(pattern), 90u);
    // Choosing 1 of 90 tests which number is taken, and choosing 89 of 90 tests which one is left
    // out. An uneven choice could show in either, so both are run over the same seeds.
    for (const std::uint64_t count : {std::uint64_t{1}, std::uint64_t{89}}) {
        std::map<std::uint32_t, int> taken;
        constexpr int kRuns = 9000;
        for (std::uint64_t seed = 0; seed < kRuns; ++seed) {
            const NumberSelection choice = valid().choose(pattern, count, seed);
            ASSERT_TRUE(choice.numbers.has_value());
            for (const std::uint32_t number : *choice.numbers) {
                ++taken[number];
            }
        }
        // A number that was not chosen in any run has no entry in the map, and the loop below
        // would pass over it silently. Requiring all 90 entries closes that gap.
        ASSERT_EQ(taken.size(), 90u) << count;
        for (const auto& [number, times] : taken) {
            // 100 expected (8900 for the 89); allow five standard deviations.
            const double expected = kRuns * static_cast<double>(count) / 90;
            // For one at a time the mean is 9000 / 90 = 100 and the deviation is the root of 9000
            // * 1/90 * 89/90, a little under 10, so five of them come to about 50. With 89 chosen,
            // the number of times left out has the same spread, so the same allowance serves. The
            // seeds are fixed, so this passes or fails the same way each time.
            EXPECT_NEAR(times, expected, 50) << number << " of " << count;
        }
    }
}

TEST(ValidNumbersChoose, AllOfThemOrTooManyAskedFor) {
    const NumberPattern pattern = patternOf(u"220***Т");
    // Asking for exactly as many as fit is still allowed and leaves no choice: the result is the
    // whole list in order, whatever the seed.
    const NumberSelection all = valid().choose(pattern, 9000, 3);
    EXPECT_EQ(all.numbers, valid().list(pattern));
    EXPECT_EQ(all.available, 9000u);

    // One more than there are gives no list at all rather than a shorter one, and available still
    // tells the caller how many could be had.
    const NumberSelection tooMany = valid().choose(pattern, 9001, 3);
    EXPECT_EQ(tooMany.numbers, std::nullopt);
    EXPECT_EQ(tooMany.available, 9000u);

    // The count is a 64-bit value and must be compared as one before it is narrowed or used to
    // reserve room.
    const NumberSelection huge = valid().choose(pattern, UINT64_MAX, 3);
    EXPECT_EQ(huge.numbers, std::nullopt);
    EXPECT_EQ(huge.available, 9000u);

    // The pattern is well formed but fits nothing, as the brake place refuses 9, so even a count
    // of 1 is too many.
    const NumberSelection none = valid().choose(patternOf(u"220???9"), 1, 3);
    EXPECT_EQ(none.numbers, std::nullopt);
    EXPECT_EQ(none.available, 0u);
}

TEST(ValidNumbersFrom, StartsAtTheFirstFittingNumberNotBelowTheStart) {
    struct Case {
        std::u16string_view pattern;
        std::uint32_t start;
        std::uint64_t count;
        std::optional<Numbers> numbers;
        std::uint32_t available;
    };
    // available counts the fitting numbers from the start on. From 2200009 the nine numbers
    // 2200000 to 2200008 are passed over, which leaves 9000 - 9. Starts in a gap move up: 2799999
    // and 2800000 both lead to 4000000, with the whole section of 720,000 behind them, while
    // 2799998 is itself valid and leaves one more. For "220?4?1" the two free places give 100
    // numbers, ten apart at first.
    const Case cases[] = {
        {u"220***Т", 2200000, 3, Numbers{2200000, 2200001, 2200002}, 9000},
        {u"220***Т", 2200009, 2, Numbers{2200010, 2200011}, 9000 - 9},
        {u"220***Т", 2209995, 4, Numbers{2209995, 2209996, 2209997, 2209998}, 4},
        {u"220***Т", 2209995, 5, std::nullopt, 4},
        {u"220***Т", 2209999, 1, std::nullopt, 0},
        {u"220***Т", 0, 1, Numbers{2200000}, 9000},
        {u"220***Т", 9999999, 1, std::nullopt, 0},
        {u"???????", 0, 2, Numbers{2000000, 2000001}, 3'402'000},
        {u"???????", 2800000, 1, Numbers{4000000}, 3'402'000 - 720'000},
        {u"???????", 2799999, 1, Numbers{4000000}, 3'402'000 - 720'000},
        {u"???????", 2799998, 2, Numbers{2799998, 4000000}, 3'402'000 - 719'999},
        {u"???????", 9999998, 1, Numbers{9999998}, 1},
        {u"???????", 9999999, 1, std::nullopt, 0},
        {u"220?4?1", 2209999, 1, std::nullopt, 0},
        {u"220?4?1", 2200000, 3, Numbers{2200401, 2200411, 2200421}, 100},
    };
    for (const Case& c : cases) {
        const NumberSelection from = valid().from(patternOf(c.pattern), c.count, c.start);
        EXPECT_EQ(from.numbers, c.numbers) << toUtf8(c.pattern) << " " << c.start;
        EXPECT_EQ(from.available, c.available) << toUtf8(c.pattern) << " " << c.start;
    }
}

TEST(ValidNumbersFrom, IsTheListFromTheStartOn) {
    const NumberPattern pattern = patternOf(u"9??????");
    const Numbers all = valid().list(pattern);
    // The first start lies just below the section, so the whole list is still ahead. The step ends
    // in 7, which takes the starts through all ten last digits, including 9, where the start
    // itself is not a valid number here and the next one must be found.
    for (std::uint32_t start = 8'999'999; start < 10'000'000; start += 77'777) {
        // lower_bound gives the first listed number not below the start, which is the rule from
        // has to follow. It needs the list in increasing order, as other tests here check.
        const auto at = std::lower_bound(all.begin(), all.end(), start);
        const auto left = static_cast<std::uint32_t>(all.end() - at);
        // The count is capped at what is left, since asking for more would return no list to
        // compare.
        const NumberSelection from = valid().from(pattern, std::min(left, 50u), start);
        EXPECT_EQ(from.available, left) << start;
        EXPECT_EQ(from.numbers, Numbers(at, at + std::min(left, 50u))) << start;
    }
}

} // namespace
} // namespace vagonum

namespace vagonum {
namespace {

TEST(ReadNumberList, KeepsEveryLineInPlaceAndMarksWhatIsNoNumber) {
    const std::vector<ListedNumber> listed =
        readNumberList(u"2201234\n 220-1235\t\r\n\n   \r22012\r220-1236\nабв\n2201237");
    struct Want {
        std::size_t line;
        std::u16string text;
        std::optional<std::u16string> number;
    };
    const Want want[] = {
        {1, u"2201234", u"2201234"},  {2, u"220-1235", u"2201235"}, {5, u"22012", std::nullopt},
        {6, u"220-1236", u"2201236"}, {7, u"абв", std::nullopt},    {8, u"2201237", u"2201237"},
    };
    // Both arrays are indexed by the same i below, so a wrong length has to stop the test first.
    ASSERT_EQ(listed.size(), std::size(want));
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].line, want[i].line) << i;
        EXPECT_EQ(listed[i].text, want[i].text) << i;
        EXPECT_EQ(listed[i].number, want[i].number) << i;
    }
    EXPECT_TRUE(readNumberList(u"").empty());
    EXPECT_TRUE(readNumberList(u"\n \n\t\r\n").empty());
}

// Several numbers on a line, a number written with a space, and what Notepad puts before the first
// line: each text keeps its line, and reads as a number or stands as no number.
TEST(ReadNumberList, SplitsAndJoinsNumbersOnALine) {
    struct Want {
        std::size_t line;
        std::u16string_view text;
        std::optional<std::u16string_view> number;
    };
    struct Case {
        std::u16string_view text;
        std::vector<Want> want;
    };
    const std::nullopt_t none = std::nullopt;
    // The text of an entry keeps its inner blanks and dashes as typed, while number holds the bare
    // digits. Joining looks at the groups and not just the total: "555 12345" also has eight
    // digits, but only two groups of four make an eight-digit number. Once a number is complete
    // the next group starts afresh, so "555 1234 220 1234" gives two.
    const Case kCases[] = {
        {u"555 1234", {{1, u"555 1234", u"5551234"}}},
        {u"555\t 1234", {{1, u"555\t 1234", u"5551234"}}},
        {u"555\u00A01234", {{1, u"555\u00A01234", u"5551234"}}}, // a no-break space, as pasted
        {u"220 - 1234", {{1, u"220 - 1234", u"2201234"}}},
        {u"12 34 56 7", {{1, u"12 34 56 7", u"1234567"}}},
        {u"5551234 2201234", {{1, u"5551234", u"5551234"}, {1, u"2201234", u"2201234"}}},
        {u"555 1234 220 1234", {{1, u"555 1234", u"5551234"}, {1, u"220 1234", u"2201234"}}},
        {u"5551234,2201234;220-1235",
         {{1, u"5551234", u"5551234"}, {1, u"2201234", u"2201234"}, {1, u"220-1235", u"2201235"}}},
        {u"5551234 , 555 1235 ;", {{1, u"5551234", u"5551234"}, {1, u"555 1235", u"5551235"}}},
        {u",,5551234,,", {{1, u"5551234", u"5551234"}}},
        // Groups that go past seven digits are not joined.
        {u"555 12345", {{1, u"555", none}, {1, u"12345", none}}},
        {u"555 1234567", {{1, u"555", none}, {1, u"1234567", u"1234567"}}},
        {u"555 12 абв", {{1, u"555 12", none}, {1, u"абв", none}}},
        {u"абв 5551234", {{1, u"абв", none}, {1, u"5551234", u"5551234"}}},
        {u"555,1234", {{1, u"555", none}, {1, u"1234", none}}}, // a comma always separates
        // A byte-order mark before the first line is passed over; anywhere else it is text.
        {u"\uFEFF2201234\n5551234", {{1, u"2201234", u"2201234"}, {2, u"5551234", u"5551234"}}},
        {u"\uFEFF\n2201234", {{2, u"2201234", u"2201234"}}},
        {u"2201234\n\uFEFF5551234", {{1, u"2201234", u"2201234"}, {2, u"\uFEFF5551234", none}}},
        // 8-digit numbers: in one row, with the check digit after a dash, or as two groups of
        // four; beside 7-digit ones.
        {u"55650139", {{1, u"55650139", u"55650139"}}},
        {u"5565013-9", {{1, u"5565013-9", u"55650139"}}},
        {u"5565 0139", {{1, u"5565 0139", u"55650139"}}},
        {u"5565\u00A0013-9", {{1, u"5565\u00A0013-9", u"55650139"}}},
        {u"5565 0139 220 1234", {{1, u"5565 0139", u"55650139"}, {1, u"220 1234", u"2201234"}}},
        {u"2201234 55650139;5565013-9,5565 0139",
         {{1, u"2201234", u"2201234"},
          {1, u"55650139", u"55650139"},
          {1, u"5565013-9", u"55650139"},
          {1, u"5565 0139", u"55650139"}}},
        {u"555 1234 5565 0139", {{1, u"555 1234", u"5551234"}, {1, u"5565 0139", u"55650139"}}},
        // The check digit's place is the one dash of an 8-digit number; no other is read.
        {u"556-50139", {{1, u"556-50139", none}}},
        {u"5565-0139", {{1, u"5565-0139", none}}},
        {u"5565013--9", {{1, u"5565013--9", none}}},
        {u"5565013-", {{1, u"5565013-", none}}},
        {u"5565 013-9-", {{1, u"5565", none}, {1, u"013-9-", none}}},
        {u"556501390", {{1, u"556501390", none}}},
        {u"5565 01390", {{1, u"5565", none}, {1, u"01390", none}}},
        {u"556 50139", {{1, u"556", none}, {1, u"50139", none}}},
        {u"5565 0139 1", {{1, u"5565 0139", u"55650139"}, {1, u"1", none}}},
        {u"1\n\n555 1234, 2201234\r\n220-1235",
         {{1, u"1", none},
          {3, u"555 1234", u"5551234"},
          {3, u"2201234", u"2201234"},
          {4, u"220-1235", u"2201235"}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(toUtf8(c.text));
        const std::vector<ListedNumber> listed = readNumberList(c.text);
        ASSERT_EQ(listed.size(), c.want.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(listed[i].line, c.want[i].line) << i;
            EXPECT_EQ(listed[i].text, c.want[i].text) << i;
            // Whether there is a number at all is compared first, and the contents only when both
            // sides have one. Otherwise a mismatch would read an empty optional instead of being
            // reported.
            EXPECT_EQ(listed[i].number.has_value(), c.want[i].number.has_value()) << i;
            if (listed[i].number && c.want[i].number) {
                EXPECT_EQ(*listed[i].number, *c.want[i].number) << i;
            }
        }
    }
}

// A text that is one number as a list reads it, whole, and nothing else.
// A number copied from a document or a web page brings its typographic dashes and spaces along.
TEST(ReadNumberList, ReadsPastedDashesAndSpacesAsPlainOnesAndKeepsTheTextAsTyped) {
    const std::nullopt_t none = std::nullopt;
    // The last three cases set the limits: a pasted dash in the wrong place is refused just like a
    // plain one, and a tilde or a soft hyphen is not taken for a dash.
    const struct {
        std::u16string_view text;
        std::vector<std::pair<std::u16string_view, std::optional<std::u16string_view>>> listed;
    } kCases[] = {
        {u"220–1234", {{u"220–1234", u"2201234"}}},
        {u"220—1234", {{u"220—1234", u"2201234"}}},
        {u"220\u22121234", {{u"220\u22121234", u"2201234"}}},
        {u"220\u20121234", {{u"220\u20121234", u"2201234"}}},
        {u"220\u20111234", {{u"220\u20111234", u"2201234"}}},
        {u"5565013–9", {{u"5565013–9", u"55650139"}}},
        {u"220\u00A01234", {{u"220\u00A01234", u"2201234"}}},
        {u"5565\u202F0139", {{u"5565\u202F0139", u"55650139"}}},
        {u"220 – 1234", {{u"220 – 1234", u"2201234"}}},
        {u"\u00A02201234\u2009;\u2007220-1235\u00A0",
         {{u"2201234", u"2201234"}, {u"220-1235", u"2201235"}}},
        {u"2201–234", {{u"2201–234", none}}},
        {u"220~1234", {{u"220~1234", none}}},
        {u"220\u00AD1234", {{u"220\u00AD1234", none}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(toUtf8(c.text));
        const std::vector<ListedNumber> listed = readNumberList(c.text);
        ASSERT_EQ(listed.size(), c.listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) {
            // Every text here is a single line, so none of the special spaces may be counted as a
            // line break.
            EXPECT_EQ(listed[i].line, 1u);
            EXPECT_EQ(listed[i].text, c.listed[i].first);
            EXPECT_EQ(listed[i].number.has_value(), c.listed[i].second.has_value());
            if (listed[i].number && c.listed[i].second) {
                EXPECT_EQ(*listed[i].number, *c.listed[i].second);
            }
        }
    }
}

TEST(ReadOneNumber, TakesOneNumberOfEitherNumberingAndNothingAroundIt) {
    struct Case {
        std::u16string_view text;
        std::optional<std::u16string_view> number;
    };
    const std::nullopt_t none = std::nullopt;
    // Blanks, commas and a byte-order mark around the number are refused here, although
    // readNumberList passes over them. The exception is line breaks at the end, one or several,
    // which are accepted; a break in front, or a blank after the last break, is not. Inside the
    // number the pasted dashes and spaces are read as in a list.
    const Case kCases[] = {
        {u"2201234", u"2201234"},
        {u"220-1234", u"2201234"},
        {u"220 1234", u"2201234"},
        {u"55650139", u"55650139"},
        {u"5565013-9", u"55650139"},
        {u"5565 0139", u"55650139"},
        {u"", none},
        {u" 2201234", none},
        {u"2201234 ", none},
        {u"2201234,", none},
        {u"2201234 2201235", none},
        {u"5565 0139 1", none},
        {u"556501390", none},
        {u"\uFEFF2201234", none},
        {u"2201234\n", u"2201234"},
        {u"5565013-9\r\n", u"55650139"},
        {u"2201234\n\n", u"2201234"},
        {u"\n2201234", none},
        {u"2201234\n ", none},
        {u"220–1234", u"2201234"},
        {u"5565\u00A00139", u"55650139"},
        {u"2201234\u00A0", none},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(toUtf8(c.text));
        const std::optional<std::u16string> number = readOneNumber(c.text);
        EXPECT_EQ(number.has_value(), c.number.has_value());
        if (number && c.number) {
            EXPECT_EQ(*number, *c.number);
        }
    }
}

} // namespace
} // namespace vagonum
