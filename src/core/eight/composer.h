#pragma once

#include "eight/table.h"
#include "number/working_number.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The 8-digit number being composed from the 2005 reference table, as plain values. The 8-digit
/// window forwards each user event here and then shows what `fields()` holds.
namespace vagonum::eight {

/// Every control the composing rules read or write.
///
/// - `kind`: the kinds of the railways' own fleet by first digit ("2 — Крытый"), then those of
///   private owners, all under first digit 5 ("5 — Крытый (собственный)");
/// - `character`: the texts of the second digit the kind's rows give, each with the digits the
///   book gives it ("0–5 — 4-осный, …");
/// - `division`: where the book splits a characteristic by the third digit or by the 4th to 6th
///   digits, one entry a part, or the one the rows share where the book does not split it;
/// - `digit2`, `digit3`, `digit7`: the digits the chosen rows admit at those places, shown only
///   when there is more than one to choose from;
/// - `serial`: the places 4 to 6 the chosen rows leave open, typed, only digits they admit;
///   hidden when they leave none;
/// - `platform`: the brake platform as the chosen rows tell it, nothing where they say nothing
///   (every private wagon, whose 7th digit is no certain sign); `platformChoice` is true where the
///   rows allow both and the user may pick.
struct EightFields {
    ListField kind;
    ListField character;
    ListField division;
    ListField digit2;
    ListField digit3;
    EditField serial;
    ListField digit7;
    std::optional<Platform> platform;
    bool platformChoice = false;
};

/// The composing rules over the reference table. Every state the controls can reach stands for
/// numbers the table admits: the lists only offer what some row admits, the serial takes only
/// digits the chosen rows admit at its places, and a change higher up keeps what still fits and
/// otherwise falls back to the first entry. Once places 1 to 7 are digits, the check digit is set
/// and the number is complete. Rows the book leaves blank at some place admit no number and are
/// not offered.
class EightComposer {
public:
    /// Starts at the first kind, its first characteristic and first division, without a brake
    /// platform where there is a choice, the first digit of each digit list, and an empty serial.
    EightComposer();

    const EightFields& fields() const { return m_fields; }

    /// The user picks item `index` of `kind`, `character`, `division`, `digit2`, `digit3` or
    /// `digit7`. A hidden list or an index outside the list is ignored.
    void userPicks(ListField EightFields::*list, int index);
    /// The user edits the serial to `text`, cut to its length limit. A text with anything but
    /// digits the chosen rows admit at its places is refused and the serial stays as it was;
    /// returns whether the text was taken. A hidden serial takes nothing.
    bool userTypes(std::u16string_view text);
    /// Whether `userTypes` would take `text` (cut to the limit as there).
    bool admitsSerial(std::u16string_view text) const;
    /// The user picks a brake platform; ignored where the rows give no choice.
    void userChecks(Platform platform);

    /// The eight places, "*" for places still to be typed and for the check digit until places
    /// 1 to 7 are digits ("200***0*").
    std::u16string number() const;
    /// The eight digits once complete, else empty.
    std::u16string completeNumber() const;
    /// The row the number stands in: of the chosen rows, the first that admits the digits of
    /// places 2, 3 and 7. Never null.
    const TableRow& row() const { return *m_row; }

    /// Sets every control so that the composed number is `eightDigits` (only its first seven are
    /// read), choosing the first row of the table that admits it. Returns false, changing nothing,
    /// when the text is not seven or eight digits or no row admits it.
    bool follow(std::u16string_view eightDigits);

    /// The line under the picture: of `shown`, the number the picture shows (composed here or
    /// typed), what it stands for (kind, texts of the 2nd and 3rd digits, the brake platform where
    /// certain, type number, tare and length over couplers, every row of the book that admits it
    /// joined by "или"; a private wagon's rows only as "по справочнику 2005 г."; of a number the
    /// book does not know, what its check digit says), then the number of the lists where they
    /// hold another, complete or not. Without a picture (`shown` empty), what the lists hold.
    std::u16string stateLine(std::u16string_view shown) const;
    /// The note beside the brake platform where the user has no choice of it: why there is none
    /// (a private wagon's 7th digit tells nothing; the book gives only this one here; the book
    /// says nothing of it here). Empty where the user may choose.
    std::u16string platformNote() const;

private:
    void kindChanged();
    void characterChanged();
    void divisionChanged();
    /// Works the lists below the division out again from the choices made, keeping each digit
    /// and serial digit that still fits.
    void refresh();

    std::vector<std::vector<const TableRow*>> m_kindRows;
    // The texts of the 2nd digit the kind's rows give, as the characteristic list offers them.
    std::vector<std::u16string_view> m_characterTexts;
    std::vector<const TableRow*> m_characterRows;
    // The first row of each division the division list offers.
    std::vector<const TableRow*> m_divisionFirsts;
    std::vector<const TableRow*> m_divisionRows;
    const TableRow* m_row = nullptr;
    Platform m_wantedPlatform = Platform::Without;
    // The digits of places 4 to 6, 0 where none is typed; fixed places hold their digit.
    std::array<char16_t, 3> m_serialDigits{};
    EightFields m_fields;
};

/// The digits of a mask as the lists write them: "7", "0–5", "0–3, 5".
std::u16string digitsText(std::uint16_t mask);

/// What the 8-digit window's field tells of a typed or pasted number.
struct TypedAnswer {
    /// The line under the field: the check digit's verdict and what the 2005 table says of the
    /// number, or what a number is to look like; empty for an empty text.
    std::u16string verdict;
    /// The heading of `numbers`, or that a wrong number has no likely intended ones; empty for
    /// a text that is no number.
    std::u16string title;
    /// The numbers offered, eight digits each, each to be shown at a click.
    std::vector<std::u16string> numbers;
    /// For a pattern, how many of `numbers`, from the first, the 2005 table knows; those after
    /// them have a right check digit only. 0 for any other text.
    std::size_t inBook = 0;
    /// The right number the text stands for (eight digits, a missing check digit filled in), to be
    /// shown at Enter; empty for any other text.
    std::u16string typed;

    /// How the list shows number `i` of `numbers`: with the check digit set apart, and for one the
    /// 2005 table knows marked so in its own text, which a screen reader reads as well
    /// ("5565013-9 — в справочнике 2005 г.").
    std::u16string choiceText(std::size_t i) const;
    /// The tool tip of that entry: "Показать номер " and its text.
    std::u16string choiceTip(std::size_t i) const;
};

/// Reads a typed number: eight digits, or seven without the check digit, spaces anywhere and a
/// dash allowed before the check digit ("5565 0139", "5565013-9", "5565013"). A right number is
/// offered itself; a wrong one its likely intended numbers (`likelyIntended`, at most `limit`); a
/// text of seven digits its number with the check digit. A pattern with "?" (or "*") at unknown
/// places, as `parseEightPattern` reads it (the check place may be left off: "6001??3"), is
/// answered with how many numbers with a right check digit fit it and how many of them the 2005
/// table knows, and the first `limit` of them, the table's first (`inBook`), the only one as
/// `typed`. Digits and blanks short of eight are a number still being typed and
/// get no verdict; any other text is answered with how a number is written. The text is
/// read as `plainTyped` reads it: a no-break space, an en dash or a line break at the end pasted
/// with the number count as their plain forms.
TypedAnswer answerTyped(std::u16string_view text, std::size_t limit = 10);

} // namespace vagonum::eight
