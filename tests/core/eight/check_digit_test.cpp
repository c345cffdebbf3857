/*
 * Tests the check digit of eight-digit wagon numbers: computing and verifying it, and finding
 * corrections for a wrong number. Known numbers anchor the arithmetic, while other tests check
 * properties that must hold for any number. Those run over about a thousand samples, each
 * completed by withCheckDigit and then altered by one digit or one swap at a time.
 */
#include "eight/check_digit.h"
#include "text/text.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace vagonum::eight {
namespace {

std::string toString(std::u16string_view text) {
    return toUtf8(text);
}

std::u16string digits(std::uint32_t value, std::size_t length) {
    std::u16string text(length, u'0');
    // Writes from the last place backwards, so unused places keep their leading zeros: 42 at
    // length 7 gives 0000042. Digits beyond the length are dropped.
    for (std::size_t i = length; i-- > 0; value /= 10) {
        text[i] = static_cast<char16_t>(u'0' + value % 10);
    }
    return text;
}

// Seven-digit beginnings spread over the whole range, every digit at every place among them.
template <typename Check>
void forSampledNumbers(Check check) {
    // The step ends in 3, so the last digit runs through all ten values. The loop gives 1003
    // samples.
    for (std::uint32_t value = 0; value < 10000000; value += 9973) {
        check(*withCheckDigit(digits(value, 7)));
    }
}

TEST(CheckDigit, OfNumbersPaintedOnWagons) {
    const struct {
        std::u16string_view number;
        bool right;
    } kCases[] = {
        {u"55650139", true}, {u"23899271", true}, {u"59349738", true},  {u"43302066", true},
        {u"60012937", true}, {u"72543291", true}, {u"29426762", false}, {u"29426764", true},
        {u"00000000", true}, {u"99999997", true},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(hasRightCheckDigit(c.number), c.right) << toString(c.number);
    }
    EXPECT_EQ(withCheckDigit(u"5565013"), u"55650139");
    // Agrees with doubling every other digit from the first, adding up the digits of the results
    // and filling up to a multiple of ten: 4 + 9 + 8 + 2 + (1 + 2) + 7 + (1 + 2) = 36, which
    // leaves 4.
    EXPECT_EQ(checkDigit(u"2942676"), 4);
}

TEST(CheckDigit, TakesOnlyDigitsOfTheRightLength) {
    for (const std::u16string_view text : {u"", u"556501", u"55650139", u"556501a", u"5565 01"}) {
        EXPECT_FALSE(checkDigit(text)) << toString(text);
    }
    for (const std::u16string_view text : {u"5565013", u"556501399", u"5565013-9", u"5565013x"}) {
        EXPECT_FALSE(hasRightCheckDigit(text)) << toString(text);
    }
}

TEST(CheckDigit, OneUnknownDigitAnywhereHasExactlyOneCompletion) {
    forSampledNumbers([](const std::u16string& number) {
        // At any one place the ten digits change the last digit of the sum in ten different ways,
        // so just one of them brings it to a multiple of ten.
        for (std::size_t place = 0; place < 8; ++place) {
            int completions = 0;
            std::u16string tried = number;
            for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
                tried[place] = digit;
                completions += hasRightCheckDigit(tried);
            }
            ASSERT_EQ(completions, 1) << toString(number) << " place " << place + 1;
        }
    });
}

TEST(CheckDigit, AWrongDigitHasOneCorrectionAPlace) {
    forSampledNumbers([](const std::u16string& number) {
        EXPECT_EQ(singleDigitCorrections(number), (std::array<std::u16string, 8>{}));
        for (std::size_t place = 0; place < 8; ++place) {
            std::u16string wrong = number;
            // Adding 3 modulo 10 gives a different digit whatever was there; 8 becomes 1.
            wrong[place] = static_cast<char16_t>(u'0' + (wrong[place] - u'0' + 3) % 10);
            const std::array<std::u16string, 8> corrections = singleDigitCorrections(wrong);
            for (std::size_t at = 0; at < 8; ++at) {
                const std::u16string& correction = corrections[at];
                ASSERT_TRUE(hasRightCheckDigit(correction)) << toString(wrong) << " at " << at;
                for (std::size_t other = 0; other < 8; ++other) {
                    // The two must differ at the corrected place and agree at the seven others.
                    ASSERT_EQ(correction[other] == wrong[other], other != at);
                }
            }
            ASSERT_EQ(corrections[place], number);
        }
    });
}

TEST(CheckDigit, CatchesEverySwapOfNeighboursButZeroAndNine) {
    forSampledNumbers([](const std::u16string& number) {
        std::size_t expected = 0;
        for (std::size_t place = 0; place + 1 < 8; ++place) {
            const char16_t a = number[place];
            const char16_t b = number[place + 1];
            // A 0 and a 9 add the same whether doubled or not, since 9 doubled is 18 and 1 + 8 is
            // 9, so swapping them goes unnoticed.
            expected += (a == u'0' && b == u'9') || (a == u'9' && b == u'0');
        }
        ASSERT_EQ(adjacentSwaps(number).size(), expected) << toString(number);
    });
    // From a swapped number the swap back is among the likely intended ones.
    const std::vector<std::u16string> back = adjacentSwaps(u"55605139");
    EXPECT_NE(std::find(back.begin(), back.end(), u"55650139"), back.end());
}

} // namespace
} // namespace vagonum::eight
