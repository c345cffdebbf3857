/*
 * Drives a working number with 4000 random user events per seed and compares it after each event
 * with a small independent model. RandomEvents chooses the events, while Expectation remembers the
 * last applied template, serial and axle count and rebuilds the seven characters from them and the
 * digits now selected. In each step the model must hear of a new template and of the field texts
 * before it is asked for the number.
 */
#include "composer.h"
#include "number/working_number.h"
#include "text/text.h"

#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vagonum::test {
namespace {

// The digits combo7 must offer for each button. The chkBrakeNone case only leaves the switch, so
// its digits 4 to 8 are returned at the end.
std::vector<std::u16string> brakeDigitsOf(BrakeButton button) {
    switch (button) {
    case BrakeButton::chkBrakeBudka:
        return {u"0", u"1", u"2"};
    case BrakeButton::chkHandBrake:
        return {u"3"};
    case BrakeButton::chkBrakeNone:
        break;
    }
    return {u"4", u"5", u"6", u"7", u"8"};
}

// What the number must hold, rebuilt from the applied template and the last complete value
// each field has had since.
class Expectation {
public:
    // A newly applied template forgets both remembered values, so its placeholders stand until
    // complete new ones are seen.
    void applied(std::u16string_view templ) {
        m_template = templ;
        m_serial.reset();
        m_axes.reset();
    }

    // Only a complete value replaces the remembered one: when 123 is shortened to 12, the serial
    // in the number stays 123. The axle count is read only under the transporter, because the
    // hidden field can still hold an old text.
    void saw(const DigitFields& fields, bool transporter) {
        const EditField& own = fields.eOwn;
        if (own.text.size() == static_cast<std::size_t>(own.maxLength) && IsAllDigits(own.text)) {
            m_serial = own.text;
        }
        if (transporter && fields.eAxes.text.size() == 2 && IsAllDigits(fields.eAxes.text)) {
            m_axes = fields.eAxes.text;
        }
    }

    // The template must have seven characters, and the last one always gives way to the brake
    // digit. For 20****Т with third digit 5, no serial yet and brake digit 2, the result is
    // 205***2.
    std::u16string number(const DigitFields& fields, bool transporter) const {
        std::u16string number = m_template;
        if (transporter) {
            number.replace(2, 2, m_axes.value_or(u"WW"));
            number.replace(4, 2, m_serial.value_or(u"**"));
        } else {
            if (number[2] == u'*') {
                number.replace(2, 1, fields.combo3.selected());
            }
            number.replace(3, 3, m_serial.value_or(u"***"));
        }
        number.replace(6, 1, fields.combo7.selected());
        return number;
    }

    const std::u16string& applied() const { return m_template; }

private:
    std::u16string m_template;
    std::optional<std::u16string> m_serial;
    std::optional<std::u16string> m_axes;
};

// A given seed repeats the same walk with the same standard library, so a failing step can be
// reproduced.
class RandomEvents {
public:
    explicit RandomEvents(unsigned seed) : m_random(seed) {}

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Mostly digits, so that complete fields come often; now and then a letter, a placeholder or
    // a blank.
    char16_t key() {
        // Twenty of the 24 characters are digits, so five draws in six give one.
        static constexpr std::u16string_view keys = u"01234567890123456789aТ* ";
        return keys[static_cast<std::size_t>(below(static_cast<int>(keys.size())))];
    }

    // Either a key typed at the end, the last character deleted, or a text pasted whole.
    std::u16string edit(const std::u16string& now) {
        std::u16string text = now;
        switch (below(3)) {
        case 0:
            text.push_back(key());
            break;
        case 1:
            if (!text.empty()) {
                text.pop_back();
            }
            break;
        default:
            // The pasted text has 0 to 4 characters, so it may be empty or longer than the field's
            // limit of 2 or 3.
            text.clear();
            for (int n = below(5); n > 0; --n) {
                text.push_back(key());
            }
            break;
        }
        return text;
    }

    // An index that is sometimes just outside the list.
    int indexIn(const ListField& list) {
        // For three items below(5) gives 0 to 4, so the index runs from -1 to 3, one step out on
        // either side. An empty list gives -1 or 0, both outside.
        return below(static_cast<int>(list.items.size()) + 2) - 1;
    }

private:
    std::mt19937 m_random;
};

class DigitFieldsUnderRandomEvents : public testing::TestWithParam<unsigned> {};

TEST_P(DigitFieldsUnderRandomEvents, NumberAlwaysAgreesWithTheFields) {
    Composer composer;
    WorkingNumber& number = composer.number();
    const DigitFields& fields = composer.fields();
    number.FormCreate();
    Expectation expectation;
    // FormCreate has already applied the first template, so the model starts from that one.
    expectation.applied(fields.cmbNumbers.selected());

    RandomEvents random(GetParam());
    constexpr std::array<ListField DigitFields::*, 3> catalogueLists{cmbType, cmbChars, cmbNumbers};
    int completeSeen = 0;
    int transporterSeen = 0;
    for (int step = 0; step < 4000; ++step) {
        const std::size_t callsBefore = composer.calls().size();
        const std::u16string before = composer.curNumber();
        bool applied = false;

        // Of the 22 equally likely kinds, two go to each catalogue list, one to the transporter,
        // three each to the third digit, the last digit and the axle count, four to the serial and
        // two to the brake buttons.
        const int kind = random.below(22);
        if (kind < 6) {
            ListField DigitFields::*list = catalogueLists[static_cast<std::size_t>(kind / 2)];
            const int index = random.indexIn(fields.*list);
            // A pick outside the list is ignored. A valid one applies a template afresh even when
            // it names the item already selected, so the model must be reset then too.
            applied = index >= 0 && static_cast<std::size_t>(index) < (fields.*list).items.size();
            number.userPicks(list, index);
        } else if (kind == 6) {
            // The transporter is one characteristic among 44; choose it often enough.
            number.userPicks(cmbType, 5);
            // The type has to be picked first, because that refills the characteristic list which
            // this index refers to.
            number.userPicks(cmbChars, 9);
            applied = true;
        } else if (kind < 10) {
            number.userPicks(combo3, random.indexIn(fields.combo3));
        } else if (kind < 13) {
            number.userPicks(combo7, random.indexIn(fields.combo7));
        } else if (kind < 17) {
            number.userTypes(eOwn, random.edit(fields.eOwn.text));
        } else if (kind < 20) {
            number.userTypes(eAxes, random.edit(fields.eAxes.text));
        } else {
            number.userChecks(static_cast<BrakeButton>(random.below(3)));
        }

        const bool transporter = number.isTransporter();
        if (applied) {
            expectation.applied(fields.cmbNumbers.selected());
        }
        expectation.saw(fields, transporter);

        const std::u16string& now = composer.curNumber();
        ASSERT_EQ(now.size(), 7U) << "step " << step;
        ASSERT_EQ(now, expectation.number(fields, transporter)) << "step " << step;
        ASSERT_EQ(transporter, expectation.applied() == u"99WW**T") << "step " << step;

        for (std::size_t i = callsBefore; i < composer.calls().size(); ++i) {
            const std::u16string& call = composer.calls()[i];
            ASSERT_EQ(call.size(), 7U) << "step " << step;
            // Within one event the number only moves towards its final value, so anything
            // drawn must be that value.
            if (isSevenDigits(call)) {
                ASSERT_EQ(call, now) << "step " << step;
            }
        }
        // A digit put into a number that is still incomplete is not drawn.
        if (now != before && isSevenDigits(now)) {
            ASSERT_GT(composer.calls().size(), callsBefore) << "step " << step;
            ASSERT_EQ(composer.calls().back(), now) << "step " << step;
        }

        ASSERT_EQ(fields.eOwn.maxLength, transporter ? 2 : 3);
        ASSERT_LE(fields.eOwn.text.size(), static_cast<std::size_t>(fields.eOwn.maxLength));
        ASSERT_EQ(fields.eAxes.shown, transporter);
        ASSERT_EQ(fields.combo3.shown, !transporter && expectation.applied()[2] == u'*');
        ASSERT_EQ(fields.combo7.items, brakeDigitsOf(fields.brake));
        // With a last digit always selected, the final place of the number never holds a
        // placeholder.
        ASSERT_FALSE(fields.combo7.selected().empty());

        completeSeen += isSevenDigits(now) ? 1 : 0;
        transporterSeen += transporter && isSevenDigits(now) ? 1 : 0;
    }
    // The walk must reach complete numbers, the transporter's too, or it proves little.
    EXPECT_GT(completeSeen, 150);
    EXPECT_GT(transporterSeen, 20);
}

INSTANTIATE_TEST_SUITE_P(Seeds, DigitFieldsUnderRandomEvents, testing::Values(1U, 29U, 2024U));

} // namespace
} // namespace vagonum::test
