// The working number under a stream of events: picks in the lists, typed texts, brake clicks and
// the handlers run directly. After start-up and after every event, and at every picture drawn,
// the number and the fields must agree: seven characters, the template's fixed digits in place,
// every placeholder either left or filled with a digit, and each field's digits where the field
// puts them.
#include "number/working_number.h"

#include "fuzz_support.h"

#include <optional>

using namespace vagonum;

namespace {

std::u16string_view brakeDigits(BrakeButton button) {
    switch (button) {
    case BrakeButton::chkBrakeBudka:
        return u"012";
    case BrakeButton::chkHandBrake:
        return u"3";
    case BrakeButton::chkBrakeNone:
        break;
    }
    return u"45678";
}

// What the stream has seen: the template in force and the last complete serial and axle count
// written since it was applied.
struct Seen {
    std::u16string templ;
    std::optional<std::u16string> serial;
    std::optional<std::u16string> axes;
    std::u16string drawn;
};

// A field that writes `length` digits from 0-based `at`: its positions hold the field's text when
// that is complete, and otherwise the template's placeholders or the last complete text.
void checkRun(const std::u16string& number, const std::u16string& templ, std::size_t at,
              std::size_t length, const std::u16string& text, std::optional<std::u16string>& last,
              bool update, const char* rule) {
    const std::u16string run = number.substr(at, length);
    if (text.size() == length && fuzz::asciiDigits(text)) {
        fuzz::expect(run == text, rule, number);
        if (update) {
            last = text;
        }
    } else if (run == templ.substr(at, length)) {
        if (update) {
            last.reset();
        }
    } else {
        fuzz::expect(last.has_value() && run == *last, rule, number);
    }
}

void checkFields(const WorkingNumber& working, Seen& seen, bool update) {
    const DigitFields& fields = working.fields();
    const std::u16string& number = working.curNumber();
    if (fields.cmbNumbers.itemIndex >= 0) {
        seen.templ = fields.cmbNumbers.selected();
    }
    const std::u16string& templ = seen.templ;
    fuzz::expect(number.size() == 7, "the number has seven characters", number);
    fuzz::expect(templ.size() == 7, "the template in force has seven characters", templ);
    for (std::size_t i = 0; i < 7; ++i) {
        if (fuzz::asciiDigit(templ[i])) {
            fuzz::expect(number[i] == templ[i], "a fixed digit of the template stays", number);
        } else {
            fuzz::expect(number[i] == templ[i] || fuzz::asciiDigit(number[i]),
                         "a placeholder is left or holds a digit", number);
        }
    }

    const bool transporter = templ.find(u"99WW") != std::u16string::npos;
    fuzz::expect(working.isTransporter() == transporter, "isTransporter follows the template",
                 templ);
    fuzz::expect(fields.eOwn.maxLength == (transporter ? 2 : 3), "the serial's length limit");
    fuzz::expect(fields.eOwn.text.size() <= static_cast<std::size_t>(fields.eOwn.maxLength),
                 "the serial field keeps its limit", fields.eOwn.text);
    fuzz::expect(fields.eAxes.shown == transporter, "the axle count is shown for the transporter");
    fuzz::expect(fields.combo3.shown == (!transporter && templ[2] == u'*'),
                 "the third digit is shown where it is free");

    // The brake digit: the list the checked button gives, its selected item at position 7.
    const std::u16string_view brakes = brakeDigits(fields.brake);
    fuzz::expect(fields.combo7.items.size() == brakes.size(), "the brake list is the button's");
    for (std::size_t i = 0; i < brakes.size(); ++i) {
        fuzz::expect(fields.combo7.items[i] == brakes.substr(i, 1),
                     "the brake list is the button's");
    }
    fuzz::expect(fields.combo7.selected().size() == 1 &&
                     number[6] == fields.combo7.selected().front(),
                 "position 7 holds the selected brake digit", number);

    if (fields.combo3.shown) {
        fuzz::expect(fields.combo3.selected().size() == 1 &&
                         number[2] == fields.combo3.selected().front(),
                     "position 3 holds the selected third digit", number);
    }
    if (transporter) {
        checkRun(number, templ, 2, 2, fields.eAxes.text, seen.axes, update,
                 "positions 3-4 hold the axle count");
        checkRun(number, templ, 4, 2, fields.eOwn.text, seen.serial, update,
                 "positions 5-6 hold the serial");
    } else {
        checkRun(number, templ, 3, 3, fields.eOwn.text, seen.serial, update,
                 "positions 4-6 hold the serial");
    }
}

using List = ListField DigitFields::*;
using Edit = EditField DigitFields::*;
constexpr List kLists[] = {&DigitFields::cmbType, &DigitFields::cmbChars, &DigitFields::cmbNumbers,
                           &DigitFields::combo3, &DigitFields::combo7};
constexpr Edit kEdits[] = {&DigitFields::eOwn, &DigitFields::eAxes};
constexpr BrakeButton kButtons[] = {BrakeButton::chkBrakeBudka, BrakeButton::chkHandBrake,
                                    BrakeButton::chkBrakeNone};

// Indices from -4 on, so that a list's own end and the indices before it are met too.
int index(fuzz::Reader& in) {
    return static_cast<int>(in.byte() % 32) - 4;
}

// The handlers as the window runs them. The third-digit and axle-count handlers are run only
// while their field is shown: run for a hidden field, which the window never does, they write
// that field into the number as the rules state, over the template's own digits.
void runHandler(WorkingNumber& working, fuzz::Reader& in) {
    const DigitFields& fields = working.fields();
    switch (in.byte() % 11) {
    case 0:
        working.cmbTypeChange();
        break;
    case 1:
        working.cmbCharsChange();
        break;
    case 2:
        working.cmbNumbersChange();
        break;
    case 3:
        if (fields.combo3.shown) {
            working.combo3Change();
        }
        break;
    case 4:
        working.combo7Change();
        break;
    case 5:
        working.eOwnChange();
        break;
    case 6:
        if (fields.eAxes.shown) {
            working.eAxesChange();
        }
        break;
    case 7:
        working.chkBrakeBudkaClick();
        break;
    case 8:
        working.chkHandBrakeClick();
        break;
    case 9:
        working.chkBrakeNoneClick();
        break;
    default:
        working.fillTemplateList(index(in));
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in({data, size});
    Seen seen;
    const WorkingNumber* observed = nullptr;
    WorkingNumber working([&](const std::u16string& number) {
        // The picture takes seven digits and nothing else; whenever it does, the fields must
        // show that very number.
        if (observed == nullptr || number.size() != 7 || !fuzz::asciiDigits(number)) {
            return;
        }
        fuzz::expect(number == observed->curNumber(), "the working number is drawn", number);
        checkFields(*observed, seen, false);
        seen.drawn = number;
    });
    working.FormCreate();
    observed = &working;
    fuzz::expect(working.curNumber() == u"200***0", "start-up gives 200***0", working.curNumber());
    checkFields(working, seen, true);

    for (int events = 0; events < 200 && !in.done(); ++events) {
        switch (in.byte() % 4) {
        case 0: {
            const List list = kLists[in.byte() % 5];
            working.userPicks(list, index(in));
            break;
        }
        case 1: {
            const Edit edit = kEdits[in.byte() % 2];
            working.userTypes(edit, in.shortText(5));
            break;
        }
        case 2:
            working.userChecks(kButtons[in.byte() % 3]);
            break;
        default:
            runHandler(working, in);
            break;
        }
        checkFields(working, seen, true);
        // A complete number is always the one on the picture.
        if (fuzz::asciiDigits(working.curNumber())) {
            fuzz::expect(seen.drawn == working.curNumber(), "a complete number is drawn",
                         working.curNumber());
        }
    }
    return 0;
}
