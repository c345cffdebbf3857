#pragma once

// Starting a program on Windows with its standard streams in pipes, for the tests.

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace vagonum::test::detail {

struct ProcessResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// `utf8` as UTF-16; throws when it is not UTF-8, which no Windows command line can carry.
inline std::wstring widened(const std::string& utf8) {
    if (utf8.empty()) {
        return {};
    }
    const int size = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) {
        throw std::invalid_argument("not UTF-8: " + utf8);
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

/// Appends `arg` to a command line so that the program reads it back as it is, by the rules of
/// CommandLineToArgvW and of the C runtime: quotes around it, a quote escaped by a backslash and
/// backslashes doubled only where a quote follows them.
inline void appendArgument(std::wstring& line, const std::wstring& arg) {
    if (!line.empty()) {
        line += L' ';
    }
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += arg;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

inline std::string readAll(HANDLE pipe) {
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        text.append(buffer, got);
    }
    return text;
}

/// Runs `args` (the program first, all UTF-8) with standard input read from the file `input`,
/// and collects what it writes to standard output and error until it ends.
inline ProcessResult runProcess(const std::vector<std::string>& args, const std::string& input) {
    std::wstring line;
    for (const std::string& arg : args) {
        appendArgument(line, widened(arg));
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr;
    HANDLE outWrite = nullptr;
    HANDLE errRead = nullptr;
    HANDLE errWrite = nullptr;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0) ||
        !CreatePipe(&errRead, &errWrite, &inherited, 0)) {
        throw std::runtime_error("CreatePipe failed");
    }
    // Only the child's ends are inherited, so that the pipes close when the child ends.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    const HANDLE in =
        CreateFileW(widened(input).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    // Wine, under load, now and then fails to start a program with an internal error that a
    // moment later is gone; Windows itself does not fail so.
    BOOL started = FALSE;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 5; ++attempt) {
        started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &startup, &process);
        error = started ? ERROR_SUCCESS : GetLastError();
        if (error != ERROR_INTERNAL_ERROR) {
            break;
        }
        Sleep(100);
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (in != INVALID_HANDLE_VALUE) {
        CloseHandle(in);
    }
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        throw std::runtime_error("cannot start " + args.front() + ": error " +
                                 std::to_string(error));
    }
    ProcessResult result;
    // Both pipes are read as data arrives, so that neither fills up and stalls the child.
    std::thread errors([&] { result.err = readAll(errRead); });
    result.out = readAll(outRead);
    errors.join();
    CloseHandle(outRead);
    CloseHandle(errRead);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    if (GetExitCodeProcess(process.hProcess, &status)) {
        result.status = static_cast<int>(status);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

} // namespace vagonum::test::detail
