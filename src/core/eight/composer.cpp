/*
 * Composes an 8-digit wagon number from the rows of a reference table, and answers a number or
 * pattern typed as text. The composer narrows the rows step by step, by kind, then character, then
 * division; a change in one list rebuilds those below it and ends in `refresh`, which settles the
 * single digits and the row `m_row`. The number, the check of a typed serial and the platform note
 * are all read from that row, so it must be settled before they are asked for. Digits chosen
 * earlier are read back from the lists and kept where the new rows still admit them. `follow`
 * drives the same chain from a given number, while `answerTyped` works on its text alone, without
 * a composer.
 */
#include "eight/composer.h"

#include "eight/check_digit.h"
#include "eight/decode.h"
#include "eight/numbers.h"
#include "text/text.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

namespace vagonum::eight {

namespace {

// Bits 0 to 9 set: a place that admits every digit, which `divisionItem` leaves out of its text
// because it tells nothing apart.
constexpr std::uint16_t kAllDigits = 0x3ff;

// A row with an empty mask at some place can give no whole number. Leaving such rows out is what
// lets the composer take a lowest digit from each place of a row without checking for "*".
bool isOffered(const TableRow& row) {
    return std::all_of(row.places.begin(), row.places.end(),
                       [](std::uint16_t mask) { return mask != 0; });
}

// Bit d of a mask stands for the digit d: 0x005 admits 0 and 2. `digit` must not be negative,
// since it is a shift count.
bool hasDigit(std::uint16_t mask, int digit) {
    return (static_cast<unsigned>(mask) >> static_cast<unsigned>(digit) & 1U) != 0;
}

// The range is tested before the shift, so "*" (no digit chosen) and 0 (serial place not typed)
// are simply not admitted, whatever the mask.
bool admitsDigit(std::uint16_t mask, char16_t digit) {
    return digit >= u'0' && digit <= u'9' && hasDigit(mask, digit - u'0');
}

// Taking away 1 and masking clears the lowest set bit, so nothing is left when it was the only
// one: 0x008 & 0x007 is 0, but 0x00C & 0x00B is 0x008. The empty mask is ruled out first, as it
// would pass that test too.
bool hasOneDigit(std::uint16_t mask) {
    return mask != 0 && (mask & (mask - 1U)) == 0;
}

char16_t lowestDigit(std::uint16_t mask) {
    for (int digit = 0; digit < 10; ++digit) {
        if (hasDigit(mask, digit)) {
            return static_cast<char16_t>(u'0' + digit);
        }
    }
    // An empty mask gives "*", the same sign `number` writes for a place that is still open.
    return u'*';
}

std::vector<std::u16string> digitItems(std::uint16_t mask) {
    std::vector<std::u16string> items;
    for (int digit = 0; digit < 10; ++digit) {
        if (hasDigit(mask, digit)) {
            items.emplace_back(1, static_cast<char16_t>(u'0' + digit));
        }
    }
    return items;
}

// The first place is compared as a whole mask, so rows of one name but with different first digits
// make separate kinds, as do railway and private rows.
bool sameKind(const TableRow& a, const TableRow& b) {
    return a.section == b.section && a.places[0] == b.places[0] && a.kind == b.kind;
}

// Compares places 3 to 6 and the text of the third digit. The 2nd and 7th places are left out on
// purpose: rows of one division may differ there, and `refresh` picks among them by those digits.
bool sameDivision(const TableRow& a, const TableRow& b) {
    return a.places[2] == b.places[2] && a.d3Text == b.d3Text && a.places[3] == b.places[3] &&
           a.places[4] == b.places[4] && a.places[5] == b.places[5];
}

// The added word tells a private kind from a railway kind of the same name in the list.
std::u16string kindItem(const TableRow& row) {
    std::u16string item = digitsText(row.places[0]) + u" — " + std::u16string(row.kind);
    if (row.section == Section::Private) {
        item += u" (собственный)";
    }
    return tidied(item);
}

// Names the third digit and then those of places 4 to 6 that are restricted. With 0 to 3 allowed
// at place 4 and anything at 5 and 6, the item ends in "; 4-я цифра 0–3".
std::u16string divisionItem(const TableRow& row) {
    std::u16string item = digitsText(row.places[2]);
    if (!row.d3Text.empty()) {
        item += u" — ";
        item += row.d3Text;
    }
    std::u16string places;
    for (std::size_t place = 3; place < 6; ++place) {
        if (row.places[place] != kAllDigits) {
            // The first restricted place is set off from the text before it by a semicolon, the
            // further ones by commas.
            places += places.empty() ? u"; " : u", ";
            places +=
                fromAscii(std::to_string(place + 1)) + u"-я цифра " + digitsText(row.places[place]);
        }
    }
    return tidied(item + places);
}

// Keeps `wanted` when the digits admit it, otherwise takes the first; selects it in `list`.
char16_t chooseDigit(ListField& list, std::uint16_t mask, char16_t wanted) {
    // The items are replaced here, so a caller that wants to keep the selected digit has to read
    // it beforehand; `refresh` does so by passing `selectedDigit` of the same list as `wanted`.
    list.items = digitItems(mask);
    const char16_t chosen = admitsDigit(mask, wanted) ? wanted : lowestDigit(mask);
    list.itemIndex = static_cast<int>(
        std::find(list.items.begin(), list.items.end(), std::u16string(1, chosen)) -
        list.items.begin());
    // A single possible digit leaves nothing to choose, so the list is hidden, and `userPicks`
    // then refuses picks in it.
    list.shown = list.items.size() > 1;
    return chosen;
}

// The "*" given for an empty selection is admitted by no mask, so `chooseDigit` falls back to the
// lowest digit when nothing was selected before.
char16_t selectedDigit(const ListField& list) {
    const std::u16string_view item = list.selected();
    return item.empty() ? u'*' : item.front();
}

// `number` must have at least seven characters, or `substr` throws. Open places may stand in it as
// "*": "5565***" and a "*" become "5565***-*".
std::u16string withCheckApart(std::u16string_view number) {
    std::u16string text(number.substr(0, 7));
    text += u'-';
    text += number.substr(7);
    return text;
}

} // namespace

// Joins neighbouring digits into ranges: the mask 0x027 (0, 1, 2 and 5) gives "0–2, 5". Two
// neighbours also make a range, "0–1", and an empty mask gives an empty text.
std::u16string digitsText(std::uint16_t mask) {
    std::u16string text;
    for (int digit = 0; digit < 10;) {
        if (!hasDigit(mask, digit)) {
            ++digit;
            continue;
        }
        int last = digit;
        while (last + 1 < 10 && hasDigit(mask, last + 1)) {
            ++last;
        }
        if (!text.empty()) {
            text += u", ";
        }
        text += static_cast<char16_t>(u'0' + digit);
        if (last > digit) {
            text += u'–';
            text += static_cast<char16_t>(u'0' + last);
        }
        // Goes on after the end of the run, so that its digits are not listed again.
        digit = last + 1;
    }
    return text;
}

// Groups the offered rows into kinds, orders the kinds and selects the first. The groups keep
// pointers to the rows of `referenceTable`, which must therefore outlive the composer, and at
// least one offered row is needed, as `kindChanged` reads a group straight away.
EightComposer::EightComposer() {
    std::vector<const TableRow*> privateKinds;
    for (const TableRow& row : referenceTable()) {
        if (!isOffered(row)) {
            continue;
        }
        auto kind = std::find_if(m_kindRows.begin(), m_kindRows.end(),
                                 [&](const auto& rows) { return sameKind(*rows.front(), row); });
        if (kind == m_kindRows.end()) {
            m_kindRows.push_back({&row});
        } else {
            kind->push_back(&row);
        }
    }
    // The railways' own kinds by their first digit; the private ones after them, in the order
    // of the railways' kind of the same name, so that both read alike.
    const auto firstDigit = [](const TableRow& row) {
        return static_cast<int>(lowestDigit(row.places[0]));
    };
    // Railway kinds rank 0 to 9 by their first digit. A private kind ranks 100 plus the first
    // digit of its railway namesake, so a namesake under 6 gives 106, and one without a namesake
    // ranks 1000 and goes last.
    std::vector<int> ranks;
    for (const auto& rows : m_kindRows) {
        const TableRow& first = *rows.front();
        int rank = firstDigit(first);
        if (first.section == Section::Private) {
            rank = 1000;
            for (const auto& other : m_kindRows) {
                if (other.front()->section == Section::Railway &&
                    other.front()->kind == first.kind) {
                    // Several railway kinds can share the name under different first digits; the
                    // lowest of them counts.
                    rank = std::min(rank, 100 + firstDigit(*other.front()));
                }
            }
        }
        ranks.push_back(rank);
    }
    std::vector<std::pair<int, std::vector<const TableRow*>>> ranked;
    // The groups are moved out only after all ranks are known, because ranking a private kind
    // looks through the first rows of all the others.
    for (std::size_t i = 0; i < m_kindRows.size(); ++i) {
        ranked.emplace_back(ranks[i], std::move(m_kindRows[i]));
    }
    // A stable sort keeps kinds of equal rank in the order in which the table first names them.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    m_kindRows.clear();
    for (auto& [rank, rows] : ranked) {
        m_kindRows.push_back(std::move(rows));
    }
    // Items and groups are filled in the same order, so the index of the selected item is also the
    // index into `m_kindRows`.
    for (const auto& rows : m_kindRows) {
        m_fields.kind.items.push_back(kindItem(*rows.front()));
    }
    m_fields.kind.itemIndex = 0;
    m_fields.serial.text.clear();
    m_fields.serial.maxLength = 3;
    kindChanged();
}

// Rebuilds the list of characters for the selected kind and goes on down the chain. The character
// selection is set back to the first item, so a caller that wants another one, as `follow` does,
// must set it after this call.
void EightComposer::kindChanged() {
    const std::vector<const TableRow*>& rows =
        m_kindRows[static_cast<std::size_t>(m_fields.kind.itemIndex)];
    m_characterTexts.clear();
    std::vector<std::uint16_t> digits;
    for (const TableRow* row : rows) {
        const auto at = std::find(m_characterTexts.begin(), m_characterTexts.end(), row->d2Text);
        if (at == m_characterTexts.end()) {
            m_characterTexts.push_back(row->d2Text);
            digits.push_back(row->places[1]);
        } else {
            // Rows with the same text share one item that shows the digits of them all: masks
            // 0x003 and 0x00C under one text are listed as "0–3".
            digits[static_cast<std::size_t>(at - m_characterTexts.begin())] |= row->places[1];
        }
    }
    ListField& character = m_fields.character;
    character.items.clear();
    for (std::size_t i = 0; i < m_characterTexts.size(); ++i) {
        std::u16string item = digitsText(digits[i]);
        if (!m_characterTexts[i].empty()) {
            item += u" — ";
            item += m_characterTexts[i];
        }
        character.items.push_back(tidied(item));
    }
    character.itemIndex = 0;
    characterChanged();
}

// Keeps the rows with the selected character text and lists their divisions, one item for each
// distinct one. `m_divisionFirsts` holds the first row of each, at the same index as its item. The
// division selection is set back to the first item.
void EightComposer::characterChanged() {
    const std::vector<const TableRow*>& rows =
        m_kindRows[static_cast<std::size_t>(m_fields.kind.itemIndex)];
    const std::u16string_view text =
        m_characterTexts[static_cast<std::size_t>(m_fields.character.itemIndex)];
    m_characterRows.clear();
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(m_characterRows),
                 [text](const TableRow* row) { return row->d2Text == text; });
    ListField& division = m_fields.division;
    division.items.clear();
    m_divisionFirsts.clear();
    for (const TableRow* row : m_characterRows) {
        if (std::none_of(m_divisionFirsts.begin(), m_divisionFirsts.end(),
                         [row](const TableRow* first) { return sameDivision(*first, *row); })) {
            m_divisionFirsts.push_back(row);
            division.items.push_back(divisionItem(*row));
        }
    }
    division.itemIndex = 0;
    divisionChanged();
}

// Gathers the rows of the selected division. Unlike the two steps above it, this one leaves its
// own list's index alone, so `follow` can set the index first and then call it.
void EightComposer::divisionChanged() {
    const TableRow& division =
        *m_divisionFirsts[static_cast<std::size_t>(m_fields.division.itemIndex)];
    m_divisionRows.clear();
    std::copy_if(m_characterRows.begin(), m_characterRows.end(), std::back_inserter(m_divisionRows),
                 [&division](const TableRow* row) { return sameDivision(division, *row); });
    refresh();
}

// Settles everything below the division: platform, single digits, row and serial. It may be called
// again at any time, since it starts from `m_divisionRows` and keeps earlier choices where they
// still fit.
void EightComposer::refresh() {
    const bool anyWith = std::any_of(m_divisionRows.begin(), m_divisionRows.end(),
                                     [](auto* row) { return platformOf(*row) == Platform::With; });
    const bool anyWithout =
        std::any_of(m_divisionRows.begin(), m_divisionRows.end(),
                    [](auto* row) { return platformOf(*row) == Platform::Without; });
    // The user has a choice of platform only where the division has rows of both sorts; otherwise
    // the rows decide.
    m_fields.platformChoice = anyWith && anyWithout;
    std::vector<const TableRow*> rows;
    std::copy_if(m_divisionRows.begin(), m_divisionRows.end(), std::back_inserter(rows),
                 [this](const TableRow* row) {
                     // Where there is a choice, rows that say nothing of a platform drop out
                     // together with those of the other sort. Without one, all rows stay and the
                     // wish is kept for a later division.
                     return !m_fields.platformChoice || platformOf(*row) == m_wantedPlatform;
                 });

    std::uint16_t second = 0;
    for (const TableRow* row : rows) {
        second |= row->places[1];
    }
    // The digit comes from the masks of all remaining rows together, so at least one row admits it
    // and `rows` is not empty after the erasing below.
    const char16_t digit2 = chooseDigit(m_fields.digit2, second, selectedDigit(m_fields.digit2));
    std::erase_if(rows,
                  [digit2](const TableRow* row) { return !admitsDigit(row->places[1], digit2); });

    // The rows left share every place but the 7th, whose digits pick the row.
    const TableRow& first = *rows.front();
    const char16_t digit3 =
        chooseDigit(m_fields.digit3, first.places[2], selectedDigit(m_fields.digit3));
    std::uint16_t seventh = 0;
    for (const TableRow* row : rows) {
        seventh |= row->places[6];
    }
    const char16_t digit7 = chooseDigit(m_fields.digit7, seventh, selectedDigit(m_fields.digit7));
    // The search is sure to find a row: the third digit comes from the mask that all these rows
    // share, and the seventh from the union of their masks. If several rows admit the seventh
    // digit, the first in the order of the table is taken.
    m_row = *std::find_if(rows.begin(), rows.end(), [digit3, digit7](const TableRow* row) {
        return admitsDigit(row->places[2], digit3) && admitsDigit(row->places[6], digit7);
    });

    bool more = true;
    EditField& serial = m_fields.serial;
    serial.text.clear();
    serial.maxLength = 0;
    for (std::size_t i = 0; i < m_serialDigits.size(); ++i) {
        const std::uint16_t mask = m_row->places[3 + i];
        char16_t& digit = m_serialDigits[i];
        // A place with a single possible digit is filled in by itself; it is neither typed nor
        // counted in `maxLength`.
        if (hasOneDigit(mask)) {
            digit = lowestDigit(mask);
            continue;
        }
        ++serial.maxLength;
        // The serial is typed from its first place on: a digit that no longer fits ends it.
        more = more && admitsDigit(mask, digit);
        if (more) {
            serial.text += digit;
        } else {
            // Once one place fails, the later ones are cleared too. If 4, 5, 6 were typed and the
            // second place no longer admits 5, the field keeps "4" and the other two places are
            // open again.
            digit = 0;
        }
    }
    serial.shown = serial.maxLength > 0;
    m_fields.platform =
        m_fields.platformChoice ? std::optional(m_wantedPlatform) : platformOf(*m_row);
}

// The list is named by a pointer to its member of `EightFields`, so one method serves all six. A
// pick in a hidden list or with an index out of range changes nothing.
void EightComposer::userPicks(ListField EightFields::*list, int index) {
    ListField& field = m_fields.*list;
    const bool listed = list == &EightFields::kind || list == &EightFields::character ||
                        list == &EightFields::division || list == &EightFields::digit2 ||
                        list == &EightFields::digit3 || list == &EightFields::digit7;
    if (!listed || !field.shown || index < 0 ||
        static_cast<std::size_t>(index) >= field.items.size()) {
        return;
    }
    field.itemIndex = index;
    if (list == &EightFields::kind) {
        kindChanged();
    } else if (list == &EightFields::character) {
        characterChanged();
    } else if (list == &EightFields::division) {
        divisionChanged();
    } else {
        // The single digits do not alter which division rows there are, so settling the rest again
        // is enough; `refresh` reads the new choice back from the list.
        refresh();
    }
}

// Tells whether `text` could stand in the serial field, without changing anything. Text beyond the
// field's length is ignored, and an empty text is admitted while the field is shown.
bool EightComposer::admitsSerial(std::u16string_view text) const {
    const EditField& serial = m_fields.serial;
    if (!serial.shown) {
        return false;
    }
    text = leading(text, static_cast<std::size_t>(serial.maxLength));
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_serialDigits.size() && at < text.size(); ++i) {
        const std::uint16_t mask = m_row->places[3 + i];
        // A fixed place uses up no typed character. With place 4 fixed and 5 and 6 free, "37" is
        // checked as 3 at place 5 and 7 at place 6.
        if (hasOneDigit(mask)) {
            continue;
        }
        if (!admitsDigit(mask, text[at])) {
            return false;
        }
        ++at;
    }
    return true;
}

// Takes the text as the whole serial, not as an addition to it. A refused text leaves the field as
// it was.
bool EightComposer::userTypes(std::u16string_view text) {
    if (!admitsSerial(text)) {
        return false;
    }
    text = leading(text, static_cast<std::size_t>(m_fields.serial.maxLength));
    std::size_t at = 0;
    for (std::size_t i = 0; i < m_serialDigits.size(); ++i) {
        if (!hasOneDigit(m_row->places[3 + i])) {
            // Places beyond the end of the text are set to 0, so deleting characters opens those
            // places again.
            m_serialDigits[i] = at < text.size() ? text[at++] : char16_t{0};
        }
    }
    refresh();
    return true;
}

void EightComposer::userChecks(Platform platform) {
    if (!m_fields.platformChoice || platform == m_wantedPlatform) {
        return;
    }
    m_wantedPlatform = platform;
    refresh();
}

// Writes the number with "*" at each open place. While a serial digit is missing, the first seven
// characters are not all digits, so `checkDigit` gives nothing and the check place is "*" as well;
// "5565013" gets its 9.
std::u16string EightComposer::number() const {
    std::u16string number;
    number += lowestDigit(m_row->places[0]);
    number += selectedDigit(m_fields.digit2);
    number += selectedDigit(m_fields.digit3);
    for (const char16_t digit : m_serialDigits) {
        number += digit == 0 ? u'*' : digit;
    }
    number += selectedDigit(m_fields.digit7);
    const std::optional<int> check = checkDigit(number);
    number += check ? static_cast<char16_t>(u'0' + *check) : u'*';
    return number;
}

std::u16string EightComposer::completeNumber() const {
    std::u16string digits = number();
    return isEightDigits(digits) ? digits : std::u16string();
}

// Sets all the lists to the table row that admits the given number. A text of another length, or a
// number without an offered row, returns false before any selection is touched. The check digit,
// if given, is not compared with the right one.
bool EightComposer::follow(std::u16string_view eightDigits) {
    if ((eightDigits.size() != 7 && eightDigits.size() != 8) || !IsAllDigits(eightDigits)) {
        return false;
    }
    const std::vector<const TableRow*> rows = rowsFor(eightDigits);
    const auto found =
        std::find_if(rows.begin(), rows.end(), [](const TableRow* row) { return isOffered(*row); });
    if (found == rows.end()) {
        return false;
    }
    const TableRow& row = **found;
    const auto kind =
        std::find_if(m_kindRows.begin(), m_kindRows.end(),
                     [&row](const auto& kindRows) { return sameKind(*kindRows.front(), row); });
    // The lists are set from the top down, each index after the step that rebuilds its list,
    // because `kindChanged` and `characterChanged` put the selections below them back to the first
    // item.
    m_fields.kind.itemIndex = static_cast<int>(kind - m_kindRows.begin());
    kindChanged();
    m_fields.character.itemIndex =
        static_cast<int>(std::find(m_characterTexts.begin(), m_characterTexts.end(), row.d2Text) -
                         m_characterTexts.begin());
    characterChanged();
    m_fields.division.itemIndex = static_cast<int>(
        std::find_if(m_divisionFirsts.begin(), m_divisionFirsts.end(),
                     [&row](const TableRow* first) { return sameDivision(*first, row); }) -
        m_divisionFirsts.begin());
    if (const std::optional<Platform> platform = platformOf(row)) {
        m_wantedPlatform = *platform;
    }
    // Leaves the digit as the list's sole item, just so that `refresh` reads it back as the wanted
    // one; the full items are rebuilt there.
    const auto select = [](ListField& list, char16_t digit) {
        list.items = {std::u16string(1, digit)};
        list.itemIndex = 0;
    };
    // The digits are set only now because the calls above have already run `refresh` for other
    // rows, which could have replaced them or cleared the serial.
    select(m_fields.digit2, eightDigits[1]);
    select(m_fields.digit3, eightDigits[2]);
    select(m_fields.digit7, eightDigits[6]);
    for (std::size_t i = 0; i < m_serialDigits.size(); ++i) {
        m_serialDigits[i] = eightDigits[3 + i];
    }
    divisionChanged();
    return true;
}

// Explains why no platform can be chosen, and is empty when it can. Private rows are asked about
// first, since for them the seventh digit says nothing of a platform.
std::u16string EightComposer::platformNote() const {
    if (m_fields.platformChoice) {
        return {};
    }
    return m_row->section == Section::Private
               ? u"У собственного вагона 7-я цифра о площадке не говорит."
           : m_fields.platform ? u"Справочник здесь другой площадки не допускает."
                               : u"Справочник здесь о площадке не говорит.";
}

namespace {

// What a number stands for, as the line under the picture says it: every row of the book that
// admits it, as `describeEightDigit` names them, or what the check digit and the book say of a
// number the book does not know.
std::u16string numberLine(std::u16string_view digits) {
    std::vector<const TableRow*> rows = rowsFor(digits);
    std::erase_if(rows, [](const TableRow* row) { return !isOffered(*row); });
    std::u16string line = u"Номер ";
    // Rows are described only for a number whose check digit is right; otherwise
    // `describeEightDigit` words the whole answer.
    if (rows.empty() || !hasRightCheckDigit(digits)) {
        line += describeEightDigit(digits);
    } else {
        line += withCheckApart(digits) + u": ";
        if (rows.front()->section == Section::Private) {
            line += u"собственный вагон; по справочнику 2005 г.: ";
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                // One number may fit several rows, and each is then given as an alternative.
                line += u" или ";
            }
            line += describeRow(*rows[i], u"; ");
        }
    }
    line = tidied(line);
    if (!line.ends_with(u'.')) {
        line += u'.';
    }
    return line;
}

} // namespace

// `shown` is the number now drawn, empty while there is no picture. The composed number is
// mentioned beside it only where it is unfinished or differs.
std::u16string EightComposer::stateLine(std::u16string_view shown) const {
    const std::u16string digits = completeNumber();
    if (shown.empty()) {
        return digits.empty() ? u"Номер " + withCheckApart(number()) + u" ещё не полный."
                              : numberLine(digits) + u" Картинки ещё нет.";
    }
    // The line tells of the number drawn, typed or composed; the lists are named after it where
    // they hold another.
    std::u16string line = numberLine(shown);
    if (digits.empty()) {
        line += u" Набираемый номер " + withCheckApart(number()) + u" ещё не полный.";
    } else if (digits != shown) {
        line += u" В списках набран номер " + withCheckApart(digits) + u".";
    }
    return line;
}

namespace {

// The digits of a typed number without its spaces, and with the dash taken out where it sets the
// check digit apart; nothing for a text that is not written so.
std::optional<std::u16string> typedDigits(std::u16string_view text) {
    std::u16string digits;
    bool dash = false;
    for (const char16_t c : text) {
        if (c == u' ' || c == u'\t') {
            continue;
        }
        // A dash counts only once and right after the seventh digit; anywhere else it falls
        // through to the digit test and the text is refused, as "5565-0139" is.
        if (c == u'-' && !dash && digits.size() == 7) {
            dash = true;
            continue;
        }
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        digits += c;
    }
    // A dash promises a check digit, so "5565013-" is refused. Without a dash any count of digits
    // is returned, and the caller looks at the length.
    if (dash && digits.size() != 8) {
        return std::nullopt;
    }
    return digits;
}

// The numbers of the 2005 table a pattern with unknown places ("6001??3?", "6001 ??3-?", or
// without its check place, "6001??3") stands for; nothing for a text that is no such pattern.
std::optional<TypedAnswer> answerPattern(std::u16string_view text, std::size_t limit) {
    std::u16string pattern;
    for (const char16_t c : text) {
        if (c != u' ' && c != u'\t') {
            pattern += c;
        }
    }
    // A text without an unknown place is left to the reading of plain digits in `answerTyped`.
    if (pattern.find_first_of(u"?*") == std::u16string::npos) {
        return std::nullopt;
    }
    if (pattern.size() == 7) {
        pattern += u'?';
    }
    const std::optional<EightPattern> places = parseEightPattern(pattern);
    if (!places) {
        return std::nullopt;
    }
    const EightNumbers& book = eightNumbers();
    const CheckedNumbers checked(*places);
    const std::uint32_t count = checked.count();
    TypedAnswer answer;
    if (count == 0) {
        answer.verdict = u"Ни один номер с верной контрольной цифрой сюда не подходит.";
        return answer;
    }
    const std::uint32_t inBook = book.count(*places);
    answer.verdict = std::u16string(pluralForm(count, u"Подходит ", u"Подходят ", u"Подходят ")) +
                     groupedCount(count) +
                     std::u16string(pluralForm(count, u" номер", u" номера", u" номеров")) +
                     u" с верной контрольной цифрой";
    if (inBook == count) {
        answer.verdict += count == 1 ? u"; он есть в справочнике 2005 г."
                                     : u"; все они есть в справочнике 2005 г.";
    } else if (inBook == 0) {
        answer.verdict +=
            count == 1 ? u"; в справочнике 2005 г. его нет" : u"; в справочнике 2005 г. их нет";
    } else {
        answer.verdict += u"; из них в справочнике 2005 г. — " + groupedCount(inBook);
    }
    if (!answer.verdict.ends_with(u'.')) {
        answer.verdict += u'.';
    }
    // The book's numbers first, since a wagon that kept its number since 2005 is likelier; then
    // the others in increasing order. Among the first `limit` + `inBook` numbers with a right
    // check digit there are enough that the book does not know.
    for (const std::uint32_t number : book.list(*places, limit)) {
        answer.numbers.push_back(formatEightDigit(number));
    }
    // Taken before the other numbers are appended: the first `inBook` entries are the book's, and
    // `choiceText` marks them by that.
    answer.inBook = answer.numbers.size();
    if (answer.numbers.size() < limit) {
        // With a limit of 10 and 3 numbers in the book, 13 are read. At most 3 of them are the
        // book's, so the 7 still needed are among the rest whenever that many exist.
        for (const std::uint32_t number : checked.list(limit + inBook)) {
            if (answer.numbers.size() == limit) {
                break;
            }
            if (!book.contains(number)) {
                answer.numbers.push_back(formatEightDigit(number));
            }
        }
    }
    const std::size_t shown = answer.numbers.size();
    std::u16string title =
        count > shown ? u"Первые " + groupedCount(shown) : std::u16string(u"Подходящие номера");
    // The book's numbers are told apart where the list holds others, or leaves some out.
    if (answer.inBook == shown) {
        // The book is named only if it does not hold all the fitting numbers; otherwise the
        // verdict has already said that all of them are in it.
        title += inBook < count ? u", из справочника 2005 г.:" : u":";
    } else if (answer.inBook == 0) {
        title += u":";
    } else {
        title += answer.inBook == 1
                     ? std::u16string(u"; первый — из справочника 2005 г.:")
                     : u"; первые " + groupedCount(answer.inBook) + u" — из справочника 2005 г.:";
    }
    answer.title = std::move(title);
    // Only a pattern that leaves a single number counts as a number typed in full.
    if (count == 1) {
        answer.typed = answer.numbers.front();
    }
    return answer;
}

} // namespace

// An index past the end of `numbers` throws `std::out_of_range` through `at`.
std::u16string TypedAnswer::choiceText(std::size_t i) const {
    const std::u16string& number = numbers.at(i);
    // The check digit set apart, as every 8-digit number is shown.
    std::u16string text = number.substr(0, 7) + u"-" + number.substr(7);
    if (i < inBook) {
        text += u" — в справочнике 2005 г.";
    }
    return text;
}

std::u16string TypedAnswer::choiceTip(std::size_t i) const {
    return u"Показать номер " + choiceText(i);
}

// Tries the readings in turn: nothing typed, a pattern, seven digits, eight digits, a number still
// being typed, and last a text that is none of these. Patterns go before digits because
// `typedDigits` refuses "?" and "*".
TypedAnswer answerTyped(std::u16string_view typed, std::size_t limit) {
    const std::u16string plain = plainTyped(typed);
    const std::u16string_view text = plain;
    TypedAnswer answer;
    if (trimmed(text).empty()) {
        return answer;
    }
    if (std::optional<TypedAnswer> pattern = answerPattern(text, limit)) {
        return *pattern;
    }
    const std::optional<std::u16string> digits = typedDigits(text);
    if (digits && digits->size() == 7) {
        const std::u16string number = *withCheckDigit(*digits);
        // The check digit filled in is right by itself: what is said of it is what it is and
        // what the book says of the number.
        const std::u16string said = describeEightDigit(number);
        // The part of the description before its first semicolon is replaced by the check digit,
        // and the rest is kept from the semicolon on. Without a semicolon nothing is added.
        answer.verdict =
            u"Контрольная цифра — " + number.substr(7) + u" (" + withCheckApart(number) + u")" +
            said.substr(said.find(u';') == std::u16string::npos ? said.size() : said.find(u';'));
        answer.title = u"С контрольной цифрой:";
        answer.numbers = {number};
        answer.typed = number;
    } else if (digits && digits->size() == 8) {
        answer.verdict = describeEightDigit(*digits);
        if (hasRightCheckDigit(*digits)) {
            answer.title = u"Номер верен:";
            answer.numbers = {*digits};
            answer.typed = *digits;
        } else {
            // `typed` stays empty here: the numbers are only suggestions, and none of them is what
            // was written.
            answer.numbers = likelyIntended(*digits, limit);
            answer.title = u"Возможно, имелся в виду:";
        }
    } else if (const auto typedSoFar = std::count_if(
                   text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
               typedSoFar < 8 && std::all_of(text.begin(), text.end(), [](char16_t c) {
                   return c == u' ' || (c >= u'0' && c <= u'9');
               })) {
        // Digits and blanks short of a number are a number still being typed: nothing to scold.
    } else {
        // Reached by texts such as "5565-0139", with the dash in the wrong place, or by nine
        // digits and more.
        answer.verdict = u"Номер — 8 цифр или 7 без контрольной, «?» на месте неизвестной цифры; "
                         u"пробелы и дефис перед контрольной цифрой допустимы: 5565 0139, "
                         u"5565013-9, 6001??3?.";
    }
    // An empty verdict stays empty instead of becoming a lone full stop.
    if (!answer.verdict.empty() && !answer.verdict.ends_with(u'.')) {
        answer.verdict += u'.';
    }
    return answer;
}

} // namespace vagonum::eight
