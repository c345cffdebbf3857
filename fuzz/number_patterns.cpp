// The number-pattern parser and the valid numbers, over the built-in catalogue or a small one of
// the input's own. The parsed pattern is held against the parser's stated rules; the counts,
// lists and choices of valid numbers against the templates tried one number at a time.
#include "catalogue/number_list.h"
#include "fuzz_support.h"

#include <algorithm>
#include <array>
#include <optional>

using namespace vagonum;

namespace {

using Places = std::array<std::uint16_t, 7>;

// Takes the Cyrillic capital U+0422 and the Latin "T", which look alike. Small letters are
// refused, so a catalogue line holding one is no template in `allowedBy`.
bool brakeLetter(char16_t c) {
    return c == u'\u0422' || c == u'T';
}

// The brake place as a pattern is typed: the templates' letter in either case.
bool typedBrakeLetter(char16_t c) {
    return brakeLetter(c) || c == u'\u0442' || c == u't';
}

// The digits a template line allows at each place, or nothing for a line of another shape.
std::optional<Places> allowedBy(std::u16string_view line) {
    // Checked first, since the loop below reads exactly seven characters.
    if (line.size() != 7) {
        return std::nullopt;
    }
    Places places{};
    for (std::size_t i = 0; i < 7; ++i) {
        const char16_t c = line[i];
        if (c >= u'0' && c <= u'9') {
            // Bit d of a place stands for the digit d: "3" gives 1 << 3, or 0x008, and a place
            // that takes several digits has several bits set.
            places[i] = static_cast<std::uint16_t>(1u << (c - u'0'));
        } else if (c == u'*' || c == u'W') {
            places[i] = 0x3FF;
        } else if (brakeLetter(c)) {
            places[i] = 0x1FF; // 0 to 8
        } else {
            // "?" ends up here too: it is a wildcard in a typed pattern but not in a template
            // line.
            return std::nullopt;
        }
    }
    return places;
}

// A line such as "*123456" has a shape `allowedBy` would accept, so lines starting with "*" must
// be sorted out here first. A template whose first place is free can still start with "W".
bool templateLine(std::u16string_view line) {
    return !line.starts_with(u"//") && !line.starts_with(u"*");
}

// The text read as pasted into a field: its spaces and dashes plain, the line breaks at its end
// left off; a dash or a blank may set the first three places apart.
std::optional<NumberPattern> expectedPattern(std::u16string_view typed, const Lines& lines) {
    const std::u16string text = fuzz::typedAsPlain(typed);
    std::u16string plain(text);
    // "123-4567" and "123 4567" both become "1234567". Only `plain` loses the separator; the
    // comparison with the catalogue lines below uses `text`, which keeps it.
    if (plain.size() == 8 && (plain[3] == u'-' || plain[3] == u' ')) {
        plain.erase(3, 1);
    }
    // "W" is not in this set, so a text holding it is no pattern by itself and has to match a
    // catalogue line below.
    if (plain.size() == 7 && std::all_of(plain.begin(), plain.end(), [](char16_t c) {
            return c == u'?' || c == u'*' || typedBrakeLetter(c) || (c >= u'0' && c <= u'9');
        })) {
        NumberPattern pattern;
        for (std::size_t i = 0; i < 7; ++i) {
            const char16_t c = plain[i];
            pattern.places[i] = c == u'?' || c == u'*' ? std::uint16_t{0x3FF}
                                : typedBrakeLetter(c)
                                    ? std::uint16_t{0x1FF}
                                    : static_cast<std::uint16_t>(1u << (c - u'0'));
        }
        return pattern;
    }
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (!templateLine(line) || line.size() != text.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t k = 0; k < text.size() && same; ++k) {
            // Only the brake letter may differ in case or alphabet; every other character, "W"
            // included, must be the same as in the line.
            same = text[k] == line[k] || (typedBrakeLetter(text[k]) && brakeLetter(line[k]));
        }
        if (same) {
            // A matching line of another shape does not end the search: the typed "W12345т" equals
            // a catalogue line "W12345т", which `allowedBy` refuses, and a later "W12345Т" can
            // still give the pattern.
            if (const std::optional<Places> places = allowedBy(line)) {
                return NumberPattern{*places};
            }
        }
    }
    return std::nullopt;
}

std::array<unsigned, 7> digitsOf(std::uint32_t number) {
    std::array<unsigned, 7> digits{};
    // Filled from the last place back, so that leading zeros are kept: 42 gives 0, 0, 0, 0, 0, 4,
    // 2. Digits above the seventh are dropped, so 10000000 would read as seven zeros.
    for (int i = 6; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = number % 10;
        number /= 10;
    }
    return digits;
}

bool fits(const Places& places, std::uint32_t number) {
    const std::array<unsigned, 7> digits = digitsOf(number);
    for (std::size_t i = 0; i < 7; ++i) {
        if (((places[i] >> digits[i]) & 1u) == 0) {
            return false;
        }
    }
    return true;
}

// One fitting template is enough; with no templates at all, no number is valid.
bool validBy(const std::vector<Places>& templates, std::uint32_t number) {
    return std::any_of(templates.begin(), templates.end(),
                       [&](const Places& t) { return fits(t, number); });
}

// Every number the pattern allows, in increasing order, when there are at most `limit`.
std::optional<std::vector<std::uint32_t>> candidates(const NumberPattern& pattern,
                                                     std::size_t limit) {
    // The product is taken before anything is built, as seven free places would mean ten million
    // numbers. A place without digits makes it 0, which gives an empty list and not "too many".
    std::size_t product = 1;
    for (const std::uint16_t place : pattern.places) {
        product *= static_cast<std::size_t>(__builtin_popcount(place & 0x3FFu));
    }
    if (product > limit) {
        return std::nullopt;
    }
    // Starts from one empty prefix, 0. Prefixes and digits are both taken in rising order, so the
    // result rises as well: places {1, 2} and {0, 5} give 10, 15, 20, 25. The binary search in
    // `checkNumbers` relies on this.
    std::vector<std::uint32_t> numbers{0};
    for (const std::uint16_t place : pattern.places) {
        std::vector<std::uint32_t> longer;
        for (const std::uint32_t prefix : numbers) {
            for (unsigned d = 0; d < 10; ++d) {
                if (((place >> d) & 1u) != 0) {
                    longer.push_back(prefix * 10 + d);
                }
            }
        }
        numbers = std::move(longer);
    }
    return numbers;
}

void checkIncreasingAndValid(const std::vector<std::uint32_t>& numbers,
                             const NumberPattern& pattern, const std::vector<Places>& templates,
                             const char* rule) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // The strict comparison also rules out a number given twice.
        fuzz::expect(i == 0 || numbers[i - 1] < numbers[i], rule);
        fuzz::expect(fits(pattern.places, numbers[i]) && validBy(templates, numbers[i]), rule);
    }
}

void checkNumbers(const ValidNumbers& valid, const std::vector<Places>& templates,
                  const NumberPattern& pattern, fuzz::Reader& in) {
    const std::uint32_t count = valid.count(pattern);
    // Mostly a small count from 0 to 255; one value of the choosing byte in four allows counts
    // beyond all ten million seven-digit numbers.
    const std::uint64_t asked = in.byte() % 4 == 0 ? in.word() % 20000000 : in.byte();
    const std::uint64_t seed = in.wide();
    // Either near the valid range, up to 10000000, which is one past the last number, or any
    // 32-bit value.
    const std::uint32_t start = in.byte() % 2 == 0 ? in.word() % 10000001 : in.word();

    // All of them, tried one by one, when there are few enough to try.
    if (const auto all = candidates(pattern, 4000)) {
        std::vector<std::uint32_t> expected;
        for (const std::uint32_t number : *all) {
            const bool isValid = validBy(templates, number);
            // Checked for the candidates no template allows as well, so a wrong "yes" is found
            // too.
            fuzz::expect(valid.contains(number) == isValid, "contains tells a valid number");
            if (isValid) {
                expected.push_back(number);
            }
        }
        fuzz::expect(count == expected.size(), "count is the number of valid numbers that fit");
        fuzz::expect(valid.list(pattern) == expected, "list gives them all in order");
        // With 10, 20 and 30 expected and a start of 15, `at` points to 20 and two are available;
        // asking for three must then give no numbers while `available` stays 2.
        const auto at = std::lower_bound(expected.begin(), expected.end(), start);
        const auto available = static_cast<std::uint32_t>(expected.end() - at);
        const NumberSelection from = valid.from(pattern, asked, start);
        fuzz::expect(from.available == available, "from counts the numbers from the start on");
        if (asked > available) {
            fuzz::expect(!from.numbers, "from gives nothing when too few are left");
        } else {
            // `asked` is at most `available` here, so `at + asked` stays within `expected`. Asking
            // for 0 must give an empty list, not a missing one.
            fuzz::expect(from.numbers &&
                             std::equal(from.numbers->begin(), from.numbers->end(), at,
                                        at + static_cast<std::ptrdiff_t>(asked)) &&
                             from.numbers->size() == asked,
                         "from gives the first numbers from the start on");
        }
    } else {
        // The range test comes first because `digitsOf` would drop the upper digits of a larger
        // start.
        fuzz::expect(valid.contains(start) == (start < 10000000 && validBy(templates, start)),
                     "contains tells a valid number");
        const NumberSelection from =
            valid.from(pattern, std::min<std::uint64_t>(asked, 300), start);
        fuzz::expect(from.available <= count, "from counts no more than there are");
        if (from.numbers) {
            checkIncreasingAndValid(*from.numbers, pattern, templates, "from gives valid numbers");
            // Looking at the first number is enough, since the call above has shown that they
            // increase.
            fuzz::expect(from.numbers->empty() || from.numbers->front() >= start,
                         "from starts at the start");
        }
    }

    const std::uint64_t chosenCount = std::min<std::uint64_t>(asked, 300);
    const NumberSelection chosen = valid.choose(pattern, chosenCount, seed);
    fuzz::expect(chosen.available == count, "choose counts what fits");
    if (chosenCount > count) {
        fuzz::expect(!chosen.numbers, "choose gives nothing when too few fit");
        // The checks below read `chosen.numbers`, which is missing in this case.
        return;
    }
    fuzz::expect(chosen.numbers && chosen.numbers->size() == chosenCount,
                 "choose gives as many as asked");
    checkIncreasingAndValid(*chosen.numbers, pattern, templates, "choose gives valid numbers");
    const NumberSelection again = valid.choose(pattern, chosenCount, seed);
    fuzz::expect(again.numbers == chosen.numbers, "the same seed chooses the same numbers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    const std::uint8_t mode = in.byte();
    // Nine characters leave room for seven places, a separator and one line break at the end.
    const std::u16string text = in.shortText(9);

    // A small catalogue of the input's own, one character a byte, lines ended by "\n".
    std::optional<fuzz::OwnCatalogue> own;
    if ((mode & 1) != 0) {
        std::u16string lines = in.shortText(120);
        std::vector<std::u16string> split = fuzz::split(lines, u'\n');
        // Built in place, since `OwnCatalogue` cannot be copied: its views point into its own
        // strings.
        own.emplace(std::move(split));
    }
    const Lines& lines = own ? own->lines() : builtInCatalogue();

    const std::optional<NumberPattern> parsed = parseNumberPattern(text, lines);
    fuzz::expect(parsed == expectedPattern(text, lines), "the pattern the text gives", text);

    // Gathered from the same `lines` that the parser and the valid numbers get, so both sides work
    // from one catalogue.
    std::vector<Places> templates;
    for (int i = 0; i < lines.count(); ++i) {
        if (templateLine(lines.line(i))) {
            if (const std::optional<Places> places = allowedBy(lines.line(i))) {
                templates.push_back(*places);
            }
        }
    }
    std::optional<ValidNumbers> ownNumbers;
    if (own) {
        ownNumbers.emplace(lines);
    }
    const ValidNumbers& valid = own ? *ownNumbers : builtInValidNumbers();

    // The parsed pattern, or any set of digits at each place.
    NumberPattern pattern;
    // Bit 0 of `mode` chose the catalogue; bit 1 sets a parsed pattern aside, so that digit sets
    // no typed text can express are tried as well.
    if (parsed && (mode & 2) == 0) {
        pattern = *parsed;
    } else {
        for (std::uint16_t& place : pattern.places) {
            // The mask keeps the ten digit bits. A place may come out as 0, and then no number
            // fits the pattern.
            place = static_cast<std::uint16_t>(in.unit() & 0x3FF);
        }
    }
    checkNumbers(valid, templates, pattern, in);
    return 0;
}
