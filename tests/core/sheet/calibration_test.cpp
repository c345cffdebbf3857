/*
 * Checks the arithmetic that corrects the screen's scale from the length a user measures on a bar
 * meant to be 10 mm long, and the Russian texts around it. The typed length and the correction the
 * bar was drawn with go into calibrate, which gives back either a new correction or the reason for
 * a refusal. The expected corrections are the old one times 10, divided by the length measured. A
 * correction outside 0.5 to 2 is taken as 1, both when it is kept and when it is described.
 */
#include "sheet/calibration.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vagonum {
namespace {

constexpr std::u16string_view kEmpty = u"Введите длину полоски в миллиметрах, например 12,5.";
constexpr std::u16string_view kNoNumber = u"Длина — число миллиметров, например 12,5 или 12.5.";
constexpr std::u16string_view kOutside =
    u"На экране полоска бывает от 5 до 20 мм: приложите линейку к самой полоске и измерьте ещё "
    u"раз.";
constexpr std::u16string_view kDrifted =
    u"С этой длиной натуральный размер ушёл бы от данных экрана больше чем вдвое: нажмите "
    u"«Сбросить» и измерьте полоску снова.";

TEST(Calibrate, CorrectsTheScaleTheBarWasDrawnAt) {
    struct Case {
        const char* what;
        std::u16string_view typed;
        double correction;
        double expected;
    };
    // A bar that measures 12.5 mm instead of 10 was drawn too large, so the correction becomes 1 *
    // 10 / 12.5 = 0.8. The 7 and the NaN are taken as 1 first, hence 0.8 again and not 5.6.
    const Case cases[] = {
        {"a decimal comma", u"12,5", 1, 0.8},
        {"a decimal point", u"12.5", 1, 0.8},
        {"whole millimetres", u"8", 1, 1.25},
        {"measured true", u"10", 1, 1},
        {"blanks and a unit", u" 12,5 мм\n", 1, 0.8},
        {"a Latin unit in capitals", u"12.5MM", 1, 0.8},
        {"a no-break space before the unit", u"12,5\u00A0мм", 1, 0.8},
        {"the least length", u"5", 1, 2},
        {"the longest length", u"20", 1, 0.5},
        // Drawn already corrected, the bar's length corrects the correction.
        {"measured again", u"11", 0.8, 0.8 * 10 / 11},
        {"back to the screen's own scale", u"8", 0.8, 1},
        {"up to the last correction", u"10", 2, 2},
        // A correction no setting could hold is none.
        {"a damaged correction", u"12,5", 7, 0.8},
        {"a correction not a number", u"12,5", std::numeric_limits<double>::quiet_NaN(), 0.8},
    };
    for (const Case& c : cases) {
        const Calibration got = calibrate(c.typed, c.correction);
        // A refusal has to end the test here, because the next check dereferences the optional.
        ASSERT_TRUE(got.correction) << c.what;
        EXPECT_DOUBLE_EQ(*got.correction, c.expected) << c.what;
        EXPECT_TRUE(got.error.empty()) << c.what;
    }
}

TEST(Calibrate, RefusesWhatIsNoLengthOfTheBar) {
    struct Case {
        std::u16string_view typed;
        double correction;
        std::u16string_view error;
    };
    // The length is checked before the result: 125 is told to be outside 5 to 20 mm, not to drift.
    // For the last two rows the length passes, but 1.9 * 10 / 6 is about 3.17 and 0.6 * 10 / 19
    // about 0.32, both outside 0.5 to 2. A unit without digits counts as nothing typed.
    const Case cases[] = {
        {u"", 1, kEmpty},
        {u"  \t", 1, kEmpty},
        {u"мм", 1, kEmpty},
        {u"двенадцать", 1, kNoNumber},
        {u"12,5,1", 1, kNoNumber},
        {u"-12", 1, kNoNumber},
        {u"1e1", 1, kNoNumber},
        {u"12 5", 1, kNoNumber},
        {u"0", 1, kOutside},
        {u"4,99", 1, kOutside},
        {u"20,01", 1, kOutside},
        {u"125", 1, kOutside},
        // Each within the limits, but the correction would go past what one measurement gives.
        {u"6", 1.9, kDrifted},
        {u"19", 0.6, kDrifted},
    };
    for (const Case& c : cases) {
        const Calibration got = calibrate(c.typed, c.correction);
        EXPECT_FALSE(got.correction) << testing::PrintToString(std::u16string(c.typed));
        EXPECT_EQ(got.error, c.error) << testing::PrintToString(std::u16string(c.typed));
    }
}

TEST(KeptCorrection, KeepsOnlyWhatOneMeasurementCouldGive) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    // Both ends, 0.5 and 2, belong to the range. NaN compares false with any number, so a range
    // check that rejects only what is below or above would let it through.
    const std::pair<double, double> cases[] = {
        {0.8, 0.8}, {0.5, 0.5}, {2, 2},  {1, 1},        {0.49, 1},
        {2.01, 1},  {0, 1},     {-1, 1}, {infinity, 1}, {nan, 1},
    };
    for (const auto& [stored, kept] : cases) {
        EXPECT_EQ(keptCorrection(stored), kept) << stored;
    }
}

TEST(CalibrationTexts, SayWhatTheNaturalSizeIsTakenFrom) {
    EXPECT_EQ(calibrationState(1), u"Сейчас натуральный размер взят из данных экрана.");
    // The length told is what the bar would measure uncorrected: 10 / 0.8 = 12.5 mm.
    EXPECT_EQ(calibrationState(0.8),
              u"Сейчас натуральный размер выверен по линейке: по данным экрана полоска была бы "
              u"12,5 мм.");
    EXPECT_EQ(calibrationState(30), u"Сейчас натуральный размер взят из данных экрана.");
    EXPECT_EQ(calibrationBarName(), u"Полоска длиной 10 мм");
    EXPECT_EQ(calibrationHelp(),
              u"Приложите линейку к чёрной полоске и введите, сколько миллиметров она занимает. "
              u"Полоска должна быть 10 мм; по вашему измерению натуральный размер станет на этом "
              u"экране настоящим.");
}

} // namespace
} // namespace vagonum
