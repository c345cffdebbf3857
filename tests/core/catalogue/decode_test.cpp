/*
 * Checks the message that a wagon number is decoded into, first with the built-in catalogue and
 * then with a small one made for the test. The first digit selects the type, the leading digits
 * are compared with the templates to find the characteristic, and a phrase about the brake may
 * follow. Whole messages are compared, so their spacing and punctuation count as well.
 */
#include "catalogue/decode.h"
#include "text/text.h"

#include <array>
#include <gtest/gtest.h>
#include <string>

namespace vagonum {
namespace {

TEST(DecodeNumber, GivesTypeCharacteristicAndBrakeEquipment) {
    struct Case {
        std::u16string_view number;
        std::u16string_view message;
    };
    constexpr std::u16string_view kNone = u"По данному номеру сведений нет...";
    // The brake phrase goes with the last digit in these cases: 0 and 2 give the through platform,
    // 3 the hand parking brake, 4 and 5 no hand brake, and 9 adds nothing. 28 and 47 fit no
    // template, so only the type is named. No type line stands for a first digit of 0, 1, 3 or 5,
    // and the empty number gives the same answer as those.
    constexpr std::array<Case, 18> kCases = {{
        {u"2012345", u"Данному номеру соответствует : крытый 2-осный вагон, вагон без ручного "
                     u"тормоза"},
        {u"2210010", u"Данному номеру соответствует : крытый 4-осный вагон, объём кузова менее "
                     u"120 куб.м. (без щитов или самоуплотн. дверей), вагон имеет сквозную "
                     u"тормозную площадку"},
        {u"2779993", u"Данному номеру соответствует : крытый 4-осный вагон, объём кузова 120 "
                     u"куб.м. и более (с щитами или самоуплотн. дверями), вагон имеет ручной "
                     u"стояночный тормоз"},
        {u"4012345", u"Данному номеру соответствует : платформа двухосная, вагон без ручного "
                     u"тормоза"},
        {u"6812340", u"Данному номеру соответствует : полувагон шестиосный, вагон имеет "
                     u"сквозную тормозную площадку"},
        {u"7401233", u"Данному номеру соответствует : цистерна 4-осная нефтебензиновая, вагон "
                     u"имеет ручной стояночный тормоз"},
        // "70****Т" compares two digits and fails; "710***Т" compares three.
        {u"7101234", u"Данному номеру соответствует : цистерна 2-сная для перевозки спирта, "
                     u"вагон без ручного тормоза"},
        {u"8701234", u"Данному номеру соответствует : изотермический 4-осный вагон 21-го или "
                     u"23-вагонного рефрижераторного поезда, вагон без ручного тормоза"},
        {u"9551232", u"Данному номеру соответствует : прочие 4-осн для перевозки грузов, вагон "
                     u"имеет сквозную тормозную площадку"},
        {u"9791239", u"Данному номеру соответствует : прочие 4-осный служебный специальный "
                     u"вагон"},
        // "99WW" never equals digits: a transporter has no characteristic.
        {u"9912345", u"Данному номеру соответствует : прочие . Другие сведения отстутствуют., "
                     u"вагон без ручного тормоза"},
        {u"2800009", u"Данному номеру соответствует : крытый . Другие сведения отстутствуют."},
        {u"4712345", u"Данному номеру соответствует : платформа . Другие сведения "
                     u"отстутствуют., вагон без ручного тормоза"},
        {u"0123456", kNone},
        {u"1234567", kNone},
        {u"3456789", kNone},
        {u"5012345", kNone},
        {u"", kNone},
    }};
    for (const Case& c : kCases) {
        // Both sides are turned into UTF-8 so that a failure prints readable text.
        EXPECT_EQ(toUtf8(DecodeNumber(c.number)), toUtf8(c.message)) << toUtf8(c.number);
    }
}

TEST(DecodeNumber, TheCharacteristicSearchRunsOnPastItsSection) {
    // Both sections have templates starting with 2, unlike the built-in catalogue, where each
    // section has a first digit of its own. Only such a layout shows where the search ends.
    constexpr std::array<std::u16string_view, 8> kLines = {
        u"//первый", u"*один", u"21****Т", u"//второй", u"*два", u"22****Т", u"*три", u"2****Т",
    };
    // For 2200004, "21****Т" fails and "22****Т" in the second section matches, which gives "два"
    // under the type "первый". "2****Т" would match too but comes later.
    const Lines lines{kLines};
    // The first digit finds the first section; the templates of the next one still match,
    // and the first match in catalogue order wins.
    EXPECT_EQ(toUtf8(DecodeNumber(lines, u"2200004")),
              toUtf8(u"Данному номеру соответствует : первый два, вагон без ручного тормоза"));
    // 23 fits neither two-digit template, so the search goes on to "2****Т", which compares a
    // single digit. The final 9 adds no brake phrase.
    EXPECT_EQ(toUtf8(DecodeNumber(lines, u"2300009")),
              toUtf8(u"Данному номеру соответствует : первый три"));
}

} // namespace
} // namespace vagonum
