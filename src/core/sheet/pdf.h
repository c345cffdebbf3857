#pragma once

#include "sheet/decal.h"
#include "sheet/text_outline.h"

#include <string>

namespace vagonum {

/// The size of a PDF page in whole points.
struct PdfPageSize {
    int width = 0;
    int height = 0;
    friend bool operator==(PdfPageSize, PdfPageSize) = default;
};

/// The paper a page is written on: a page of A4, A5 or Letter size, portrait or landscape, is that
/// standard paper as the common tools give it in points (A4 595 x 842, A5 420 x 595, Letter
/// 612 x 792, landscape the other way round); any other page is its size rounded up to whole
/// points, at least one each way, so that less than a point of blank is added and nothing is cut.
PdfPageSize pdfPageSize(const Page& page);

/// The whole sheet as the bytes of one PDF document, a page of the document to each page of the
/// sheet, each of the size `pdfPageSize` gives with the page's content at its top-left and no
/// margins. The creator is "VAGONUM" and the title lists the numbers ("220-1234, 55650139", the
/// first ten and "…" after them). Each decal is one even-odd filled path of exact straight lines
/// and circular arcs drawn as Bézier curves (at most a quarter turn each), in the sheet's ink as
/// an RGB colour (a knock-out as its box with the digits cut out, the digits left unpainted); the
/// ruler's bars, the texts (the outlines of `textLineOutline`, filled by the nonzero rule) and the
/// registration marks are solid black; nothing else is painted. Coordinates keep a ten-thousandth
/// of a millimetre.
///
/// With the white plate under the ink, each decal's shapes are first painted once more in the
/// separation colour "White", overprinting, choked by `style.choke` mm, and the ink overprints
/// them; with the white alone, the decals are in "White" only, not choked, and no process ink is
/// used for them. A page's cut lines are stroked last, 0.25 pt wide and unfilled, in the
/// separation colour "CutContour" (100 % magenta where separations are not kept), overprinting.
/// A sheet without white, cut lines and marks uses no separation and no overprint at all.
///
/// The same sheet always gives the same bytes: no dates or identifiers are written. Empty when the
/// sheet has no pages.
std::string sheetPdf(const Sheet& sheet);

/// The outline a text is drawn by: `textLineOutline`, or another of the same contract.
using TextOutliner = std::vector<TextStep> (*)(const TextLine&);

/// `sheetPdf` with each text drawn as `outliner` outlines it.
std::string sheetPdf(const Sheet& sheet, TextOutliner outliner);

} // namespace vagonum
