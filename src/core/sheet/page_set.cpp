/*
 * Turns page numbers into an export's file names and back, and tells from a file's first bytes
 * whether this program wrote it. The name functions work on text alone and the content check on
 * the bytes it is given, so none of them opens a file and no state is kept between calls. Names
 * are joined and split without adding a dot, so a suffix that has one must carry it. Pages count
 * from 0 when a name is made but from 1 when it is read: page 2 of 5 becomes "stem-3", which reads
 * back as 3.
 */
#include "sheet/page_set.h"

#include <algorithm>
#include <array>

namespace vagonum {

namespace {

char folded(char c, bool foldCase) {
    return foldCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameText(std::string_view a, std::string_view b, bool foldCase) {
    // The sizes must match first, because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [foldCase](char x, char y) {
               return folded(x, foldCase) == folded(y, foldCase);
           });
}

std::uint32_t bigEndian(std::span<const std::uint8_t> bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
           std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
}

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
    return bytes.size() >= text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin(),
                      [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The length is spelled out because the text holds a zero byte, where a plain literal would end: 8
// + 1 + 7 = 16.
constexpr std::string_view kPngSoftware{"Software\0VAGONUM", 16};

bool isOurPng(std::span<const std::uint8_t> head) {
    if (head.size() < kPngSignature.size() ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), head.begin())) {
        return false;
    }
    std::size_t at = kPngSignature.size();
    // The chunks before the image data are small; the text is among them or nowhere.
    while (head.size() - at >= 8) {
        const std::uint32_t length = bigEndian(head.subspan(at, 4));
        const std::string_view type(reinterpret_cast<const char*>(head.data() + at + 4), 4);
        if (type == "IDAT" || type == "IEND") {
            return false;
        }
        // Compared by subtraction, as the loop has ensured 8 bytes here; a chunk running past the
        // head ends the search.
        if (length > head.size() - at - 8) {
            return false;
        }
        if (type == "tEXt" && length == kPngSoftware.size() &&
            startsWith(head.subspan(at + 8, length), kPngSoftware)) {
            return true;
        }
        // The data and its check sum of four bytes.
        if (head.size() - at - 8 - length < 4) {
            return false;
        }
        // An IHDR chunk with 13 bytes of data moves this from 8 to 33.
        at += 8 + std::size_t{length} + 4;
    }
    return false;
}

} // namespace

std::optional<std::size_t> pageOfSet(std::string_view fileName, const PageSetName& set,
                                     bool foldCase) {
    // Checked first so that stem and suffix cannot overlap in the name and the subtractions below
    // cannot wrap.
    if (fileName.size() < set.stem.size() + set.suffix.size() ||
        !sameText(fileName.substr(0, set.stem.size()), set.stem, foldCase) ||
        !sameText(fileName.substr(fileName.size() - set.suffix.size()), set.suffix, foldCase)) {
        return std::nullopt;
    }
    const std::string_view middle =
        fileName.substr(set.stem.size(), fileName.size() - set.stem.size() - set.suffix.size());
    if (middle.empty()) {
        return 0;
    }
    // More digits than any sheet has pages would only overflow.
    if (middle.size() < 2 || middle.size() > 10 || middle[0] != '-' || middle[1] == '0') {
        // Refusing a leading zero keeps 0 for the unnumbered name alone; at most nine digits
        // remain, which fit 32 bits.
        return std::nullopt;
    }
    std::size_t page = 0;
    for (const char c : middle.substr(1)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        page = page * 10 + static_cast<std::size_t>(c - '0');
    }
    return page;
}

std::string pageSetFileName(const PageSetName& set, std::size_t page, std::size_t pages) {
    if (pages == 1) {
        return set.stem + set.suffix;
    }
    return set.stem + "-" + std::to_string(page + 1) + set.suffix;
}

bool isOurPage(std::span<const std::uint8_t> head) {
    if (startsWith(head, kXmlDeclaration)) {
        return startsWith(head.subspan(kXmlDeclaration.size()), kSvgMarker);
    }
    if (startsWith(head, kDxfMarker)) {
        return true;
    }
    return isOurPng(head);
}

} // namespace vagonum
