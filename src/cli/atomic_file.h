#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

/// Output files written whole or not at all. Every failure is returned as an errno value in
/// `std::generic_category()`, so that `message()` gives the system's own wording ("No such file
/// or directory"). A write stopped by the file size limit fails with EFBIG ("File too large")
/// instead of ending the program.
namespace vagonum::cli {

/// Writes `bytes` as the whole content of the file `path` names. A regular file (new or existing)
/// is written as a temporary file ".vagonum-cli-XXXXXX" beside it, synced to disk and renamed over
/// it, so that a failure leaves the old file as it was and no temporary behind. Symbolic links on
/// the path are followed and stay links: the file they lead to is the one replaced or created. A
/// replaced file keeps its mode, and its owner where the user may give it; a file the user may not
/// write is refused (EACCES) as an ordinary write would refuse it, even where its folder would
/// allow the rename. A device or FIFO is written in place and stays what it is; a folder is
/// refused (EISDIR).
std::error_code saveFile(const std::string& path, std::span<const std::uint8_t> bytes);

/// One file of a set written together.
struct FileToSave {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

/// Writes every file of `files` as SaveFile writes one, all or none: every temporary file is
/// written and synced first, devices and FIFOs are written next, and the temporaries are renamed
/// over their targets only once all of that has succeeded. A failure up to then leaves every
/// existing file as it was and removes every temporary; `failedPath` is then the path (as given)
/// of the file that failed. A rename that fails after others have succeeded cannot undo them: the
/// files renamed by then hold their new contents, the rest their old ones, and no temporary is
/// left. An empty set writes nothing and succeeds.
std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath);

/// Writes `bytes` to standard output as they are, all of them unless an error stops the write.
std::error_code writeStandardOutput(std::span<const std::uint8_t> bytes);

} // namespace vagonum::cli
