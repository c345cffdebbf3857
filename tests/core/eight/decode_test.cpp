#include "eight/check_digit.h"
#include "eight/decode.h"
#include "eight/table.h"
#include "text/text.h"

#include <gtest/gtest.h>

namespace vagonum::eight {
namespace {

TEST(DescribeEightDigit, SaysTheCheckDigitAndWhatTheBookKnows) {
    const struct {
        std::u16string_view number;
        std::u16string_view text;
    } kCases[] = {
        // One number of every kind of the railways' own fleet.
        {u"20012340",
         u"2001234-0: контрольная цифра верна; в справочнике 2005 г.: Крытый, 4-осный, "
         u"объем кузова менее 120 куб.м, характеристики не содержит, без тормозной "
         u"площадки, номер типа 0200, тара 22,7 т, длина по осям сцепления 14730 мм"},
        {u"60012937", u"6001293-7: контрольная цифра верна; в справочнике 2005 г.: Полувагон"},
        {u"40012346", u"4001234-6: контрольная цифра верна; в справочнике 2005 г.: Платформа"},
        {u"70012349", u"7001234-9: контрольная цифра верна; в справочнике 2005 г.: Цистерна"},
        {u"80112345", u"8011234-5: контрольная цифра верна; в справочнике 2005 г.: Изотермический"},
        {u"30012348", u"3001234-8: контрольная цифра верна; в справочнике 2005 г.: Прочие"},
        // A private wagon: its row only as the book had it, and no brake platform.
        {u"55650139", u"5565013-9: контрольная цифра верна; собственный вагон; по справочнику "
                      u"2005 г.: "},
        // Wrong, and in a range the book gives out to no wagon.
        {u"29426762", u"2942676-2: контрольная цифра неверна, должна быть 4; в справочнике 2005 г. "
                      u"такого номера нет"},
    };
    for (const auto& c : kCases) {
        const std::u16string text = describeEightDigit(c.number);
        EXPECT_TRUE(text.starts_with(c.text)) << toUtf8(text);
    }
    EXPECT_EQ(describeEightDigit(u"55650139").find(u"площадк"), std::u16string::npos);
}

TEST(DescribeEightDigit, NamesEveryRowOfANumberTwoRowsShare) {
    const std::u16string number = *withCheckDigit(u"5372000");
    const std::u16string text = describeEightDigit(number);
    EXPECT_NE(text.find(u"номер типа 5380"), std::u16string::npos) << toUtf8(text);
    EXPECT_NE(text.find(u" или "), std::u16string::npos);
    EXPECT_NE(text.find(u"номер типа 5608"), std::u16string::npos);
}

// The transcription's stray punctuation, tidied where the book's texts are shown.
TEST(Tidied, DropsTheTranscriptionsStrayPunctuation) {
    const struct {
        std::u16string_view text;
        std::u16string_view shown;
    } kCases[] = {
        {u"объем котла 50-63 куб.м , для нефти", u"объем котла 50-63 куб.м, для нефти"},
        {u"для КТК , колесной техники , контейнер-цистерн",
         u"для КТК, колесной техники, контейнер-цистерн"},
        {u"менее 120 куб.м., характеристики", u"менее 120 куб.м, характеристики"},
        {u"для грузов,; номер типа 0600", u"для грузов; номер типа 0600"},
        {u"постр. Словацкого ВЗ, куб. м", u"постр. Словацкого ВЗ, куб. м"},
        {u"", u""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(tidied(c.text), c.shown) << toUtf8(c.text);
    }
    // Every row of the book as shown has none left.
    for (const TableRow& row : referenceTable()) {
        const std::u16string shown = describeRow(row, u"; ");
        for (const std::u16string_view stray : {u" ,", u"., ", u",;"}) {
            EXPECT_EQ(shown.find(stray), std::u16string::npos) << toUtf8(shown);
        }
    }
}

TEST(DescribeEightDigit, TakesEightDigitsOnly) {
    for (const std::u16string_view text :
         {u"", u"5565013", u"556501399", u"5565013-", u"556501a9", u"5565013x"}) {
        EXPECT_EQ(describeEightDigit(text), u"") << toUtf8(text);
    }
}

TEST(LikelyIntended, OffersTheCorrectedCheckDigitFirstThenWhatTheBookKnowsSwapsFirst) {
    // 60012973 is 6001293-7 with its last two digits swapped.
    const std::vector<std::u16string> likely = likelyIntended(u"60012973");
    ASSERT_GE(likely.size(), 2U);
    for (const std::u16string& number : likely) {
        EXPECT_TRUE(hasRightCheckDigit(number)) << toUtf8(number);
    }
    EXPECT_EQ(likely[0], u"60012978");
    EXPECT_EQ(likely[1], u"60012937");
    // The book has no row for 2942676, yet its right check digit is the likeliest mistake.
    EXPECT_FALSE(isInTable(u"29426764"));
    EXPECT_EQ(likelyIntended(u"29426762").front(), u"29426764");
    EXPECT_EQ(likelyIntended(u"29426762", 1), std::vector<std::u16string>{u"29426764"});
    EXPECT_LE(likelyIntended(u"60012973", 3).size(), 3U);
    EXPECT_EQ(likelyIntended(u"60012973", 3), std::vector(likely.begin(), likely.begin() + 3));
    // Nothing to offer for a right number, or for what is not eight digits.
    for (const std::u16string_view text : {u"60012937", u"6001293", u"6001293X", u""}) {
        EXPECT_TRUE(likelyIntended(text).empty()) << toUtf8(text);
    }
}

} // namespace
} // namespace vagonum::eight
