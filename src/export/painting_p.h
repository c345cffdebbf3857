#pragma once

#include "sheet/decal.h"

#include <QColor>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainterPath>
#include <QRectF>
#include <functional>

class QPainter;

// The pieces of a page that both the vector and the raster writers draw.
namespace vagonum::exporting {

// The sheet's ink as an opaque colour.
QColor inkColour(const Ink& ink);

// The decal as an even-odd filled path in page millimetres; with `knockOut`, its box with the
// digits' contours inside it.
QPainterPath decalPath(const PlacedDecal& decal, bool knockOut);

// Draws the line of text in solid black, in page millimetres.
void paintTextLine(QPainter& painter, const TextLine& line);

// A box in page millimetres that holds every mark `paintTextLine` makes for the line.
QRectF textLineBounds(const TextLine& line);

// Paints the page as `paintSheetPage` does, and besides what no home printer prints, for the
// preview, in the colours of sheet/svg.h: the white plate over the ink, choked as it prints, or
// white digits alone on the clear film's ground, and the cut lines as hairlines.
void paintPreviewPage(QPainter& painter, const Sheet& sheet, std::size_t index);

// The paper a page is printed on, portrait or landscape, margins zero: A4, A5 and Letter as
// those standard sizes, any other page its size rounded up to whole points, so nothing is cut.
QPageLayout pageLayoutOf(const Page& page);

// Paints every page of the sheet on `device`, which `painter` is active on, a page of the device
// to each: before every page after the first, `setPaper` sets the device's paper for it and a new
// page is begun. Each page is drawn by `paintSheetPage` from the device's origin at `dotsPerInch`
// device units to the inch.
void paintPages(QPainter& painter, QPagedPaintDevice& device, const Sheet& sheet,
                double dotsPerInch, const std::function<void(const Page&)>& setPaper);

} // namespace vagonum::exporting
