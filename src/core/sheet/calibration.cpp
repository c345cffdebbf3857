/*
 * Turns a ruler reading of the on-screen bar into a correction factor for the natural size, and
 * supplies the Russian texts shown around that step. Typed text is stripped of its unit, parsed,
 * checked against the length limits and then against the correction limits; each refusal carries
 * its own sentence. No state is kept here: the caller passes the current correction in and gets
 * the new one back.
 */
#include "sheet/calibration.h"

#include "sheet/decal.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>

namespace vagonum {

namespace {

// A correction this close to 1 is none: the screen's own scale, reset or measured true.
constexpr double kSameScale = 1e-9;

// `text` without a unit written after the number, and the blanks before it.
std::u16string_view withoutUnit(std::u16string_view text) {
    for (const std::u16string_view unit : {u"мм", u"mm"}) {
        if (text.size() >= unit.size() &&
            equalsIgnoreCase(text.substr(text.size() - unit.size()), unit)) {
            // Only one unit is cut; "мм" alone leaves an empty text, which the caller answers by
            // asking for a length.
            return trimmed(text.substr(0, text.size() - unit.size()));
        }
    }
    return text;
}

std::u16string limitsText() {
    return formatMillimetres(kLeastMeasuredMm) + u" до " + formatMillimetres(kMostMeasuredMm);
}

} // namespace

Calibration calibrate(std::u16string_view measured, double correction) {
    correction = keptCorrection(correction);
    // Kept in a local because `text` is a view into it.
    const std::u16string plain = plainTyped(measured);
    const std::u16string_view text = withoutUnit(trimmed(plain));
    if (text.empty()) {
        return {std::nullopt, u"Введите длину полоски в миллиметрах, например 12,5."};
    }
    // Zero parses here, so that "0" is refused with the range sentence below and not as something
    // that is no number.
    const std::optional<double> mm = parseMillimetresOrZero(text);
    if (!mm) {
        return {std::nullopt, u"Длина — число миллиметров, например 12,5 или 12.5."};
    }
    // Also keeps zero out of the division below.
    if (*mm < kLeastMeasuredMm || *mm > kMostMeasuredMm) {
        return {std::nullopt, u"На экране полоска бывает от " + limitsText() +
                                  u" мм: приложите линейку к самой полоске и измерьте ещё раз."};
    }
    // At correction 1 a reading of 12.5 gives 10 / 12.5 = 0.8; reading 20 at 0.8 would give 0.4,
    // below the least 0.5, and is refused.
    const double next = correction * kCalibrationBarMm / *mm;
    if (next < kLeastCorrection * (1 - kSameScale) || next > kMostCorrection * (1 + kSameScale)) {
        return {std::nullopt,
                u"С этой длиной натуральный размер ушёл бы от данных экрана больше чем вдвое: "
                u"нажмите «Сбросить» и измерьте полоску снова."};
    }
    // The clamp takes back the rounding excess tolerated above, or `keptCorrection` would turn the
    // result into 1.
    return {std::clamp(next, kLeastCorrection, kMostCorrection), {}};
}

double keptCorrection(double stored) {
    // NaN fails both comparisons, so it needs the test of its own.
    if (!std::isfinite(stored) || stored < kLeastCorrection || stored > kMostCorrection) {
        return 1;
    }
    return stored;
}

std::u16string_view calibrationTitle() {
    return u"Натуральный размер по линейке";
}

std::u16string calibrationHelp() {
    return u"Приложите линейку к чёрной полоске и введите, сколько миллиметров она занимает. "
           u"Полоска должна быть " +
           formatMillimetres(kCalibrationBarMm) +
           u" мм; по вашему измерению натуральный размер станет на этом экране настоящим.";
}

std::u16string calibrationBarName() {
    return u"Полоска длиной " + formatMillimetres(kCalibrationBarMm) + u" мм";
}

std::u16string_view measuredLabel() {
    return u"Длина полоски по линейке, мм:";
}

std::u16string calibrationState(double correction) {
    correction = keptCorrection(correction);
    if (std::abs(correction - 1) <= kSameScale) {
        return u"Сейчас натуральный размер взят из данных экрана.";
    }
    // Dividing undoes the correction: at 0.8 the bar would be 10 / 0.8 = 12.5 mm.
    return u"Сейчас натуральный размер выверен по линейке: по данным экрана полоска была бы " +
           formatMillimetres(kCalibrationBarMm / correction) + u" мм.";
}

} // namespace vagonum
