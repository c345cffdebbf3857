#pragma once

#include "sheet/decal.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vagonum::cli {

/// The PNG files of decal sheets, which Qt draws. Drawing texts takes a GUI application, which
/// lives as long as this object: it runs on the offscreen platform, uses no display, and keeps
/// Qt's own warnings off standard error but for critical ones, each a complaint of its own. A
/// build without Qt makes no PNG: `available()` says so, and nothing else may be called there.
/// (PDF documents are the core's own, in every build.)
class PrintFormats {
public:
    /// Whether this build writes PNG files at all.
    static bool available();

    PrintFormats();
    ~PrintFormats();
    PrintFormats(const PrintFormats&) = delete;
    PrintFormats& operator=(const PrintFormats&) = delete;

    /// Page `page` of `sheet` as a 1-bit PNG file at `dpi`; nothing when the page is too large
    /// for a PNG file at that resolution.
    std::optional<std::vector<std::uint8_t>> png(const Sheet& sheet, std::size_t page,
                                                 int dpi) const;

    /// The white plate of page `page` of `sheet` as a 1-bit PNG file at `dpi`, black on clear;
    /// nothing when the page is too large for a PNG file at that resolution.
    std::optional<std::vector<std::uint8_t>> whitePng(const Sheet& sheet, std::size_t page,
                                                      int dpi) const;

private:
    struct Application;
    std::unique_ptr<Application> m_application;
};

} // namespace vagonum::cli
