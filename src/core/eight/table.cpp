#include "eight/table.h"

#include <algorithm>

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

std::vector<const TableRow*> rowsFor(std::u16string_view number) {
    std::vector<const TableRow*> rows;
    const bool digits = std::all_of(number.begin(), number.end(),
                                    [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (!digits || (number.size() != 7 && number.size() != 8)) {
        return rows;
    }
    Places places{};
    for (std::size_t i = 0; i < places.size(); ++i) {
        places[i] = static_cast<std::uint16_t>(1U << (number[i] - u'0'));
    }
    for (const TableRow& row : kRows) {
        if (admits(row, places)) {
            rows.push_back(&row);
        }
    }
    return rows;
}

bool anyRowAdmits(const Places& places) {
    return std::any_of(std::begin(kRows), std::end(kRows),
                       [&](const TableRow& row) { return admits(row, places); });
}

} // namespace vagonum::eight
