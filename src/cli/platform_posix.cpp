#include "platform.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace vagonum::cli {

namespace {

std::error_code failure(int error) {
    return {error, std::generic_category()};
}

// The signals that end a program from outside (Ctrl+C, kill, a closed terminal) and would leave
// the temporary files being written behind.
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A temporary file being written, on the list a signal handler removes them by. Only the main
// flow changes the list; a node is whole before the list leads to it, and it stays until no
// handler can reach it any more.
struct Temporary {
    std::string path;
    std::atomic<bool> live{true}; // not yet moved over its target or removed
    Temporary* next = nullptr;
};

std::atomic<Temporary*> temporaries{nullptr};
std::atomic<bool> cleaning{false}; // a handler has begun to walk the list

static_assert(std::atomic<Temporary*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "the handler may only touch lock-free atomics");

extern "C" void removeTemporaries(int signal) {
    const int saved = errno;
    cleaning.store(true);
    for (Temporary* t = temporaries.load(); t != nullptr; t = t->next) {
        if (t->live.load()) {
            unlink(t->path.c_str());
        }
    }
    // The action is the default again (SA_RESETHAND), and the signal stays blocked until the
    // handler returns: then it ends the program as it would have without the handler.
    raise(signal);
    errno = saved;
}

// Removes the temporary files when one of kCleanedSignals ends the program; a signal the
// program was started ignoring (as nohup starts it) stays ignored, and one that something else
// handles stays its.
void cleanUpOnSignals() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = removeTemporaries;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal : kCleanedSignals) {
        sigaddset(&action.sa_mask, signal);
    }
    for (const int signal : kCleanedSignals) {
        struct sigaction old {};
        if (sigaction(signal, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
            old.sa_handler == SIG_DFL) {
            sigaction(signal, &action, nullptr);
        }
    }
}

// Holds kCleanedSignals back in this thread while it lives, so that no file is made or moved
// without the list saying so, and a set of moves is done whole before a signal ends the program.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : kCleanedSignals) {
            sigaddset(&set, signal);
        }
        pthread_sigmask(SIG_BLOCK, &set, &m_old);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_old, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_old;
};

// Puts `path` on the list; called with the signals held.
Temporary* listTemporary(std::string path) {
    auto* t = new Temporary;
    t->path = std::move(path);
    t->next = temporaries.load();
    temporaries.store(t);
    return t;
}

// Removes a listed temporary file, and it from the list's care.
void removeTemporary(Temporary* t) {
    unlink(t->path.c_str());
    t->live.store(false);
}

// The list of one save, emptied when the save is done.
class TemporaryList {
public:
    TemporaryList() { cleanUpOnSignals(); }
    ~TemporaryList() {
        const SignalsHeld held;
        Temporary* t = temporaries.exchange(nullptr);
        // A handler running in another thread may be walking the nodes; the program is ending
        // then, and they are left to it.
        if (cleaning.load()) {
            return;
        }
        while (t != nullptr) {
            Temporary* next = t->next;
            delete t;
            t = next;
        }
    }
    TemporaryList(const TemporaryList&) = delete;
    TemporaryList& operator=(const TemporaryList&) = delete;
};

// Returns 0 or the errno of the failure.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    const std::uint8_t* at = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = write(fd, at, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (written == 0) {
            return EIO;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::error_code writeTo(int fd, std::span<const std::uint8_t> bytes) {
    if (const int error = writeAll(fd, bytes); error != 0) {
        return failure(error);
    }
    return {};
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes to a device or FIFO as it stands: such a node must never be replaced by a file.
int writeInPlace(const std::string& path, std::span<const std::uint8_t> bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    struct stat status {};
    // If a regular file took the node's place meanwhile, it must not keep a stale tail.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, 0) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = writeAll(fd, bytes);
    }
    // Linux closes the descriptor even when close reports EINTR.
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    return error;
}

// The file a path names once every symbolic link on it is followed, also when the last link
// points at a file that does not exist yet.
int followLinks(const std::string& path, std::string& target) {
    std::string current = path;
    // As many links as the system itself follows before it gives up.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (lstat(current.c_str(), &status) != 0) {
            if (errno != ENOENT) {
                return errno;
            }
            target = current;
            return 0;
        }
        if (!S_ISLNK(status.st_mode)) {
            target = current;
            return 0;
        }
        // Links under /proc report no size, so the buffer has a floor.
        std::vector<char> link(
            std::max<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, 4096));
        const ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length < 0) {
            return errno;
        }
        if (static_cast<std::size_t>(length) == link.size()) {
            return ENAMETOOLONG;
        }
        const std::string next(link.data(), static_cast<std::size_t>(length));
        current = next.front() == '/' ? next : directoryOf(current) + "/" + next;
    }
    return ELOOP;
}

// How one path is written.
struct Target {
    std::string file;     // the file written: the path with every link followed
    bool inPlace = false; // a device or FIFO, written as it stands
    mode_t mode = 0;
    bool replaces = false; // an existing regular file, whose owner is kept where it can be
    uid_t owner = 0;
    gid_t group = 0;
};

int findTarget(const std::string& path, mode_t newMode, Target& target) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return EISDIR;
        }
        if (!S_ISREG(status.st_mode)) {
            target.file = path;
            target.inPlace = true;
            return 0;
        }
        // Through any links to the file itself, which is the one replaced; the links stay.
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            return errno;
        }
        target.file = real;
        std::free(real);
        // The rename needs only the folder's permission; a file the user may not write must
        // stay as it is all the same, as an ordinary write would leave it.
        if (faccessat(AT_FDCWD, target.file.c_str(), W_OK, AT_EACCESS) != 0) {
            return errno;
        }
        target.mode = status.st_mode & 07777;
        target.replaces = true;
        target.owner = status.st_uid;
        target.group = status.st_gid;
        return 0;
    }
    if (errno != ENOENT) {
        return errno;
    }
    target.mode = newMode;
    return followLinks(path, target.file);
}

// Writes `bytes` to a new temporary file beside the target and syncs it; on success `temporary`
// is it, on the list, and on failure nothing is left.
int writeTemporary(const Target& target, std::span<const std::uint8_t> bytes,
                   Temporary*& temporary) {
    const std::string directory = directoryOf(target.file);
    std::string name = (directory == "/" ? "" : directory) + "/.vagonum-cli-XXXXXX";
    int fd = -1;
    Temporary* listed = nullptr;
    {
        const SignalsHeld held;
        fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        listed = listTemporary(std::move(name));
    }
    mode_t mode = target.mode;
    if (target.replaces && (target.owner != geteuid() || target.group != getegid())) {
        // Keeping the owner is a courtesy that only a privileged user can extend. The owner is
        // set before the mode, since a change of owner clears the set-id bits; a file that
        // cannot stay its owner's loses them, as a write by another user would clear them.
        if (fchown(fd, target.owner, target.group) != 0) {
            mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
        }
    }
    int error = 0;
    if (fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0) {
        error = writeAll(fd, bytes);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error != 0) {
        removeTemporary(listed);
        return error;
    }
    temporary = listed;
    return 0;
}

// Writes the files as saveFiles promises; on a failure `failed` is the index of the file.
int saveAll(std::span<const FileToSave> files, std::size_t& failed) {
    const mode_t mask = umask(0);
    umask(mask);

    std::vector<Target> targets(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = findTarget(files[i].path, 0666 & ~mask, targets[i]); error != 0) {
            failed = i;
            return error;
        }
    }

    const TemporaryList list;
    std::vector<Temporary*> written(files.size(), nullptr);
    const auto fail = [&](std::size_t i, int error) {
        for (Temporary* temporary : written) {
            if (temporary != nullptr) {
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
        if (const int error = writeTemporary(targets[i], files[i].bytes, written[i]); error != 0) {
            return fail(i, error);
        }
    }
    // Devices cannot take a write back, so they go after the temporaries, which can still be
    // thrown away, and before the renames, after which nothing can.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!targets[i].inPlace) {
            continue;
        }
        if (const int error = writeInPlace(targets[i].file, files[i].bytes); error != 0) {
            return fail(i, error);
        }
    }
    // The moves take no time worth interrupting, and a signal that comes meanwhile ends the
    // program only once every file is in its place.
    const SignalsHeld held;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        if (rename(written[i]->path.c_str(), targets[i].file.c_str()) != 0) {
            return fail(i, errno);
        }
        written[i]->live.store(false);
        written[i] = nullptr;
    }
    return 0;
}

} // namespace

std::error_code saveFiles(std::span<const FileToSave> files, std::string& failedPath) {
    std::size_t failed = 0;
    if (const int error = saveAll(files, failed); error != 0) {
        failedPath = files[failed].path;
        return failure(error);
    }
    return {};
}

const std::string_view kPathSeparators = "/";

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

void prepareStandardStreams() {
    // A write beyond the file size limit then fails with EFBIG instead of raising SIGXFSZ, whose
    // default action ends the program and would leave a temporary file behind.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

std::error_code readStandardInput(std::span<char> buffer, std::size_t& got) {
    got = 0;
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return {};
        }
        // A signal that was handled only interrupted the wait.
        if (errno != EINTR) {
            return {errno, std::generic_category()};
        }
    }
}

std::error_code writeStandardOutput(std::span<const std::uint8_t> bytes) {
    return writeTo(STDOUT_FILENO, bytes);
}

std::error_code writeText(std::string_view text, bool toError) {
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    return writeTo(toError ? STDERR_FILENO : STDOUT_FILENO, bytes);
}

} // namespace vagonum::cli
