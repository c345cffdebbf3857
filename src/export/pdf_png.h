#pragma once

#include "sheet/decal.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <optional>

class QPainter;

/// Sheets of decals as PDF documents and PNG images, and painted on any Qt paint device (a
/// printer, a window). Everything here that draws text needs a QGuiApplication (the offscreen
/// platform is enough): create one before calling any of it.
namespace vagonum::exporting {

/// Millimetres to the inch, which resolutions are given in.
inline constexpr double kMillimetresPerInch = 25.4;

/// Paints page `page` of the sheet with `painter`, whose transform must map millimetres of the
/// page (y down from its top-left corner) to the device: the decals as exact even-odd filled paths
/// (a knock-out decal as its box with the digits cut out, the digits left unpainted), the ruler's
/// bars and the texts in DejaVu Sans, all solid black, with no outline strokes. The ground is left
/// as it is. The painter's state is restored on return. `page` must be a page of the sheet, else
/// std::out_of_range is thrown.
void paintSheetPage(QPainter& painter, const Sheet& sheet, std::size_t page);

/// The whole sheet as one PDF document, a page of the document to each page of the sheet. A page
/// of A4, A5 or Letter size is that standard paper; any other page is its size rounded up to
/// whole points (PDF pages are whole points here), with the page's content at the top-left, so
/// that less than one point of blank is added on the right and at the bottom and nothing is cut.
/// Margins are zero. The creator is "VAGONUM" and the title names the numbers. Empty bytes when
/// the sheet has no pages.
QByteArray sheetPdf(const Sheet& sheet);

/// Page `page` of the sheet as a 1-bit image at `dpi` dots per inch: round(mm * dpi / 25.4) pixels
/// each way, colour index 0 transparent white and 1 opaque black, with the resolution stored. The
/// decals and the ruler are filled by the pixel-centre rule (a pixel is ink when its centre lies in
/// the figure or on its border), the same rule the screen picture follows, so that at one pixel
/// to one picture pixel the image equals the picture. A page smaller than a pixel still gets one.
/// A null image when `dpi` is not positive or too fine for an image to record, or when the image
/// would hold more than 2^31 pixels or cannot be allocated. `page` must be a page of the sheet,
/// else std::out_of_range is thrown.
QImage sheetPageImage(const Sheet& sheet, std::size_t page, int dpi);

/// `sheetPageImage` as the bytes of a PNG file: bit depth 1 with a two-colour palette whose ground
/// is transparent, and the resolution in its pHYs chunk. Nothing when the image cannot be made
/// (see `sheetPageImage`) or encoded.
std::optional<QByteArray> sheetPagePng(const Sheet& sheet, std::size_t page, int dpi);

} // namespace vagonum::exporting
