#pragma once

#include "sheet/decal.h"

class QPrinter;

namespace vagonum::exporting {

/// Prints every page of the sheet on `printer` at its true size, a printed page to each page of
/// the sheet: each page's layout is set to the page's paper (A4, A5 and Letter as those papers,
/// any other size rounded up to whole points), full page with zero margins, and the page is drawn
/// by `paintSheetPage` at the printer's resolution (the decals in the sheet's ink, the ruler and
/// the texts black), with no scaling to fit, so that a decal's digits come out as high as the
/// sheet says. The printer is left full page, with the last page's layout. A printer that cannot
/// print the whole paper may leave its edges blank. False, with nothing printed, when the sheet has
/// no pages or the painter cannot begin on the printer. Needs a QGuiApplication.
bool printSheet(QPrinter& printer, const Sheet& sheet);

} // namespace vagonum::exporting
