#pragma once

// POSIX only: Windows has no file size limit.

#include <csignal>
#include <sys/resource.h>

namespace vagonum::test {

/// Lowers this process's file size limit to `bytes` for the life of the object, with SIGXFSZ
/// ignored meanwhile, so that a write past the limit fails with EFBIG instead of ending the
/// process. Programs started meanwhile inherit the limit. The old limit and the old action of
/// the signal come back at the end, however the test leaves.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) : m_previous(std::signal(SIGXFSZ, SIG_IGN)) {
        if (getrlimit(RLIMIT_FSIZE, &m_saved) == 0) {
            rlimit low = m_saved;
            low.rlim_cur = bytes;
            m_ok = setrlimit(RLIMIT_FSIZE, &low) == 0;
        }
    }
    ~FileSizeLimit() {
        if (m_ok) {
            setrlimit(RLIMIT_FSIZE, &m_saved);
        }
        std::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    /// Whether the limit was set.
    bool ok() const { return m_ok; }

private:
    using Handler = void (*)(int);
    Handler m_previous;
    rlimit m_saved{};
    bool m_ok = false;
};

} // namespace vagonum::test
