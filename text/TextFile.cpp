#include "TextFile.h"

#include "fs/FileDescriptor.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace tv {

int TFileIO::Open(const char* Path, int Flags, mode_t Mode) { return ::open(Path, Flags, Mode); }
ssize_t TFileIO::Write(int Fd, const void* Data, std::size_t Size) { return ::write(Fd, Data, Size); }
int TFileIO::Fsync(int Fd) { return ::fsync(Fd); }
int TFileIO::Fchmod(int Fd, mode_t Mode) { return ::fchmod(Fd, Mode); }
int TFileIO::Fchown(int Fd, uid_t Owner, gid_t Group) { return ::fchown(Fd, Owner, Group); }
int TFileIO::Close(int Fd) { return ::close(Fd); }
int TFileIO::Rename(const char* From, const char* To) { return ::rename(From, To); }
int TFileIO::Unlink(const char* Path) { return ::unlink(Path); }

namespace {

[[noreturn]] void RaiseOpenError(const AnsiString& FileName) {
    throw EFOpenError("ファイル " + FileName + " は開けません");
}

[[noreturn]] void RaiseCreateError(const AnsiString& FileName) {
    throw EFCreateError("ファイル " + FileName + " を作成できません");
}

bool WriteAll(TFileIO& IO, int Fd, std::string_view Data) {
    while (!Data.empty()) {
        ssize_t n = IO.Write(Fd, Data.data(), Data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        Data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Devices and pipes can't be replaced by renaming; they get the bytes as they are. A pipe that
// no one reads would hold the open forever: opened without waiting, it is refused at once instead,
// and once open, writing waits for the reader as usual.
void WriteInPlace(const AnsiString& FileName, const AnsiString& Path, std::string_view Data, TFileIO& IO) {
    int fd = IO.Open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) RaiseCreateError(FileName);
    if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    bool ok = WriteAll(IO, fd, Data);
    if (IO.Close(fd) != 0) ok = false;
    if (!ok) RaiseCreateError(FileName);
}

AnsiString TempName(const AnsiString& Folder, const AnsiString& Base) {
    static std::atomic<unsigned> counter{0};
    unsigned long long seed = static_cast<unsigned long long>(
        std::chrono::steady_clock::now().time_since_epoch().count());
    seed ^= (static_cast<unsigned long long>(::getpid()) << 20) + counter.fetch_add(1) * 0x9E3779B97F4A7C15ULL;
    // Keep the name within the 255 bytes that a folder entry may have.
    AnsiString name = "." + Base.substr(0, 200) + ".";
    for (int i = 0; i < 8; ++i, seed /= 36) name += "0123456789abcdefghijklmnopqrstuvwxyz"[seed % 36];
    return Folder + name + ".tmp";
}

struct TTarget {
    AnsiString Path;     // the file to replace, symbolic links followed
    bool Exists = false;
    struct stat Stat {};
};

TTarget ResolveTarget(const AnsiString& FileName) {
    TTarget target;
    target.Path = FileName;
    if (::stat(FileName.c_str(), &target.Stat) != 0) return target;
    target.Exists = true;
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(FileName.c_str(), nullptr), &std::free);
    if (real) target.Path = real.get();
    return target;
}

void SplitPath(const AnsiString& Path, AnsiString& Folder, AnsiString& Base) {
    std::size_t slash = Path.rfind('/');
    Folder = slash == AnsiString::npos ? AnsiString() : Path.substr(0, slash + 1);
    Base = slash == AnsiString::npos ? Path : Path.substr(slash + 1);
}

int CreateTemp(const AnsiString& Folder, const AnsiString& Base, AnsiString& TempPath, TFileIO& IO) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        TempPath = TempName(Folder, Base);
        int fd = IO.Open(TempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void SyncFolder(const AnsiString& Folder) {
    TFileDescriptor folder(::open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder) ::fsync(folder.Get());
}

} // namespace

AnsiString LoadFileBytes(const AnsiString& FileName) {
    // Only a regular file is a document. A pipe without a writer would hold the open (and the
    // window) forever, and a device such as /dev/zero never ends: both are refused, and opening
    // without waiting lets the check come before any wait.
    TFileDescriptor file(::open(FileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) RaiseOpenError(FileName);
    struct stat st {};
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) RaiseOpenError(FileName);
    AnsiString data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) RaiseOpenError(FileName);
        if (n == 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void SaveFileBytes(const AnsiString& FileName, std::string_view Data) {
    TFileIO io;
    SaveFileBytes(FileName, Data, io);
}

void SaveFileBytes(const AnsiString& FileName, std::string_view Data, TFileIO& IO) {
    if (FileName.empty()) RaiseCreateError(FileName);
    TTarget target = ResolveTarget(FileName);
    struct stat link {};
    bool dangling = !target.Exists && ::lstat(FileName.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if ((target.Exists && !S_ISREG(target.Stat.st_mode)) || dangling) {
        WriteInPlace(FileName, FileName, Data, IO);
        return;
    }
    AnsiString folder, base, temp;
    SplitPath(target.Path, folder, base);
    int fd = CreateTemp(folder, base, temp, IO);
    if (fd < 0) RaiseCreateError(FileName);
    bool ok = true;
    if (target.Exists) {
        // The owner first: changing it clears the set-user-ID bits that the mode then restores.
        if (target.Stat.st_uid != ::geteuid() || target.Stat.st_gid != ::getegid())
            IO.Fchown(fd, target.Stat.st_uid, target.Stat.st_gid);
        ok = IO.Fchmod(fd, target.Stat.st_mode & 07777) == 0;
    }
    ok = ok && WriteAll(IO, fd, Data) && IO.Fsync(fd) == 0;
    if (IO.Close(fd) != 0) ok = false;
    if (ok && IO.Rename(temp.c_str(), target.Path.c_str()) == 0) {
        SyncFolder(folder);
        return;
    }
    IO.Unlink(temp.c_str());
    RaiseCreateError(FileName);
}

bool FileExists(const AnsiString& FileName) {
    struct stat st {};
    return ::stat(FileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

TLineBreak DetectLineBreak(std::string_view Text) {
    std::size_t lf = Text.find('\n');
    return lf != std::string_view::npos && lf > 0 && Text[lf - 1] == '\r' ? TLineBreak::CRLF : TLineBreak::LF;
}

const char* LineBreakText(TLineBreak Break) {
    return Break == TLineBreak::CRLF ? "\r\n" : "\n";
}

} // namespace tv
