// Ownership of one open file descriptor.
#pragma once

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace tv {

// Closes what it holds when it ends, on every exit path. Closing keeps errno as it was, so the
// failure that made a function give up is still the one its caller reads.
class TFileDescriptor {
public:
    TFileDescriptor() = default;
    explicit TFileDescriptor(int Fd) noexcept : FFd(Fd) {}
    ~TFileDescriptor() { Reset(); }
    TFileDescriptor(TFileDescriptor&& Other) noexcept : FFd(Other.Release()) {}
    TFileDescriptor& operator=(TFileDescriptor&& Other) noexcept {
        if (this != &Other) Reset(Other.Release());
        return *this;
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;

    int Get() const noexcept { return FFd; }
    explicit operator bool() const noexcept { return FFd >= 0; }

    // Gives the descriptor up to a new owner.
    int Release() noexcept { return std::exchange(FFd, -1); }

    // Closes what is held (errno kept) and holds Fd instead.
    void Reset(int Fd = -1) noexcept {
        if (FFd >= 0) {
            const int saved = errno;
            ::close(FFd);
            errno = saved;
        }
        FFd = Fd;
    }

    // Closes now and returns close's result, for a writer whose last failure shows only there.
    int Close() noexcept { return FFd >= 0 ? ::close(Release()) : 0; }

private:
    int FFd = -1;
};

} // namespace tv
