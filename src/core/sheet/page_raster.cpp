#include "sheet/page_raster.h"

#include "outline/outline.h"
#include "sheet/sheet_request.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vagonum {

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kMetresPerInch = 0.0254;

Placement scaled(const Placement& placement, double factor) {
    return {placement.scale * factor, placement.scaleX * factor, placement.offsetX * factor,
            placement.offsetY * factor};
}

void fillBox(const BitImage& image, double left, double top, double width, double height,
             double pixelsPerMm) {
    fillRectangle(image, left * pixelsPerMm, top * pixelsPerMm, (left + width) * pixelsPerMm,
                  (top + height) * pixelsPerMm, true);
}

} // namespace

std::optional<PageGrid> pageGrid(const Sheet& sheet, std::size_t page, int dpi) {
    const Page& at = sheet.pages.at(page);
    if (dpi <= 0) {
        return std::nullopt;
    }
    const double width = std::max(1.0, std::round(at.width * dpi / kMillimetresPerInch));
    const double height = std::max(1.0, std::round(at.height * dpi / kMillimetresPerInch));
    const double dotsPerMetre = std::round(dpi / kMetresPerInch);
    constexpr double kMaxInt = std::numeric_limits<int>::max();
    // Written so that a size beyond every limit, or no number at all, is refused too.
    if (!(width * height <= static_cast<double>(kMaxPngPixels)) || width > kMaxInt ||
        height > kMaxInt || dotsPerMetre > kMaxInt) {
        return std::nullopt;
    }
    return PageGrid{static_cast<int>(width), static_cast<int>(height), dpi / kMillimetresPerInch,
                    static_cast<int>(dotsPerMetre)};
}

bool blackApart(const Sheet& sheet, std::size_t page) {
    const Page& at = sheet.pages.at(page);
    return sheet.style.ink != Ink{} && !(at.ruler.empty() && at.texts.empty());
}

void fillPageShapes(const Sheet& sheet, std::size_t page, double pixelsPerMm, const BitImage& ink,
                    const BitImage& black) {
    const Page& at = sheet.pages.at(page);
    for (const PlacedDecal& decal : at.decals) {
        // White alone is no ink of this page: the decals are the white plate's.
        if (sheet.style.white == WhitePlate::Only) {
            break;
        }
        const std::optional<Outline> outline = numberOutline(decal.number);
        if (!outline) {
            continue;
        }
        const Placement placement = scaled(decal.placement, pixelsPerMm);
        if (sheet.style.knockOut) {
            fillBox(ink, decal.left, decal.top, decal.width, decal.height, pixelsPerMm);
            fillOutline(ink, *outline, placement, false);
        } else {
            fillOutline(ink, *outline, placement, true);
        }
    }
    for (const Bar& bar : at.ruler) {
        fillBox(black, bar.left, bar.top, bar.width, bar.height, pixelsPerMm);
    }
}

} // namespace vagonum
