#pragma once

#include "picture/raster.h"

namespace vagonum::test {

/// The raster turned over left to right, as a mirrored decal should come out.
inline Raster Flipped(const Raster& raster) {
    Raster flipped(raster.Width(), raster.Height());
    for (int y = 0; y < raster.Height(); ++y) {
        for (int x = 0; x < raster.Width(); ++x) {
            flipped.SetInk(raster.Width() - 1 - x, y, raster.Ink(x, y));
        }
    }
    return flipped;
}

} // namespace vagonum::test
