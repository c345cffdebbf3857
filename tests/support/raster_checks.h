#pragma once

#include "picture/raster.h"

#include <string>

namespace vagonum::test {

/// How two rasters differ, for a failure message: the count and the first few pixels.
inline std::string diff(const Raster& want, const Raster& got) {
    if (want.width() != got.width() || want.height() != got.height()) {
        return "size " + std::to_string(got.width()) + "x" + std::to_string(got.height()) +
               " instead of " + std::to_string(want.width()) + "x" + std::to_string(want.height());
    }
    std::string shown;
    int count = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            if (want.ink(x, y) != got.ink(x, y) && ++count <= 12) {
                shown += " (" + std::to_string(x) + "," + std::to_string(y) +
                         (want.ink(x, y) ? " missing)" : " extra)");
            }
        }
    }
    return std::to_string(count) + " pixels differ:" + shown;
}

/// Whether the pixel lies on a glyph's edge: one of its four neighbours has the other colour.
inline bool onEdge(const Raster& raster, int x, int y) {
    const int dx[] = {1, -1, 0, 0};
    const int dy[] = {0, 0, 1, -1};
    for (int i = 0; i < 4; ++i) {
        const int nx = x + dx[i];
        const int ny = y + dy[i];
        if (nx >= 0 && ny >= 0 && nx < raster.width() && ny < raster.height() &&
            raster.ink(nx, ny) != raster.ink(x, y)) {
            return true;
        }
    }
    return false;
}

/// The pixels that differ away from the edges of `want`: what a renderer's antialiasing cannot
/// explain. Both rasters must be the same size.
inline int differencesOffEdges(const Raster& want, const Raster& got) {
    int count = 0;
    for (int y = 0; y < want.height(); ++y) {
        for (int x = 0; x < want.width(); ++x) {
            count += want.ink(x, y) != got.ink(x, y) && !onEdge(want, x, y);
        }
    }
    return count;
}

} // namespace vagonum::test
