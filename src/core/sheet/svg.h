#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <string>

namespace vagonum {

/// Page `page` of the sheet as an SVG document (UTF-8 text) at its true size: width and height in
/// mm and a viewBox in the same mm. The decals are paths of straight lines and exact circular arcs,
/// even-odd filled in the sheet's ink ("#RRGGBB"), a knock-out decal as its box with the digits cut
/// out; the ground is left transparent. The ruler is filled paths and the texts are text elements
/// in DejaVu Sans, both black. No
/// strokes, clip paths or scripts. `page` must be a page of the sheet.
std::string sheetPageSvg(const Sheet& sheet, std::size_t page);

} // namespace vagonum
