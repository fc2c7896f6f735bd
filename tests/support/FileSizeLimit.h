#pragma once

// While alive, no file of this process may grow beyond `bytes`: a write past the limit fails
// as on a full disk (EFBIG). The signal the system sends with it is ignored meanwhile.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(long long bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    // Whether the limit could be set on this system.
    bool active() const { return m_active; }

private:
    bool m_active = false;
    long long m_previous = 0;
};
