// Loaded before the C library into vagonum-cli by the signal tests: the rename that moves the
// file VAGONUM_TEST_SIGNAL_AT counts (from 1, among those to or from a temporary of the program)
// sends the signal VAGONUM_TEST_SIGNAL to the whole process from a thread of its own, as another
// program's kill would come, and then waits a little, so that a handler that runs at once in
// another thread has the time to cut the moves short.

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

std::atomic<int> moves{0};

void* sendSignal(void* signal) {
    kill(getpid(), *static_cast<int*>(signal));
    return nullptr;
}

bool isOurs(const char* path) {
    return std::strstr(path, "/.vagonum-cli-") != nullptr;
}

} // namespace

extern "C" int rename(const char* from, const char* to) {
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* at = std::getenv("VAGONUM_TEST_SIGNAL_AT");
    const char* signal = std::getenv("VAGONUM_TEST_SIGNAL");
    if (at != nullptr && signal != nullptr && (isOurs(from) || isOurs(to)) &&
        ++moves == std::atoi(at)) {
        int number = std::atoi(signal);
        pthread_t sender;
        if (pthread_create(&sender, nullptr, sendSignal, &number) == 0) {
            pthread_join(sender, nullptr);
        }
        const timespec pause{0, 200'000'000};
        nanosleep(&pause, nullptr);
    }
    return real(from, to);
}
