/*
 * Checks single ownership of a POSIX descriptor against the kernel's view, asking fcntl whether
 * the raw number is still open. That number is copied out before its owner ends or is replaced.
 */
#include "fs/FileDescriptor.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>

namespace {

using tv::TFileDescriptor;

bool IsOpen(int Fd) { return ::fcntl(Fd, F_GETFD) != -1; }

int OpenNull() { return ::open("/dev/null", O_RDONLY | O_CLOEXEC); }

TEST(FileDescriptor, ClosesOnceWhenItsLastOwnerEndsAndKeepsTheFailureInErrno) {
    int raw = -1;
    {
        TFileDescriptor first(OpenNull());
        raw = first.Get();
        ASSERT_TRUE(first);
        TFileDescriptor second = std::move(first);
        EXPECT_FALSE(first);
        EXPECT_EQ(second.Get(), raw);
        EXPECT_TRUE(IsOpen(raw));
        // Set last in the block, so only the destructors run before errno is checked.
        errno = ENAMETOOLONG;
    }
    EXPECT_EQ(errno, ENAMETOOLONG);
    EXPECT_FALSE(IsOpen(raw));
}

TEST(FileDescriptor, AssigningClosesWhatWasHeldAndReleaseHandsItOver) {
    TFileDescriptor held(OpenNull());
    const int old = held.Get();
    // The new file opens before the old closes, so the numbers differ.
    held = TFileDescriptor(OpenNull());
    EXPECT_FALSE(IsOpen(old));
    const int kept = held.Release();
    EXPECT_FALSE(held);
    held.Reset();
    EXPECT_TRUE(IsOpen(kept));
    TFileDescriptor again(kept);
    EXPECT_EQ(again.Close(), 0);
    EXPECT_FALSE(again);
    EXPECT_FALSE(IsOpen(kept));
}

} // namespace
