#pragma once

#include "picture/raster.h"

#include <optional>
#include <string_view>

namespace vagonum {

/// The picture of a 7-digit number: three digits, a dash and four digits, side by side from the
/// glyph strip, 82 rows high and 377 - 30 x (the number of "1"s) columns wide; with
/// `invertColors` every pixel is turned into its opposite. Any text other than seven digits gives
/// nothing.
std::optional<Raster> DrawNumber(std::u16string_view number, bool invertColors);

} // namespace vagonum
