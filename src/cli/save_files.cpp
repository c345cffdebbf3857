/*
 * Saves files with ready contents through the request form of saveFiles; failedPath changes only
 * on an error.
 */
#include "platform.h"

#include <optional>

namespace vagonum::cli {

std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath) {
    SaveRequest request;
    for (const FileToSave& file : files) {
        request.paths.push_back(file.path);
    }
    // Index i picks the bytes for paths[i], as both keep the same order.
    request.make = [files](std::size_t i) { return std::optional(files[i].bytes); };
    SaveOutcome outcome;
    const std::error_code error = saveFiles(request, outcome);
    if (error) {
        failedPath = outcome.failedPath;
    }
    return error;
}

} // namespace vagonum::cli
