#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace vagonum {

/// The kinds of file a sheet is exported to.
enum class SheetFormat { Svg, Pdf, Png };

/// What exporting a sheet will write, worked out from its layout alone.
struct OutputEstimate {
    std::size_t pages = 0;   ///< the sheet's pages
    std::size_t files = 0;   ///< a file a page, or the one PDF document
    std::uint64_t bytes = 0; ///< of all the files together
};

/// How many bytes exporting `sheet` as `format` writes (PNG at `dpi` dots per inch; `dpi` is not
/// read for the others), within a factor of 2 either way: an SVG from the commands and numbers its
/// decals' paths take, within a tenth; a PDF as the SVG's paths in the terser operators of PDF; a
/// PNG from its page grid, the blank rows deflated at their best ratio and each decal and text by
/// its height in pixels, as the writer's 1- and 2-bit rows have been measured to deflate. Nothing
/// is drawn or compressed: a few milliseconds for the largest sheet. A PNG page that
/// `pageGrid` refuses counts nothing.
OutputEstimate estimateOutput(const Sheet& sheet, SheetFormat format, int dpi);

/// From this many bytes on an export says beforehand how much it will write: 100 MB, a minute or
/// more of work.
inline constexpr std::uint64_t kLargeOutputBytes = 100'000'000;

/// The bytes in megabytes (of 10^6 bytes) as the messages give them: two significant digits,
/// "990", "1200", "0.25" with `point` as the decimal point.
std::string formatMegabytes(std::uint64_t bytes, char point);

/// The question asked before writing a large export: "Будет записано 27 файлов, около 990 МБ.
/// Продолжить?", "Будет записан 1 файл, около 150 МБ. Продолжить?".
std::u16string largeOutputQuestion(const OutputEstimate& estimate);

} // namespace vagonum
