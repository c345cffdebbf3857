/*
 * Checks the sentence numberStateLine makes from the current number and the number on the picture;
 * the expected texts take their decoding from DecodeNumber, so only the wording around it is fixed
 * here.
 */
#include "catalogue/decode.h"
#include "number/number_state.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace vagonum {
namespace {

TEST(NumberStateLine, SaysWhetherThePictureIsTheWorkingNumber) {
    struct Case {
        std::u16string_view curNumber;
        std::u16string_view shown;
        std::u16string line;
    };
    // An empty `shown` stands for no picture: the complete 2201234 then gets a remark about it,
    // while the incomplete 200***0 does not.
    const Case cases[] = {
        {u"200***0", u"", u"Номер 200-***0 ещё не полный."},
        {u"99WW120", u"", u"Номер 99W-W120 ещё не полный."},
        {u"220***0", u"2201234", u"Номер 220-***0 ещё не полный; на картинке номер 220-1234."},
        {u"2201234", u"2201234", u"Номер 220-1234: " + DecodeNumber(u"2201234") + u"."},
        {u"2201234", u"9999999",
         u"Номер 220-1234: " + DecodeNumber(u"2201234") + u". На картинке другой номер: 999-9999."},
        {u"2201234", u"", u"Номер 220-1234: " + DecodeNumber(u"2201234") + u". Картинки ещё нет."},
        // The decoding's own full stop is not doubled.
        {u"1234567", u"1234567", u"Номер 123-4567: " + DecodeNumber(u"1234567")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(numberStateLine(c.curNumber, c.shown), c.line) << toUtf8(c.line);
    }
}

} // namespace
} // namespace vagonum
