#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vagonum {

/// The colour of a pixel as it leaves the program: ink is exactly black, ground exactly white.
struct Rgb {
    std::uint8_t red, green, blue;
    friend bool operator==(Rgb, Rgb) = default;
};
inline constexpr Rgb kInkColour{0, 0, 0};
inline constexpr Rgb kGroundColour{255, 255, 255};

/// A two-colour raster: every pixel is ink (black) or ground (white). One byte per pixel, row by
/// row from the top, 1 for ink and 0 for ground.
class Raster {
public:
    static constexpr int kHeight = 82;

    /// An empty raster: `width` columns of ground, `height` rows. A negative size counts as 0.
    explicit Raster(int width = 0, int height = kHeight);

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Whether the pixel at column `x`, row `y` is ink. Both must lie inside the raster.
    bool ink(int x, int y) const { return m_pixels[index(x, y)] != 0; }
    void setInk(int x, int y, bool ink) { m_pixels[index(x, y)] = ink ? 1 : 0; }
    Rgb colour(int x, int y) const { return ink(x, y) ? kInkColour : kGroundColour; }

    /// Makes the raster `width` columns wide, keeping the pixels of the columns it had; new
    /// columns are ground. A width not larger than the current one changes nothing.
    void widen(int width);

    /// Copies the `width` x `height` rectangle at (`srcX`, `srcY`) of `source` to (`x`, `y`), pixel
    /// for pixel; the parts that fall outside either raster are left out. `source` may be this
    /// raster, also with overlapping rectangles.
    void copyRect(const Raster& source, int srcX, int srcY, int width, int height, int x, int y);

    /// Turns every pixel of the rectangle from (`left`, `top`) up to (`right`, `bottom`), both
    /// excluded, into its opposite; the rectangle is clipped to the raster.
    void invertRect(int left, int top, int right, int bottom);

    /// The pixels of row `y`, `width()` bytes, each 0 or 1. `y` must lie inside the raster.
    const std::uint8_t* row(int y) const { return m_pixels.data() + index(0, y); }
    /// Row `y` for writing; every byte written must be 0 or 1.
    std::uint8_t* row(int y) { return m_pixels.data() + index(0, y); }

    friend bool operator==(const Raster&, const Raster&) = default;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) +
               static_cast<std::size_t>(x);
    }

    int m_width;
    int m_height;
    std::vector<std::uint8_t> m_pixels;
};

} // namespace vagonum
