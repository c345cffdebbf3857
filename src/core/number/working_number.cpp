/*
 * Turns each user event into changes of the fields and of one shared string, the working number.
 * Picking a type refills the characteristics, these refill the templates, and the chosen template
 * overwrites the number and resets the digit fields. After that, single fields write their digits
 * into the string at fixed positions. A text set by the program runs the same change handler as
 * typing does. The fields have to be up to date before a handler runs, because the handlers read
 * them.
 */
#include "number/working_number.h"

#include "catalogue/lists.h"
#include "text/text.h"

#include <array>
#include <cstddef>
#include <span>
#include <utility>

namespace vagonum {

namespace {

constexpr std::u16string_view transporterMark = u"99WW";
// What is left of these means the number is not complete; "W" and the Latin "T" of the
// transporter are left to the picture's own digit test.
constexpr std::u16string_view placeholderLetters = u"*ТК";

constexpr std::array<std::u16string_view, 3> budkaDigits{u"0", u"1", u"2"};
constexpr std::array<std::u16string_view, 1> handBrakeDigits{u"3"};
constexpr std::array<std::u16string_view, 5> noneDigits{u"4", u"5", u"6", u"7", u"8"};

// The spans point into the constant arrays above, so they stay valid for the whole run.
std::span<const std::u16string_view> brakeDigits(BrakeButton button) {
    switch (button) {
    case BrakeButton::chkBrakeBudka:
        return budkaDigits;
    case BrakeButton::chkHandBrake:
        return handBrakeDigits;
    case BrakeButton::chkBrakeNone:
        break;
    }
    return noneDigits;
}

// Selecting item 0 of an empty list leaves nothing selected, as a list control does.
void selectFirst(ListField& list) {
    list.itemIndex = list.items.empty() ? -1 : 0;
}

} // namespace

// The view points into `items` and is good only until the list is refilled or the string changes.
std::u16string_view ListField::item(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
        return {};
    }
    return items[static_cast<std::size_t>(index)];
}

WorkingNumber::WorkingNumber(DrawCallback draw, const Lines& lines)
    : m_draw(std::move(draw)), m_lines(&lines) {
    // The longest brake list, so that switching brake buttons never allocates.
    m_fields.combo7.items.reserve(noneDigits.size());
}

void WorkingNumber::FormCreate() {
    FillTypeList(*m_lines, m_fields.cmbType.items);
    selectFirst(m_fields.cmbType);
    FillCharList(*m_lines, m_fields.cmbChars.items, m_fields.cmbType.selected());
    selectFirst(m_fields.cmbChars);
    fillTemplateList(m_fields.cmbChars.itemIndex);
    selectFirst(m_fields.combo7);
}

void WorkingNumber::userPicks(ListField DigitFields::*list, int index) {
    ListField& field = m_fields.*list;
    if (!field.shown || index < 0 || static_cast<std::size_t>(index) >= field.items.size()) {
        return;
    }
    // The index is stored first because the handlers below read the selection, not an argument.
    field.itemIndex = index;
    if (list == &DigitFields::cmbType) {
        cmbTypeChange();
    } else if (list == &DigitFields::cmbChars) {
        cmbCharsChange();
    } else if (list == &DigitFields::cmbNumbers) {
        cmbNumbersChange();
    } else if (list == &DigitFields::combo3) {
        combo3Change();
    } else if (list == &DigitFields::combo7) {
        combo7Change();
    }
}

void WorkingNumber::userTypes(EditField DigitFields::*edit, std::u16string_view text) {
    const EditField& field = m_fields.*edit;
    if (!field.shown) {
        return;
    }
    // A limit of 0 means no limit. With a limit of 3, "0012" is cut to "001" before setText
    // compares it, so it raises nothing if "001" is already there.
    if (field.maxLength > 0) {
        text = leading(text, static_cast<std::size_t>(field.maxLength));
    }
    setText(edit, text);
}

void WorkingNumber::userChecks(BrakeButton button) {
    if (m_fields.brake == button) {
        return;
    }
    // Set before the handler runs: brakeClick refills the digit list only for the button that is
    // on.
    m_fields.brake = button;
    switch (button) {
    case BrakeButton::chkBrakeBudka:
        chkBrakeBudkaClick();
        break;
    case BrakeButton::chkHandBrake:
        chkHandBrakeClick();
        break;
    case BrakeButton::chkBrakeNone:
        chkBrakeNoneClick();
        break;
    }
}

void WorkingNumber::fillTemplateList(int charIndex) {
    ListField& numbers = m_fields.cmbNumbers;
    const std::u16string_view name = m_fields.cmbChars.item(charIndex);
    if (name.empty()) {
        // Looking up a nameless characteristic would list the first catalogue line as a template;
        // an empty list and the number left as it was are all the user can make sense of.
        numbers.items.clear();
        numbers.itemIndex = -1;
        return;
    }
    fillTemplateLines(*m_lines, numbers.items, name);
    selectFirst(numbers);
    if (numbers.itemIndex < 0) {
        return;
    }
    m_curNumber = numbers.selected();
    ApplyTemplate(m_curNumber);
}

void WorkingNumber::ApplyTemplate(const std::u16string& templ) {
    // Read before anything is written: callers pass curNumber itself.
    const bool transporter = templ.find(transporterMark) != std::u16string::npos;
    if (transporter) {
        // An empty serial never counts as complete, as the limit is 2 or 3, so the change event
        // raised here writes nothing into the fresh template.
        setText(&DigitFields::eOwn, u"");
        m_fields.eOwn.maxLength = 2;
        m_fields.eAxes.shown = true;
        m_isTransporter = true;
        // Positions 3-4 are the axle count's: a third digit picked there would overwrite it, and
        // digits left in the field from an earlier transporter are not in the number.
        m_fields.combo3.shown = false;
        setText(&DigitFields::eAxes, u"");
    } else {
        setText(&DigitFields::eOwn, u"");
        m_fields.eAxes.shown = false;
        m_fields.eOwn.maxLength = 3;
        m_isTransporter = false;
        // Index 2 is position 3. In "20****0" it is free, so the list is shown and its first digit
        // gives "200***0"; in "220***0" it is fixed and the list is hidden.
        if (m_curNumber.size() < 3 || m_curNumber[2] != u'*') {
            m_fields.combo3.shown = false;
        } else {
            m_fields.combo3.shown = true;
            selectFirst(m_fields.combo3);
            PutDigit(m_fields.combo3.selected(), 3);
        }
    }
    // The list still belongs to the brake button that is on, so the first digit is 0, 3 or 4.
    selectFirst(m_fields.combo7);
    PutDigit(m_fields.combo7.selected(), 7);
    // Drawn whatever is left to fill in, so the callback also gets numbers with placeholders.
    DrawNumber();
}

// Positions count from 1. "123" turns "200***0" into "2001230"; under the transporter "12" turns
// "9908**0" into "9908120", leaving the axle count alone.
void WorkingNumber::PutSerial(const std::u16string& serial, bool transporter) {
    if (transporter) {
        replaceAt(m_curNumber, 5, 2, serial);
    } else {
        replaceAt(m_curNumber, 4, 3, serial);
    }
    DrawNumber();
}

void WorkingNumber::PutDigit(std::u16string_view digit, int position) {
    replaceAt(m_curNumber, static_cast<std::size_t>(position), 1, digit);
    if (m_curNumber.find_first_of(placeholderLetters) == std::u16string::npos) {
        DrawNumber();
    }
}

void WorkingNumber::cmbTypeChange() {
    FillCharList(*m_lines, m_fields.cmbChars.items, m_fields.cmbType.selected());
    selectFirst(m_fields.cmbChars);
    fillTemplateList(m_fields.cmbChars.itemIndex);
}

void WorkingNumber::cmbCharsChange() {
    fillTemplateList(m_fields.cmbChars.itemIndex);
    // The list handler has always applied the first template a second time; it starts again from
    // the unfilled template and ends in the same state.
    ListField& numbers = m_fields.cmbNumbers;
    selectFirst(numbers);
    if (numbers.itemIndex < 0) {
        return;
    }
    m_curNumber = numbers.item(0);
    ApplyTemplate(m_curNumber);
}

void WorkingNumber::cmbNumbersChange() {
    const std::u16string_view templ = m_fields.cmbNumbers.selected();
    // Assigning an empty selection would wipe the characters that the digit handlers overwrite by
    // position.
    if (templ.empty()) {
        return;
    }
    m_curNumber = templ;
    ApplyTemplate(m_curNumber);
}

void WorkingNumber::combo3Change() {
    PutDigit(m_fields.combo3.selected(), 3);
    if (holdsCompleteSerial()) {
        PutSerial(m_fields.eOwn.text, m_isTransporter);
    }
}

void WorkingNumber::combo7Change() {
    PutDigit(m_fields.combo7.selected(), 7);
    if (holdsCompleteSerial()) {
        PutSerial(m_fields.eOwn.text, m_isTransporter);
    }
}

void WorkingNumber::eOwnChange() {
    if (holdsCompleteSerial()) {
        PutSerial(m_fields.eOwn.text, m_isTransporter);
    }
}

void WorkingNumber::eAxesChange() {
    const std::u16string& axes = m_fields.eAxes.text;
    if (axes.size() != 2 || !IsAllDigits(axes)) {
        return;
    }
    // "08" turns "99WW**0" into "9908**0"; a single digit never gets here, so the pair is written
    // at once.
    replaceAt(m_curNumber, 3, 2, axes);
    if (holdsCompleteSerial()) {
        PutSerial(m_fields.eOwn.text, m_isTransporter);
    }
    DrawNumber();
}

void WorkingNumber::chkBrakeBudkaClick() {
    brakeClick(BrakeButton::chkBrakeBudka);
}

void WorkingNumber::chkHandBrakeClick() {
    brakeClick(BrakeButton::chkHandBrake);
}

void WorkingNumber::chkBrakeNoneClick() {
    brakeClick(BrakeButton::chkBrakeNone);
}

void WorkingNumber::setText(EditField DigitFields::*edit, std::u16string_view text) {
    EditField& field = m_fields.*edit;
    if (field.text == text) {
        return;
    }
    // Stored before the event, since the handlers read the field.
    field.text.assign(text);
    if (edit == &DigitFields::eOwn) {
        eOwnChange();
    } else if (edit == &DigitFields::eAxes) {
        eAxesChange();
    }
}

bool WorkingNumber::holdsCompleteSerial() const {
    const EditField& own = m_fields.eOwn;
    // The length limit doubles as the serial's required length: "001" is complete at 3, "01" only
    // at 2.
    return own.text.size() == static_cast<std::size_t>(own.maxLength) && IsAllDigits(own.text);
}

void WorkingNumber::brakeClick(BrakeButton button) {
    ListField& combo7 = m_fields.combo7;
    // Run directly for a button that is not on, the handler keeps the present list and only goes
    // back to its first digit.
    if (m_fields.brake == button) {
        const std::span<const std::u16string_view> digits = brakeDigits(button);
        combo7.items.resize(digits.size());
        for (std::size_t i = 0; i < digits.size(); ++i) {
            combo7.items[i].assign(digits[i]);
        }
    }
    // The old index may lie outside the new list: item 4 of "4" to "8" does not exist once only
    // "3" is listed.
    selectFirst(combo7);
    PutDigit(combo7.selected(), 7);
}

void WorkingNumber::DrawNumber() const {
    // Calling an empty std::function would throw std::bad_function_call.
    if (m_draw) {
        m_draw(m_curNumber);
    }
}

} // namespace vagonum
