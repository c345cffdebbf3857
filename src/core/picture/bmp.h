#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <vector>

namespace vagonum {

/// The raster as an uncompressed Windows BMP file: 24 bits per pixel, the bottom row first, each
/// row padded with zero bytes to a multiple of 4, resolution 0. Writes to memory only.
std::vector<std::uint8_t> EncodeBmp(const Raster& raster);

} // namespace vagonum
