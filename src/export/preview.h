#pragma once

#include "sheet/decal.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstddef>

namespace vagonum::exporting {

/// The size in pixels of page `page` for showing at `pixelsPerMm` pixels to the millimetre:
/// round(mm * pixelsPerMm) each way, at least one. An empty size when `pixelsPerMm` is not a
/// positive finite number or a side would exceed 2^28 pixels. `page` must be a page of the sheet,
/// else std::out_of_range is thrown.
QSize sheetPagePreviewSize(const Sheet& sheet, std::size_t page, double pixelsPerMm);

/// Page `page` of the sheet for showing on a screen, `pixelsPerMm` pixels to the millimetre:
/// a Format_RGB32 image of `sheetPagePreviewSize` pixels, white paper with the decals, the ruler,
/// the texts and the plotter's marks painted antialiased as `paintSheetPage` paints them, the
/// white plate and the cut lines in the colours of sheet/svg.h (see `sheetPagePreviewSvg`), and
/// a one-pixel grey frame on the
/// image's border so that the page's edge shows against a white window. A null image when the
/// size is empty, or the image would hold more than 64 million pixels, or cannot be allocated.
/// `page` must be a page of the sheet, else std::out_of_range is thrown. Needs a
/// QGuiApplication, as `paintSheetPage` does.
QImage sheetPagePreview(const Sheet& sheet, std::size_t page, double pixelsPerMm);

/// The part `region` of that image, given in its pixels and cut to its bounds, drawn on its own
/// at the cost of the part alone, so that a page can be shown at any magnification: the pixels
/// the whole image has there, but for the last bit of an antialiased edge's grey. A null image
/// when the part is empty, when the page's size is, or the part would hold more than 64 million
/// pixels or cannot be allocated. `page` must be a page of the sheet, else std::out_of_range is
/// thrown.
QImage sheetPagePreview(const Sheet& sheet, std::size_t page, double pixelsPerMm,
                        const QRect& region);

} // namespace vagonum::exporting
