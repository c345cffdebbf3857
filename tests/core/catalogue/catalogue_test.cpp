#include "catalogue/catalogue.h"
#include "text/text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

bool IsTemplateLine(std::u16string_view line) {
    return !IsTypeLine(line) && !IsCharLine(line);
}

std::string Shown(std::u16string_view line) {
    return ToUtf8(line);
}

// The catalogue cut into its sections: each type line with the indices of its lines.
struct Section {
    int typeLine = 0;
    std::vector<int> charLines;
    std::vector<int> templateLines;
};

std::vector<Section> Sections(const Lines& lines) {
    std::vector<Section> sections;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i);
        if (IsTypeLine(line)) {
            sections.push_back({i, {}, {}});
        } else if (!sections.empty()) {
            (IsCharLine(line) ? sections.back().charLines : sections.back().templateLines)
                .push_back(i);
        }
    }
    return sections;
}

TEST(Catalogue, HoldsSixTypesFortyFourCharacteristicsAndTemplatesForTheRest) {
    const Lines& lines = BuiltInCatalogue();
    ASSERT_EQ(lines.Count(), 194);
    int types = 0;
    int chars = 0;
    int templates = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i);
        types += IsTypeLine(line) ? 1 : 0;
        chars += IsCharLine(line) ? 1 : 0;
        templates += IsTemplateLine(line) ? 1 : 0;
    }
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
    const Lines& lines = BuiltInCatalogue();
    const std::vector<Section> sections = Sections(lines);
    ASSERT_EQ(sections.size(), kExpected.size());
    EXPECT_EQ(sections.front().typeLine, 0);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        SCOPED_TRACE(Shown(kExpected[s].typeLine));
        EXPECT_EQ(lines.Line(sections[s].typeLine), kExpected[s].typeLine);
        EXPECT_EQ(sections[s].charLines.size(), kExpected[s].chars);
        for (const int t : sections[s].templateLines) {
            EXPECT_EQ(lines.Line(t).front(), kExpected[s].digit) << Shown(lines.Line(t));
        }
    }
}

TEST(Catalogue, EveryTypeAndCharacteristicLineIsFollowedAsTheScansNeed) {
    const Lines& lines = BuiltInCatalogue();
    for (int i = 0; i < lines.Count(); ++i) {
        const std::u16string_view line = lines.Line(i);
        SCOPED_TRACE(i);
        ASSERT_FALSE(line.empty());
        if (IsTypeLine(line)) {
            EXPECT_TRUE(IsCharLine(lines.Line(i + 1)));
            EXPECT_TRUE(IsTemplateLine(lines.Line(i + 2)));
            // So every section, the previous one included, ends with a template line.
            EXPECT_TRUE(i == 0 || IsTemplateLine(lines.Line(i - 1)));
        } else if (IsCharLine(line)) {
            EXPECT_TRUE(IsTemplateLine(lines.Line(i + 1)));
        } else {
            EXPECT_TRUE(IsDigit(line.front())) << Shown(line);
        }
        if (!IsTemplateLine(line)) {
            EXPECT_FALSE(IsDigit(line.front())) << Shown(line);
        }
    }
    EXPECT_TRUE(IsTemplateLine(lines.Line(lines.Count() - 1)));
}

TEST(Catalogue, TemplatesAreDigitsStarsAndThePlaceholderLetter) {
    const Lines& lines = BuiltInCatalogue();
    EXPECT_EQ(lines.Line(193), u"99WW**T"); // Latin W, W and T
    for (int i = 0; i < lines.Count() - 1; ++i) {
        const std::u16string_view line = lines.Line(i);
        if (!IsTemplateLine(line)) {
            continue;
        }
        SCOPED_TRACE(Shown(line));
        ASSERT_EQ(line.size(), 7u);
        const std::size_t digits = line.find(u'*');
        EXPECT_TRUE(digits == 2 || digits == 3);
        EXPECT_TRUE(IsAllDigits(line.substr(0, digits)));
        EXPECT_EQ(line.substr(digits, 6 - digits).find_first_not_of(u'*'),
                  std::u16string_view::npos);
        EXPECT_EQ(line[6], u'\u0422'); // Cyrillic Т
    }
}

TEST(Catalogue, AllLinesDifferEvenIgnoringCase) {
    const Lines& lines = BuiltInCatalogue();
    for (int i = 0; i < lines.Count(); ++i) {
        for (int j = i + 1; j < lines.Count(); ++j) {
            EXPECT_FALSE(EqualsIgnoreCase(lines.Line(i), lines.Line(j)))
                << i << " and " << j << ": " << Shown(lines.Line(i));
        }
    }
}

TEST(Catalogue, SpotLines) {
    struct Spot {
        int index;
        std::u16string_view line;
    };
    constexpr std::array<Spot, 6> kSpots = {{
        {0, u"//крытый"},
        {36, u"*4-осный вагон, объём кузова 120 куб.м. и более (без щитов или самоуплот. дверей)"},
        {68, u"//платформа"},
        {167, u"*4-осн для перевозки грузов"},
        {192, u"*транспортёр"},
        {193, u"99WW**T"},
    }};
    for (const Spot& spot : kSpots) {
        EXPECT_EQ(BuiltInCatalogue().Line(spot.index), spot.line) << spot.index;
    }
}

TEST(Catalogue, LinesOutsideTheCatalogueReadEmpty) {
    const Lines& lines = BuiltInCatalogue();
    for (const int i : {-1, -1000, 194, 195, 100000}) {
        EXPECT_TRUE(lines.Line(i).empty()) << i;
    }
    EXPECT_TRUE(Lines{}.Line(0).empty());
    EXPECT_EQ(Lines{}.Count(), 0);
}

TEST(Catalogue, FindLineIgnoresLetterCaseOnly) {
    struct Case {
        std::u16string_view key;
        int index;
    };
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
        EXPECT_EQ(BuiltInCatalogue().FindLine(c.key), c.index) << Shown(c.key);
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
