#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <string>

namespace vagonum {

/// Page `page` of the sheet as an SVG document (UTF-8 text) at its true size: width and height in
/// mm and a viewBox in the same mm. The decals are paths of straight lines and exact circular arcs,
/// even-odd filled in the sheet's ink ("#RRGGBB"), a knock-out decal as its box with the digits cut
/// out; the ground is left transparent. For `WhitePlate::Only` the decals are left out: they are
/// in the white plate alone (sheetPageWhiteSvg). The ruler is filled paths and the texts are text
/// elements in DejaVu Sans, both black. No strokes, clip paths or scripts. `page` must be a page of
/// the sheet.
std::string sheetPageSvg(const Sheet& sheet, std::size_t page);

/// The same page as sheetPageSvg draws it, lighter for a screen to read: each decal's path is in
/// the pixels of its number's picture (mostly whole numbers), put on the page by the path's
/// transform, the rest of the page as sheetPageSvg writes it. For the preview only, never a file:
/// a file keeps its geometry in plain page coordinates. `page` must be a page of the sheet.
/// A white plate under the ink is shown over it in `kPreviewWhiteTint` at `kPreviewWhiteOpacity`,
/// choked as it prints; white digits alone are in that tint, opaque, on `kPreviewFilmGround` over
/// each decal's box, the clear film they are printed on. Cut lines are hairlines in
/// `kPreviewCutColour`, and the plotter's marks are filled in black, as they print.
std::string sheetPagePreviewSvg(const Sheet& sheet, std::size_t page);

/// The cut file of page `page`: an SVG document of the page's size and viewBox, as sheetPageSvg
/// writes it, whose cut lines (`Page::cuts`, rectangles with rounded corners) are strokes of
/// 0.25 pt in magenta with no fill, and nothing else but the registration marks, when the page
/// has them, filled in black in a group of their own ("registration"): filled, so that neither
/// a cutter's software nor the user takes them for a path to cut, and they look as they print.
/// `page` must be a page of the sheet.
std::string sheetPageCutSvg(const Sheet& sheet, std::size_t page);

/// The white plate of page `page`: an SVG document of the page's size and viewBox, as
/// sheetPageSvg writes it, holding the decals' ink shapes (the digits, or a knock-out's box with
/// the digits clear) filled in black on a transparent ground, as printers with white toner take
/// the plate. Under the ink (`WhitePlate::Under`) the shapes are choked by `style.choke` mm,
/// exactly: a mask takes away a band of that width along every edge, its corners round. For
/// `WhitePlate::Only` they are the decals' own shapes; for `WhitePlate::None` there are none.
/// No ruler, texts or marks: those are never printed in white. `page` must be a page of the
/// sheet.
std::string sheetPageWhiteSvg(const Sheet& sheet, std::size_t page);

/// The colours the previews show what no home printer prints in: the white plate as a light
/// sky blue, the clear film under white digits as a dark slate grey, the cut lines in magenta.
inline constexpr Ink kPreviewWhiteTint{0x9c, 0xd4, 0xff};
inline constexpr double kPreviewWhiteOpacity = 0.6;
inline constexpr Ink kPreviewFilmGround{0x4a, 0x55, 0x60};
inline constexpr Ink kPreviewCutColour{0xff, 0x00, 0xff};

/// Appends the SVG path data of `contour` placed by `placement` to `out`: "M", straight lines
/// ("L") and exact circular arcs ("A", in pieces of at most a quarter turn, so that a renderer
/// finds each centre where it is), closed by "Z"; coordinates to `decimals` places. The decals of
/// sheetPageSvg are written by it, to 4 places.
void appendSvgContour(std::string& out, const Contour& contour, const Placement& placement,
                      int decimals);

} // namespace vagonum
