#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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

/// Readies the program's output and its signals before anything is read or written and before
/// any thread starts; main calls it first. On Windows the standard streams are put in binary
/// mode, so that bytes pass as they are (no "\n" becomes "\r\n", no Ctrl-Z ends the input). On
/// POSIX systems SIGXFSZ and SIGPIPE are ignored, so that a write beyond the file size limit
/// fails with EFBIG ("File too large") and a write to a closed pipe with EPIPE ("Broken pipe")
/// instead of ending the program; and every other signal that would end the program and can be
/// caught is made to remove the files being written first (see saveFiles), in whichever thread
/// it arrives. A signal the program was started ignoring stays ignored, and one that something
/// else handles (a sanitizer, a debugger's preload) stays its.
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

/// Makes the bytes of file `index` of a set when saveFiles is ready to write it, so that no more
/// than one file's bytes need be held at a time. Nothing, after the maker has said why, when they
/// cannot be made: the save then fails on that file with ECANCELED. Files are asked for one at a
/// time and each once, not necessarily in their order.
using FileMaker = std::function<std::optional<std::vector<std::uint8_t>>(std::size_t index)>;

/// A set of files to write together, and the page set (see sheet/page_set.h) they make.
struct SaveRequest {
    std::vector<std::string> paths; ///< UTF-8
    FileMaker make;
    /// The name "FOLDER/STEM.EXT" the files are the pages of, as given (UTF-8), and where its
    /// suffix begins (within its file name, or at its end for a name without one); empty for
    /// files that make no page set.
    std::string pageSet;
    std::size_t suffix = 0;
    /// Further page sets of the same export in the folder of `pageSet` (the side files beside
    /// its pages), each "FOLDER/STEM.EXT" with where its suffix begins, whose earlier pages are
    /// removed as `pageSet`'s are.
    std::vector<std::pair<std::string, std::size_t>> sideSets;
};

/// What a save did besides writing its files, or where it failed.
struct SaveOutcome {
    /// The path (as given) of the file that failed.
    std::string failedPath;
    /// The pages of an earlier export that the save removed, as paths in the page set's folder as
    /// the page set names it, in the order of their pages.
    std::vector<std::string> removed;
};

/// Writes every file of `request`, all or none, each with the bytes its maker gives as its whole
/// content. A regular file (new or existing) is written as a temporary file ".vagonum-cli-..."
/// beside it, flushed to disk and moved over it. Symbolic links on a path are followed and stay
/// links: the file they lead to is the one replaced or created. A file the user may not write (on
/// Windows, a read-only one) is refused (EACCES) as an ordinary write would refuse it, even where
/// its folder would allow the replacement. A device (such as /dev/null or NUL) or FIFO is written
/// in place and stays what it is; a folder is refused (EISDIR). On POSIX systems a replaced file
/// keeps its mode, and its owner where the user may give it; on Windows it keeps its hidden,
/// system and archive attributes.
///
/// Every temporary file is written and flushed first, devices and FIFOs are written next, and
/// the temporaries are moved over their targets only once all of that has succeeded. A failure
/// up to then leaves every existing file as it was and removes every temporary. A move that
/// fails after others have succeeded cannot undo them: the files moved by then hold their new
/// contents, the rest their old ones, and no temporary is left. An empty set writes nothing and
/// succeeds.
///
/// With a page set, the regular files of its folder that belong to the set or to a side set, are
/// not among the files written and were written by this program (told by their content) are removed
/// once every file is in its place; a failure of the moves puts them back. The folder's listing,
/// the moves and the removals are done holding a lock on the folder, which other saves of this
/// program (the desktop program's too) take as well, so that saves to one name follow each other
/// and the set is always one save's. A folder that cannot be listed has its pages kept.
///
/// A signal that would end the program while files are written ends it only once the
/// temporaries are removed; one that comes while the files are moved waits until every file is
/// in its place and the earlier pages are gone, and then ends the program as it would have. A
/// fault (SIGSEGV, SIGABRT and their kind) cannot wait: it removes the temporaries and puts the
/// earlier pages back at once.
std::error_code saveFiles(const SaveRequest& request, SaveOutcome& outcome);

/// saveFiles of files whose bytes are made already, which make no page set.
std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath);

} // namespace vagonum::cli
