#pragma once

#include "picture/raster.h"

#include <optional>
#include <string>
#include <string_view>

namespace vagonum {

/// The picture of a number: three digits, a dash and four digits of a 7-digit number, or the
/// eight digits of an 8-digit one in one row, side by side from the glyph strip, 82 rows high and
/// 377 - 30 x (the number of "1"s) or 400 - 30 x (the number of "1"s) columns wide; with
/// `invertColors` every pixel is turned into its opposite. Any other text gives nothing.
std::optional<Raster> DrawNumber(std::u16string_view number, bool invertColors);

/// The number picture as the window keeps it: none at first, then the last number drawn. Only a
/// draw of a number, seven digits or eight, replaces it.
class NumberPicture {
public:
    /// Draws `number` as `DrawNumber` does and keeps the result. Returns true when the picture
    /// changed; false for a text that is neither seven nor eight digits, and for the very number
    /// and colours already shown, which would give the same pixels again (the rules often ask for
    /// the same number twice in a row).
    bool draw(std::u16string_view number, bool invertColors);

    /// The picture, or nothing before the first successful draw.
    const std::optional<Raster>& picture() const { return m_picture; }
    /// The digits whose picture is kept, or an empty text before the first successful draw.
    const std::u16string& number() const { return m_number; }

private:
    std::optional<Raster> m_picture;
    std::u16string m_number;
    bool m_invertColors = false;
};

} // namespace vagonum
