#pragma once

// While alive, file permissions bind this process even when it runs as root (CI does): the
// capabilities that let root write into read-only folders are lowered from the effective
// set and raised again at the end.
class TPermissionsEnforced {
public:
    TPermissionsEnforced();
    ~TPermissionsEnforced();
    TPermissionsEnforced(const TPermissionsEnforced&) = delete;
    TPermissionsEnforced& operator=(const TPermissionsEnforced&) = delete;

    // Whether a write into a folder without write permission now fails.
    static bool enforcedFor(const char* readOnlyFolder);

private:
    bool m_lowered = false;
};
