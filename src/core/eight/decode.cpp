#include "eight/decode.h"

#include "eight/check_digit.h"
#include "eight/table.h"
#include "text/text.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace vagonum::eight {

namespace {

constexpr std::uint16_t kNoPlatform = 0x1ff; // the seventh digit 0 to 8
constexpr std::uint16_t kPlatform = 0x200;   // the seventh digit 9

// One row as the answer gives it; `brakes` for the railways' own wagons only.
std::u16string described(const TableRow& row, bool brakes) {
    std::u16string text(row.kind);
    for (const std::u16string_view part : {row.d2Text, row.d3Text}) {
        if (!part.empty()) {
            text += u", ";
            text += part;
        }
    }
    // Rows whose seventh digit takes 0 to 9, or only a share of it, say nothing of the platform.
    const std::uint16_t seventh = row.places[6];
    if (brakes && seventh == kNoPlatform) {
        text += u", без тормозной площадки";
    } else if (brakes && seventh == kPlatform) {
        text += u", с тормозной площадкой";
    }
    text += u", номер типа ";
    text += row.typeNo;
    if (!row.tare.empty()) {
        text += u", тара ";
        text += row.tare;
        text += u" т";
    }
    if (row.lengthMm > 0) {
        text += u", длина по осям сцепления " + fromAscii(std::to_string(row.lengthMm)) + u" мм";
    }
    return text;
}

} // namespace

std::u16string describeEightDigit(std::u16string_view number) {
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
    const std::vector<const TableRow*> rows = rowsFor(number);
    if (rows.empty()) {
        return text + u"; в справочнике 2005 г. такого номера нет";
    }
    text += isPrivate ? u"; по справочнику 2005 г.: " : u"; в справочнике 2005 г.: ";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) {
            text += u" или ";
        }
        text += described(*rows[i], !isPrivate);
    }
    return text;
}

std::vector<std::u16string> likelyIntended(std::u16string_view wrong, std::size_t limit) {
    std::vector<std::u16string> likely;
    const auto offer = [&likely, limit](const std::u16string& number) {
        if (likely.size() < limit && isInTable(number) &&
            std::find(likely.begin(), likely.end(), number) == likely.end()) {
            likely.push_back(number);
        }
    };
    if (hasRightCheckDigit(wrong)) {
        return likely;
    }
    for (const std::u16string& swapped : adjacentSwaps(wrong)) {
        offer(swapped);
    }
    const std::array<std::u16string, 8> corrections = singleDigitCorrections(wrong);
    for (std::size_t place = corrections.size(); place-- > 0;) {
        offer(corrections[place]);
    }
    return likely;
}

} // namespace vagonum::eight
