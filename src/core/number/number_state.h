#pragma once

#include <string>
#include <string_view>

namespace vagonum {

/// The line under the picture that tells where the working number stands, so that nobody takes a
/// stale picture for the number being composed. `curNumber` is the working number as it stands,
/// placeholders and all; `shown` is the number whose picture is shown, empty when there is none.
///
/// - "Номер 220-***0 ещё не полный." while placeholders are left and no picture is shown;
/// - "Номер 220-***0 ещё не полный; на картинке номер 220-1234." when one is;
/// - "Номер 220-1234: " and what the number stands for (`DecodeNumber`) once it is complete;
/// - followed by " На картинке другой номер: 999-9999." when the picture shows a typed number.
///
/// The numbers are shown with the dash, as the picture shows them.
std::u16string numberStateLine(std::u16string_view curNumber, std::u16string_view shown);

} // namespace vagonum
