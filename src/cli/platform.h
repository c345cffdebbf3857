#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

/// What the command line needs of the system it runs on, with one implementation for POSIX
/// systems and one for Windows. Every failure is returned as an errno value in
/// `std::generic_category()` where the system's failure has one, so that `message()` gives the
/// usual wording ("No such file or directory") on both; a Windows failure without one is
/// returned in a category of its own, whose `message()` is Windows's own wording.
namespace vagonum::cli {

/// The characters that separate the folders of a path: "/" on POSIX systems, "/" and "\" on
/// Windows.
extern const std::string_view kPathSeparators;

/// The program's arguments after its name, as UTF-8. On Windows they are read from the wide
/// command line, so that any character the user types arrives whole, whatever the code page; a
/// lone surrogate there, which is no character, arrives as U+FFFD.
std::vector<std::string> programArguments(int argc, char** argv);

/// Readies the program's output before anything is read or written; main calls it first. On
/// Windows the standard streams are put in binary mode, so that bytes pass as they are (no "\n"
/// becomes "\r\n", no Ctrl-Z ends the input). On POSIX systems SIGXFSZ is ignored, so that a
/// write beyond the file size limit, to standard output or to a file, fails with EFBIG ("File
/// too large") instead of ending the program.
void prepareStandardStreams();

/// Reads at most `buffer.size()` bytes of standard input into `buffer`, waiting only until some
/// have come: a terminal or a pipe gives what has arrived, so that lines typed or written one at
/// a time are read as they come. `got` is how many were read, 0 at the end of the input (for a
/// pipe, once its writer has closed it).
std::error_code readStandardInput(std::span<char> buffer, std::size_t& got);

/// Writes `bytes` to standard output as they are, all of them unless an error stops the write.
std::error_code writeStandardOutput(std::span<const std::uint8_t> bytes);

/// Writes the UTF-8 `text` to standard output (or, with `toError`, standard error). A console
/// on Windows is given the text as UTF-16, which it shows whatever its code page; a file or pipe
/// gets the UTF-8 bytes as they are, as it does everywhere else.
std::error_code writeText(std::string_view text, bool toError = false);

/// One file of a set written together.
struct FileToSave {
    std::string path; ///< UTF-8
    std::vector<std::uint8_t> bytes;
};

/// Writes every file of `files`, all or none, with its `bytes` as its whole content. A regular
/// file (new or existing) is written as a temporary file ".vagonum-cli-..." beside it, flushed to
/// disk and moved over it. Symbolic links on a path are followed and stay links: the file they
/// lead to is the one replaced or created. A file the user may not write (on Windows, a read-only
/// one) is refused (EACCES) as an ordinary write would refuse it, even where its folder would
/// allow the replacement. A device (such as /dev/null or NUL) or FIFO is written in place and
/// stays what it is; a folder is refused (EISDIR). On POSIX systems a replaced file keeps its
/// mode, and its owner where the user may give it; on Windows it keeps its hidden, system and
/// archive attributes.
///
/// Every temporary file is written and flushed first, devices and FIFOs are written next, and
/// the temporaries are moved over their targets only once all of that has succeeded. A failure
/// up to then leaves every existing file as it was and removes every temporary; `failedPath` is
/// then the path (as given) of the file that failed. A move that fails after others have
/// succeeded cannot undo them: the files moved by then hold their new contents, the rest their
/// old ones, and no temporary is left. An empty set writes nothing and succeeds.
std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath);

} // namespace vagonum::cli
