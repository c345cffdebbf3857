#pragma once

#include "outline/decal.h"

#include <QPageLayout>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The pieces of a page that both the vector and the raster writers draw.
namespace vagonum::exporting {

// The decal as an even-odd filled path in page millimetres; with `knockOut`, its box with the
// digits' contours inside it.
QPainterPath decalPath(const PlacedDecal& decal, bool knockOut);

// Draws the line of text in solid black, in page millimetres.
void paintTextLine(QPainter& painter, const TextLine& line);

// A box in page millimetres that holds every mark `paintTextLine` makes for the line.
QRectF textLineBounds(const TextLine& line);

// The paper a page is printed on, portrait or landscape, margins zero: A4, A5 and Letter as
// those standard sizes, any other page its size rounded up to whole points, so nothing is cut.
QPageLayout pageLayoutOf(const Page& page);

} // namespace vagonum::exporting
