#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The check digit of the 8-digit wagon numbers: the eighth digit follows from the first seven,
/// weighted 2, 1, 2, 1, 2, 1, 2, with the digits of each product added (12 counts as 1 + 2); the
/// check digit brings the sum up to a multiple of ten. Numbers are texts of digits here, as typed.
namespace vagonum::eight {

/// What `digit` (0 to 9) adds to the check sum at `place` (0 to 6, the first place 0): the digits
/// of its product with the place's weight, 2 at places 0, 2, 4 and 6 and 1 between them. The check
/// digit brings the sum of the seven up to a multiple of ten.
constexpr int weightedDigit(int digit, std::size_t place) {
    const int product = digit * (place % 2 == 0 ? 2 : 1);
    return product / 10 + product % 10;
}

/// `weightedDigit` of every digit at every place, [place][digit], for loops that look it up.
inline constexpr std::array<std::array<std::uint8_t, 10>, 7> kWeightedDigits = [] {
    std::array<std::array<std::uint8_t, 10>, 7> weighted{};
    for (std::size_t p = 0; p < 7; ++p) {
        for (int d = 0; d < 10; ++d) {
            weighted[p][static_cast<std::size_t>(d)] =
                static_cast<std::uint8_t>(weightedDigit(d, p));
        }
    }
    return weighted;
}();

/// The check digit of `sevenDigits`, 0 to 9; nothing when the text is not seven digits.
std::optional<int> checkDigit(std::u16string_view sevenDigits);

/// True for eight digits whose last is the check digit of the first seven.
bool hasRightCheckDigit(std::u16string_view eightDigits);

/// `sevenDigits` with its check digit appended ("5565013" → "55650139"); nothing when the text
/// is not seven digits.
std::optional<std::u16string> withCheckDigit(std::u16string_view sevenDigits);

/// The numbers that differ from `eightDigits` in one place and have the right check digit, one a
/// place, in the order of the places: exactly eight for a number with a wrong check digit, since
/// at each place one digit and only one rights the sum. Eight empty texts for a number that is
/// right, or for a text that is not eight digits.
std::array<std::u16string, 8> singleDigitCorrections(std::u16string_view eightDigits);

/// The numbers that swapping two neighbouring digits of `eightDigits` gives with the right check
/// digit, in the order of the places swapped. Equal neighbours give nothing, and so does a text
/// that is not eight digits. A number that is right gives none but for a swap of 0 and 9, the one
/// swap of neighbours the check digit cannot tell from the number itself.
std::vector<std::u16string> adjacentSwaps(std::u16string_view eightDigits);

} // namespace vagonum::eight
