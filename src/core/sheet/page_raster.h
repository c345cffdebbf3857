#pragma once

#include "outline/rasterise.h"
#include "sheet/decal.h"

#include <cstddef>
#include <optional>

namespace vagonum {

/// A page of a sheet laid on the pixels of a resolution.
struct PageGrid {
    int width = 0;  ///< round(mm * dpi / 25.4), at least 1
    int height = 0; ///< likewise
    double pixelsPerMm = 0;
    int dotsPerMetre = 0; ///< the resolution as a PNG's pHYs gives it, rounded
};

/// The pixels page `page` of `sheet` takes at `dpi` dots per inch. Nothing for `dpi` of 0 or
/// less, and for an image of more than `kMaxPngPixels` pixels or a size an int cannot hold.
/// Throws std::out_of_range when the sheet has no such page.
std::optional<PageGrid> pageGrid(const Sheet& sheet, std::size_t page, int dpi);

/// Whether the ruler and the texts of page `page` are drawn in a plane of their own: where the
/// sheet's ink is not black and the page has a ruler or a text. Otherwise they go with the decals
/// into the one plane of the ink. Throws std::out_of_range when the sheet has no such page.
bool blackApart(const Sheet& sheet, std::size_t page);

/// Fills page `page` of `sheet` by the pixel-centre rule at `pixelsPerMm`: its decals into `ink`
/// (a knock-out decal as its box with the digits cleared; none for `WhitePlate::Only`, whose
/// decals are the white plate's, see fillWhitePlate) and its ruler into `black`, which may be
/// `ink` itself. Both images are the page's grid and start cleared. The texts are left to
/// `fillPageTexts`. Throws std::out_of_range when the sheet has no such page.
void fillPageShapes(const Sheet& sheet, std::size_t page, double pixelsPerMm, const BitImage& ink,
                    const BitImage& black);

/// Sets every pixel of `image` whose centre lies inside the outline of `line` (`textLineOutline`)
/// at `pixelsPerMm`, by the nonzero rule; a centre on the border may go either way. The curves are
/// followed to within a sixty-fourth of a pixel. What falls outside the image is left out.
void fillTextLine(const BitImage& image, const TextLine& line, double pixelsPerMm);

/// Fills every text of page `page` of `sheet` into `image` by `fillTextLine`: into the black plane
/// that `fillPageShapes` was given. Throws std::out_of_range when the sheet has no such page.
void fillPageTexts(const Sheet& sheet, std::size_t page, double pixelsPerMm, const BitImage& image);

} // namespace vagonum
