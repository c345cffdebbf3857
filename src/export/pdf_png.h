#pragma once

#include "sheet/decal.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <optional>

class QPainter;

/// Sheets of decals as PNG images, and painted on any Qt paint device (a printer, a window); PDF
/// documents are the core's own (sheet/pdf.h). Everything here that draws text needs a
/// QGuiApplication (the offscreen platform is enough): create one before calling any of it.
namespace vagonum::exporting {

/// Millimetres to the inch, which resolutions are given in.
inline constexpr double kMillimetresPerInch = 25.4;

/// Paints page `page` of the sheet with `painter`, whose transform must map millimetres of the
/// page (y down from its top-left corner) to the device: the decals as exact even-odd filled paths
/// in the sheet's ink, `sheet.style.ink` (a knock-out decal as its box in the ink with the digits
/// cut out, the digits left unpainted), the ruler's bars, the texts in DejaVu Sans and the
/// plotter's registration marks solid black, with no outline strokes. The ground is left as it is.
/// The painter's state is restored on return. `page` must be a page of the sheet, else
/// std::out_of_range is thrown.
void paintSheetPage(QPainter& painter, const Sheet& sheet, std::size_t page);

/// Page `page` of the sheet as an image at `dpi` dots per inch: round(mm * dpi / 25.4) pixels each
/// way, with the resolution stored, in as few colours as the page has. Colour index 0 is the
/// ground, transparent white; 1 is the ink, `sheet.style.ink`, opaque, in which the decals (or a
/// knock-out's ground) are; the ruler and the texts are opaque black. When the ink is black, or
/// the page has neither ruler nor texts (a decal's own page, or a sheet without them), that makes
/// two colours and the image is 1-bit (QImage::Format_Mono); otherwise the ruler and the texts get
/// index 2, black, and the image is 8-bit with a three-colour table (QImage::Format_Indexed8).
/// The decals and the ruler are filled by the pixel-centre rule (a pixel is marked when its centre
/// lies in the figure or on its border), the same rule the screen picture follows, so that at one
/// pixel to one picture pixel the image equals the picture; a text's pixels are those its
/// antialiased rendering covers at least half. A page smaller than a pixel still gets one. A null
/// image when `dpi` is not positive or too fine for an image to record, or when the image would
/// hold more than 2^31 pixels or cannot be allocated. `page` must be a page of the sheet, else
/// std::out_of_range is thrown.
QImage sheetPageImage(const Sheet& sheet, std::size_t page, int dpi);

/// The pixels of `sheetPageImage` as the bytes of a PNG file with a palette in the image's
/// colours: bit depth 1 for two colours (transparent white and the ink), bit depth 2 for three
/// (transparent white, the ink, black), the ground's entry made clear by a tRNS chunk and the
/// others opaque, and the resolution in its pHYs chunk. The rows are unfiltered and deflated at
/// zlib's default level; the image is never made 8-bit on the way, so a three-colour page takes
/// two 1-bit planes of memory. Nothing when the image cannot be made (see `sheetPageImage`) or
/// encoded.
std::optional<QByteArray> sheetPagePng(const Sheet& sheet, std::size_t page, int dpi);

/// The white plate of page `page` (see fillWhitePlate) as the bytes of a 1-bit PNG file of the
/// same grid, resolution and "Software" text as sheetPagePng's: black where the plate is, clear
/// elsewhere, as printers with white toner take a plate. Nothing when the image cannot be made or
/// encoded.
std::optional<QByteArray> sheetPageWhitePng(const Sheet& sheet, std::size_t page, int dpi);

} // namespace vagonum::exporting
