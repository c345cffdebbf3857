/*
 * Checks the built-in catalogue, a table of lines read by index, and the lookups made on it. A
 * catalogue is a run of sections: a type line beginning with "//", then characteristic lines
 * beginning with "*", each followed by the templates that belong to it. One test compares the
 * whole table with a golden text file; others count the kinds of line, check their order and shape
 * and pin down single lines. The last ones cover reads outside the table and the search by text,
 * partly on small catalogues of their own.
 */
#include "catalogue/catalogue.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace vagonum {
namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Defined by exclusion, so a malformed line counts as a template too; its shape is checked by
// tests of its own below.
bool isTemplateLine(std::u16string_view line) {
    return !isTypeLine(line) && !isCharLine(line);
}

std::string shown(std::u16string_view line) {
    return toUtf8(line);
}

// The catalogue cut into its sections: each type line with the indices of its lines.
struct Section {
    int typeLine = 0;
    std::vector<int> charLines;
    std::vector<int> templateLines;
};

// A type line opens a section and the lines after it go to the section opened last, so the indices
// in each list ascend. Lines before the first type line belong to no section and are left out.
std::vector<Section> sectionsOf(const Lines& lines) {
    std::vector<Section> sections;
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        if (isTypeLine(line)) {
            sections.push_back({i, {}, {}});
        } else if (!sections.empty()) {
            (isCharLine(line) ? sections.back().charLines : sections.back().templateLines)
                .push_back(i);
        }
    }
    return sections;
}

// The lines of a text, each ended by "\n"; a last line without one counts too.
std::vector<std::u16string> splitLines(std::u16string_view text) {
    std::vector<std::u16string> lines;
    while (!text.empty()) {
        // Without a further "\n" find gives npos, and the minimum turns that into the rest of the
        // text. "a\nb" gives "a" and "b"; "a\n" gives "a" alone, since nothing is left for another
        // round.
        const std::size_t end = std::min(text.find(u'\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        // The line break goes too. On a last line without one, end is already the size, and
        // remove_prefix must not be asked for more than that.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

// "U+0422" and the like, to tell apart letters that look alike.
std::string codePoint(char16_t c) {
    // Room enough for every char16_t: the longest result, such as "U+FFFF", takes six characters
    // and the ending zero.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

TEST(Catalogue, MatchesTheGoldenCopyLineByLine) {
    const std::string path = VAGONUM_TEST_DATA "/catalogue.txt";
    // Binary mode keeps Windows from translating line ends, so a "\r" in the file stays in its
    // line and shows as a difference.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << path;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<std::u16string> text = fromUtf8(bytes);
    ASSERT_TRUE(text.has_value()) << path << " is not UTF-8";
    const std::vector<std::u16string> golden = splitLines(*text);
    const Lines& lines = builtInCatalogue();

    // The longer of the two counts, so that surplus lines at the end of either side are found as
    // well.
    const int count = std::max(static_cast<int>(golden.size()), lines.count());
    for (int i = 0; i < count; ++i) {
        const bool inFile = i < static_cast<int>(golden.size());
        const bool inProgram = i < lines.count();
        const std::u16string_view file =
            inFile ? std::u16string_view(golden[static_cast<std::size_t>(i)])
                   : std::u16string_view();
        // Needs no bounds check, unlike the golden copy: an index past the end reads as an empty
        // line.
        const std::u16string_view program = lines.line(i);
        // Text alone is not enough: an empty line and a missing one both read as empty here, and
        // only the presence flags tell them apart.
        if (inFile == inProgram && file == program) {
            continue;
        }
        std::string where;
        if (inFile && inProgram) {
            // Ends at the first UTF-16 unit that differs; the message counts from 1. If the file
            // has "20****Т" and the program the same with a Latin T, k is 6 and the message names
            // character 7, U+0422 against U+0054.
            std::size_t k = 0;
            while (k < file.size() && k < program.size() && file[k] == program[k]) {
                ++k;
            }
            where = " from character " + std::to_string(k + 1);
            // When one line is the beginning of the other, k equals the shorter length and there
            // is no pair of characters to show.
            if (k < file.size() && k < program.size()) {
                where += " (" + codePoint(file[k]) + " in the file, " + codePoint(program[k]) +
                         " in the program)";
            }
        }
        const auto quoted = [](bool present, const std::string& line) {
            return present ? std::string(1, '"').append(line).append(1, '"')
                           : std::string("no such line");
        };
        ADD_FAILURE() << "line " << i << " differs" << where
                      << "\n  file:    " << quoted(inFile, shown(file))
                      << "\n  program: " << quoted(inProgram, shown(program));
        // Only the first difference is reported, because one inserted or lost line would make the
        // lines after it differ as well.
        break;
    }
    EXPECT_EQ(static_cast<int>(golden.size()), lines.count());
}

TEST(Catalogue, HoldsSixTypesFortyFourCharacteristicsAndTemplatesForTheRest) {
    const Lines& lines = builtInCatalogue();
    ASSERT_EQ(lines.count(), 194);
    int types = 0;
    int chars = 0;
    int templates = 0;
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        types += isTypeLine(line) ? 1 : 0;
        chars += isCharLine(line) ? 1 : 0;
        templates += isTemplateLine(line) ? 1 : 0;
    }
    // The three counts add up to 194, the number of lines, so no line is taken for both a type and
    // a characteristic.
    EXPECT_EQ(types, 6);
    EXPECT_EQ(chars, 44);
    EXPECT_EQ(templates, 144);
}

TEST(Catalogue, SectionsHaveTheirCharacteristicCountsAndFirstDigits) {
    struct Expected {
        std::u16string_view typeLine;
        std::size_t chars;
        char16_t digit;
    };
    constexpr std::array<Expected, 6> kExpected = {{
        {u"//крытый", 5, u'2'},
        {u"//платформа", 3, u'4'},
        {u"//полувагон", 5, u'6'},
        {u"//цистерна", 14, u'7'},
        {u"//изотермический", 7, u'8'},
        {u"//прочие", 10, u'9'},
    }};
    const Lines& lines = builtInCatalogue();
    const std::vector<Section> sections = sectionsOf(lines);
    // Fatal, because the loop below uses the same index for both arrays.
    ASSERT_EQ(sections.size(), kExpected.size());
    // With the first type line at 0, sectionsOf has left no line out.
    EXPECT_EQ(sections.front().typeLine, 0);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        SCOPED_TRACE(shown(kExpected[s].typeLine));
        EXPECT_EQ(lines.line(sections[s].typeLine), kExpected[s].typeLine);
        EXPECT_EQ(sections[s].charLines.size(), kExpected[s].chars);
        // The templates of a section all start with one digit, and no two sections share it. That
        // lets the first digit of a number choose its type.
        for (const int t : sections[s].templateLines) {
            EXPECT_EQ(lines.line(t).front(), kExpected[s].digit) << shown(lines.line(t));
        }
    }
}

TEST(Catalogue, EveryTypeAndCharacteristicLineIsFollowedAsTheScansNeed) {
    const Lines& lines = builtInCatalogue();
    for (int i = 0; i < lines.count(); ++i) {
        const std::u16string_view line = lines.line(i);
        SCOPED_TRACE(i);
        // Must stop the test here, since front() below may not be called on an empty line.
        ASSERT_FALSE(line.empty());
        if (isTypeLine(line)) {
            EXPECT_TRUE(isCharLine(lines.line(i + 1)));
            EXPECT_TRUE(isTemplateLine(lines.line(i + 2)));
            // So every section, the previous one included, ends with a template line.
            EXPECT_TRUE(i == 0 || isTemplateLine(lines.line(i - 1)));
        } else if (isCharLine(line)) {
            EXPECT_TRUE(isTemplateLine(lines.line(i + 1)));
        } else {
            EXPECT_TRUE(isDigit(line.front())) << shown(line);
        }
        if (!isTemplateLine(line)) {
            EXPECT_FALSE(isDigit(line.front())) << shown(line);
        }
    }
    // Checked by itself because the look-ahead above, standing on the last line, would read past
    // the end and not a real template.
    EXPECT_TRUE(isTemplateLine(lines.line(lines.count() - 1)));
}

TEST(Catalogue, TemplatesAreDigitsStarsAndThePlaceholderLetter) {
    const Lines& lines = builtInCatalogue();
    EXPECT_EQ(lines.line(193), u"99WW**T"); // Latin W, W and T
    for (int i = 0; i < lines.count() - 1; ++i) {
        const std::u16string_view line = lines.line(i);
        if (!isTemplateLine(line)) {
            continue;
        }
        SCOPED_TRACE(shown(line));
        ASSERT_EQ(line.size(), 7u);
        // The position of the first star is also the number of leading digits: 2 in "20****Т", 3
        // in "257***Т".
        const std::size_t digits = line.find(u'*');
        EXPECT_TRUE(digits == 2 || digits == 3);
        EXPECT_TRUE(IsAllDigits(line.substr(0, digits)));
        // From the first star up to the letter at index 6 there may be only stars: four after two
        // digits, three after three.
        EXPECT_EQ(line.substr(digits, 6 - digits).find_first_not_of(u'*'),
                  std::u16string_view::npos);
        EXPECT_EQ(line[6], u'\u0422'); // Cyrillic Т
    }
}

// FindLine gives the first match, so a line equal to an earlier one but for case could never be
// found. Starting j at i + 1 compares each pair once.
TEST(Catalogue, AllLinesDifferEvenIgnoringCase) {
    const Lines& lines = builtInCatalogue();
    for (int i = 0; i < lines.count(); ++i) {
        for (int j = i + 1; j < lines.count(); ++j) {
            EXPECT_FALSE(equalsIgnoreCase(lines.line(i), lines.line(j)))
                << i << " and " << j << ": " << shown(lines.line(i));
        }
    }
}

TEST(Catalogue, SpotLines) {
    struct Spot {
        int index;
        std::u16string_view line;
    };
    // Indices count from 0 and depend on all the lines before them. The characteristic at 36 has
    // 21 templates, 37 to 57; the next one, at 58, has 9, up to 67; so the second type line stands
    // at 68.
    constexpr std::array<Spot, 6> kSpots = {{
        {0, u"//крытый"},
        {36, u"*4-осный вагон, объём кузова 120 куб.м. и более (без щитов или самоуплот. дверей)"},
        {68, u"//платформа"},
        {167, u"*4-осн для перевозки грузов"},
        {192, u"*транспортёр"},
        {193, u"99WW**T"},
    }};
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(builtInCatalogue().line(spot.index), spot.line) << spot.index;
    }
}

TEST(Catalogue, LinesOutsideTheCatalogueReadEmpty) {
    const Lines& lines = builtInCatalogue();
    for (const int i : {-1, -1000, 194, 195, 100000}) {
        EXPECT_TRUE(lines.line(i).empty()) << i;
    }
    EXPECT_TRUE(Lines{}.line(0).empty());
    EXPECT_EQ(Lines{}.count(), 0);
}

TEST(Catalogue, FindLineIgnoresLetterCaseOnly) {
    struct Case {
        std::u16string_view key;
        int index;
    };
    // The key has to match a whole line, prefix included: a trailing space, a shortened name or a
    // lone "*" finds nothing. The empty key gives -1 although lines outside the catalogue read as
    // empty.
    constexpr std::array<Case, 10> kCases = {{
        {u"//крытый", 0},
        {u"//КРЫТЫЙ", 0},
        {u"//ПрОчИе", 150},
        {u"*ТРАНСПОРТЁР", 192},
        {u"99ww**t", 193},
        {u"*транспортер", -1}, // е is not ё
        {u"//крытый ", -1},
        {u"//крыт", -1},
        {u"*", -1},
        {u"", -1},
    }};
    for (const Case& c : kCases) {
        EXPECT_EQ(builtInCatalogue().FindLine(c.key), c.index) << shown(c.key);
    }
}

TEST(Catalogue, FindLineGivesTheFirstOfLinesEqualIgnoringCase) {
    constexpr std::array<std::u16string_view, 4> kLines = {u"//a", u"*Ёлка", u"*ёЛКА", u"*ёлка"};
    const Lines lines{kLines};
    EXPECT_EQ(lines.FindLine(u"*ёлка"), 1);
    EXPECT_EQ(lines.FindLine(u"//A"), 0);
}

} // namespace
} // namespace vagonum
