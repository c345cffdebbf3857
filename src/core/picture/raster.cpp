#include "picture/raster.h"

#include <algorithm>
#include <cstring>

namespace vagonum {

namespace {

std::size_t size(int n) {
    return static_cast<std::size_t>(n);
}

} // namespace

Raster::Raster(int width, int height)
    : m_width(std::max(width, 0)), m_height(std::max(height, 0)),
      m_pixels(size(m_width) * size(m_height), 0) {}

void Raster::widen(int width) {
    if (width <= m_width) {
        return;
    }
    std::vector<std::uint8_t> wider(size(width) * size(m_height), 0);
    for (int y = 0; m_width > 0 && y < m_height; ++y) {
        std::memcpy(wider.data() + size(y) * size(width), row(y), size(m_width));
    }
    m_pixels = std::move(wider);
    m_width = width;
}

void Raster::copyRect(const Raster& source, int srcX, int srcY, int width, int height, int x,
                      int y) {
    // Clip against both rasters by moving the rectangle's corners, keeping source and
    // destination aligned; 64 bits so that no corner overflows on the way.
    std::int64_t sx = srcX, sy = srcY, dx = x, dy = y, w = width, h = height;
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (dx < 0) {
        w += dx;
        sx -= dx;
        dx = 0;
    }
    if (dy < 0) {
        h += dy;
        sy -= dy;
        dy = 0;
    }
    w = std::min({w, std::int64_t{source.m_width} - sx, std::int64_t{m_width} - dx});
    h = std::min({h, std::int64_t{source.m_height} - sy, std::int64_t{m_height} - dy});
    if (w <= 0 || h <= 0) {
        return;
    }
    // Every value now lies inside one of the rasters, so it fits an int again.
    const int fromX = static_cast<int>(sx), fromY = static_cast<int>(sy);
    const int toX = static_cast<int>(dx), toY = static_cast<int>(dy);
    const int rows = static_cast<int>(h);
    // Copying within one raster downwards must start from the bottom row, or it would read rows
    // it has already overwritten; memmove takes care of overlap inside a row.
    const bool bottomUp = &source == this && toY > fromY;
    for (int i = 0; i < rows; ++i) {
        const int line = bottomUp ? rows - 1 - i : i;
        std::memmove(row(toY + line) + toX, source.row(fromY + line) + fromX,
                     static_cast<std::size_t>(w));
    }
}

void Raster::invertRect(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, m_width);
    bottom = std::min(bottom, m_height);
    if (left >= right || top >= bottom) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        std::uint8_t* pixels = row(y);
        for (int x = left; x < right; ++x) {
            pixels[x] ^= 1;
        }
    }
}

} // namespace vagonum
