/*
 * Computes and verifies the check digit of wagon numbers held as digit text, and searches for
 * right numbers one slip away from a wrong one. The public functions test length and digits before
 * anything else, so the unchecked indexing in sumOf only meets seven digits. Both searches edit
 * one working copy in place and undo each trial before the next, so every candidate differs from
 * the given number by a single change.
 */
#include "eight/check_digit.h"

#include "text/text.h"

#include <utility>

namespace vagonum::eight {

namespace {

int sumOf(std::u16string_view sevenDigits) {
    int sum = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        sum += weightedDigit(sevenDigits[i] - u'0', i);
    }
    return sum;
}

bool isDigits(std::u16string_view text, std::size_t length) {
    return text.size() == length && IsAllDigits(text);
}

} // namespace

std::optional<int> checkDigit(std::u16string_view sevenDigits) {
    if (!isDigits(sevenDigits, 7)) {
        return std::nullopt;
    }
    // For 5565013 the weighted digits 1, 5, 3, 5, 0, 1, 6 add up to 21, which gives 10 - 1 = 9.
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten.
    return (10 - sumOf(sevenDigits) % 10) % 10;
}

bool hasRightCheckDigit(std::u16string_view eightDigits) {
    // The length test has to come first, as it guards the read of eightDigits[7].
    return isDigits(eightDigits, 8) &&
           checkDigit(eightDigits.substr(0, 7)) == eightDigits[7] - u'0';
}

std::optional<std::u16string> withCheckDigit(std::u16string_view sevenDigits) {
    const std::optional<int> check = checkDigit(sevenDigits);
    if (!check) {
        return std::nullopt;
    }
    std::u16string number(sevenDigits);
    number += static_cast<char16_t>(u'0' + *check);
    return number;
}

std::array<std::u16string, 8> singleDigitCorrections(std::u16string_view eightDigits) {
    std::array<std::u16string, 8> corrections;
    if (!isDigits(eightDigits, 8) || hasRightCheckDigit(eightDigits)) {
        return {};
    }
    std::u16string number(eightDigits);
    for (std::size_t place = 0; place < 8; ++place) {
        const char16_t was = number[place];
        for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
            number[place] = digit;
            if (digit != was && hasRightCheckDigit(number)) {
                corrections[place] = number;
                break;
            }
        }
        number[place] = was;
    }
    return corrections;
}

std::vector<std::u16string> adjacentSwaps(std::u16string_view eightDigits) {
    std::vector<std::u16string> swaps;
    if (!isDigits(eightDigits, 8)) {
        return swaps;
    }
    std::u16string number(eightDigits);
    // The last round, place 6, swaps the seventh digit with the check digit itself.
    for (std::size_t place = 0; place + 1 < 8; ++place) {
        if (number[place] == number[place + 1]) {
            continue;
        }
        std::swap(number[place], number[place + 1]);
        if (hasRightCheckDigit(number)) {
            swaps.push_back(number);
        }
        std::swap(number[place], number[place + 1]);
    }
    return swaps;
}

} // namespace vagonum::eight
