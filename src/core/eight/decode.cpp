/*
 * Turns rows of the reference table into Russian text, and a wrong number into candidate
 * corrections. `describeEightDigit` checks the digits first, then fetches the matching rows and
 * has `describeRow` write each one; both pass their result through `tidied`. `likelyIntended`
 * stands apart from that path and yields bare numbers. Nothing is kept between calls.
 */
#include "eight/decode.h"

#include "eight/check_digit.h"
#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vagonum::eight {

std::u16string tidied(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        // The tests look at the end of `out`, not at the source, so one repair can set up the
        // next: "м. , " loses its space at the comma, giving "м.,", and the space after it then
        // removes the point, giving "м, ".
        if (c == u',' && out.ends_with(u' ')) {
            out.pop_back();
        }
        if (c == u' ' && out.ends_with(u".,")) {
            // Erases the point and keeps the comma. This waits for a following space, so "., "
            // changes while a final ".," stays.
            out.erase(out.size() - 2, 1);
        }
        if (c == u';' && out.ends_with(u',')) {
            out.pop_back();
        }
        out += c;
    }
    return out;
}

std::u16string describeRow(const TableRow& row, std::u16string_view beforeType) {
    std::u16string text(row.kind);
    for (const std::u16string_view part : {row.d2Text, row.d3Text}) {
        if (!part.empty()) {
            text += u", ";
            text += part;
        }
    }
    if (const std::optional<Platform> platform = platformOf(row)) {
        text +=
            *platform == Platform::With ? u", с тормозной площадкой" : u", без тормозной площадки";
    }
    // Nothing has been written after the last part, so the caller's text must bring its own
    // separator and spacing.
    text += beforeType;
    text += u"номер типа ";
    text += row.typeNo;
    if (!row.tare.empty()) {
        text += u", тара ";
        text += row.tare;
        text += u" т";
    }
    if (row.lengthMm > 0) {
        text += u", длина по осям сцепления " + fromAscii(std::to_string(row.lengthMm)) + u" мм";
    }
    return tidied(text);
}

std::u16string describeEightDigit(std::u16string_view number) {
    // `substr` from 0 accepts a shorter text, so this may precede the length test; `number[7]` is
    // read only once that test has passed.
    const std::optional<int> check = checkDigit(number.substr(0, 7));
    if (number.size() != 8 || !check || number[7] < u'0' || number[7] > u'9') {
        return {};
    }
    std::u16string text(number.substr(0, 7));
    text += u'-';
    text += number[7];
    text += hasRightCheckDigit(number)
                ? std::u16string(u": контрольная цифра верна")
                : u": контрольная цифра неверна, должна быть " + fromAscii(std::to_string(*check));
    const bool isPrivate = number[0] == u'5';
    if (isPrivate) {
        text += u"; собственный вагон";
    }
    // The lookup runs whatever the verdict on the check digit was.
    const std::vector<const TableRow*> rows = rowsFor(number);
    if (rows.empty()) {
        return text + u"; в справочнике 2005 г. такого номера нет";
    }
    text += isPrivate ? u"; по справочнику 2005 г.: " : u"; в справочнике 2005 г.: ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            text += u" или ";
        }
        text += describeRow(*rows[i], u", ");
    }
    return tidied(text);
}

std::vector<std::u16string> likelyIntended(std::u16string_view wrong, std::size_t limit) {
    std::vector<std::u16string> likely;
    const auto offer = [&likely, limit](const std::u16string& number) {
        if (likely.size() < limit && isInTable(number) &&
            std::find(likely.begin(), likely.end(), number) == likely.end()) {
            likely.push_back(number);
        }
    };
    // A limit of 0 has to leave here, since the first correction is pushed without going through
    // `offer`.
    if (hasRightCheckDigit(wrong) || limit == 0) {
        return likely;
    }
    // The check digit is the one written apart, and the one a number renumbered since the book
    // keeps right: its correction comes first whether the book knows the number or not.
    const std::array<std::u16string, 8> corrections = singleDigitCorrections(wrong);
    if (corrections[7].empty()) {
        return likely;
    }
    likely.push_back(corrections[7]);
    for (const std::u16string& swapped : adjacentSwaps(wrong)) {
        offer(swapped);
    }
    // Compares before decrementing, so the unsigned index runs from 6 down to 0 and the loop ends
    // there; index 7 is already in the list.
    for (std::size_t place = 7; place-- > 0;) {
        offer(corrections[place]);
    }
    return likely;
}

} // namespace vagonum::eight
