#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

/// The files one export writes for one name. A sheet of n pages saved as "stem.ext" is the file
/// "stem.ext" when n is 1, and "stem-1.ext" … "stem-n.ext" otherwise; all of them are the name's
/// page set, and after an export the set holds that export's pages alone. A file of the set is
/// taken away only when its content shows that this program wrote it, so a file of someone else's
/// that happens to have such a name is never lost.
namespace vagonum {

/// A name whose pages are "stem-N.suffix": the file name without its folder, split before the
/// dot of its suffix (the suffix may be empty, and is then no dot either).
struct PageSetName {
    std::string stem;
    std::string suffix;
};

/// Which member of the set `fileName` (a name without its folder) is: 0 for "stem.suffix", N for
/// "stem-N.suffix" with N a decimal number from 1 without a leading zero; nothing for any other
/// name. With `foldCase` the names are compared with ASCII letters of either case alike, as a
/// file system that ignores case compares them.
std::optional<std::size_t> pageOfSet(std::string_view fileName, const PageSetName& set,
                                     bool foldCase = false);

/// The file name of page `page` (from 0) of a set of `pages`.
std::string pageSetFileName(const PageSetName& set, std::size_t page, std::size_t pages);

/// The line every SVG page of this program carries after its XML declaration.
inline constexpr std::string_view kSvgMarker = "<!-- Made with VAGONUM -->\n";

/// The comment (group 999) every DXF file of this program begins with.
inline constexpr std::string_view kDxfMarker = "999\nMade with VAGONUM\n";

/// How many of a file's first bytes `isOurPage` needs to see.
inline constexpr std::size_t kPageHeadBytes = 512;

/// Whether `head`, the first bytes of a file (at least kPageHeadBytes of them where the file has
/// as many), is a page this program writes: an SVG page with its marker after the declaration,
/// a DXF file that begins with its marker, or a PNG file whose text chunk "Software" says "VAGONUM"
/// before its image data. Anything else, a PDF document included, is not.
bool isOurPage(std::span<const std::uint8_t> head);

} // namespace vagonum
