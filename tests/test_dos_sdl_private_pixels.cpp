// The window's pixels private to the user: while the front end runs, the
// shared-memory segments the process makes (SDL's window surface on X11
// asks for mode 0777) are readable and writable by their owner alone.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "DOS/sdl/video.h"

namespace {

using dos::sdl::video::keepSharedMemoryPrivate;
using dos::sdl::video::privateMode;

// The permissions a segment asked for with `mode` is given.
int segmentMode(int mode) {
    const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | mode);
    if (id < 0) return -1;
    shmid_ds status{};
    const int got = shmctl(id, IPC_STAT, &status) == 0 ? static_cast<int>(status.shm_perm.mode & 0777) : -1;
    shmctl(id, IPC_RMID, nullptr);
    return got;
}

TEST(PrivatePixels, PermissionsBeyondTheOwnersReadAndWriteGo) {
    struct Case {
        int flags, expected;
    };
    for (const Case c : {Case{IPC_CREAT | 0777, IPC_CREAT | 0600}, Case{0666, 0600}, Case{0640, 0600},
                         Case{0600, 0600}, Case{0400, 0400}, Case{IPC_CREAT | IPC_EXCL | 0070, IPC_CREAT | IPC_EXCL}})
        EXPECT_EQ(privateMode(c.flags), c.expected) << std::oct << c.flags;
}

TEST(PrivatePixels, SegmentsMadeWhileTheFrontEndRunsAreTheOwners) {
    keepSharedMemoryPrivate(true);
    EXPECT_EQ(segmentMode(0777), 0600);
    keepSharedMemoryPrivate(false);
    EXPECT_EQ(segmentMode(0777), 0777) << "a segment asked for after the front end stopped";
}

}  // namespace
