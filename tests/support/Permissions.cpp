/*
 * On Linux, while the object lives, removes the capabilities that bypass file permission checks
 * from the effective set, but only for an effective root user. The destructor adds them back,
 * limited to what is permitted. A probe checks whether a read-only folder now really refuses
 * writes.
 */
#include "support/Permissions.h"

#include <fcntl.h>
#include <string>
#include <unistd.h>
#ifdef __linux__
#include <linux/capability.h>
#include <sys/syscall.h>
#endif

namespace {
#ifdef __linux__
// Both capability numbers are below 32, so their bits sit in the first of the two version-3 data
// words.
constexpr unsigned OverrideCaps = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

bool setOverride(bool on) {
    // A pid of 0 means the calling thread, and capabilities are per thread. Other threads keep
    // theirs.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    // Raising sets only bits that are also in the permitted set.
    if (on)
        data[0].effective |= OverrideCaps & data[0].permitted;
    else
        data[0].effective &= ~OverrideCaps;
    return syscall(SYS_capset, &header, data) == 0;
}
#else
bool setOverride(bool) {
    return false;
}
#endif
} // namespace

TPermissionsEnforced::TPermissionsEnforced() {
    // For any other effective user, nothing is lowered and the destructor raises nothing.
    m_lowered = geteuid() == 0 && setOverride(false);
}

TPermissionsEnforced::~TPermissionsEnforced() {
    if (m_lowered)
        setOverride(true);
}

// A real write is tried: access() answers for root with its full rights.
bool TPermissionsEnforced::enforcedFor(const char* readOnlyFolder) {
    const std::string probe = std::string(readOnlyFolder) + "/.permission-probe";
    const int fd = open(probe.c_str(), O_CREAT | O_WRONLY, 0600);
    // If the probe cannot be created, permissions hold. If it can, the probe is removed and false
    // is returned.
    if (fd < 0)
        return true;
    close(fd);
    unlink(probe.c_str());
    return false;
}
