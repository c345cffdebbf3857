/*
 * Pins the exact Russian sentences for a sheet that cannot be laid out and for a template that too
 * few numbers match, and the spelling of a number with its dash. Each test walks a table of inputs
 * and compares whole strings, so one changed space, comma or word ending fails a row. The first
 * test fills a SheetError by hand and runs no layout, so it covers the wording alone and not when
 * an error arises. The other two pass plain values to describeShortfall and writtenNumber.
 */
#include "sheet/messages.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace vagonum {
namespace {

TEST(DescribeSheetError, NamesWhatDoesNotFitInRussian) {
    using Kind = SheetError::Kind;
    // Rows fill these members by position, so a member put in the middle shifts the values after
    // it. Those with defaults may be left off the end of a row but not skipped: a row that sets
    // `marks` has to write out margin, gap, skip, places and both flags first.
    struct Case {
        Kind kind;
        std::u16string_view number;
        double needWidth, needHeight, areaWidth, areaHeight;
        std::u16string_view text;
        double margin = 0, gap = 0;
        std::size_t skip = 0, places = 0;
        bool ruler = false, caption = false;
        // An empty `{}` takes the defaults of RegistrationMarks, which the row for 220-1234
        // expects to read as an inset of 10 mm and a length of 20 mm; other defaults would change
        // that sentence.
        RegistrationMarks marks{};
    };
    // Sizes take a decimal comma and no trailing zeros: 94.1 gives 94,1 and 100 stays 100. A
    // number of a wrong length is quoted as it came. In the SkipTooLarge rows the skipped and the
    // available places are counted apart, so 21 takes «место» beside 3 with «места», and no places
    // at all gives the sentence another ending.
    const Case cases[] = {
        {Kind::NoNumbers, u"", 0, 0, 0, 0, u"Нет ни одного номера для печати."},
        // The marks' inset and length are what the paper is too small for, with the decal.
        {Kind::NoRoomForMarks,
         u"55650139",
         100,
         94.1,
         100,
         60,
         u"Лист 100 × 60 мм мал для меток резки (отступ 12,5 мм, длина 15 мм) и наклейки номера "
         u"55650139: для них нужен лист не меньше 100 × 94,1 мм.",
         0,
         0,
         0,
         0,
         false,
         false,
         {12.5, 15, 0.3}},
        {Kind::NoRoomForMarks,
         u"2201234",
         47,
         81.2,
         40,
         200,
         u"Лист 40 × 200 мм мал для меток резки (отступ 10 мм, длина 20 мм) и наклейки номера "
         u"220-1234: для них нужен лист не меньше 47 × 81,2 мм.",
         0,
         0,
         0,
         0,
         false,
         false,
         {}},
        {Kind::BadNumber, u"22012", 0, 0, 0, 0, u"«22012» — не 7- и не 8-значный номер."},
        {Kind::BadNumber, u"556501390", 0, 0, 0, 0, u"«556501390» — не 7- и не 8-значный номер."},
        {Kind::DecalTooLarge, u"2201234", 120.5, 28.4, 128, 170.5,
         u"Наклейка номера 220-1234 (120,5 × 28,4 мм) больше места для наклеек на листе (128 × "
         u"170,5 мм)."},
        // An 8-digit decal is named as it is painted, in one row.
        {Kind::DecalTooLarge, u"55650139", 131.43, 28.4, 128, 170.5,
         u"Наклейка номера 55650139 (131,43 × 28,4 мм) больше места для наклеек на листе (128 × "
         u"170,5 мм)."},
        {Kind::PageTooSmall, u"", 39.4, 9.5, 10, 10,
         u"Лист слишком мал: внутри полей остаётся 10 × 10 мм, а линейке и подписи нужно 39,4 × "
         u"9,5 мм.",
         10, 2, 0, 0, true, true},
        {Kind::PageTooSmall, u"", 39.4, 6.1, 30, 5,
         u"Лист слишком мал: внутри полей остаётся 30 × 5 мм, а линейке нужно 39,4 × 6,1 мм.", 10,
         2, 0, 0, true, false},
        {Kind::PageTooSmall, u"", 0, 3.9, 30, 3,
         u"Лист слишком мал: внутри полей остаётся 30 × 3 мм, а подписи нужно 3,9 мм по высоте.",
         10, 2, 0, 0, false, true},
        {Kind::NoRoomAboveFoot, u"2201234", 24.79, 2.69, 80, 10,
         u"Лист слишком мал: внутри полей остаётся 80 × 10 мм, и над линейкой и подписью не "
         u"остаётся места для наклейки номера 220-1234 (24,79 × 2,69 мм).",
         10, 2, 0, 0, true, true},
        {Kind::NoRoomAboveFoot, u"2201234", 24.79, 2.69, 80, 4,
         u"Лист слишком мал: внутри полей остаётся 80 × 4 мм, и над подписью не остаётся места "
         u"для наклейки номера 220-1234 (24,79 × 2,69 мм).",
         10, 2, 0, 0, false, true},
        {Kind::MarginsTooLarge, u"", 210, 297, 0, 0,
         u"Поля по 105 мм не оставляют места на листе 210 × 297 мм.", 105},
        {Kind::GapTooLarge, u"2201234", 26.8, 5.86, 128, 180.5,
         u"Промежуток 176 мм слишком велик: его оставляют и над линейкой, и наклейке высотой 5,86 "
         u"мм не остаётся места (от верхнего поля до линейки 180,5 мм).",
         10, 176},
        {Kind::SkipTooLarge, u"", 32.5, 5.86, 128, 178.5,
         u"Пропустить 40 мест нельзя: на первом листе помещаются 40 мест, и хотя бы одно нужно для "
         u"наклеек.",
         10, 2, 40, 40},
        {Kind::SkipTooLarge, u"", 32.5, 5.86, 128, 178.5,
         u"Пропустить 2 места нельзя: на первом листе помещается 1 место, и хотя бы одно нужно для "
         u"наклеек.",
         10, 2, 2, 1},
        {Kind::SkipTooLarge, u"", 32.5, 5.86, 128, 178.5,
         u"Пропустить 21 место нельзя: на первом листе помещаются 3 места, и хотя бы одно нужно "
         u"для наклеек.",
         10, 2, 21, 3},
        {Kind::SkipTooLarge, u"", 300, 5.86, 128, 178.5,
         u"Пропустить 1 место нельзя: на первом листе не помещается ни одного места для наклейки.",
         10, 2, 1, 0},
    };
    for (const Case& c : cases) {
        // A fresh error for each row, so nothing carries over from the row before. A field added
        // to SheetError keeps its default here until it gets a column and an assignment.
        SheetError error;
        error.kind = c.kind;
        error.number = c.number;
        error.needWidth = c.needWidth;
        error.needHeight = c.needHeight;
        error.areaWidth = c.areaWidth;
        error.areaHeight = c.areaHeight;
        error.margin = c.margin;
        error.gap = c.gap;
        error.skip = c.skip;
        error.places = c.places;
        error.ruler = c.ruler;
        error.caption = c.caption;
        error.marks = c.marks;
        EXPECT_EQ(describeSheetError(error), c.text) << toUtf8(c.text);
    }
}

// The ending of the word follows the count, as Russian counts.
TEST(DescribeShortfall, CountsInRussian) {
    struct Case {
        std::uint32_t available;
        std::u16string_view from;
        std::u16string text;
    };
    // A count ending in 1 is singular unless it ends in 11: 21 gives «номер», 111 gives «номеров».
    // «Взят он один» is for exactly 1, so 21 still closes with «взяты все», and at 0 the needed
    // count is dropped. Four digits stay together, as in 9000, while 10 000 is split. A start of 8
    // digits is named with its dash here, unlike the decals in the sheet errors.
    const Case cases[] = {
        {9000, u"", u"Шаблону 220***Т подходят только 9000 номеров, а нужно 10 000: взяты все."},
        {1, u"", u"Шаблону 220***Т подходит только 1 номер, а нужно 10 000: взят он один."},
        {21, u"", u"Шаблону 220***Т подходит только 21 номер, а нужно 10 000: взяты все."},
        {3, u"", u"Шаблону 220***Т подходят только 3 номера, а нужно 10 000: взяты все."},
        {12, u"", u"Шаблону 220***Т подходят только 12 номеров, а нужно 10 000: взяты все."},
        {111, u"", u"Шаблону 220***Т подходят только 111 номеров, а нужно 10 000: взяты все."},
        {0, u"", u"Шаблону 220***Т не подходит ни один номер."},
        {0, u"2209999", u"Шаблону 220***Т, начиная с 220-9999, не подходит ни один номер."},
        {5'511'479, u"",
         u"Шаблону 220***Т подходят только 5 511 479 номеров, а нужно 10 000: взяты все."},
        {5, u"2209995",
         u"Шаблону 220***Т, начиная с 220-9995, подходят только 5 номеров, а нужно 10 000: взяты "
         u"все."},
        {2, u"22099953",
         u"Шаблону 220***Т, начиная с 2209995-3, подходят только 2 номера, а нужно 10 000: взяты "
         u"все."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describeShortfall(u"220***Т", c.available, 10000, c.from), c.text)
            << toUtf8(c.text);
    }
}

// Seven digits are split after the third, eight after the seventh. Other input comes back
// unchanged: too short, too long, empty, or eight characters of which one is no digit, as in
// 5565013?.
TEST(WrittenNumber, SetsTheDashWhereEachNumberingWritesIt) {
    struct Case {
        std::u16string_view number, written;
    };
    constexpr Case kCases[] = {
        {u"2201234", u"220-1234"},
        {u"55650139", u"5565013-9"},
        {u"00000000", u"0000000-0"},
        {u"220123", u"220123"},
        {u"556501390", u"556501390"},
        {u"5565013?", u"5565013?"},
        {u"", u""},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(writtenNumber(c.number), c.written) << toUtf8(c.number);
    }
}

} // namespace
} // namespace vagonum
