#pragma once

#include "catalogue/catalogue.h"

#include <string>

namespace vagonum {

/// The message that says which wagon type, characteristic and brake equipment the 7-digit
/// `number` stands for, or "По данному номеру сведений нет..." when no type's templates begin with
/// its first digit. `number` must be seven digits (callers test it with `isSevenDigits`); any
/// other text is decoded by the same scans without harm (an empty one gives the no-information
/// text, one shorter than seven characters gets no brake sentence). A template line without "*"
/// compares an empty prefix and so matches any number.
std::u16string DecodeNumber(const Lines& lines, std::u16string_view number);

/// `DecodeNumber` over the built-in catalogue.
std::u16string DecodeNumber(std::u16string_view number);

} // namespace vagonum
