// The window's pixels private to the user who runs the program.
//
// On X11, SDL's window surface is a System V shared-memory segment that the
// X server reads, and SDL creates it with mode 0777: any local user could
// attach it, read the picture and write into it (the segment stays
// attachable on Linux even once marked for removal). SDL has no setting for
// the mode, so this file stands in for the C library's shmget: while the
// front end runs, every segment the process creates is given to its user
// alone. The X server still attaches it: it checks the mode against the
// credentials of its client, which is the same user. Keeping shared memory
// off instead would send every changed pixel through the X connection.
//
// The executable's own definition of shmget is the one every library of
// the process calls, the way a program may replace malloc.
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "DOS/sdl/video.h"

namespace dos::sdl::video {
namespace {

std::atomic<bool> ownerOnly{false};

using Shmget = int (*)(key_t, size_t, int);

Shmget systemShmget() {
    static const auto next = reinterpret_cast<Shmget>(dlsym(RTLD_NEXT, "shmget"));
    return next;
}

}  // namespace

void keepSharedMemoryPrivate(bool on) {
    systemShmget();  // found now, not in the middle of SDL's window set-up
    ownerOnly.store(on);
}

int privateMode(int flags) {
    return flags & ~(S_IXUSR | S_IRWXG | S_IRWXO);
}

}  // namespace dos::sdl::video

extern "C" int shmget(key_t key, size_t size, int flags) {
    using namespace dos::sdl::video;
    const Shmget next = systemShmget();
    if (!next) {
        errno = ENOSYS;
        return -1;
    }
    return next(key, size, ownerOnly.load() ? privateMode(flags) : flags);
}
