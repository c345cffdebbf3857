#pragma once

#include "catalogue/catalogue.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The working number and the controls that compose it, as plain values. The main window forwards
/// each user event here and then shows what `fields()` holds; every rule is stated and tested
/// here, without a window toolkit.
namespace vagonum {

/// A pick-only drop-down list: its items and the selected index (-1 for none).
struct ListField {
    std::vector<std::u16string> items;
    int itemIndex = -1;
    bool shown = true;

    /// The item at `index`; empty for an index that does not exist, -1 included.
    std::u16string_view item(int index) const;
    /// The selected item; empty when nothing is selected.
    std::u16string_view selected() const { return item(itemIndex); }
};

/// A one-line edit: its text and its length limit.
struct EditField {
    std::u16string text;
    int maxLength = 0;
    bool shown = true;
};

/// The brake radio buttons; exactly one is on.
enum class BrakeButton { chkBrakeBudka, chkHandBrake, chkBrakeNone };

/// Every control the rules read or write. `Label2` is shown exactly when `combo3` is and `Label1`
/// exactly when `eAxes` is, so their flags are those of their fields.
struct DigitFields {
    ListField cmbType;
    ListField cmbChars;
    ListField cmbNumbers;
    ListField combo3{{u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"}, 0, true};
    ListField combo7{{u"0", u"1", u"2"}, 0, true};
    EditField eOwn{u"001", 3, true};
    EditField eAxes{u"", 2, false};
    BrakeButton brake = BrakeButton::chkBrakeBudka;
};

/// The wagon number being composed from a template and the digit fields.
///
/// Before `FormCreate` the number is empty and the fields are as the window is laid out; from
/// `FormCreate` on the number always has seven characters (over a catalogue whose first type has
/// characteristics, as the built-in one has). Each operation that may complete the number hands
/// it to the drawing callback, which draws only seven digits and ignores anything else, exactly
/// as the picture does.
///
/// Under the transporter template "99WW**T" the third-digit list `combo3` is hidden, since
/// position 3 belongs to the axle count, and the axle count field `eAxes` is emptied on every
/// applying of that template, as the serial field is: no field ever shows digits that the working
/// number does not hold.
class WorkingNumber {
public:
    /// Called with the working number every time the rules ask for it to be drawn.
    using DrawCallback = std::function<void(const std::u16string& number)>;

    /// `lines` must outlive the object. An empty `draw` draws nothing.
    explicit WorkingNumber(DrawCallback draw, const Lines& lines = builtInCatalogue());

    /// Start-up: lists the types and selects the first, lists its characteristics and selects the
    /// first, lists its templates and applies the first ("200***0" afterwards).
    void FormCreate();

    const std::u16string& curNumber() const { return m_curNumber; }
    bool isTransporter() const { return m_isTransporter; }
    const DigitFields& fields() const { return m_fields; }

    // What the user does. Each changes the control as the user would and then runs the control's
    // event, if it raises one. A hidden control takes no input, so what is done to it is ignored.

    /// The user picks item `index` of a list (`cmbType`, `cmbChars`, `cmbNumbers`, `combo3` or
    /// `combo7`); picking the item already selected runs the list's event as well. An index
    /// outside the list is ignored.
    void userPicks(ListField DigitFields::*list, int index);
    /// The user edits `eOwn` or `eAxes` to `text`; the length limit cuts off what does not fit.
    /// A change runs the field's change event; the same text runs nothing.
    void userTypes(EditField DigitFields::*edit, std::u16string_view text);
    /// The user clicks a brake button; the one already on raises nothing.
    void userChecks(BrakeButton button);

    // The rules, under their own names. They read the fields as they are now and, as the window's
    // handlers do, may be run directly. Run so, the handlers of `combo3` and `eAxes` write their
    // field into the number whether it is shown or not, as the rules state; the window never
    // runs them for a hidden field, which takes no input.

    /// Refills `cmbNumbers` with the templates of the characteristic at `charIndex` of
    /// `cmbChars`, selects the first and applies it. With no characteristic there (an empty
    /// characteristic list) the template list is left empty and the working number as it was.
    void fillTemplateList(int charIndex);
    /// Sets the digit fields up for `templ`, which callers have just assigned to `curNumber`
    /// (passing `curNumber` itself is expected): empties the serial, sets its limit, shows or hides
    /// the fields, writes the first third digit where it is free and the first brake digit.
    void ApplyTemplate(const std::u16string& templ);
    /// Writes a complete serial (two digits under the transporter, three otherwise) at its
    /// positions and draws. Callers test the serial first.
    void PutSerial(const std::u16string& serial, bool transporter);
    /// Writes a one-character `digit` at `position` (3 or 7) and draws when no "*", "Т" or "К"
    /// is left.
    void PutDigit(std::u16string_view digit, int position);

    void cmbTypeChange();
    void cmbCharsChange();
    void cmbNumbersChange();
    void combo3Change();
    void combo7Change();
    void eOwnChange();
    void eAxesChange();
    void chkBrakeBudkaClick();
    void chkHandBrakeClick();
    void chkBrakeNoneClick();

private:
    /// Sets an edit's text from the program: a different text raises the field's change event at
    /// once, the same text raises nothing.
    void setText(EditField DigitFields::*edit, std::u16string_view text);
    bool holdsCompleteSerial() const;
    void brakeClick(BrakeButton button);
    void DrawNumber() const;

    DrawCallback m_draw;
    const Lines* m_lines;
    std::u16string m_curNumber;
    bool m_isTransporter = false;
    DigitFields m_fields;
};

} // namespace vagonum
