#include "commands.h"
#include "picture/bmp.h"
#include "picture/number_picture.h"
#include "text/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vagonum::cli {

namespace {

struct DrawArgs {
    std::string_view number;
    std::string_view output;
    bool invert = false;
};

std::optional<DrawArgs> ParseArgs(std::span<const std::string_view> args) {
    DrawArgs parsed;
    bool haveNumber = false;
    bool haveOutput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--invert") {
            parsed.invert = true;
        } else if (arg == "-o") {
            if (i + 1 == args.size()) {
                Complain("option -o needs a file name");
                return std::nullopt;
            }
            if (haveOutput) {
                Complain("option -o given twice");
                return std::nullopt;
            }
            parsed.output = args[++i];
            haveOutput = true;
        } else if (arg.size() > 1 && arg.front() == '-') {
            Complain("unknown option: " + std::string(arg));
            return std::nullopt;
        } else if (haveNumber) {
            Complain("draw takes one number");
            return std::nullopt;
        } else {
            parsed.number = arg;
            haveNumber = true;
        }
    }
    if (!haveNumber || !haveOutput) {
        return std::nullopt;
    }
    return parsed;
}

// Returns 0 or the errno of the failure.
int WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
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

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes to a device or FIFO as it stands: such a node must never be replaced by a file.
int WriteInPlace(const std::string& path, const std::vector<std::uint8_t>& bytes) {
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
        error = WriteAll(fd, bytes);
    }
    // Linux closes the descriptor even when close reports EINTR.
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    return error;
}

// Writes a temporary file beside `target` and renames it over the target once it is complete,
// so that a failure leaves the target as it was and no partial file behind.
int ReplaceFile(const std::string& target, const std::vector<std::uint8_t>& bytes, mode_t mode,
                const struct stat* existing) {
    const std::string directory = DirectoryOf(target);
    std::string temporary = (directory == "/" ? "" : directory) + "/.vagonum-cli-XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    int error = 0;
    if (fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0 && existing != nullptr &&
        (existing->st_uid != geteuid() || existing->st_gid != getegid())) {
        // Keeping the owner is a courtesy that only a privileged user can extend.
        const bool kept = fchown(fd, existing->st_uid, existing->st_gid) == 0;
        static_cast<void>(kept);
    }
    if (error == 0) {
        error = WriteAll(fd, bytes);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
    }
    return error;
}

// The file a path names once every symbolic link on it is followed, also when the last link
// points at a file that does not exist yet.
int FollowLinks(const std::string& path, std::string& target) {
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
        current = next.front() == '/' ? next : DirectoryOf(current) + "/" + next;
    }
    return ELOOP;
}

int SaveFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    struct stat status {};
    if (stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return EISDIR;
        }
        if (!S_ISREG(status.st_mode)) {
            return WriteInPlace(path, bytes);
        }
        // Through any links to the file itself, which is the one replaced; the links stay.
        char* real = realpath(path.c_str(), nullptr);
        if (real == nullptr) {
            return errno;
        }
        const std::string target(real);
        std::free(real);
        return ReplaceFile(target, bytes, status.st_mode & 07777, &status);
    }
    if (errno != ENOENT) {
        return errno;
    }
    std::string target;
    if (const int error = FollowLinks(path, target); error != 0) {
        return error;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return ReplaceFile(target, bytes, 0666 & ~mask, nullptr);
}

} // namespace

int RunDraw(std::span<const std::string_view> args) {
    const std::optional<DrawArgs> parsed = ParseArgs(args);
    if (!parsed) {
        return UsageError();
    }
    const std::optional<std::u16string> number = FromUtf8(parsed->number);
    const std::optional<Raster> picture =
        number ? DrawNumber(*number, parsed->invert) : std::nullopt;
    if (!picture) {
        Complain("not a 7-digit number: " + Quoted(parsed->number));
        return kBadArgument;
    }
    const std::vector<std::uint8_t> bmp = EncodeBmp(*picture);

    if (parsed->output == "-") {
        if (const int error = WriteAll(STDOUT_FILENO, bmp); error != 0) {
            Complain(std::string("cannot write standard output: ") + std::strerror(error));
            return kWriteFailed;
        }
        return kOk;
    }
    const std::string path(parsed->output);
    if (const int error = SaveFile(path, bmp); error != 0) {
        Complain("cannot write " + Quoted(path) + ": " + std::strerror(error));
        return kWriteFailed;
    }
    return kOk;
}

} // namespace vagonum::cli
