#pragma once

#include "eight/table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The 8-digit numbering's rules written out once more as they are stated, sharing nothing with
/// the program but the rows of the 2005 table: the targets hold the program's answers against
/// these. The model's branches are not traced for the fuzzer's coverage, which they would only
/// slow down.
namespace vagonum::fuzz::eight_model {

/// The digits of a text when it is `length` ASCII digits, as values 0 to 9.
[[clang::no_sanitize("coverage")]] inline std::optional<std::vector<unsigned>>
digitsOf(std::u16string_view text, std::size_t length) {
    if (text.size() != length) {
        return std::nullopt;
    }
    std::vector<unsigned> digits;
    for (const char16_t c : text) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        digits.push_back(static_cast<unsigned>(c - u'0'));
    }
    return digits;
}

/// The check digit of the first seven of `digits`: each digit times 2, 1, 2, 1, 2, 1, 2 from the
/// left, a two-digit product counted as the sum of its digits, and the check digit what brings
/// the whole up to the next multiple of ten.
[[clang::no_sanitize("coverage")]] inline unsigned checkOf(const unsigned* digits) {
    unsigned sum = 0;
    for (unsigned i = 0; i < 7; ++i) {
        unsigned product = digits[i] * (i % 2 == 0 ? 2u : 1u);
        while (product > 0) {
            sum += product % 10;
            product /= 10;
        }
    }
    const unsigned rest = sum % 10;
    return rest == 0 ? 0 : 10 - rest;
}

/// True for eight ASCII digits whose last is the check digit of the first seven.
[[clang::no_sanitize("coverage")]] inline bool isRight(std::u16string_view text) {
    const auto digits = digitsOf(text, 8);
    return digits && checkOf(digits->data()) == (*digits)[7];
}

/// Whether `row` admits digit `digit` at place `place` (0 to 6).
[[clang::no_sanitize("coverage")]] inline bool rowAllows(const eight::TableRow& row,
                                                         std::size_t place, unsigned digit) {
    return ((row.places[place] >> digit) & 1u) != 0;
}

/// Whether some row of the table admits the first seven of `digits`, every row tried.
[[clang::no_sanitize("coverage")]] inline bool inTable(const unsigned* digits) {
    for (const eight::TableRow& row : eight::referenceTable()) {
        bool all = true;
        for (std::size_t p = 0; p < 7 && all; ++p) {
            all = rowAllows(row, p, digits[p]);
        }
        if (all) {
            return true;
        }
    }
    return false;
}

/// The eight digits of a value below 100000000.
[[clang::no_sanitize("coverage")]] inline std::array<unsigned, 8>
digitsOfValue(std::uint32_t value) {
    std::array<unsigned, 8> digits{};
    for (std::size_t i = 8; i-- > 0; value /= 10) {
        digits[i] = value % 10;
    }
    return digits;
}

/// Whether a value is a valid 8-digit number: below 100000000, the check digit right and the
/// first seven in the table.
[[clang::no_sanitize("coverage")]] inline bool valid(std::uint32_t value) {
    if (value >= 100'000'000) {
        return false;
    }
    const std::array<unsigned, 8> digits = digitsOfValue(value);
    return checkOf(digits.data()) == digits[7] && inTable(digits.data());
}

} // namespace vagonum::fuzz::eight_model
