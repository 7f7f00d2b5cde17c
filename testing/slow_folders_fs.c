// A file system that shows a real folder as it is, except that opening any folder to read it
// first waits a set time: a stand-in for a share or a slow disk, where every folder read
// waits on the far side. Read-only. For benchmarks and the end-to-end test.
//   slow_folders_fs BACKING WAIT_MICROSECONDS MOUNTPOINT [libfuse options, e.g. -f -o max_threads=64]
#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char Backing[PATH_MAX];
static long WaitMicroseconds;

// The path below the backing folder, or -ENAMETOOLONG.
static int Real(const char* Path, char* Out) {
    int n = snprintf(Out, PATH_MAX, "%s%s", Backing, Path);
    return n < 0 || n >= PATH_MAX ? -ENAMETOOLONG : 0;
}

static int SlowGetattr(const char* Path, struct stat* St, struct fuse_file_info* Fi) {
    (void)Fi;
    char real[PATH_MAX];
    int rc = Real(Path, real);
    if (rc) return rc;
    return lstat(real, St) == 0 ? 0 : -errno;
}

static int SlowReadlink(const char* Path, char* Buf, size_t Size) {
    char real[PATH_MAX];
    int rc = Real(Path, real);
    if (rc) return rc;
    ssize_t n = readlink(real, Buf, Size - 1);
    if (n < 0) return -errno;
    Buf[n] = '\0';
    return 0;
}

// The wait: once for each folder opened to be read.
static int SlowOpendir(const char* Path, struct fuse_file_info* Fi) {
    char real[PATH_MAX];
    int rc = Real(Path, real);
    if (rc) return rc;
    if (WaitMicroseconds > 0) {
        struct timespec wait = {WaitMicroseconds / 1000000, (WaitMicroseconds % 1000000) * 1000};
        while (nanosleep(&wait, &wait) != 0 && errno == EINTR) {
        }
    }
    DIR* dir = opendir(real);
    if (!dir) return -errno;
    Fi->fh = (uint64_t)(uintptr_t)dir;
    return 0;
}

// All entries at once (offset 0): libfuse hands them out as the kernel asks.
static int SlowReaddir(const char* Path, void* Buf, fuse_fill_dir_t Fill, off_t Offset, struct fuse_file_info* Fi,
                       enum fuse_readdir_flags Flags) {
    (void)Path, (void)Offset, (void)Flags;
    DIR* dir = (DIR*)(uintptr_t)Fi->fh;
    rewinddir(dir);
    for (struct dirent* e; (e = readdir(dir)) != NULL;) {
        struct stat st;
        memset(&st, 0, sizeof st);
        st.st_ino = e->d_ino;
        st.st_mode = (mode_t)DTTOIF(e->d_type);
        if (Fill(Buf, e->d_name, &st, 0, 0)) break;
    }
    return 0;
}

static int SlowReleasedir(const char* Path, struct fuse_file_info* Fi) {
    (void)Path;
    closedir((DIR*)(uintptr_t)Fi->fh);
    return 0;
}

static int SlowOpen(const char* Path, struct fuse_file_info* Fi) {
    if ((Fi->flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    char real[PATH_MAX];
    int rc = Real(Path, real);
    if (rc) return rc;
    int fd = open(real, O_RDONLY);
    if (fd < 0) return -errno;
    Fi->fh = (uint64_t)fd;
    return 0;
}

static int SlowRead(const char* Path, char* Buf, size_t Size, off_t Offset, struct fuse_file_info* Fi) {
    (void)Path;
    ssize_t n = pread((int)Fi->fh, Buf, Size, Offset);
    return n < 0 ? -errno : (int)n;
}

static int SlowRelease(const char* Path, struct fuse_file_info* Fi) {
    (void)Path;
    close((int)Fi->fh);
    return 0;
}

static const struct fuse_operations Operations = {
    .getattr = SlowGetattr,
    .readlink = SlowReadlink,
    .open = SlowOpen,
    .read = SlowRead,
    .release = SlowRelease,
    .opendir = SlowOpendir,
    .readdir = SlowReaddir,
    .releasedir = SlowReleasedir,
};

int main(int argc, char* argv[]) {
    if (argc < 4) {
        fprintf(stderr, "usage: %s BACKING WAIT_MICROSECONDS MOUNTPOINT [libfuse options]\n", argv[0]);
        return 2;
    }
    if (!realpath(argv[1], Backing)) {
        perror(argv[1]);
        return 2;
    }
    char* end = NULL;
    WaitMicroseconds = strtol(argv[2], &end, 10);
    if (*argv[2] == '\0' || *end != '\0' || WaitMicroseconds < 0) {
        fprintf(stderr, "%s: the wait is a whole number of microseconds\n", argv[0]);
        return 2;
    }
    // libfuse sees the program name, the mount point and its own options.
    argv[2] = argv[0];
    return fuse_main(argc - 2, argv + 2, &Operations, NULL);
}
