/*
 * Stands in where pictures cannot be made: availability is false and both picture methods return
 * nullopt.
 */
#include "print_formats.h"

namespace vagonum::cli {

// Defined, though empty, so that the destructor below sees a complete type.
struct PrintFormats::Application {};

bool PrintFormats::available() {
    return false;
}

PrintFormats::PrintFormats() = default;

PrintFormats::~PrintFormats() = default;

std::optional<std::vector<std::uint8_t>> PrintFormats::png(const Sheet&, std::size_t, int) const {
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> PrintFormats::whitePng(const Sheet&, std::size_t,
                                                                int) const {
    return std::nullopt;
}

} // namespace vagonum::cli
