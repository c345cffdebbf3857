#include "catalogue/lists.h"
#include "text/text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vagonum {
namespace {

using List = std::vector<std::u16string>;

std::string shown(std::u16string_view text) {
    return toUtf8(text);
}

List typesOf(const Lines& lines) {
    List list{u"left over"};
    FillTypeList(lines, list);
    return list;
}

List charsOf(const Lines& lines, std::u16string_view type) {
    List list{u"left over"};
    FillCharList(lines, list, type);
    return list;
}

List templatesOf(const Lines& lines, std::u16string_view characteristic) {
    List list{u"left over"};
    fillTemplateLines(lines, list, characteristic);
    return list;
}

TEST(FillTypeList, ListsTheSixTypeNamesInOrder) {
    EXPECT_EQ(typesOf(builtInCatalogue()), (List{u"крытый", u"платформа", u"полувагон", u"цистерна",
                                                 u"изотермический", u"прочие"}));
}

TEST(FillCharList, ListsEachTypesCharacteristicsFromItsFirstToItsLast) {
    struct Case {
        std::u16string_view type;
        std::size_t count;
        std::u16string_view first;
        std::u16string_view last;
    };
    constexpr std::array<Case, 7> kCases = {{
        {u"крытый", 5, u"2-осный вагон",
         u"4-осный вагон, объём кузова 120 куб.м. и более (с щитами или самоуплотн. дверями)"},
        {u"платформа", 3, u"двухосная", u"4-осная с длиной рамы 13,4 м. и более"},
        {u"полувагон", 5, u"с деревянным кузовом", u"восьмиосный"},
        {u"цистерна", 14, u"2-сная нефтебензиновая", u"восьмиосная"},
        {u"изотермический", 7, u"2-осный вагон с льдосоляным охлаждением",
         u"4-осный вагон 5-вагонной секции"},
        // The last section: its scan reads past the last line and ends with the catalogue.
        {u"прочие", 10, u"2-осный вагон для перевозки грузов", u"транспортёр"},
        {u"ЦИСТЕРНА", 14, u"2-сная нефтебензиновая", u"восьмиосная"},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(shown(c.type));
        const List chars = charsOf(builtInCatalogue(), c.type);
        ASSERT_EQ(chars.size(), c.count);
        EXPECT_EQ(chars.front(), c.first);
        EXPECT_EQ(chars.back(), c.last);
    }
}

TEST(FillCharList, NamesThatAreNoTypeGiveAnEmptyList) {
    for (const std::u16string_view type :
         {u"", u"крыт", u"//крытый", u"2-осный вагон", u"*2-осный вагон", u"20****Т"}) {
        EXPECT_TRUE(charsOf(builtInCatalogue(), type).empty()) << shown(type);
    }
}

TEST(FillTemplateLines, EveryCharacteristicListsOnlyTemplatesOneHundredFortyFourInAll) {
    const Lines& lines = builtInCatalogue();
    std::size_t total = 0;
    for (const std::u16string& type : typesOf(lines)) {
        for (const std::u16string& characteristic : charsOf(lines, type)) {
            SCOPED_TRACE(shown(characteristic));
            const List templates = templatesOf(lines, characteristic);
            EXPECT_GE(templates.size(), 1u);
            EXPECT_LE(templates.size(), 21u);
            for (const std::u16string& t : templates) {
                EXPECT_FALSE(isTypeLine(t) || isCharLine(t)) << shown(t);
            }
            total += templates.size();
        }
    }
    EXPECT_EQ(total, 144u);
}

TEST(FillTemplateLines, ListsTheTemplatesOfTheNamedCharacteristic) {
    struct Case {
        std::u16string_view characteristic;
        std::size_t count;
        std::u16string_view first;
        std::u16string_view last;
    };
    constexpr std::array<Case, 9> kCases = {{
        // The first characteristic of a section stops before the next characteristic line.
        {u"двухосная", 2, u"40****Т", u"41****Т"},
        {u"2-осный вагон", 2, u"20****Т", u"21****Т"},
        // The last one of a section stops before the next type line.
        {u"4-осный вагон, объём кузова 120 куб.м. и более (с щитами или самоуплотн. дверями)", 9,
         u"257***Т", u"279***Т"},
        {u"4-осный вагон, объём кузова 120 куб.м. и более (без щитов или самоуплот. дверей)", 21,
         u"250***Т", u"276***Т"},
        // Names with their typos.
        {u"2-сная нефтебензиновая", 1, u"70****Т", u"70****Т"},
        {u"2-сная для первозки молока", 1, u"711***Т", u"711***Т"},
        {u"4-осн для перевозки грузов", 12, u"954***Т", u"969***Т"},
        // The last one of the catalogue ends with it.
        {u"транспортёр", 1, u"99WW**T", u"99WW**T"},
        {u"ТРАНСПОРТЁР", 1, u"99WW**T", u"99WW**T"},
    }};
    for (const Case& c : kCases) {
        SCOPED_TRACE(shown(c.characteristic));
        const List templates = templatesOf(builtInCatalogue(), c.characteristic);
        ASSERT_EQ(templates.size(), c.count);
        EXPECT_EQ(templates.front(), c.first);
        EXPECT_EQ(templates.back(), c.last);
    }
}

TEST(FillTemplateLines, AnUnknownNameListsFromLineZeroToTheFirstCharacteristic) {
    for (const std::u16string_view characteristic : {u"", u"крытый", u"2-осный"}) {
        EXPECT_EQ(templatesOf(builtInCatalogue(), characteristic), List{u"//крытый"})
            << shown(characteristic);
    }
}

TEST(Lists, TheNameMayBeAnItemOfTheListBeingFilled) {
    List list{u"прочие"};
    FillCharList(builtInCatalogue(), list, list.front());
    ASSERT_EQ(list.size(), 10u);
    fillTemplateLines(builtInCatalogue(), list, list.back());
    EXPECT_EQ(list, List{u"99WW**T"});
}

TEST(Lists, OddLayoutsMeetTheScansAsStated) {
    // A type with no characteristics, one name twice (differing in case) in two sections, and a
    // catalogue that does not begin with a type line.
    constexpr std::array<std::u16string_view, 9> kLines = {
        u"//пустой", u"//первый", u"*Общий",  u"11****Т", u"12****Т",
        u"//второй", u"*ОБЩИЙ",   u"22****Т", u"*свой",
    };
    const Lines lines{kLines};
    EXPECT_TRUE(charsOf(lines, u"пустой").empty());
    EXPECT_EQ(charsOf(lines, u"первый"), List{u"Общий"});
    // Past the end the look-ahead reads an empty line, so the last section's own last line is
    // handled too.
    EXPECT_EQ(charsOf(lines, u"второй"), (List{u"ОБЩИЙ", u"свой"}));
    // The first occurrence wins, whichever section the name was listed under.
    EXPECT_EQ(templatesOf(lines, u"ОБЩИЙ"), (List{u"11****Т", u"12****Т"}));
    EXPECT_EQ(templatesOf(lines, u"общий"), (List{u"11****Т", u"12****Т"}));
    EXPECT_TRUE(templatesOf(lines, u"свой").empty());

    // A characteristic line directly before the next type line: the look-ahead stops the scan on
    // it before it is handled, so it is not listed.
    constexpr std::array<std::u16string_view, 6> kBareLast = {
        u"//первый", u"*с шаблоном", u"11****Т", u"*без шаблонов", u"//второй", u"*свой"};
    EXPECT_EQ(charsOf(Lines{kBareLast}, u"первый"), List{u"с шаблоном"});

    constexpr std::array<std::u16string_view, 4> kHeadless = {u"*ничей", u"33****Т", u"//тип",
                                                              u"*его"};
    const Lines headless{kHeadless};
    // An unknown type starts the scan before line 0, which here is no type line.
    EXPECT_EQ(charsOf(headless, u"нет такого"), List{u"ничей"});
}

} // namespace
} // namespace vagonum
