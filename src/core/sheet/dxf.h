#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <string>

namespace vagonum {

/// What a DXF page holds besides its registration marks.
enum class DxfContent {
    /// The decals' outlines on layer "Digits" (for a knock-out, its box with the digits), and the
    /// cut lines on layer "CutContour" when the page has them: a mask for a cutting plotter.
    Mask,
    /// The cut lines alone on layer "CutContour", for print-and-cut beside a printed page.
    Cut,
};

/// Page `page` of the sheet as a DXF document (AutoCAD 2000, text with "\n" line ends) in
/// millimetres ($INSUNITS 4), y growing upwards from the page's bottom edge as DXF has it, so
/// that the drawing is the page as it prints, beginning with the comment `kDxfMarker`. Every figure
/// is a closed LWPOLYLINE: outlines are exact, their arcs written as bulges of at most a quarter
/// turn each; the decals are placed, and mirrored, as on the page; a cut line is its rectangle with
/// the corners rounded. The registration marks, when the page has them, are their closed outlines
/// on layer "Registration". `page` must be a page of the sheet, else std::out_of_range is thrown.
std::string sheetPageDxf(const Sheet& sheet, std::size_t page, DxfContent content);

} // namespace vagonum
