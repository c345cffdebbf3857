#pragma once

#include "picture/raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vagonum {

/// The raster as an uncompressed Windows BMP file: 24 bits per pixel, the bottom row first, each
/// row padded with zero bytes to a multiple of 4, resolution 0. Writes to memory only. An empty
/// raster gives the 54 bytes of the headers alone.
std::vector<std::uint8_t> encodeBmp(const Raster& raster);

/// The bytes of one row of pixel data for a raster `width` pixels wide, padding included.
std::size_t bmpRowSize(int width);

} // namespace vagonum
