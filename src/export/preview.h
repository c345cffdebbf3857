#pragma once

#include "sheet/decal.h"

#include <QImage>
#include <cstddef>

namespace vagonum::exporting {

/// Page `page` of the sheet for showing on a screen, `pixelsPerMm` pixels to the millimetre:
/// round(mm * pixelsPerMm) pixels each way (at least one), a Format_Grayscale8 image of white
/// paper with the decals, the ruler and the texts painted antialiased by `paintSheetPage`, and a
/// one-pixel grey frame on the image's border so that the page's edge shows against a white
/// window. A null image when `pixelsPerMm` is not a positive finite number, or the image would
/// hold more than 64 million pixels, or cannot be allocated. `page` must be a page of the sheet,
/// else std::out_of_range is thrown. Needs a QGuiApplication, as `paintSheetPage` does.
QImage sheetPagePreview(const Sheet& sheet, std::size_t page, double pixelsPerMm);

} // namespace vagonum::exporting
