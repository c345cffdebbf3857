#pragma once

#include <optional>
#include <string>
#include <string_view>

/// The natural size checked with a ruler: a screen seldom reports its own size truly, so the user
/// measures a bar of known length drawn at the natural size, and the natural size is corrected
/// by what the ruler says. The correction is a factor on the scale the screen reports (1 for none),
/// kept between runs by the shells.
namespace vagonum {

/// How long the bar is meant to be, mm.
inline constexpr double kCalibrationBarMm = 10;
/// The lengths a ruler may give for the bar, mm, both included: no screen is that far off, and a
/// length beyond them is a slip of the ruler or of the keys.
inline constexpr double kLeastMeasuredMm = 5;
inline constexpr double kMostMeasuredMm = 20;
/// The corrections kept, both included: measured again and again, a correction may not drift past
/// what one measurement could give.
inline constexpr double kLeastCorrection = kCalibrationBarMm / kMostMeasuredMm;
inline constexpr double kMostCorrection = kCalibrationBarMm / kLeastMeasuredMm;

/// What a typed measurement gives: a correction, or why there is none.
struct Calibration {
    /// The correction that makes the bar `kCalibrationBarMm` long; nothing when the text is
    /// refused.
    std::optional<double> correction;
    /// Why the text is refused, one sentence; empty when it is taken.
    std::u16string error;
};

/// Reads `measured`, the length a ruler gives for the bar drawn at `correction` times the scale
/// the screen reports: a number of millimetres with a decimal comma or point ("12,5", "12.5"),
/// blanks and "мм" or "mm" after it allowed. The new correction is `correction` times
/// `kCalibrationBarMm` over the length, so that the natural size becomes exactly the one the bar
/// was drawn at times `kCalibrationBarMm` over the length. Refused, with the reason: an empty
/// text, one that is no number, a length outside `kLeastMeasuredMm`..`kMostMeasuredMm`, and one
/// that would take the correction outside `kLeastCorrection`..`kMostCorrection`. A `correction`
/// that `keptCorrection` would not keep is taken as 1.
Calibration calibrate(std::u16string_view measured, double correction);

/// `stored` as a correction that may be used: itself within `kLeastCorrection`..`kMostCorrection`,
/// otherwise (not finite, out of the limits, from a damaged setting) 1, the screen's own scale.
double keptCorrection(double stored);

/// The title of the calibration: "Натуральный размер по линейке".
std::u16string_view calibrationTitle();
/// What the user is asked to do, one paragraph.
std::u16string calibrationHelp();
/// What the bar is to a screen reader: "Полоска длиной 10 мм".
std::u16string calibrationBarName();
/// The label of the field of the measured length: "Длина полоски по линейке, мм:".
std::u16string_view measuredLabel();
/// What the natural size is now taken from, one sentence: the screen's report for a correction
/// of 1, else the ruler, with the length the bar had on the screen's own scale.
std::u16string calibrationState(double correction);

} // namespace vagonum
