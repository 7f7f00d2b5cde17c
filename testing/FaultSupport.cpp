/*
 * Runs programs and pieces of tests in child processes, and builds files at paths of any length.
 * Run and Unprivileged take a child's output through a pipe in the same order: close the write
 * end, read to the end, then wait for the child. The file helpers throw through Fail, while
 * Unprivileged turns what its body throws into text, since an exception can't cross from the
 * child.
 */
#include "FaultSupport.h"

#include "fs/FileDescriptor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <algorithm>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace faults {

namespace {

using tv::TFileDescriptor;

// Reads errno, so it must come before any call that could change it; Run sets errno by hand first,
// because posix_spawnp returns its error.
[[noreturn]] void Fail(const std::string& What) { throw std::runtime_error(What + ": " + std::strerror(errno)); }

struct Pipe {
    TFileDescriptor Read;
    TFileDescriptor Write;
};

Pipe MakePipe() {
    int fds[2];
    // Close-on-exec keeps a spawned program from inheriting the ends: a write end left open there
    // would hold off the end of the stream that ReadToEnd waits for.
    if (::pipe2(fds, O_CLOEXEC) != 0) Fail("pipe");
    return {TFileDescriptor(fds[0]), TFileDescriptor(fds[1])};
}

// False when a write failed before all of Bytes went out.
bool WriteAll(int Fd, std::string_view Bytes) {
    while (!Bytes.empty()) {
        const ssize_t n = ::write(Fd, Bytes.data(), Bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        Bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

TFileDescriptor WalkDown(const std::string& Base, const std::vector<std::string>& Folders, bool Make) {
    TFileDescriptor dir(::open(Base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!dir) Fail("open " + Base);
    for (const std::string& f : Folders) {
        if (Make && ::mkdirat(dir.Get(), f.c_str(), 0755) != 0 && errno != EEXIST) Fail("mkdirat " + f);
        // openat runs before Reset lets go of the old descriptor, which it still needs as its
        // starting point.
        dir.Reset(::openat(dir.Get(), f.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!dir) Fail("openat " + f);
    }
    return dir;
}

} // namespace

bool IsRoot() { return ::geteuid() == 0; }

std::string ReadToEnd(int Fd) {
    std::string out;
    char buf[1 << 16];
    for (ssize_t n; (n = ::read(Fd, buf, sizeof buf)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::string Unprivileged(const std::function<std::string()>& Body) {
    auto guarded = [&]() -> std::string {
        try {
            return Body();
        } catch (const std::exception& e) {
            return std::string("failed: ") + e.what();
        }
    };
    if (!IsRoot()) return guarded();
    Pipe pipe = MakePipe();
    const pid_t pid = ::fork();
    if (pid < 0) Fail("fork");
    if (pid == 0) {
        pipe.Read.Reset();
        std::string out;
        // Groups and gid go first: after setuid the process no longer has the right to change
        // them.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            out = "failed: could not become an unprivileged user";
        else
            out = guarded();
        // The child leaves with _exit, so that exit handlers and buffered output copied from the
        // parent don't run a second time.
        WriteAll(pipe.Write.Get(), out);
        ::_exit(0);
    }
    pipe.Write.Reset();
    // Read before waiting: a child with more output than the pipe holds would block in write and
    // never end.
    const std::string out = ReadToEnd(pipe.Read.Get());
    pipe.Read.Reset();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "failed: the unprivileged child died";
    return out;
}

void MakeDeep(const std::string& Base, const std::vector<std::string>& Folders, const std::string& File) {
    const TFileDescriptor dir = WalkDown(Base, Folders, true);
    if (File.empty()) return;
    if (!TFileDescriptor(::openat(dir.Get(), File.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)))
        Fail("create " + File);
}

void WriteDeep(const std::string& Base, const std::vector<std::string>& Folders, const std::string& File,
               const std::string& Bytes) {
    // The folder's temporary descriptor lives to the end of the whole expression, so it is still
    // open during openat.
    const TFileDescriptor fd(
        ::openat(WalkDown(Base, Folders, false).Get(), File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) Fail("create " + File);
    if (!WriteAll(fd.Get(), Bytes)) Fail("write " + File);
}

std::string Run(const std::vector<std::string>& Argv) {
    Pipe pipe = MakePipe();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on descriptor 1 is not close-on-exec, so it stays open in the program; standard
    // input and error are inherited.
    posix_spawn_file_actions_adddup2(&actions, pipe.Write.Get(), 1);
    std::vector<char*> args;
    // Argv must not be empty, for args[0] is the program; the pointers look into Argv's strings,
    // which outlive the call.
    for (const std::string& a : Argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    pipe.Write.Reset();
    if (rc != 0) {
        errno = rc;
        Fail("spawn " + Argv[0]);
    }
    const std::string out = ReadToEnd(pipe.Read.Get());
    pipe.Read.Reset();
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(Argv[0] + " failed");
    return out;
}

void WriteFile(const std::string& Path, const std::string& Bytes) {
    const TFileDescriptor fd(::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (!fd) Fail("create " + Path);
    if (!WriteAll(fd.Get(), Bytes)) Fail("write " + Path);
}

std::string ReadFile(const std::string& Path) {
    const TFileDescriptor fd(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) Fail("open " + Path);
    return ReadToEnd(fd.Get());
}

std::vector<std::string> Listing(const std::string& Folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(Folder.c_str());
    if (!d) Fail("opendir " + Folder);
    while (const dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    // readdir promises no order, so tests could not compare the names unsorted.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace faults
