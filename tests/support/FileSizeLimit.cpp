/*
 * Lowers the process's soft limit on file size for the object's lifetime and puts the earlier soft
 * value back afterwards. SIGXFSZ is ignored meanwhile, so a write past the limit fails with an
 * error instead of ending the process.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

TFileSizeLimit::TFileSizeLimit(long long bytes) {
    rlimit limit{};
    // If the limits cannot be read, m_active stays false and the destructor changes nothing.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previous = static_cast<long long>(limit.rlim_cur);
    std::signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

TFileSizeLimit::~TFileSizeLimit() {
    if (!m_active)
        return;
    rlimit limit{};
    // Only the soft limit is put back; the hard limit read here goes back unchanged.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_DFL);
}
