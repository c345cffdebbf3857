#include "platform.h"
#include "sheet/page_set.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <random>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vagonum::cli {

namespace {

std::error_code failure(int error) {
    return {error, std::generic_category()};
}

// Faults, which come from what a thread does and cannot wait: they clean up at once, in the
// thread they strike, and end the program.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// The signals from outside whose default is to end the program (Ctrl+C, kill, a closed terminal,
// timers, the real-time ones), which would leave the temporary files behind. SIGPIPE and SIGXFSZ
// are ignored instead, so that the write they stand for fails and is reported.
std::vector<int> outsideSignals() {
    std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                                SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
#ifdef SIGIO
    signals.push_back(SIGIO);
#endif
#ifdef SIGPWR
    signals.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
    signals.push_back(SIGSTKFLT);
#endif
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
        signals.push_back(signal);
    }
    return signals;
}

// Whether `signal` is at its default action, and so ours to handle: one the program was started
// ignoring (as nohup starts it) stays ignored, and one that something else handles stays its.
bool atDefault(int signal) {
    struct sigaction old {};
    return sigaction(signal, nullptr, &old) == 0 && (old.sa_flags & SA_SIGINFO) == 0 &&
           old.sa_handler == SIG_DFL;
}

// What becomes of a listed file when the program ends early.
enum State : int {
    kDone = 0,    // moved over its target, removed or put back: nothing to do
    kRemove = 1,  // a temporary file of ours
    kPutBack = 2, // an earlier page moved aside, which goes back to its name
};

// A file on the list the clean-up goes by. Only the main flow changes the list; a node is whole
// before the list leads to it, and it stays until no clean-up can reach it any more.
struct Temporary {
    std::string path;
    std::string putBackTo; // for an earlier page moved aside
    std::atomic<int> state{kRemove};
    Temporary* next = nullptr;
};

std::atomic<Temporary*> temporaries{nullptr};
std::atomic<bool> cleaning{false}; // a clean-up has begun to walk the list

static_assert(std::atomic<Temporary*>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a fault's handler may only touch lock-free atomics");

// Takes every listed file back to where it belongs; safe in a signal handler.
void cleanUp() {
    cleaning.store(true);
    for (Temporary* t = temporaries.load(); t != nullptr; t = t->next) {
        const int state = t->state.exchange(kDone);
        if (state == kRemove) {
            unlink(t->path.c_str());
        } else if (state == kPutBack) {
            rename(t->path.c_str(), t->putBackTo.c_str());
        }
    }
}

extern "C" void cleanUpAfterFault(int signal) {
    const int saved = errno;
    cleanUp();
    // The action is the default again (SA_RESETHAND), and the signal stays blocked until the
    // handler returns: then it ends the program as it would have without the handler.
    raise(signal);
    errno = saved;
}

// Held by the main flow where a signal from outside must wait: while a file is made and listed,
// and while the files are moved into place. A signal is taken from the descriptor below only
// with it held, by the thread that waits for them or by the main flow as it lets go, so none is
// taken and then lost as the main flow finishes.
std::mutex holdLock;

// The signals from outside, blocked in every thread, arrive here: so no handler runs in the
// middle of the moves in whichever thread the system picked, and the clean-up waits for them.
int signalDescriptor = -1;

// Cleans up and ends the program as `signal` would have ended it; called with holdLock held,
// which is kept to the end so that the main flow makes and moves nothing more.
[[noreturn]] void endBy(int signal) {
    cleanUp();
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signal, &standard, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// Ends the program by a signal that has come, if one has; called with holdLock held.
void takeSignal() {
    signalfd_siginfo info{};
    if (signalDescriptor >= 0 && read(signalDescriptor, &info, sizeof info) == sizeof info) {
        endBy(static_cast<int>(info.ssi_signo));
    }
}

void waitForSignals() {
    // A fault sent from outside (kill -ABRT) is then taken by a thread of the main flow, which
    // it stops while it cleans up, rather than here while the main flow goes on making files.
    sigset_t faults;
    sigemptyset(&faults);
    for (const int signal : kFaults) {
        sigaddset(&faults, signal);
    }
    pthread_sigmask(SIG_BLOCK, &faults, nullptr);
    pollfd descriptor{signalDescriptor, POLLIN, 0};
    for (;;) {
        if (poll(&descriptor, 1, -1) <= 0) {
            continue;
        }
        const std::lock_guard held(holdLock);
        takeSignal();
    }
}

// Sets up the clean-up on signals, once. The signals from outside are blocked in the calling
// thread, which every thread started after it inherits, so it must come before any other
// thread starts.
void cleanUpOnSignals() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    action.sa_handler = cleanUpAfterFault;
    action.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&action.sa_mask);
    for (const int signal : kFaults) {
        if (atDefault(signal)) {
            sigaction(signal, &action, nullptr);
        }
    }
    sigset_t waited;
    sigemptyset(&waited);
    bool any = false;
    for (const int signal : outsideSignals()) {
        if (atDefault(signal)) {
            sigaddset(&waited, signal);
            any = true;
        }
    }
    if (!any) {
        return;
    }
    signalDescriptor = signalfd(-1, &waited, SFD_NONBLOCK | SFD_CLOEXEC);
    if (signalDescriptor < 0) {
        return;
    }
    pthread_sigmask(SIG_BLOCK, &waited, nullptr);
    try {
        std::thread(waitForSignals).detach();
    } catch (const std::system_error&) {
        // Without the thread the signals end the program as they always would.
        pthread_sigmask(SIG_UNBLOCK, &waited, nullptr);
        close(signalDescriptor);
        signalDescriptor = -1;
    }
}

// Holds the signals from outside back while it lives; one that came meanwhile ends the program
// as it lets go.
class SignalsHeld {
public:
    SignalsHeld() { holdLock.lock(); }
    ~SignalsHeld() {
        takeSignal();
        holdLock.unlock();
    }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;
};

// Puts `path` on the list, to be removed, or with `putBackTo` to be put back there; called with
// the signals held, before the file is made or moved there, so that a fault striking meanwhile
// still finds it (a clean-up of a path that holds nothing yet does nothing).
Temporary* listTemporary(std::string path, std::string putBackTo = {}) {
    auto* t = new Temporary;
    t->path = std::move(path);
    t->putBackTo = std::move(putBackTo);
    t->state.store(t->putBackTo.empty() ? kRemove : kPutBack);
    t->next = temporaries.load();
    temporaries.store(t);
    return t;
}

// Removes a listed temporary file, and it from the list's care.
void removeTemporary(Temporary* t) {
    if (t->state.exchange(kDone) == kRemove) {
        unlink(t->path.c_str());
    }
}

// The list of one save, emptied when the save is done.
class TemporaryList {
public:
    TemporaryList() { cleanUpOnSignals(); }
    ~TemporaryList() {
        const SignalsHeld held;
        Temporary* t = temporaries.exchange(nullptr);
        // A fault's handler in another thread may be walking the nodes; the program is ending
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
    // Another save to the same name may remove the file meanwhile, as a page of its set; it is
    // then looked at again, as the new file it now is.
    for (int attempt = 0; attempt < 8 && stat(path.c_str(), &status) == 0; ++attempt) {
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
            if (errno == ENOENT) {
                continue;
            }
            return errno;
        }
        target.file = real;
        std::free(real);
        // The rename needs only the folder's permission; a file the user may not write must
        // stay as it is all the same, as an ordinary write would leave it.
        if (faccessat(AT_FDCWD, target.file.c_str(), W_OK, AT_EACCESS) != 0) {
            if (errno == ENOENT) {
                continue;
            }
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
    target = Target{};
    target.mode = newMode;
    return followLinks(path, target.file);
}

// A name for a temporary file in the folder `prefix` ends in (with its "/", or empty for the
// current folder): ".vagonum-cli-" and twelve random letters and digits.
std::string temporaryName(std::string_view prefix) {
    static constexpr std::string_view kCharacters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    static std::mt19937_64 random = [] {
        std::uint64_t seed = 0;
        if (getrandom(&seed, sizeof seed, 0) != static_cast<ssize_t>(sizeof seed)) {
            seed = static_cast<std::uint64_t>(
                       std::chrono::steady_clock::now().time_since_epoch().count()) ^
                   static_cast<std::uint64_t>(getpid());
        }
        return std::mt19937_64(seed);
    }();
    std::string name(prefix);
    name += ".vagonum-cli-";
    for (int i = 0; i < 12; ++i) {
        name += kCharacters[random() % kCharacters.size()];
    }
    return name;
}

// Makes a new temporary file in the folder `prefix` ends in, listed before it is made: 0 with
// `fd` its descriptor and `listed` its node, or the errno of the failure.
int makeTemporary(std::string_view prefix, int& fd, Temporary*& listed) {
    for (int attempt = 0;; ++attempt) {
        const SignalsHeld held;
        listed = listTemporary(temporaryName(prefix));
        fd = open(listed->path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            return 0;
        }
        const int error = errno;
        // Whatever holds the name is not ours to remove.
        listed->state.store(kDone);
        if (error != EEXIST || attempt == 100) {
            return error;
        }
    }
}

// Writes `bytes` to a new temporary file beside the target and syncs it; on success `temporary`
// is it, on the list, and on failure nothing is left.
int writeTemporary(const Target& target, std::span<const std::uint8_t> bytes,
                   Temporary*& temporary) {
    const std::string directory = directoryOf(target.file);
    int fd = -1;
    Temporary* listed = nullptr;
    if (const int error = makeTemporary(directory == "/" ? "/" : directory + "/", fd, listed);
        error != 0) {
        return error;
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

// A lock on a folder, which saves to a name in it hold around their moves so that they follow
// each other; the desktop program takes the same lock. A folder that cannot be opened gets none.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
        : m_fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (m_fd >= 0) {
            while (flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FolderLock() {
        if (m_fd >= 0) {
            close(m_fd); // which lets the lock go
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int m_fd;
};

// Whether the file `path` is a regular file, not a link, whose content this program wrote.
bool isOurs(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    std::vector<std::uint8_t> head(kPageHeadBytes);
    std::size_t got = 0;
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        while (got < head.size()) {
            const ssize_t n = read(fd, head.data() + got, head.size() - got);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    head.resize(got);
    return isOurPage(head);
}

// A page of an earlier save to the same name, which this one is to remove.
struct StalePage {
    std::size_t page = 0;
    std::string path;           // as the page set names it
    Temporary* aside = nullptr; // where it waits while the new files move into place
};

// The pages of the set of `request` in its folder that are not among its files and are ours, in
// the order of their pages; none when the folder cannot be listed.
std::vector<StalePage> stalePagesOf(const SaveRequest& request, const std::string& pageSet,
                                    std::size_t suffix) {
    const std::size_t slash = pageSet.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string prefix = pageSet.substr(0, nameStart);
    const std::string folder = prefix.empty() ? "." : prefix;
    const PageSetName set{pageSet.substr(nameStart, suffix - nameStart), pageSet.substr(suffix)};
    std::vector<std::string> own;
    for (const std::string& path : request.paths) {
        const std::size_t at = path.find_last_of('/');
        if (path.substr(0, at == std::string::npos ? 0 : at + 1) == prefix) {
            own.push_back(path.substr(at == std::string::npos ? 0 : at + 1));
        }
    }
    std::vector<StalePage> stale;
    DIR* listing = opendir(folder.c_str());
    if (listing == nullptr) {
        return stale;
    }
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        const std::optional<std::size_t> page = pageOfSet(name, set);
        if (!page || std::find(own.begin(), own.end(), name) != own.end()) {
            continue;
        }
        const std::string path = prefix + name;
        struct stat status {};
        if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && isOurs(path)) {
            stale.push_back({*page, path, nullptr});
        }
    }
    closedir(listing);
    std::sort(stale.begin(), stale.end(),
              [](const StalePage& a, const StalePage& b) { return a.page < b.page; });
    return stale;
}

// The stale pages of the request's page set, then of each side set in its order.
std::vector<StalePage> stalePages(const SaveRequest& request) {
    std::vector<StalePage> stale = stalePagesOf(request, request.pageSet, request.suffix);
    for (const auto& [pageSet, suffix] : request.sideSets) {
        std::vector<StalePage> side = stalePagesOf(request, pageSet, suffix);
        stale.insert(stale.end(), side.begin(), side.end());
    }
    return stale;
}

// Moves an earlier page aside, to a temporary name beside it that the clean-up puts it back
// from; called with the signals held.
int moveAside(StalePage& stale) {
    const std::size_t slash = stale.path.find_last_of('/');
    const std::string prefix =
        slash == std::string::npos ? std::string() : stale.path.substr(0, slash + 1);
    // Listed to go back before it moves, so that a fault striking as it moves puts it back. The
    // name is random and of a kind only this program's temporaries take, so nothing holds it.
    Temporary* aside = listTemporary(temporaryName(prefix), stale.path);
    if (rename(stale.path.c_str(), aside->path.c_str()) != 0) {
        const int error = errno;
        aside->state.store(kDone);
        return error;
    }
    stale.aside = aside;
    return 0;
}

void putBack(std::vector<StalePage>& stale) {
    for (StalePage& page : stale) {
        if (page.aside != nullptr && page.aside->state.exchange(kDone) == kPutBack) {
            rename(page.aside->path.c_str(), page.path.c_str());
        }
    }
}

// Writes the files as saveFiles promises; on a failure `failed` is the path of the file.
int saveAll(const SaveRequest& request, SaveOutcome& outcome) {
    const std::vector<std::string>& paths = request.paths;
    const mode_t mask = umask(0);
    umask(mask);

    std::vector<Target> targets(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (const int error = findTarget(paths[i], 0666 & ~mask, targets[i]); error != 0) {
            outcome.failedPath = paths[i];
            return error;
        }
    }

    const TemporaryList list;
    std::vector<Temporary*> written(paths.size(), nullptr);
    const auto fail = [&](const std::string& path, int error) {
        for (Temporary* temporary : written) {
            if (temporary != nullptr) {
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
            return fail(paths[i], ECANCELED);
        }
        if (const int error = writeTemporary(targets[i], *bytes, written[i]); error != 0) {
            return fail(paths[i], error);
        }
    }
    // Devices cannot take a write back, so they go after the temporaries, which can still be
    // thrown away, and before the renames, after which nothing can.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (!targets[i].inPlace) {
            continue;
        }
        const std::optional<std::vector<std::uint8_t>> bytes = request.make(i);
        if (!bytes) {
            return fail(paths[i], ECANCELED);
        }
        if (const int error = writeInPlace(targets[i].file, *bytes); error != 0) {
            return fail(paths[i], error);
        }
    }

    // Another save to the same folder finishes its moves first, and this one then finds its
    // pages among the earlier ones.
    std::optional<FolderLock> folderLock;
    if (!request.pageSet.empty()) {
        const std::size_t slash = request.pageSet.find_last_of('/');
        folderLock.emplace(slash == std::string::npos ? "."
                           : slash == 0               ? "/"
                                                      : request.pageSet.substr(0, slash));
    }
    // The moves take no time worth interrupting, and a signal that comes meanwhile ends the
    // program only once every file is in its place.
    const SignalsHeld held;
    std::vector<StalePage> stale;
    if (!request.pageSet.empty()) {
        stale = stalePages(request);
    }
    for (StalePage& page : stale) {
        if (const int error = moveAside(page); error != 0) {
            putBack(stale);
            return fail(page.path, error);
        }
    }
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (targets[i].inPlace) {
            continue;
        }
        if (rename(written[i]->path.c_str(), targets[i].file.c_str()) != 0) {
            const int error = errno;
            putBack(stale);
            return fail(paths[i], error);
        }
        written[i]->state.store(kDone);
        written[i] = nullptr;
    }
    for (StalePage& page : stale) {
        if (page.aside->state.exchange(kDone) != kPutBack) {
            continue;
        }
        if (unlink(page.aside->path.c_str()) == 0) {
            outcome.removed.push_back(page.path);
        } else {
            // Better the earlier page where it was than under a temporary name.
            rename(page.aside->path.c_str(), page.path.c_str());
        }
    }
    return 0;
}

} // namespace

std::error_code saveFiles(const SaveRequest& request, SaveOutcome& outcome) {
    if (const int error = saveAll(request, outcome); error != 0) {
        return failure(error);
    }
    return {};
}

const std::string_view kPathSeparators = "/";

std::vector<std::string> programArguments(int argc, char** argv) {
    return {argv + 1, argv + argc};
}

void prepareStandardStreams() {
    // A write beyond the file size limit then fails with EFBIG instead of raising SIGXFSZ, and a
    // write to a closed pipe with EPIPE instead of raising SIGPIPE: the default action of either
    // ends the program, which would say nothing and could leave a temporary file behind.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
    if (atDefault(SIGPIPE)) {
        sigaction(SIGPIPE, &ignore, nullptr);
    }
    // Before any thread starts, so that each is started with the signals blocked.
    cleanUpOnSignals();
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
