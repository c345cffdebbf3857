#include "folder_test.h"
#include "run_cli.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vagonum {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::waitFor;

constexpr bool kPng = VAGONUM_CLI_PNG;

using Files = std::map<std::string, std::string>;

Files filesIn(const fs::path& folder) {
    Files files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = readFile(entry.path().string());
    }
    return files;
}

// Starts vagonum-cli with `args` and `environment` added to this process's, standard input
// from /dev/null, standard output to `out` and standard error to `err` (/dev/null for -1).
pid_t start(const std::vector<std::string>& args, const std::vector<std::string>& environment,
            int out = -1, int err = -1) {
    std::vector<std::string> all{VAGONUM_CLI};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables(environment);
    for (char** v = environ; *v != nullptr; ++v) {
        variables.emplace_back(*v);
    }
    std::vector<char*> envp;
    for (std::string& v : variables) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out < 0) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, out, 1);
    }
    if (err < 0) {
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, err, 2);
    }
    // Every signal at its default action, as a shell starts a program in the foreground.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all_signals;
    sigfillset(&all_signals);
    posix_spawnattr_setsigdefault(&attributes, &all_signals);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

std::vector<std::string> exportArgs(int pages, int first, const std::string& output) {
    std::vector<std::string> args{"export", "--height", "20", "--paper",
                                  "A5",     "--labels", "-o", output};
    if (output.ends_with(".png")) {
        args.insert(args.end(), {"--dpi", "72"});
    }
    for (int i = 0; i < 6 * pages - 5; ++i) {
        args.push_back(std::to_string(first + i));
    }
    return args;
}

// A sanitizer's run-time library must otherwise come first among the loaded libraries.
const std::string kSanitizerOrder = [] {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (given != nullptr ? given + std::string(":") : "") +
           "verify_asan_link_order=0";
}();

// A signal that comes while a set of pages replaces an earlier one, with a page's texts drawn by
// Qt's worker threads. The earlier set has 7 pages, the new one 3: the 4 pages the new one has
// not are moved aside first (moves 1 to 4), then the new pages into place (moves 5 to 7).
class SignalDuringMoves : public test::FolderTest {
protected:
    void SetUp() override {
        // The signals that dump a core would leave one in the test's folder otherwise.
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};

TEST_F(SignalDuringMoves, FromOutsideWaitsForTheWholeSet) {
    for (const std::string suffix : {".svg", ".png"}) {
        if (suffix == ".png" && !kPng) {
            continue;
        }
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM}) {
            SCOPED_TRACE(strsignal(signal) + suffix);
            const test::TempFolder alone;
            ASSERT_EQ(test::runCli(exportArgs(3, 2202000, alone.in("train" + suffix))).status, 0);
            const test::TempFolder folder;
            const std::string output = folder.in("train" + suffix);
            ASSERT_EQ(test::runCli(exportArgs(7, 2201000, output)).status, 0);
            const pid_t pid = start(exportArgs(3, 2202000, output),
                                    {"LD_PRELOAD=" VAGONUM_RENAME_SIGNAL, kSanitizerOrder,
                                     "VAGONUM_TEST_SIGNAL_AT=6",
                                     "VAGONUM_TEST_SIGNAL=" + std::to_string(signal)});
            ASSERT_GT(pid, 0);
            const int status = waitFor(pid);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signal);
            EXPECT_EQ(filesIn(folder.path()), filesIn(alone.path()));
        }
    }
}

// A fault cannot wait: the files not yet moved keep their old contents, the earlier pages moved
// aside are put back, and no temporary is left.
TEST_F(SignalDuringMoves, AFaultPutsTheEarlierPagesBack) {
    const std::string suffix = kPng ? ".png" : ".svg";
    const test::TempFolder alone;
    ASSERT_EQ(test::runCli(exportArgs(3, 2202000, alone.in("train" + suffix))).status, 0);
    const Files fresh = filesIn(alone.path());
    for (const int at : {3, 6}) {
        SCOPED_TRACE(at);
        const test::TempFolder folder;
        const std::string output = folder.in("train" + suffix);
        ASSERT_EQ(test::runCli(exportArgs(7, 2201000, output)).status, 0);
        const Files earlier = filesIn(folder.path());
        const pid_t pid = start(exportArgs(3, 2202000, output),
                                {"LD_PRELOAD=" VAGONUM_RENAME_SIGNAL, kSanitizerOrder,
                                 "VAGONUM_TEST_SIGNAL_AT=" + std::to_string(at),
                                 "VAGONUM_TEST_SIGNAL=" + std::to_string(SIGABRT)});
        ASSERT_GT(pid, 0);
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGABRT);
        const Files now = filesIn(folder.path());
        std::vector<std::string> names;
        for (const auto& [name, bytes] : now) {
            names.push_back(name);
            const bool isEarlier = bytes == earlier.at(name);
            const bool isFresh = fresh.contains(name) && bytes == fresh.at(name);
            EXPECT_TRUE(isEarlier || isFresh) << name;
        }
        std::vector<std::string> earlierNames;
        for (const auto& [name, bytes] : earlier) {
            earlierNames.push_back(name);
        }
        EXPECT_EQ(names, earlierNames);
    }
}

// Writing to a pipe whose reader has gone fails like any other write: a complaint and exit 1,
// not an end by SIGPIPE that says nothing.
TEST(ClosedPipe, IsAFailedWrite) {
    const std::vector<std::vector<std::string>> commands = {
        {"numbers", "???????"},
        {"export", "2201234", "--height", "2", "-o", "-", "--format", "svg"},
        {"draw", "2201234", "-o", "-"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.front());
        int out[2];
        int err[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(err), 0);
        close(out[0]);
        const pid_t pid = start(args, {}, out[1], err[1]);
        close(out[1]);
        close(err[1]);
        ASSERT_GT(pid, 0);
        std::string said;
        char buffer[4096];
        for (ssize_t n = 0; (n = read(err[0], buffer, sizeof buffer)) > 0;) {
            said.append(buffer, static_cast<std::size_t>(n));
        }
        close(err[0]);
        const int status = waitFor(pid);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_TRUE(test::isOneLine(said)) << said;
        EXPECT_TRUE(said.starts_with("vagonum-cli: ")) << said;
        EXPECT_NE(said.find("standard output"), std::string::npos) << said;
    }
}

} // namespace
} // namespace vagonum
