#pragma once

#include "catalogue/catalogue.h"

#include <string>

namespace vagonum {

/// The message that says which wagon type, characteristic and brake equipment the 7-digit
/// `number` stands for, or "По данному номеру сведений нет..." when no type's templates begin with
/// its first digit. `number` must be seven digits (callers test it with `IsSevenDigits`).
std::u16string DecodeNumber(const Lines& lines, std::u16string_view number);

/// `DecodeNumber` over the built-in catalogue.
std::u16string DecodeNumber(std::u16string_view number);

} // namespace vagonum
