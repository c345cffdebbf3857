#pragma once

#include "temp_folder.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
#include "windows_process.h"
#else
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
#endif

namespace vagonum::test {

struct CliResult {
    int status = -1; // the exit status, or -1 when the program did not exit normally
    std::string out;
    std::string err;
};

/// The file that stands for no input: /dev/null, or NUL on Windows.
#ifdef _WIN32
inline constexpr char kNoInput[] = "NUL";
#else
inline constexpr char kNoInput[] = "/dev/null";
#endif

#ifdef _WIN32

/// Runs vagonum-cli with `args` (UTF-8, passed to it as UTF-16 on its command line), its
/// standard input read from the file `input` (no input by default), and collects what it writes.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = kNoInput) {
    std::vector<std::string> all{VAGONUM_CLI};
    all.insert(all.end(), args.begin(), args.end());
    const detail::ProcessResult r = detail::runProcess(all, input);
    return {r.status, r.out, r.err};
}

#else

/// What RunCliAs finds on stderr, with exit status 127, when it cannot start the program as the
/// user it was given.
inline constexpr char kCannotStartAs[] = "cannot start vagonum-cli as the user\n";

namespace detail {

// The argument vector of the program, which points into `copies`.
struct Argv {
    explicit Argv(const std::vector<std::string>& args) : copies(args) {
        copies.insert(copies.begin(), VAGONUM_CLI);
        for (std::string& a : copies) {
            pointers.push_back(a.data());
        }
        pointers.push_back(nullptr);
    }
    std::vector<std::string> copies;
    std::vector<char*> pointers;
};

struct Pipes {
    Pipes() {
        if (pipe(out) != 0 || pipe(err) != 0) {
            throw std::runtime_error("pipe failed");
        }
    }
    int out[2];
    int err[2];
};

// Reads what the started program `pid` writes to the pipes until it closes them, then waits for
// it to end.
inline CliResult collect(pid_t pid, Pipes& pipes) {
    close(pipes.out[1]);
    close(pipes.err[1]);
    CliResult result;
    // Read both pipes as data arrives, so that neither fills up and stalls the child.
    std::array<int, 2> fds{pipes.out[0], pipes.err[0]};
    std::array<std::string*, 2> sinks{&result.out, &result.err};
    bool open[2] = {true, true};
    char buffer[65536];
    while (open[0] || open[1]) {
        fd_set set;
        FD_ZERO(&set);
        for (int i = 0; i < 2; ++i) {
            if (open[i]) {
                FD_SET(fds[static_cast<std::size_t>(i)], &set);
            }
        }
        if (select(std::max(fds[0], fds[1]) + 1, &set, nullptr, nullptr, nullptr) < 0) {
            break;
        }
        for (std::size_t i = 0; i < 2; ++i) {
            if (open[i] && FD_ISSET(fds[i], &set)) {
                const ssize_t n = read(fds[i], buffer, sizeof buffer);
                if (n <= 0) {
                    open[i] = false;
                } else {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    close(pipes.out[0]);
    close(pipes.err[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    return result;
}

// In a forked child, which may call only what is safe after a fork: says that it cannot go on,
// on stderr, and ends.
[[noreturn]] inline void failChild() {
    const ssize_t written = write(2, kCannotStartAs, sizeof kCannotStartAs - 1);
    static_cast<void>(written);
    _exit(127);
}

} // namespace detail

/// Runs vagonum-cli with `args`, its standard input read from the file `input` (no input by
/// default), and collects what it writes.
inline CliResult runCli(const std::vector<std::string>& args, const std::string& input = kNoInput) {
    detail::Argv argv(args);
    detail::Pipes pipes;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipes.out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipes.err[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipes.out[0]);
    posix_spawn_file_actions_addclose(&actions, pipes.err[0]);
    // The program starts with these signals at their default actions, as a shell starts it,
    // whatever this process does with them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv.pointers[0], &actions, &attributes, argv.pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        for (const int fd : {pipes.out[0], pipes.out[1], pipes.err[0], pipes.err[1]}) {
            close(fd);
        }
        throw std::runtime_error("cannot start " + argv.copies[0]);
    }
    return detail::collect(pid, pipes);
}

namespace detail {

// Runs vagonum-cli as RunCli does, in a forked child that calls `prepare` first; `prepare` may
// call only what is safe after a fork, and gives false when the child cannot go on.
template <typename Prepare>
CliResult runForked(const std::vector<std::string>& args, Prepare prepare) {
    detail::Argv argv(args);
    detail::Pipes pipes;
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int input = open("/dev/null", O_RDONLY);
        if (input < 0 || dup2(input, 0) < 0 || dup2(pipes.out[1], 1) < 0 ||
            dup2(pipes.err[1], 2) < 0) {
            _exit(127);
        }
        for (const int fd : {input, pipes.out[0], pipes.out[1], pipes.err[0], pipes.err[1]}) {
            close(fd);
        }
        signal(SIGXFSZ, SIG_DFL);
        signal(SIGPIPE, SIG_DFL);
        if (!prepare()) {
            detail::failChild();
        }
        execve(argv.pointers[0], argv.pointers.data(), environ);
        detail::failChild();
    }
    return detail::collect(pid, pipes);
}

} // namespace detail

/// Runs vagonum-cli as RunCli does, but as the user `user` and the group `group` alone, which
/// takes root. When the program cannot be started so (no right to switch, or the program out of
/// that user's reach), the result has exit status 127 and stderr kCannotStartAs.
inline CliResult runCliAs(uid_t user, gid_t group, const std::vector<std::string>& args) {
    return detail::runForked(args, [user, group] {
        return setgroups(0, nullptr) == 0 && setgid(group) == 0 && setuid(user) == 0;
    });
}

/// Runs vagonum-cli as RunCli does, with the file mode creation mask `mask`.
inline CliResult runCliWithUmask(mode_t mask, const std::vector<std::string>& args) {
    return detail::runForked(args, [mask] {
        umask(mask);
        return true;
    });
}

/// Starts vagonum-cli with `args`, no input and its output thrown away, with SIGINT, SIGTERM,
/// SIGHUP and the other signals that end a program at their default actions (a shell starts a
/// program in the background with SIGINT ignored), but those of `ignored` ignored. Gives its
/// process id.
inline pid_t startCli(const std::vector<std::string>& args, const std::vector<int>& ignored = {}) {
    detail::Argv argv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGABRT, SIGXFSZ, SIGPIPE}) {
        if (std::find(ignored.begin(), ignored.end(), signal) == ignored.end()) {
            sigaddset(&defaults, signal);
        }
    }
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Ignored in this process for the start alone: a spawned program keeps what is ignored.
    std::vector<struct sigaction> before(ignored.size());
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(ignored[i], &ignore, &before[i]);
    }
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, argv.pointers[0], &actions, &attributes, argv.pointers.data(), environ);
    for (std::size_t i = 0; i < ignored.size(); ++i) {
        sigaction(ignored[i], &before[i], nullptr);
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + argv.copies[0]);
    }
    return pid;
}

/// Waits for a program started by startCli to end, for a minute at most; its wait status, or -1
/// after killing it when it has not ended by then.
inline int waitFor(pid_t pid) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

#endif

/// The lines of `text`, without their line breaks; a last line without one is left out.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

/// True when `text` is exactly one line, ending in a line break.
inline bool isOneLine(const std::string& text) {
    return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

/// True when `err` is the complaint "vagonum-cli: <message>" on one line followed by the usage
/// line, and nothing else.
inline bool isComplaintAndUsage(const std::string& err, const std::string& message) {
    const std::vector<std::string> lines = linesOf(err);
    return err.ends_with('\n') && lines.size() == 2 && lines[0] == "vagonum-cli: " + message &&
           lines[1].starts_with("usage: vagonum-cli ");
}

} // namespace vagonum::test
