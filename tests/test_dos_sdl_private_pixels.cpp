// The window's pixels private to the user: the shared-memory segment that
// holds them (SDL's window surface on X11, made with mode 0777 and marked
// for removal once the X server has attached it) is narrowed to its owner's
// reading and writing, and no other segment of the process is touched.
#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "DOS/sdl/video.h"

namespace {

using dos::sdl::video::keepPixelsPrivate;
using dos::sdl::video::privateMode;

TEST(PrivatePixels, PermissionsBeyondTheOwnersReadAndWriteGo) {
    struct Case {
        int mode, expected;
    };
    for (const Case c : {Case{0777, 0600}, Case{0666, 0600}, Case{0640, 0600}, Case{0600, 0600}, Case{0400, 0400},
                         Case{0070, 0}, Case{01777, 01600}})
        EXPECT_EQ(privateMode(c.mode), c.expected) << std::oct << c.mode;
}

// A segment made and attached as SDL makes the window's, marked for removal
// as SDL marks it.
struct Segment {
    int id = -1;
    uint8_t* pixels = nullptr;
    explicit Segment(int mode) {
        id = shmget(IPC_PRIVATE, 3 * 4096, IPC_CREAT | mode);
        if (id < 0) return;
        void* at = shmat(id, nullptr, 0);
        if (at != reinterpret_cast<void*>(-1)) pixels = static_cast<uint8_t*>(at);
        shmctl(id, IPC_RMID, nullptr);
    }
    ~Segment() {
        if (pixels) shmdt(pixels);
    }
    int mode() const {
        shmid_ds status{};
        return shmctl(id, IPC_STAT, &status) == 0 ? static_cast<int>(status.shm_perm.mode & 0777) : -1;
    }
};

TEST(PrivatePixels, OnlyTheSegmentHoldingThePixelsIsNarrowed) {
    Segment window(0777), programs(0660), others(0777);
    ASSERT_TRUE(window.pixels && programs.pixels && others.pixels) << "no System V shared memory here";
    keepPixelsPrivate(window.pixels + 5000);  // any pixel of it, not only the first
    EXPECT_EQ(window.mode(), 0600);
    EXPECT_EQ(programs.mode(), 0660) << "a segment the program asked for with its own mode";
    EXPECT_EQ(others.mode(), 0777);
}

TEST(PrivatePixels, PixelsOutsideSharedMemoryChangeNothing) {
    Segment segment(0777);
    ASSERT_TRUE(segment.pixels);
    void* heap = std::malloc(4096);
    keepPixelsPrivate(heap);
    keepPixelsPrivate(&segment);
    keepPixelsPrivate(nullptr);
    std::free(heap);
    EXPECT_EQ(segment.mode(), 0777);
}

}  // namespace
