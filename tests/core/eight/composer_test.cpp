/*
 * Checks a composer of eight-digit wagon numbers against the reference table, and the answers
 * given to numbers typed as free text. Picks, the platform choice and serials go in through the
 * user calls, or a whole number through follow, and the fields, row, number and Russian texts are
 * then compared. A composer carries its state from call to call, so the order of calls inside a
 * test matters. The helpers read a row's places as digit masks and walk the lists. The last two
 * tests need no composer: they check the text of masks and the answers to typed input.
 */
#include "eight/check_digit.h"
#include "eight/composer.h"
#include "eight/decode.h"
#include "eight/numbers.h"
#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace vagonum::eight {
namespace {

// Bit d of a mask stands for the digit d, so 0x03f admits 0 to 5: shifted right by 5 it leaves 1,
// by 6 it leaves 0. The digit must not be negative, as it becomes an unsigned shift count.
bool hasDigit(std::uint16_t mask, int digit) {
    return (static_cast<unsigned>(mask) >> static_cast<unsigned>(digit) & 1U) != 0;
}

// The range is checked first, so that hasDigit is asked only about 0 to 9 and a letter or a star
// is simply not admitted.
bool admits(std::uint16_t mask, char16_t digit) {
    return digit >= u'0' && digit <= u'9' && hasDigit(mask, digit - u'0');
}

// The serial of the row's open places 4 to 6 from the lowest, or else the highest, digit each
// admits.
std::u16string serialFor(const TableRow& row, bool highest) {
    std::u16string serial;
    // Places count from 0 here, so 3 to 5 are the fourth to sixth digits of the number.
    for (std::size_t place = 3; place < 6; ++place) {
        const std::uint16_t mask = row.places[place];
        // Clearing the lowest set bit leaves zero when the mask has one digit or none. Such a
        // place is not typed: 0x020 & 0x01f is 0 and the place is skipped, while 0x030 & 0x02f is
        // 0x020 and the place gets a digit. The serial may therefore be shorter than three digits.
        if ((mask & (mask - 1U)) == 0) {
            continue;
        }
        // The first admitted digit wins, and the direction decides which one that is: for the mask
        // 0x01f, counting up gives 0 and counting down gives 4.
        for (int d = 0; d < 10; ++d) {
            const int digit = highest ? 9 - d : d;
            if (hasDigit(mask, digit)) {
                serial += static_cast<char16_t>(u'0' + digit);
                break;
            }
        }
    }
    return serial;
}

// Every state the lists and the brake buttons reach, each list walked over all its entries.
void walkAll(EightComposer& composer, const std::function<void(EightComposer&)>& visit) {
    // The order matters: a pick in one list can change what the lists after it offer, so the walk
    // goes from the kind down to the single digits.
    const auto lists = {&EightFields::kind,   &EightFields::character, &EightFields::division,
                        &EightFields::digit2, &EightFields::digit3,    &EightFields::digit7};
    // A std::function, because the lambda has to call itself by name. It holds the composer, the
    // lists and the visitor by reference, so it must not outlive this call.
    std::function<void(std::size_t)> walk = [&](std::size_t level) {
        if (level == lists.size()) {
            visit(composer);
            return;
        }
        ListField EightFields::*list = *(lists.begin() + level);
        // Read only after the levels above have made their picks, since those decide the entries
        // here. The loop relies on the list keeping its length while its own entries are picked.
        const std::size_t count = (composer.fields().*list).items.size();
        for (std::size_t i = 0; i < count; ++i) {
            composer.userPicks(list, static_cast<int>(i));
            // The platform is tried right after the division and before the digit lists, because
            // it can change the row and with it the digits those lists offer. Where there is no
            // choice, the walk goes straight on.
            if (level == 2 && composer.fields().platformChoice) {
                for (const Platform platform : {Platform::Without, Platform::With}) {
                    composer.userChecks(platform);
                    walk(level + 1);
                }
            } else {
                walk(level + 1);
            }
            // A list further down may have been moved on; this level's pick is made again.
            composer.userPicks(list, static_cast<int>(i));
        }
    };
    walk(0);
}

// Each state is tried with the lowest and the highest serial of its row. Rows are compared by
// address, here and in the set of reached rows, so row(), rowsFor() and referenceTable() must all
// speak of the same table objects.
TEST(EightComposer, EveryReachableStateGivesANumberTheTableAdmits) {
    EightComposer composer;
    std::set<const TableRow*> reached;
    std::size_t states = 0;
    walkAll(composer, [&](EightComposer& c) {
        ++states;
        const TableRow& row = c.row();
        reached.insert(&row);
        for (const bool highest : {false, true}) {
            // A row with places 4 to 6 all fixed has nothing to type, and typing there is refused.
            // A failed ASSERT leaves only this visitor; the walk then goes on with the next state.
            if (c.fields().serial.shown) {
                ASSERT_TRUE(c.userTypes(serialFor(row, highest)));
            }
            const std::u16string number = c.completeNumber();
            // Fatal on purpose: the seventh digit is read by index below, and an incomplete number
            // comes back empty.
            ASSERT_EQ(number.size(), 8U) << toUtf8(c.number());
            EXPECT_TRUE(hasRightCheckDigit(number)) << toUtf8(number);
            const std::vector<const TableRow*> rows = rowsFor(number);
            EXPECT_NE(std::find(rows.begin(), rows.end(), &c.row()), rows.end())
                << toUtf8(number) << " is not in the row the composer names";
            // What the serial does not cover, the lists and the row fix.
            const EightFields& f = c.fields();
            // A list with a single entry leaves nothing to choose and stays hidden; the serial is
            // hidden likewise when no place is open.
            EXPECT_EQ(f.digit2.shown, f.digit2.items.size() > 1);
            EXPECT_EQ(f.digit7.shown, f.digit7.items.size() > 1);
            EXPECT_EQ(f.serial.shown, f.serial.maxLength > 0);
            if (row.section == Section::Private) {
                EXPECT_FALSE(f.platform.has_value()) << toUtf8(number);
                EXPECT_FALSE(f.platformChoice);
            } else if (f.platform) {
                // The check runs both ways: 9 at the seventh place must mean a platform, and any
                // other digit must mean none.
                EXPECT_EQ(number[6] == u'9', *f.platform == Platform::With) << toUtf8(number);
            }
        }
        // The composer keeps serial digits that still fit after a pick, so they are cleared here
        // and the next state does not start with leftovers.
        c.userTypes(u"");
    });
    // A floor for the number of states, so that the test cannot pass by visiting hardly any.
    EXPECT_GT(states, 400U);
    // Each row the book gives digits for at every place can be composed, unless an earlier row
    // of the same division takes all its numbers.
    for (const TableRow& row : referenceTable()) {
        // A place with an empty mask admits no digit, so no number can be made from such a row.
        // Skipping it also guarantees that the search for a lowest digit below comes to an end.
        const bool blank = std::any_of(row.places.begin(), row.places.end(),
                                       [](std::uint16_t mask) { return mask == 0; });
        if (blank || reached.count(&row) != 0) {
            continue;
        }
        // The lowest number of the row: the smallest admitted digit at each of the seven places,
        // then the check digit.
        const std::u16string number = *withCheckDigit([&] {
            std::u16string digits;
            for (const std::uint16_t mask : row.places) {
                int digit = 0;
                while (!hasDigit(mask, digit)) {
                    ++digit;
                }
                digits += static_cast<char16_t>(u'0' + digit);
            }
            return digits;
        }());
        // The row admits this number itself, so the list is not empty. If another row stands in
        // front, that one takes the number, which explains why this row was not reached.
        EXPECT_NE(rowsFor(number).front(), &row)
            << "row of type " << toUtf8(row.typeNo) << " cannot be composed";
    }
}

TEST(EightComposer, ListsTheKindsOwnFleetFirstThenPrivate) {
    const EightComposer composer;
    // The other tests pick kinds by their index in this list, so a change of order changes what
    // they test: 0 to 6 are the own fleet and 7 to 12 the private wagons, which all begin with 5.
    const std::vector<std::u16string> kinds{
        u"2 — Крытый",
        u"3 — Прочие",
        u"4 — Платформа",
        u"6 — Полувагон",
        u"7 — Цистерна",
        u"8 — Изотермический",
        u"9 — Прочие",
        u"5 — Крытый (собственный)",
        u"5 — Прочие (собственный)",
        u"5 — Платформа (собственный)",
        u"5 — Полувагон (собственный)",
        u"5 — Цистерна (собственный)",
        u"5 — Изотермический (собственный)",
    };
    EXPECT_EQ(composer.fields().kind.items, kinds);
    EXPECT_EQ(composer.fields().kind.itemIndex, 0);
}

TEST(EightComposer, StartsAtTheFirstRowWithTheSerialToType) {
    const EightComposer composer;
    const EightFields& f = composer.fields();
    // A star marks each digit not yet known: the three serial places and the check digit, which
    // cannot be worked out before them. Until then completeNumber is empty.
    EXPECT_EQ(composer.number(), u"200***0*");
    EXPECT_EQ(composer.completeNumber(), u"");
    EXPECT_EQ(f.character.selected(), u"0–5 — 4-осный, объем кузова менее 120 куб.м.");
    EXPECT_EQ(f.division.items, std::vector<std::u16string>{u"0–9 — характеристики не содержит"});
    EXPECT_FALSE(f.digit2.shown);
    EXPECT_TRUE(f.digit3.shown);
    EXPECT_EQ(f.serial.maxLength, 3);
    EXPECT_TRUE(f.platformChoice);
    EXPECT_EQ(f.platform, Platform::Without);
    EXPECT_EQ(composer.row().typeNo, u"0200");
    EXPECT_EQ(composer.stateLine(u""), u"Номер 200***0-* ещё не полный.");
    // The argument is the number already drawn. It is described first, and the number being
    // composed follows in a second sentence.
    const std::u16string drawn = composer.stateLine(u"55650139");
    EXPECT_TRUE(drawn.starts_with(u"Номер 5565013-9: собственный вагон; по справочнику 2005 г.: "))
        << toUtf8(drawn);
    EXPECT_TRUE(drawn.ends_with(u"мм. Набираемый номер 200***0-* ещё не полный.")) << toUtf8(drawn);
}

TEST(EightComposer, TheBrakePlatformPicksTheRowAndItsDigits) {
    EightComposer composer;
    ASSERT_TRUE(composer.userTypes(u"123"));
    EXPECT_EQ(composer.completeNumber(), *withCheckDigit(u"2001230"));
    // Nine digits and not ten, because 9 at this place belongs to the row with a platform. The
    // list is thus 0 to 8, with 0 picked.
    EXPECT_EQ(composer.fields().digit7.items.size(), 9U);

    composer.userChecks(Platform::With);
    // The covered wagon with a platform takes 0 to 5 at the second place and only 9 at the 7th.
    EXPECT_EQ(composer.row().typeNo, u"0201");
    EXPECT_EQ(composer.fields().platform, Platform::With);
    EXPECT_TRUE(composer.fields().digit2.shown);
    EXPECT_EQ(composer.fields().digit2.items.size(), 6U);
    EXPECT_FALSE(composer.fields().digit7.shown);
    EXPECT_EQ(composer.completeNumber(), *withCheckDigit(u"2001239"));

    // This list runs from 0, so index 5 is the digit 5, and 2001239 becomes 2501239 with the
    // serial kept.
    composer.userPicks(&EightFields::digit2, 5);
    EXPECT_EQ(composer.number().substr(0, 7), u"2501239");
    // Back without one, the second digit falls to the only one that row has.
    composer.userChecks(Platform::Without);
    EXPECT_EQ(composer.row().typeNo, u"0200");
    EXPECT_EQ(composer.number().substr(0, 7), u"2001230");
}

TEST(EightComposer, PrivateWagonsHaveNoCertainPlatform) {
    EightComposer composer;
    composer.userPicks(&EightFields::kind, 7); // 5 — Крытый (собственный)
    EXPECT_EQ(composer.number()[0], u'5');
    EXPECT_FALSE(composer.fields().platformChoice);
    EXPECT_FALSE(composer.fields().platform.has_value());
    // Without a serial the number would be incomplete and the state line below would have nothing
    // to describe.
    composer.userTypes(serialFor(composer.row(), false));
    ASSERT_FALSE(composer.completeNumber().empty());
    const std::u16string line = composer.stateLine(composer.completeNumber());
    EXPECT_NE(line.find(u": собственный вагон; по справочнику 2005 г.: Крытый"),
              std::u16string::npos)
        << toUtf8(line);
    EXPECT_EQ(line.find(u"площадк"), std::u16string::npos) << toUtf8(line);
}

TEST(EightComposer, ThePlatformNoteSaysWhyThereIsNoChoice) {
    struct Case {
        const char* name;
        // Seven digits will do as well as eight, as the cases below show.
        std::u16string_view number; ///< followed; empty for the composer as it starts
        bool platformChoice;
        std::u16string_view note;
    };
    const Case cases[] = {
        // A covered wagon may be either: the user picks, and there is nothing to explain.
        {"a choice", u"", true, u""},
        {"a choice, followed", u"20012390", true, u""},
        // A hopper's rows are all without a platform.
        {"the book gives one", u"3000000", false,
         u"Справочник здесь другой площадки не допускает."},
        // Containers on a covered wagon's base take any 7th digit.
        {"the book says nothing", u"3210000", false, u"Справочник здесь о площадке не говорит."},
        {"a private wagon", u"55650139", false,
         u"У собственного вагона 7-я цифра о площадке не говорит."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new composer for each case, so that no case depends on the one before it.
        EightComposer composer;
        if (!c.number.empty()) {
            ASSERT_TRUE(composer.follow(c.number));
        }
        EXPECT_EQ(composer.fields().platformChoice, c.platformChoice);
        EXPECT_EQ(toUtf8(composer.platformNote()), toUtf8(c.note));
    }
    // The note follows the state, both ways.
    EightComposer composer;
    // Picking a platform does not take the choice away, so the note stays empty; it appears with a
    // private kind and goes again with the first kind.
    composer.userChecks(Platform::With);
    EXPECT_EQ(composer.platformNote(), u"");
    composer.userPicks(&EightFields::kind, 7); // 5 — Крытый (собственный)
    EXPECT_EQ(composer.platformNote(), u"У собственного вагона 7-я цифра о площадке не говорит.");
    composer.userPicks(&EightFields::kind, 0);
    EXPECT_EQ(composer.platformNote(), u"");
}

TEST(EightComposer, TheSerialTakesOnlyDigitsTheRowAdmits) {
    EightComposer composer;
    composer.userPicks(&EightFields::kind, 1);      // 3 — Прочие
    composer.userPicks(&EightFields::character, 2); // 2 — 4-осный
    composer.userPicks(&EightFields::division, 1);  // the 4th digit 0 to 4
    ASSERT_EQ(composer.fields().division.selected(),
              u"2 — на базе крытого, полувагона, для среднетоннажных контейнеров; 4-я цифра 0–4");
    // The cases run in order on one composer, and each expected serial builds on the one before. A
    // refused text changes nothing: after 41, the text 5 is turned down because the fourth digit
    // must be 0 to 4, and 41 remains. The empty text is accepted and clears the field.
    const struct {
        std::u16string_view text;
        bool taken;
        std::u16string_view serial;
    } kCases[] = {
        {u"4", true, u"4"},     {u"41", true, u"41"},    {u"5", false, u"41"},
        {u"419", true, u"419"}, {u"4197", true, u"419"}, // cut to the three open places
        {u"4a", false, u"419"}, {u" 4", false, u"419"},  {u"", true, u""},
    };
    for (const auto& c : kCases) {
        // Asking whether a text would be admitted must give the same answer as typing it.
        EXPECT_EQ(composer.admitsSerial(c.text), c.taken) << toUtf8(c.text);
        EXPECT_EQ(composer.userTypes(c.text), c.taken) << toUtf8(c.text);
        EXPECT_EQ(composer.fields().serial.text, c.serial) << toUtf8(c.text);
    }

    // Where the division fixes places 4 to 6, there is nothing to type and the number is whole.
    composer.userPicks(&EightFields::division, 4);
    EXPECT_EQ(composer.number().substr(0, 6), u"322596");
    EXPECT_FALSE(composer.fields().serial.shown);
    EXPECT_FALSE(composer.userTypes(u"1"));
    EXPECT_FALSE(composer.completeNumber().empty());
}

TEST(EightComposer, AnotherChoiceKeepsTheSerialDigitsThatStillFit) {
    EightComposer composer;
    composer.userPicks(&EightFields::kind, 1);      // 3 — Прочие
    composer.userPicks(&EightFields::character, 2); // 2 — 4-осный
    ASSERT_TRUE(composer.userTypes(u"789"));
    // 4th digit 0 to 4: the 7 no longer fits, and what followed it goes with it.
    composer.userPicks(&EightFields::division, 1);
    EXPECT_EQ(composer.fields().serial.text, u"");
    // The 3 lies within 0 to 4, so the whole serial is accepted here and then survives both picks
    // that follow.
    composer.userTypes(u"389");
    composer.userPicks(&EightFields::division, 0);
    EXPECT_EQ(composer.fields().serial.text, u"389");
    composer.userPicks(&EightFields::kind, 0);
    EXPECT_EQ(composer.fields().serial.text, u"389");
    // The third digit 1 fits the covered wagon too, and stays.
    EXPECT_EQ(composer.number().substr(0, 6), u"201389");
}

TEST(EightComposer, FollowsEveryNumberOfTheTable) {
    // One composer follows all the numbers in turn, so the result must not depend on the state
    // left by the previous one.
    EightComposer composer;
    for (const TableRow& row : referenceTable()) {
        // An empty mask would leave fewer than seven digits to work out a check digit from.
        if (std::any_of(row.places.begin(), row.places.end(),
                        [](std::uint16_t mask) { return mask == 0; })) {
            continue;
        }
        for (const bool highest : {false, true}) {
            std::u16string digits;
            for (const std::uint16_t mask : row.places) {
                for (int d = 0; d < 10; ++d) {
                    const int digit = highest ? 9 - d : d;
                    if (admits(mask, static_cast<char16_t>(u'0' + digit))) {
                        digits += static_cast<char16_t>(u'0' + digit);
                        break;
                    }
                }
            }
            const std::u16string number = *withCheckDigit(digits);
            ASSERT_TRUE(composer.follow(number)) << toUtf8(number);
            // Only the number is compared and not the row, since an earlier row may admit the same
            // number.
            EXPECT_EQ(composer.completeNumber(), number);
        }
    }
}

TEST(EightComposer, FollowsNoNumberOutsideTheTable) {
    EightComposer composer;
    // Moves the composer away from its starting state, so that a refused number which reset the
    // lists would be noticed.
    composer.userPicks(&EightFields::kind, 3);
    const std::u16string before = composer.number();
    // Two numbers the table does not hold, then texts of the wrong length or with a dash or space.
    // Unlike answerTyped, follow takes bare digits only.
    for (const std::u16string_view text :
         {u"29426762", u"10000000", u"", u"556501", u"5565013-9", u"556501399", u"5565 0139"}) {
        EXPECT_FALSE(composer.follow(text)) << toUtf8(text);
        EXPECT_EQ(composer.number(), before);
    }
    // The check digit is not looked at: the lists follow the first seven digits.
    EXPECT_TRUE(composer.follow(u"55650130"));
    EXPECT_EQ(composer.completeNumber(), u"55650139");
}

TEST(EightComposer, TheStateLineSaysWhatTheNumberStandsFor) {
    EightComposer composer;
    composer.userTypes(u"123");
    const std::u16string number = *withCheckDigit(u"2001230");
    const std::u16string meaning =
        u"Номер 2001230-" + number.substr(7) +
        u": Крытый, 4-осный, объем кузова менее 120 куб.м, характеристики не содержит, без "
        u"тормозной площадки; номер типа 0200, тара 22,7 т, длина по осям сцепления 14730 мм.";
    // When the number drawn is also the one in the lists, it is described once, with no second
    // sentence.
    EXPECT_EQ(composer.stateLine(number), meaning);
    EXPECT_EQ(composer.stateLine(u""), meaning + u" Картинки ещё нет.");
    // The line tells of the number drawn, here one typed, and then of the lists.
    const std::u16string typed = composer.stateLine(u"55650139");
    EXPECT_TRUE(typed.starts_with(u"Номер 5565013-9: собственный вагон; по справочнику 2005 г.: "))
        << toUtf8(typed);
    EXPECT_TRUE(typed.ends_with(u"мм. В списках набран номер 2001230-" + number.substr(7) + u"."))
        << toUtf8(typed);
    // A renumbered wagon's number, which no row admits, is told so.
    EXPECT_EQ(composer.stateLine(u"29426764"),
              u"Номер 2942676-4: контрольная цифра верна; в справочнике 2005 г. такого номера нет. "
              u"В списках набран номер 2001230-" +
                  number.substr(7) + u".");
}

TEST(EightComposer, TheStateLineNamesEveryRowThatAdmitsTheNumber) {
    // Two rows of the book admit 5372123: the composer follows the first, the line names both.
    EightComposer composer;
    ASSERT_TRUE(composer.follow(u"53721239"));
    ASSERT_EQ(rowsFor(u"53721239").size(), 2u);
    const std::u16string line = composer.stateLine(u"53721239");
    EXPECT_TRUE(line.starts_with(u"Номер 5372123-9: собственный вагон; по справочнику 2005 г.: "))
        << toUtf8(line);
    EXPECT_NE(line.find(u"номер типа 5380"), std::u16string::npos) << toUtf8(line);
    EXPECT_NE(line.find(u" или "), std::u16string::npos) << toUtf8(line);
    EXPECT_NE(line.find(u"номер типа 5608"), std::u16string::npos) << toUtf8(line);
    EXPECT_EQ(composer.stateLine(u""), line + u" Картинки ещё нет.");
}

TEST(DigitsText, WritesRunsAsRanges) {
    EXPECT_EQ(digitsText(0x001), u"0");
    EXPECT_EQ(digitsText(0x03f), u"0–5");
    EXPECT_EQ(digitsText(0x02f), u"0–3, 5");
    // Two neighbouring digits already make a range. 0x283 has the bits 0, 1, 7 and 9, which gives
    // one range and two single digits.
    EXPECT_EQ(digitsText(0x283), u"0–1, 7, 9");
    EXPECT_EQ(digitsText(0), u"");
}

} // namespace
} // namespace vagonum::eight

namespace vagonum::eight {
namespace {

// The first ten numbers of the 2005 table that fit a pattern.
std::vector<std::u16string> eightNumbersListed(std::u16string_view pattern) {
    std::vector<std::u16string> listed;
    // The pattern is dereferenced unchecked, so callers must pass one that parses.
    for (const std::uint32_t number : eightNumbers().list(*parseEightPattern(pattern), 10)) {
        listed.push_back(formatEightDigit(number));
    }
    return listed;
}

TEST(AnswerTyped, ReadsNumbersAndPatternsAsTyped) {
    const std::u16string howToWrite =
        u"Номер — 8 цифр или 7 без контрольной, «?» на месте неизвестной цифры; пробелы и дефис "
        u"перед контрольной цифрой допустимы: 5565 0139, 5565013-9, 6001??3?.";
    std::vector<std::u16string> gondolas;
    for (int serial = 0; serial < 100 && gondolas.size() < 10; ++serial) {
        std::u16string seven = u"6001" + fromAscii(std::to_string(100 + serial)).substr(1) + u"3";
        gondolas.push_back(*withCheckDigit(seven));
    }
    const struct {
        const char* name;
        std::u16string_view typed;
        std::u16string verdict; // its beginning
        std::u16string title;
        std::vector<std::u16string> numbers;
        // Filled where the input settles on one number, even if the check digit was left out. It
        // stays empty for a wrong number, although a single correction may be offered, and for
        // several completions.
        std::u16string shownAtEnter;
    } kCases[] = {
        {"right",
         u"55650139",
         u"5565013-9: контрольная цифра верна; собственный вагон",
         u"Номер верен:",
         {u"55650139"},
         u"55650139"},
        {"right, spaced and dashed",
         u" 5565 013-9 ",
         u"5565013-9: контрольная цифра верна",
         u"Номер верен:",
         {u"55650139"},
         u"55650139"},
        {"seven digits",
         u"5565013",
         u"Контрольная цифра — 9 (5565013-9); собственный вагон; по справочнику 2005 г.: ",
         u"С контрольной цифрой:",
         {u"55650139"},
         u"55650139"},
        {"seven digits the book does not know",
         u"2942676",
         u"Контрольная цифра — 4 (2942676-4); в справочнике 2005 г. такого номера нет.",
         u"С контрольной цифрой:",
         {u"29426764"},
         u"29426764"},
        {"wrong", u"60012973", u"6001297-3: контрольная цифра неверна, должна быть 8",
         u"Возможно, имелся в виду:", likelyIntended(u"60012973"), u""},
        // The book knows nothing like it, but the corrected check digit is still offered.
        {"wrong, nothing like it in the book",
         u"11111111",
         u"1111111-1: контрольная цифра неверна",
         u"Возможно, имелся в виду:",
         {u"11111119"},
         u""},
        {"gondolas", u"6001??3?",
         u"Подходят 100 номеров с верной контрольной цифрой; все они есть в справочнике 2005 г.",
         u"Первые 10:", gondolas, u""},
        {"gondolas, check place left off", u"6001 ??3", u"Подходят 100 номеров", u"Первые 10:",
         gondolas, u""},
        {"one completion",
         u"5565013-?",
         u"Подходит 1 номер с верной контрольной цифрой; он есть в справочнике 2005 г.",
         u"Подходящие номера:",
         {u"55650139"},
         u"55650139"},
        // Renumbered since 2005: the book has no row for it, but its check digit is right.
        {"one completion the book does not know",
         u"2942676?",
         u"Подходит 1 номер с верной контрольной цифрой; в справочнике 2005 г. его нет.",
         u"Подходящие номера:",
         {u"29426764"},
         u"29426764"},
        {"the book's first",
         u"2?42676?",
         u"Подходят 10 номеров с верной контрольной цифрой; из них в справочнике 2005 г. — 9.",
         u"Подходящие номера; первые 9 — из справочника 2005 г.:",
         {u"20426763", u"21426762", u"22426761", u"23426760", u"24426769", u"25426768", u"26426767",
          u"27426766", u"28426765", u"29426764"},
         u""},
        {"none in the book",
         u"2942??6?",
         u"Подходят 100 номеров с верной контрольной цифрой; в справочнике 2005 г. их нет.",
         u"Первые 10:",
         {u"29420064", u"29420163", u"29420262", u"29420361", u"29420460", u"29420569", u"29420668",
          u"29420767", u"29420866", u"29420965"},
         u""},
        // Far more than the book knows, and large counts grouped.
        {"the book's only, more left out", u"2???????",
         u"Подходят 1 000 000 номеров с верной контрольной цифрой; из них в справочнике 2005 г. — ",
         u"Первые 10, из справочника 2005 г.:", eightNumbersListed(u"2???????"), u""},
        {"pasted, with an en dash and the line's end",
         u"5565\u00A0013–9\r\n",
         u"5565013-9: контрольная цифра верна",
         u"Номер верен:",
         {u"55650139"},
         u"55650139"},
        {"pattern, with a minus sign", u"6001??3\u2212?", u"Подходят 100 номеров", u"Первые 10:",
         gondolas, u""},
        {"nine digits", u"556501399", howToWrite, u"", {}, u""},
        {"letters", u"5565O139", howToWrite, u"", {}, u""},
        {"dash elsewhere", u"5565-0139", howToWrite, u"", {}, u""},
        {"pattern too long", u"6001??3??", howToWrite, u"", {}, u""},
        {"pattern too short", u"60??", howToWrite, u"", {}, u""},
        {"still being typed", u"5565 01", u"", u"", {}, u""},
        {"empty", u"  ", u"", u"", {}, u""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const TypedAnswer answer = answerTyped(c.typed);
        EXPECT_TRUE(answer.verdict.starts_with(c.verdict)) << toUtf8(answer.verdict);
        EXPECT_TRUE(answer.inBook <= answer.numbers.size());
        const bool pattern = c.typed.find(u'?') != std::u16string_view::npos;
        // For patterns the numbers from the book come first, and inBook says where they end: with
        // 9 of 10, the indexes 0 to 8 must be in the table and 9 must not. Whole numbers are not
        // held to this.
        for (std::size_t i = 0; pattern && i < answer.numbers.size(); ++i) {
            EXPECT_EQ(isInTable(answer.numbers[i]), i < answer.inBook) << toUtf8(answer.numbers[i]);
        }
        // Any text starts with an empty one, so the comparison above says nothing where no verdict
        // is expected; this line closes that gap.
        EXPECT_EQ(answer.verdict.empty(), c.verdict.empty());
        EXPECT_EQ(answer.title, c.title);
        EXPECT_EQ(answer.numbers, c.numbers);
        EXPECT_EQ(answer.typed, c.shownAtEnter);
    }
    // The case of the wrong digit takes its expected numbers from this same function, so it would
    // also pass with two empty lists. This rules that out.
    EXPECT_FALSE(likelyIntended(u"60012973").empty());
    // The second argument limits how many numbers are listed; without it the same pattern gives
    // ten.
    EXPECT_EQ(answerTyped(u"6001??3?", 3).numbers.size(), 3U);
}

} // namespace
} // namespace vagonum::eight
