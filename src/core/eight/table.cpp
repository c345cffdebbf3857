#include "eight/table.h"

#include <algorithm>
#include <optional>

namespace vagonum::eight {

namespace {

// Generated from the transcription so that the data is checked against it, never retyped; a
// constant array keeps the table out of start-up.
constexpr TableRow kRows[] = {
#include "eight/table_rows.inc"
};

bool admits(const TableRow& row, const Places& places) {
    for (std::size_t i = 0; i < places.size(); ++i) {
        if ((row.places[i] & places[i]) == 0) {
            return false;
        }
    }
    return true;
}

} // namespace

std::span<const TableRow> referenceTable() {
    return kRows;
}

namespace {

// The places of a number's first seven digits, one digit each; nothing for a text that is not
// seven or eight digits.
std::optional<Places> placesOf(std::u16string_view number) {
    const bool digits = std::all_of(number.begin(), number.end(),
                                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (number.size() != 7 && number.size() != 8)) {
        return std::nullopt;
    }
    Places places{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        places[i] = static_cast<std::uint16_t>(1U << (number[i] - u'0'));
    }
    return places;
}

// The rows that admit each pair of first and second digits, in table order: a number is looked
// up among a handful of rows instead of all of them. Built when first asked for.
const std::array<std::vector<const TableRow*>, 100>& rowsByFirstTwo() {
    static const std::array<std::vector<const TableRow*>, 100> kIndex = [] {
        std::array<std::vector<const TableRow*>, 100> index;
        for (const TableRow& row : kRows) {
            for (int first = 0; first < 10; ++first) {
                for (int second = 0; second < 10; ++second) {
                    if ((row.places[0] >> first & 1) != 0 && (row.places[1] >> second & 1) != 0) {
                        index[static_cast<std::size_t>(first * 10 + second)].push_back(&row);
                    }
                }
            }
        }
        return index;
    }();
    return kIndex;
}

std::span<const TableRow* const> candidates(std::u16string_view number) {
    return rowsByFirstTwo()[static_cast<std::size_t>((number[0] - u'0') * 10 + (number[1] - u'0'))];
}

} // namespace

std::vector<const TableRow*> rowsFor(std::u16string_view number) {
    std::vector<const TableRow*> rows;
    const std::optional<Places> places = placesOf(number);
    if (!places) {
        return rows;
    }
    for (const TableRow* row : candidates(number)) {
        if (admits(*row, *places)) {
            rows.push_back(row);
        }
    }
    return rows;
}

bool isInTable(std::u16string_view number) {
    const std::optional<Places> places = placesOf(number);
    if (!places) {
        return false;
    }
    const std::span<const TableRow* const> rows = candidates(number);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const TableRow* row) { return admits(*row, *places); });
}

bool anyRowAdmits(const Places& places) {
    return std::any_of(std::begin(kRows), std::end(kRows),
                       [&](const TableRow& row) { return admits(row, places); });
}

std::optional<Platform> platformOf(const TableRow& row) {
    constexpr std::uint16_t kNine = 0x200;
    constexpr std::uint16_t kZeroToEight = 0x1ff;
    if (row.section != Section::Railway) {
        return std::nullopt;
    }
    if (row.places[6] == kNine) {
        return Platform::With;
    }
    if (row.places[6] == kZeroToEight) {
        return Platform::Without;
    }
    return std::nullopt;
}

} // namespace vagonum::eight
