#include "platform.h"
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
std::vector<std::wstring> temporaries;
bool closing = false;

BOOL WINAPI removeTemporaries(DWORD) {
    AcquireSRWLockExclusive(&temporariesLock);
    closing = true;
    for (const std::wstring& temporary : temporaries) {
        // Opened with FILE_SHARE_DELETE, a file still being written goes when the program ends.
        DeleteFileW(temporary.c_str());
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
    const auto at = std::find(temporaries.begin(), temporaries.end(), temporary);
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
        temporaries.push_back(name);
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

// Writes the files as saveFiles promises; on a failure `failed` is the index of the file.
std::error_code saveAll(std::span<const FileToSave> files, std::size_t& failed) {
    cleanUpOnClose();
    std::vector<Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const std::error_code error = findTarget(files[i].path, targets[i])) {
            failed = i;
            return error;
        }
    }

    std::vector<std::wstring> written(files.size());
    const auto fail = [&](std::size_t i, std::error_code error) {
        for (const std::wstring& temporary : written) {
            if (!temporary.empty()) {
                removeTemporary(temporary);
            }
        }
        failed = i;
        return error;
    };
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        if (const std::error_code error = writeTemporary(targets[i], files[i].bytes, written[i])) {
            return fail(i, error);
        }
    }
    // Devices cannot take a write back, so they go after the temporaries, which can still be
    // thrown away, and before the moves, after which nothing can.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!targets[i].inPlace) {
            continue;
        }
        if (const std::error_code error = writeInPlace(targets[i].file, files[i].bytes)) {
            return fail(i, error);
        }
    }
    // The files are moved as one: a handler that comes meanwhile waits until all are in place.
    std::optional<TemporariesHeld> held;
    held.emplace();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        if (closing || !MoveFileExW(written[i].c_str(), targets[i].file.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const std::error_code error = closing ? failure(EINTR) : lastFailure();
            held.reset();
            return fail(i, error);
        }
        unlist(written[i]);
        written[i].clear();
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

std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath) {
    std::size_t failed = 0;
    const std::error_code error = saveAll(files, failed);
    if (error) {
        failedPath = files[failed].path;
    }
    return error;
}

} // namespace vagonum::cli
