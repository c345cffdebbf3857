#pragma once

#include "picture/raster.h"

namespace vagonum::test {

/// The raster turned over left to right, as a mirrored decal should come out.
inline Raster flipped(const Raster& raster) {
    Raster flipped(raster.width(), raster.height());
    for (int y = 0; y < raster.height(); ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            flipped.setInk(raster.width() - 1 - x, y, raster.ink(x, y));
        }
    }
    return flipped;
}

} // namespace vagonum::test
