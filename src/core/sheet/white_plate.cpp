#include "sheet/white_plate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace vagonum {

namespace {

bool bitAt(const BitImage& image, int x, int y) {
    return (image.bits[static_cast<std::size_t>(y) * image.stride +
                       static_cast<std::size_t>(x / 8)] &
            (0x80u >> (x % 8))) != 0;
}

void setBit(const BitImage& image, int x, int y) {
    std::uint8_t& byte =
        image.bits[static_cast<std::size_t>(y) * image.stride + static_cast<std::size_t>(x / 8)];
    byte = static_cast<std::uint8_t>(byte | (0x80u >> (x % 8)));
}

// The pixels of `from`, a decal's shapes in a box of their own whose first pixel is pixel
// (`left`, `top`) of the page, that are at least `radius` pixels inside the shapes, set in `to`,
// the page, from column `left` to `right` and row `top` to `bottom` (ends excluded). Everything
// outside the box counts as clear.
//
// The shapes' border runs between a pixel of theirs and a clear one, half a pixel from each on
// the whole, so a pixel is `radius` inside when no clear pixel's centre is nearer than `radius`
// and a half: a disk of pixels, a stack of rows each of half-width below
// sqrt((radius + 1/2)^2 - dy^2). A pixel keeps it when on each row dy away the nearest clear
// pixel is farther than that half-width. Each row's distances to its nearest clear pixel are
// found once, in two sweeps, and held while the rows within the disk need them.
void erode(const BitImage& from, const BitImage& to, int left, int top, int right, int bottom,
           double radius) {
    const double outer = radius + 0.5;
    const int reach = static_cast<int>(std::ceil(outer)) - 1;
    const int width = right - left;
    const int rows = 2 * reach + 1;
    std::vector<int> halfWidth(static_cast<std::size_t>(rows));
    for (int dy = -reach; dy <= reach; ++dy) {
        halfWidth[static_cast<std::size_t>(dy + reach)] =
            static_cast<int>(std::ceil(std::sqrt(std::max(0.0, outer * outer - dy * dy)))) - 1;
    }
    // Distances beyond the reach all pass, and fit in 16 bits however wide the page.
    const auto cap = static_cast<std::uint16_t>(std::min(reach + 1, 65535));
    std::vector<std::uint16_t> ring(static_cast<std::size_t>(rows) *
                                    static_cast<std::size_t>(width));
    const auto distances = [&](int y) {
        return ring.data() +
               static_cast<std::size_t>((y - top) % rows) * static_cast<std::size_t>(width);
    };
    const auto measure = [&](int y) {
        std::uint16_t* d = distances(y);
        std::uint16_t run = 0;
        for (int x = 0; x < width; ++x) {
            run = bitAt(from, x, y - top) ? static_cast<std::uint16_t>(std::min<int>(run + 1, cap))
                                          : 0;
            d[x] = run;
        }
        run = 0;
        for (int x = width - 1; x >= 0; --x) {
            run = d[x] == 0 ? 0 : static_cast<std::uint16_t>(std::min<int>(run + 1, cap));
            d[x] = std::min(d[x], run);
        }
    };
    std::vector<std::uint8_t> keep(static_cast<std::size_t>(width));
    for (int y = top; y < top + reach && y < bottom; ++y) {
        measure(y);
    }
    for (int y = top; y < bottom; ++y) {
        if (y + reach < bottom) {
            measure(y + reach);
        }
        // A pixel within the reach of the box's top or bottom has clear rows in its disk.
        if (y - reach < top || y + reach >= bottom) {
            continue;
        }
        std::fill(keep.begin(), keep.end(), std::uint8_t{1});
        for (int dy = -reach; dy <= reach; ++dy) {
            const std::uint16_t* d = distances(y + dy);
            const int half = halfWidth[static_cast<std::size_t>(dy + reach)];
            for (int x = 0; x < width; ++x) {
                keep[static_cast<std::size_t>(x)] &= static_cast<std::uint8_t>(d[x] > half);
            }
        }
        for (int x = 0; x < width; ++x) {
            if (keep[static_cast<std::size_t>(x)] != 0) {
                setBit(to, left + x, y);
            }
        }
    }
}

Placement scaled(const Placement& placement, double factor) {
    return {placement.scale * factor, placement.scaleX * factor, placement.offsetX * factor,
            placement.offsetY * factor};
}

// Fills the decal's shapes into `image`, whose first pixel is pixel (`left`, `top`) of the page.
void fillDecal(const BitImage& image, const PlacedDecal& decal, bool knockOut, double pixelsPerMm,
               int left = 0, int top = 0) {
    const std::optional<Outline> outline = numberOutline(decal.number);
    if (!outline) {
        return;
    }
    Placement placement = scaled(decal.placement, pixelsPerMm);
    placement.offsetX -= left;
    placement.offsetY -= top;
    if (knockOut) {
        fillRectangle(image, decal.left * pixelsPerMm - left, decal.top * pixelsPerMm - top,
                      (decal.left + decal.width) * pixelsPerMm - left,
                      (decal.top + decal.height) * pixelsPerMm - top, true);
        fillOutline(image, *outline, placement, false);
    } else {
        fillOutline(image, *outline, placement, true);
    }
}

} // namespace

void fillWhitePlate(const Sheet& sheet, std::size_t page, double pixelsPerMm,
                    const BitImage& image) {
    const Page& at = sheet.pages.at(page);
    const DecalStyle& style = sheet.style;
    if (style.white == WhitePlate::None) {
        return;
    }
    const double radius = style.choke * pixelsPerMm;
    if (style.white == WhitePlate::Only || radius < 0.5) {
        // Under half a pixel the disk is the pixel itself, and nothing is taken away.
        for (const PlacedDecal& decal : at.decals) {
            fillDecal(image, decal, style.knockOut, pixelsPerMm);
        }
        return;
    }
    // Each decal's shapes are eroded in a box of their own, so that the working pixels are a
    // decal's, never a page's, and no neighbour counts as a decal's shape.
    std::vector<std::uint8_t> shapes;
    for (const PlacedDecal& decal : at.decals) {
        // The pixels whose centres may lie in the box, and one more each way.
        const int left = std::max(0, static_cast<int>(std::floor(decal.left * pixelsPerMm)) - 1);
        const int top = std::max(0, static_cast<int>(std::floor(decal.top * pixelsPerMm)) - 1);
        const int right = std::min(
            image.width, static_cast<int>(std::ceil((decal.left + decal.width) * pixelsPerMm)) + 1);
        const int bottom =
            std::min(image.height,
                     static_cast<int>(std::ceil((decal.top + decal.height) * pixelsPerMm)) + 1);
        if (left >= right || top >= bottom) {
            continue;
        }
        const std::size_t stride = (static_cast<std::size_t>(right - left) + 7) / 8;
        shapes.assign(stride * static_cast<std::size_t>(bottom - top), 0);
        const BitImage box{shapes.data(), right - left, bottom - top, stride};
        fillDecal(box, decal, style.knockOut, pixelsPerMm, left, top);
        erode(box, image, left, top, right, bottom, radius);
    }
}

} // namespace vagonum
