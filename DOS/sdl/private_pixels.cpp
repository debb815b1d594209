// The window's pixels private to the user who runs the program.
//
// On X11, SDL's window surface is a System V shared-memory segment that the
// X server reads (MIT-SHM), and SDL creates it with mode 0777: any local
// user could attach it, read the picture and write into it (on Linux a
// segment stays attachable by its id even once marked for removal, which
// SDL does as soon as the server has attached it). SDL has no setting for
// the mode, so once it has made the surface the front end narrows the
// mode of that one segment to its owner's reading and writing. The X server
// attaches the segment while SDL makes it, under its own user's rights
// (the kernel checks the attaching process's own user, not its client's),
// so a server run by another user still gets the pixels through shared
// memory; from then on nobody else can attach. Other segments of the
// process keep the modes they were made with.
//
// The segment is found from the pixels' address: /proc/self/maps names a
// System V segment "/SYSV<key>" with the segment's id as its inode.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#ifdef __linux__
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include "DOS/sdl/video.h"

namespace dos::sdl::video {

int privateMode(int mode) { return mode & ~(S_IXUSR | S_IRWXG | S_IRWXO); }

#ifdef __linux__

namespace {

// The id of the System V segment mapped at `address` in this process, or
// -1 when none is.
int segmentAt(const void* address) {
    FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return -1;
    const auto where = reinterpret_cast<uintptr_t>(address);
    int id = -1;
    char line[512];
    while (id < 0 && std::fgets(line, sizeof line, maps)) {
        unsigned long long start = 0, end = 0, inode = 0;
        int pathAt = 0;
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %llu %n", &start, &end, &inode, &pathAt) < 3) continue;
        if (where < start || where >= end) continue;
        if (pathAt > 0 && std::strncmp(line + pathAt, "/SYSV", 5) == 0) id = static_cast<int>(inode);
        break;
    }
    std::fclose(maps);
    return id;
}

}  // namespace

void keepPixelsPrivate(const void* pixels) {
    const int id = segmentAt(pixels);
    if (id < 0) return;
    shmid_ds status{};
    if (shmctl(id, IPC_STAT, &status) != 0) return;
    status.shm_perm.mode = static_cast<decltype(status.shm_perm.mode)>(privateMode(status.shm_perm.mode));
    shmctl(id, IPC_SET, &status);
}

#else

// Elsewhere the window's pixels are no shared memory of the program's.
void keepPixelsPrivate(const void*) {}

#endif

}  // namespace dos::sdl::video
