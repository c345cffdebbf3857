#pragma once

#include "picture/raster.h"

#include <cstdint>
#include <vector>

namespace vagonum {

/// The raster as a PNG file of 1-bit greyscale, not interlaced: ink is 0 (black, 0,0,0), ground
/// 1 (white, 255,255,255), each row of the image data filtered by "none" and the data kept in
/// stored deflate blocks, with no resolution and no other chunk. Writes to memory only. Gives
/// nothing for an empty raster, which a PNG file cannot hold.
std::vector<std::uint8_t> encodePng(const Raster& raster);

} // namespace vagonum
