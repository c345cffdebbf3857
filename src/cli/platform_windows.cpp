#include "platform.h"
#include "sheet/page_set.h"
#include "text/text.h"

// windows.h comes before every other Windows header.
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <random>
#include <vector>

namespace vagonum::cli {

namespace {

std::error_code failure(int error) {
    return {error, std::generic_category()};
}

std::optional<std::wstring> wide(std::string_view utf8) {
    const std::optional<std::u16string> text = fromUtf8(utf8);
    if (!text) {
        return std::nullopt;
    }
    return std::wstring(text->begin(), text->end());
}

std::string narrow(std::wstring_view text) {
    return toUtf8(std::u16string(text.begin(), text.end()));
}

// Windows's own wording of a failure that has no errno of the same meaning, in the user's
// language.
class WindowsCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD length = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        if (length == 0 || text == nullptr) {
            return "Windows error " + std::to_string(code);
        }
        std::wstring message(text, length);
        LocalFree(text);
        // The system's texts end in a full stop and a line break, which a complaint has itself.
        while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                    message.back() == L'.' || message.back() == L' ')) {
            message.pop_back();
        }
        return narrow(message);
    }
};

const WindowsCategory& windowsCategory() {
    static const WindowsCategory category;
    return category;
}

// The errno that means what the Windows failure means, so that a complaint reads the same as on
// other systems; Windows's own failure otherwise.
std::error_code windowsFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return failure(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return failure(EACCES);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return failure(ENOSPC);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return failure(EEXIST);
    case ERROR_FILENAME_EXCED_RANGE:
        return failure(ENAMETOOLONG);
    case ERROR_DIRECTORY:
        return failure(ENOTDIR);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return failure(EPIPE);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return failure(ENOMEM);
    default:
        return {static_cast<int>(error), windowsCategory()};
    }
}

std::error_code lastFailure() {
    return windowsFailure(GetLastError());
}

std::error_code writeAll(HANDLE handle, std::span<const std::uint8_t> bytes) {
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return failure(EBADF);
    }
    while (!bytes.empty()) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), piece, &written, nullptr)) {
            return lastFailure();
        }
        if (written == 0) {
            return failure(EIO);
        }
        bytes = bytes.subspan(written);
    }
    return {};
}

// A console shows UTF-16 whatever its code page; it takes at most so many characters a call.
std::error_code writeConsole(HANDLE console, std::u16string_view text) {
    constexpr std::size_t kPiece = 8192;
    while (!text.empty()) {
        std::size_t piece = std::min(text.size(), kPiece);
        // A surrogate pair stays in one piece.
        if (piece < text.size() && text[piece - 1] >= 0xD800 && text[piece - 1] <= 0xDBFF) {
            --piece;
        }
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(piece), &written, nullptr)) {
            return lastFailure();
        }
        if (written == 0) {
            return failure(EIO);
        }
        text.remove_prefix(written);
    }
    return {};
}

std::wstring directoryOf(const std::wstring& path) {
    const std::size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

// How one path is written.
struct Target {
    std::wstring file;    // the file written, as an absolute path with every link followed
    bool inPlace = false; // a device or pipe, written as it stands
    DWORD attributes = 0; // those of a replaced file that its replacement keeps
};

std::error_code findTarget(const std::string& path, Target& target) {
    const std::optional<std::wstring> given = wide(path);
    if (!given || given->find(L'\0') != std::wstring::npos) {
        return failure(EINVAL);
    }
    if (given->empty()) {
        return failure(ENOENT);
    }
    // An absolute path names the folder of the temporary also for a name such as "C:x.bmp".
    const DWORD need = GetFullPathNameW(given->c_str(), 0, nullptr, nullptr);
    if (need == 0) {
        return lastFailure();
    }
    std::wstring full(need, L'\0');
    const DWORD length = GetFullPathNameW(given->c_str(), need, full.data(), nullptr);
    if (length == 0 || length >= need) {
        return lastFailure();
    }
    full.resize(length);

    const HANDLE handle = CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            return windowsFailure(error);
        }
        target.file = std::move(full);
        target.attributes = FILE_ATTRIBUTE_NORMAL;
        return {};
    }
    std::error_code error;
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        target.file = std::move(full);
        target.inPlace = true;
    } else if (BY_HANDLE_FILE_INFORMATION info{}; !GetFileInformationByHandle(handle, &info)) {
        error = lastFailure();
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = failure(EISDIR);
    } else if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
        // Moving a file over a read-only one fails, but only after the temporary is written;
        // saying so first keeps a set of files all or none.
        error = failure(EACCES);
    } else {
        // Through any links to the file itself, which is the one replaced; the links stay.
        std::wstring real(MAX_PATH, L'\0');
        DWORD got = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()),
                                              FILE_NAME_NORMALIZED);
        if (got >= real.size()) {
            real.resize(got);
            got = GetFinalPathNameByHandleW(handle, real.data(), static_cast<DWORD>(real.size()),
                                            FILE_NAME_NORMALIZED);
        }
        if (got == 0 || got >= real.size()) {
            real = full;
        } else {
            real.resize(got);
        }
        target.file = std::move(real);
        constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
        target.attributes = info.dwFileAttributes & kKept;
        if (target.attributes == 0) {
            target.attributes = FILE_ATTRIBUTE_NORMAL;
        }
    }
    CloseHandle(handle);
    return error;
}

// The temporary files being written, for the console's control handler to remove when Ctrl+C,
// Ctrl+Break, a closed console window, a log-off or a shutdown ends the program. The handler runs
// in a thread of its own, so a lock keeps the list whole; the handler keeps the lock to the end,
// so that no file is made or moved after it has removed the rest.
SRWLOCK temporariesLock = SRWLOCK_INIT;
// Each with the name it goes back to: empty for a file of ours, which is removed, and the page's
// own for an earlier page moved aside.
std::vector<std::pair<std::wstring, std::wstring>> temporaries;
bool closing = false;

BOOL WINAPI removeTemporaries(DWORD) {
    AcquireSRWLockExclusive(&temporariesLock);
    closing = true;
    for (const auto& [temporary, putBackTo] : temporaries) {
        if (putBackTo.empty()) {
            // Opened with FILE_SHARE_DELETE, a file still being written goes when the program
            // ends.
            DeleteFileW(temporary.c_str());
        } else {
            MoveFileExW(temporary.c_str(), putBackTo.c_str(), MOVEFILE_WRITE_THROUGH);
        }
    }
    // The system's own handling goes on and ends the program.
    return FALSE;
}

class TemporariesHeld {
public:
    TemporariesHeld() { AcquireSRWLockExclusive(&temporariesLock); }
    ~TemporariesHeld() { ReleaseSRWLockExclusive(&temporariesLock); }
    TemporariesHeld(const TemporariesHeld&) = delete;
    TemporariesHeld& operator=(const TemporariesHeld&) = delete;
};

void cleanUpOnClose() {
    static const bool installed = SetConsoleCtrlHandler(removeTemporaries, TRUE) != 0;
    static_cast<void>(installed);
}

// Takes a temporary file off the list; called with the list held.
void unlist(const std::wstring& temporary) {
    const auto at = std::find_if(temporaries.begin(), temporaries.end(),
                                 [&](const auto& listed) { return listed.first == temporary; });
    if (at != temporaries.end()) {
        temporaries.erase(at);
    }
}

void removeTemporary(const std::wstring& temporary) {
    const TemporariesHeld held;
    DeleteFileW(temporary.c_str());
    unlist(temporary);
}

std::wstring temporaryName(const std::wstring& directory) {
    static std::mt19937_64 random{std::random_device{}() ^ GetCurrentProcessId()};
    wchar_t suffix[17];
    std::swprintf(suffix, 17, L"%016llx", static_cast<unsigned long long>(random()));
    return directory + L"\\.vagonum-cli-" + suffix;
}

// Writes `bytes` to a new temporary file beside the target and flushes it to disk; on success
// `temporary` names it, on failure nothing is left.
std::error_code writeTemporary(const Target& target, std::span<const std::uint8_t> bytes,
                               std::wstring& temporary) {
    const std::wstring directory = directoryOf(target.file);
    std::wstring name;
    HANDLE handle = INVALID_HANDLE_VALUE;
    {
        const TemporariesHeld held;
        if (closing) {
            return failure(EINTR);
        }
        // CREATE_NEW never opens a file that is there already, whoever made it.
        for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
            name = temporaryName(directory);
            handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, target.attributes, nullptr);
            if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
                GetLastError() != ERROR_ALREADY_EXISTS) {
                return lastFailure();
            }
        }
        if (handle == INVALID_HANDLE_VALUE) {
            return lastFailure();
        }
        temporaries.emplace_back(name, std::wstring());
    }
    std::error_code error = writeAll(handle, bytes);
    if (!error && !FlushFileBuffers(handle)) {
        error = lastFailure();
    }
    if (!CloseHandle(handle) && !error) {
        error = lastFailure();
    }
    if (error) {
        removeTemporary(name);
        return error;
    }
    temporary = std::move(name);
    return {};
}

// Writes to a device or pipe as it stands: such a name must never be replaced by a file.
std::error_code writeInPlace(const std::wstring& file, std::span<const std::uint8_t> bytes) {
    const HANDLE handle =
        CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return lastFailure();
    }
    std::error_code error = writeAll(handle, bytes);
    if (!CloseHandle(handle) && !error) {
        error = lastFailure();
    }
    return error;
}

// A lock on a folder, which saves to a name in it hold around their moves so that they follow
// each other: a mutex of the session named after the folder's full path, in upper case as the
// file system compares names.
class FolderLock {
public:
    explicit FolderLock(const std::wstring& folder) {
        std::wstring upper = folder;
        CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
        // A mutex's name has no room for a path's backslashes: it takes the path's hash.
        std::uint64_t hash = 14695981039346656037ull;
        for (const wchar_t c : upper) {
            hash = (hash ^ static_cast<std::uint64_t>(c)) * 1099511628211ull;
        }
        wchar_t name[64];
        std::swprintf(name, 64, L"Local\\vagonum-folder-%016llx",
                      static_cast<unsigned long long>(hash));
        m_mutex = CreateMutexW(nullptr, FALSE, name);
        // An abandoned mutex, of a save that ended early, is taken all the same.
        if (m_mutex != nullptr && WaitForSingleObject(m_mutex, INFINITE) == WAIT_FAILED) {
            CloseHandle(m_mutex);
            m_mutex = nullptr;
        }
    }
    ~FolderLock() {
        if (m_mutex != nullptr) {
            ReleaseMutex(m_mutex);
            CloseHandle(m_mutex);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    HANDLE m_mutex = nullptr;
};

// Whether the file `path` is a regular file, not a link, whose content this program wrote.
bool isOurs(const std::wstring& path) {
    const HANDLE handle = CreateFileW(
        path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    std::vector<std::uint8_t> head(kPageHeadBytes);
    std::size_t got = 0;
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        DWORD n = 0;
        while (got < head.size() &&
               ReadFile(handle, head.data() + got, static_cast<DWORD>(head.size() - got), &n,
                        nullptr) &&
               n > 0) {
            got += n;
        }
    }
    CloseHandle(handle);
    head.resize(got);
    return isOurPage(head);
}

// A page of an earlier save to the same name, which this one is to remove.
struct StalePage {
    std::size_t page = 0;
    std::string path;   // as the page set names it
    std::wstring file;  // its full path
    std::wstring aside; // where it waits while the new files move into place
};

std::size_t nameStartOf(std::string_view path) {
    const std::size_t separator = path.find_last_of(kPathSeparators);
    // "C:train.svg" names a file in the current folder of drive C.
    const std::size_t drive = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    return separator == std::string_view::npos ? drive : std::max(drive, separator + 1);
}

// The pages of the set of `request` in its folder that are not among its files and are ours, in
// the order of their pages; none when the folder cannot be listed.
std::vector<StalePage> stalePagesOf(const SaveRequest& request, const std::wstring& folder,
                                    const std::string& pageSet, std::size_t suffix) {
    const std::vector<std::string>& paths = request.paths;
    const std::size_t nameStart = nameStartOf(pageSet);
    const std::string prefix = pageSet.substr(0, nameStart);
    const PageSetName set{pageSet.substr(nameStart, suffix - nameStart), pageSet.substr(suffix)};
    std::vector<StalePage> stale;
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &found,
                                            FindExSearchNameMatch, nullptr, 0);
    if (listing == INVALID_HANDLE_VALUE) {
        return stale;
    }
    do {
        const std::string name = narrow(found.cFileName);
        const std::optional<std::size_t> page = pageOfSet(name, set, true);
        constexpr DWORD kNotAFile =
            FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
        if (!page || (found.dwFileAttributes & kNotAFile) != 0) {
            continue;
        }
        const std::wstring file = folder + L"\\" + found.cFileName;
        // The files of the save are named in the set's folder as the set is.
        const bool own = std::any_of(paths.begin(), paths.end(), [&](const std::string& path) {
            const std::size_t start = nameStartOf(path);
            const std::optional<std::wstring> given = wide(path.substr(start));
            return path.substr(0, start) == prefix && given &&
                   CompareStringOrdinal(given->c_str(), -1, found.cFileName, -1, TRUE) ==
                       CSTR_EQUAL;
        });
        if (!own && isOurs(file)) {
            stale.push_back({*page, prefix + name, file, {}});
        }
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
    std::sort(stale.begin(), stale.end(),
              [](const StalePage& a, const StalePage& b) { return a.page < b.page; });
    return stale;
}

// The stale pages of the request's page set, then of each side set in its order.
std::vector<StalePage> stalePages(const SaveRequest& request, const std::wstring& folder) {
    std::vector<StalePage> stale = stalePagesOf(request, folder, request.pageSet, request.suffix);
    for (const auto& [pageSet, suffix] : request.sideSets) {
        std::vector<StalePage> side = stalePagesOf(request, folder, pageSet, suffix);
        stale.insert(stale.end(), side.begin(), side.end());
    }
    return stale;
}

// Moves an earlier page aside, to a temporary name beside it; called with the list held.
std::error_code moveAside(StalePage& stale, const std::wstring& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring name = temporaryName(folder);
        if (MoveFileExW(stale.file.c_str(), name.c_str(), MOVEFILE_WRITE_THROUGH)) {
            temporaries.emplace_back(name, stale.file);
            stale.aside = std::move(name);
            return {};
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    return lastFailure();
}

// Puts the earlier pages moved aside back; called with the list held.
void putBack(std::vector<StalePage>& stale) {
    for (StalePage& page : stale) {
        if (!page.aside.empty()) {
            MoveFileExW(page.aside.c_str(), page.file.c_str(), MOVEFILE_WRITE_THROUGH);
            unlist(page.aside);
            page.aside.clear();
        }
    }
}

// The folder of the page set's name, as a full path; empty when there is none.
std::wstring folderOf(const SaveRequest& request) {
    const std::optional<std::wstring> given =
        wide(request.pageSet.substr(0, nameStartOf(request.pageSet)));
    if (!given) {
        return {};
    }
    const std::wstring folder = given->empty() ? L"." : *given;
    const DWORD need = GetFullPathNameW(folder.c_str(), 0, nullptr, nullptr);
    std::wstring full(need, L'\0');
    const DWORD length = GetFullPathNameW(folder.c_str(), need, full.data(), nullptr);
    if (need == 0 || length == 0 || length >= need) {
        return {};
    }
    full.resize(length);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) {
        full.pop_back();
    }
    return full;
}

// Writes the files as saveFiles promises; on a failure `outcome` names the file.
std::error_code saveAll(const SaveRequest& request, SaveOutcome& outcome) {
    cleanUpOnClose();
    // Another save to the same folder is done first, and this one then finds its pages among
    // the earlier ones. The lock is held from the start: Windows refuses to move a file over
    // one that another program has open, as a save that is looking at its targets has them.
    const std::wstring folder = request.pageSet.empty() ? std::wstring() : folderOf(request);
    std::optional<FolderLock> folderLock;
    if (!folder.empty()) {
        folderLock.emplace(folder);
    }
    const std::vector<std::string>& paths = request.paths;
    std::vector<Target> targets(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (const std::error_code error = findTarget(paths[i], targets[i])) {
            outcome.failedPath = paths[i];
            return error;
        }
    }

    std::vector<std::wstring> written(paths.size());
    const auto fail = [&](const std::string& path, std::error_code error) {
        for (const std::wstring& temporary : written) {
            if (!temporary.empty()) {
                removeTemporary(temporary);
            }
        }
        outcome.failedPath = path;
        return error;
    };
    // Each file's bytes are made just before they are written and let go right after, so that
    // a set of large pages needs room for one of them at a time.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = request.make(i);
        if (!bytes) {
            return fail(paths[i], failure(ECANCELED));
        }
        if (const std::error_code error = writeTemporary(targets[i], *bytes, written[i])) {
            return fail(paths[i], error);
        }
    }
    // Devices cannot take a write back, so they go after the temporaries, which can still be
    // thrown away, and before the moves, after which nothing can.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!targets[i].inPlace) {
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = request.make(i);
        if (!bytes) {
            return fail(paths[i], failure(ECANCELED));
        }
        if (const std::error_code error = writeInPlace(targets[i].file, *bytes)) {
            return fail(paths[i], error);
        }
    }
    // The files are moved as one: a handler that comes meanwhile waits until all are in place.
    std::optional<TemporariesHeld> held;
    held.emplace();
    std::vector<StalePage> stale;
    if (!folder.empty()) {
        stale = stalePages(request, folder);
    }
    const auto failMoving = [&](const std::string& path, std::error_code error) {
        putBack(stale);
        held.reset();
        return fail(path, error);
    };
    for (StalePage& page : stale) {
        if (closing) {
            return failMoving(page.path, failure(EINTR));
        }
        if (const std::error_code error = moveAside(page, folder)) {
            return failMoving(page.path, error);
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        if (closing || !MoveFileExW(written[i].c_str(), targets[i].file.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return failMoving(paths[i], closing ? failure(EINTR) : lastFailure());
        }
        unlist(written[i]);
        written[i].clear();
    }
    for (StalePage& page : stale) {
        if (DeleteFileW(page.aside.c_str())) {
            outcome.removed.push_back(page.path);
        } else {
            // Better the earlier page where it was than under a temporary name.
            MoveFileExW(page.aside.c_str(), page.file.c_str(), MOVEFILE_WRITE_THROUGH);
        }
        unlist(page.aside);
    }
    return {};
}

} // namespace

const std::string_view kPathSeparators = "/\\";

std::vector<std::string> programArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    if (arguments == nullptr) {
        return {argv + 1, argv + argc};
    }
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i) {
        utf8.push_back(narrow(arguments[i]));
    }
    LocalFree(arguments);
    return utf8;
}

void prepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::error_code readStandardInput(std::span<char> buffer, std::size_t& got) {
    got = 0;
    DWORD read = 0;
    const DWORD most = static_cast<DWORD>(std::min<std::size_t>(buffer.size(), 1u << 30));
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer.data(), most, &read, nullptr)) {
        const DWORD error = GetLastError();
        // A pipe whose writer has gone is at its end, as a POSIX pipe reads 0 then.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
            return {};
        }
        return windowsFailure(error);
    }
    got = read;
    return {};
}

std::error_code writeStandardOutput(std::span<const std::uint8_t> bytes) {
    return writeAll(GetStdHandle(STD_OUTPUT_HANDLE), bytes);
}

std::error_code writeText(std::string_view text, bool toError) {
    const HANDLE handle = GetStdHandle(toError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode)) {
        if (const std::optional<std::u16string> utf16 = fromUtf8(text)) {
            return writeConsole(handle, *utf16);
        }
    }
    return writeAll(handle, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::error_code saveFiles(const SaveRequest& request, SaveOutcome& outcome) {
    return saveAll(request, outcome);
}

} // namespace vagonum::cli
