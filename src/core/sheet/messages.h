#pragma once

#include "sheet/decal.h"

#include <cstdint>
#include <string>
#include <string_view>

/// What the desktop program says, in plain Russian words, when decals cannot be made as asked.
namespace vagonum {

/// Why the numbers cannot be laid out, with the sizes that do not fit: "Наклейка номера 220-1234
/// (120,5 × 28,4 мм) больше места для наклеек на листе (128 × 170,5 мм)." Counts take the
/// Russian plural form of their word ("помещаются 2 места", "40 мест"). A paper too small for
/// the registration marks and a decal: "Лист 100 × 60 мм мал для меток резки (отступ 10 мм, длина
/// 20 мм) и наклейки номера 220-1234: для них нужен лист не меньше 100 × 94,1 мм."
std::u16string describeSheetError(const SheetError& error);

/// A number as the dialog's sentences write it: seven digits with the dash after the third
/// ("220-1234"), as their picture shows them; eight digits with the check digit set apart
/// ("5565013-9"), as papers and the command line's `check` write them. Any other text as it is.
std::u16string writtenNumber(std::u16string_view number);

/// More numbers asked for than a pattern has, which are all taken: "Шаблону 220***Т подходят
/// только 9000 номеров, а нужно 10 000: взяты все.", "подходит только 1 номер, а нужно 3: взят он
/// один."; or "Шаблону 11?????? не подходит ни один номер.", the counts grouped. With `from`, the
/// count is of those from that number on.
std::u16string describeShortfall(std::u16string_view pattern, std::uint32_t available,
                                 std::uint64_t asked, std::u16string_view from = {});

} // namespace vagonum
