#pragma once

#include "outline/rasterise.h"
#include "sheet/decal.h"

#include <cstddef>

namespace vagonum {

/// Fills the white plate of page `page` of `sheet` into `image`, the page's grid at
/// `pixelsPerMm` (see pageGrid), which starts cleared: the decals' ink shapes (the digits, or a
/// knock-out's box with the digits clear) by the pixel-centre rule, as fillPageShapes fills them,
/// and under the ink (`WhitePlate::Under`) choked: a pixel stays only when no clear pixel's
/// centre is nearer to its own than `style.choke` * `pixelsPerMm` and a half (the border runs
/// half a pixel from a clear pixel's centre), the erosion by a disk that takes the choke's band
/// away to a pixel. For `WhitePlate::Only` the shapes are
/// not choked; for `WhitePlate::None` nothing is filled. Throws std::out_of_range when the sheet
/// has no such page and std::bad_alloc when the working rows cannot be had.
void fillWhitePlate(const Sheet& sheet, std::size_t page, double pixelsPerMm,
                    const BitImage& image);

} // namespace vagonum
