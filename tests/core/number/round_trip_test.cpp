/*
 * Walks the lists of types, characteristics and templates, composes numbers from each template
 * through a Composer, and decodes them again. The decoded sentence must name the type and
 * characteristic the number was composed from and end with the brake wording of the chosen button.
 * Wrong decodings are collected and reported together at the end, so one run shows them all
 * instead of stopping at the first.
 */
#include "catalogue/decode.h"
#include "composer.h"
#include "number/working_number.h"
#include "text/text.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum::test {
namespace {

// A button with the ending the decoded sentence must have for each last digit that button offers.
struct BrakeChoice {
    BrakeButton button;
    std::u16string_view sentence;
};

constexpr std::array<BrakeChoice, 3> brakeChoices{{
    {BrakeButton::chkBrakeBudka, u", вагон имеет сквозную тормозную площадку"},
    {BrakeButton::chkHandBrake, u", вагон имеет ручной стояночный тормоз"},
    {BrakeButton::chkBrakeNone, u", вагон без ручного тормоза"},
}};

constexpr std::array<std::u16string_view, 4> serials{u"000", u"457", u"999", u"120"};
constexpr std::array<std::u16string_view, 3> transporterSerials{u"00", u"45", u"99"};
// Stepping through three serials and two axle counts with the same counter brings all six pairs
// within the nine numbers of a template.
constexpr std::array<std::u16string_view, 2> axleCounts{u"04", u"12"};

// Composes numbers of every template through the lists and the digit fields, as the user would,
// with each brake digit and a different third digit and serial each time, and decodes them.
TEST(CatalogueRoundTrip, EveryTemplateDecodesToItsOwnTypeAndCharacteristic) {
    Composer composer;
    WorkingNumber& number = composer.number();
    const DigitFields& fields = composer.fields();
    number.FormCreate();

    int templates = 0;
    std::vector<std::string> strays;
    for (int type = 0; type < static_cast<int>(fields.cmbType.items.size()); ++type) {
        number.userPicks(cmbType, type);
        // The names are copied into strings of their own, so the later picks cannot change what is
        // compared.
        const std::u16string typeName(fields.cmbType.selected());
        // The bound is read from the live list, which the pick above has just refilled for this
        // type; the template loop below relies on the same order.
        for (int chars = 0; chars < static_cast<int>(fields.cmbChars.items.size()); ++chars) {
            number.userPicks(cmbChars, chars);
            const std::u16string charName(fields.cmbChars.selected());
            for (int templ = 0; templ < static_cast<int>(fields.cmbNumbers.items.size()); ++templ) {
                number.userPicks(cmbNumbers, templ);
                ++templates;
                const std::u16string pattern(fields.cmbNumbers.selected());
                const bool transporter = number.isTransporter();
                EXPECT_EQ(transporter, pattern == u"99WW**T");

                // Counts the numbers composed from one template and selects the third digit,
                // serial and axle count for each. The buttons offer 3, 1 and 5 digits, so it ends
                // at 9.
                std::size_t filling = 0;
                for (const BrakeChoice& brake : brakeChoices) {
                    number.userChecks(brake.button);
                    const int brakeDigits = static_cast<int>(fields.combo7.items.size());
                    for (int digit = 0; digit < brakeDigits; ++digit, ++filling) {
                        number.userPicks(combo7, digit);
                        if (fields.combo3.shown) {
                            number.userPicks(combo3, static_cast<int>(filling % 10));
                        }
                        if (transporter) {
                            number.userTypes(eAxes, axleCounts[filling % axleCounts.size()]);
                            number.userTypes(
                                eOwn, transporterSerials[filling % transporterSerials.size()]);
                        } else {
                            number.userTypes(eOwn, serials[filling % serials.size()]);
                        }

                        const std::u16string& composed = composer.curNumber();
                        ASSERT_TRUE(isSevenDigits(composed)) << toUtf8(pattern);
                        ASSERT_EQ(composer.calls().back(), composed);
                        // The digits before the first placeholder or letter belong to the template
                        // and must survive every edit: 20 for 20****Т, 99 for 99WW**T.
                        const std::u16string_view fixed =
                            leading(pattern, pattern.find_first_not_of(u"0123456789"));
                        EXPECT_EQ(leading(composed, fixed.size()), fixed);
                        EXPECT_EQ(composed.substr(6), fields.combo7.selected());
                        if (transporter) {
                            EXPECT_EQ(composed.substr(2, 2), fields.eAxes.text);
                            EXPECT_EQ(composed.substr(4, 2), fields.eOwn.text);
                        } else {
                            EXPECT_EQ(composed.substr(3, 3), fields.eOwn.text);
                        }

                        // For the transporter the decoder gives a set phrase in place of the
                        // characteristic. For 2000000 the whole sentence is the opening words,
                        // then "крытый", "2-осный вагон" and the ending for the brake platform.
                        const std::u16string tail =
                            transporter ? u" . Другие сведения отстутствуют." : u" " + charName;
                        const std::u16string expected = u"Данному номеру соответствует : " +
                                                        typeName + tail +
                                                        std::u16string(brake.sentence);
                        const std::u16string decoded = DecodeNumber(composed);
                        if (decoded != expected) {
                            strays.push_back(toUtf8(pattern) + " " + toUtf8(composed) + ": " +
                                             toUtf8(decoded));
                        }
                    }
                }
                EXPECT_EQ(filling, 9U);
            }
        }
    }
    // An empty or shortened list would let the loops pass without checking much, so the number of
    // templates is fixed here; 144 of them make 1296 numbers.
    EXPECT_EQ(templates, 144);
    std::string listed;
    for (const std::string& stray : strays) {
        listed += stray + "\n";
    }
    EXPECT_TRUE(strays.empty()) << listed;
}

} // namespace
} // namespace vagonum::test
