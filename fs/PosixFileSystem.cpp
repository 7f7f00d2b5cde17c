#include "PosixFileSystem.h"

#include "FileDescriptor.h"
#include "PathUtils.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

bool HasNul(const AnsiString& S) { return S.find('\0') != AnsiString::npos; }

constexpr unsigned kStatxWanted = STATX_TYPE | STATX_MODE | STATX_SIZE | STATX_ATIME | STATX_MTIME | STATX_BTIME;

TEntryKind KindOf(std::uint32_t Mode) {
    switch (Mode & S_IFMT) {
    case S_IFREG: return TEntryKind::File;
    case S_IFDIR: return TEntryKind::Directory;
    case S_IFLNK: return TEntryKind::Link;
    case S_IFIFO: return TEntryKind::Fifo;
    case S_IFSOCK: return TEntryKind::Socket;
    case S_IFBLK: return TEntryKind::BlockDevice;
    case S_IFCHR: return TEntryKind::CharDevice;
    default: return TEntryKind::Unknown;
    }
}

TFindMetadata MetadataFromStatx(const struct statx& St, std::string_view Name) {
    TFindMetadata m;
    const bool isDir = S_ISDIR(St.stx_mode);
    m.Kind = KindOf(St.stx_mode);
    if (isDir) m.Attributes |= faDirectory;
    if (S_ISLNK(St.stx_mode)) m.Attributes |= faSymLink;
    if ((St.stx_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) m.Attributes |= faReadOnly;
    if (!Name.empty() && Name[0] == '.') m.Attributes |= faHidden;
    // A folder has no data size of its own, as in a find-data record.
    m.Size = isDir ? 0 : St.stx_size;
    if (isDir) m.FolderSize = St.stx_size;
    m.LastWriteTime = FileTimeFromUnix(St.stx_mtime.tv_sec, St.stx_mtime.tv_nsec);
    m.LastAccessTime = FileTimeFromUnix(St.stx_atime.tv_sec, St.stx_atime.tv_nsec);
    if (St.stx_mask & STATX_BTIME) m.CreationTime = FileTimeFromUnix(St.stx_btime.tv_sec, St.stx_btime.tv_nsec);
    return m;
}

// What is known without a metadata read, for an entry that vanished before it was read.
TFindMetadata MetadataWithoutStat(bool IsDir, std::string_view Name) {
    TFindMetadata m;
    if (IsDir) m.Attributes |= faDirectory;
    if (!Name.empty() && Name[0] == '.') m.Attributes |= faHidden;
    return m;
}

class TDirFindHandle final : public IFindHandle {
public:
    TDirFindHandle(TPosixFileSystem& Fs, DIR* Dir, AnsiString Mask)
        : FFs(Fs), FDir(Dir), FMask(std::move(Mask)), FMatchAll(FMask == "*.*" || FMask == "*") {}
    ~TDirFindHandle() override { closedir(FDir); }

    const AnsiString& FileName() const override { return FName; }
    const AnsiString& AlternateFileName() const override { return FEmpty; }

    bool IsDirectory() override {
        if (FType != DT_UNKNOWN) return FType == DT_DIR;
        return (Metadata().Attributes & faDirectory) != 0;
    }

    const TFindMetadata& Metadata() override {
        if (!FHaveMetadata) {
            FFs.CountMetadataRead();
            struct statx st;
            if (statx(dirfd(FDir), FName.c_str(), AT_SYMLINK_NOFOLLOW, kStatxWanted, &st) == 0)
                FMetadata = MetadataFromStatx(st, FName);
            else
                FMetadata = MetadataWithoutStat(FType == DT_DIR, FName);
            FHaveMetadata = true;
        }
        return FMetadata;
    }

    bool FindNext() override {
        while (const dirent* e = readdir(FDir)) {
            if (!FMatchAll && !MatchesMask(FFs.CodePage(), e->d_name, FMask, false)) continue;
            FName.assign(e->d_name);
            FType = e->d_type;
            FHaveMetadata = false;
            return true;
        }
        return false;
    }

private:
    TPosixFileSystem& FFs;
    DIR* FDir;
    AnsiString FMask;
    bool FMatchAll;
    AnsiString FName;
    AnsiString FEmpty;
    unsigned char FType = DT_UNKNOWN;
    bool FHaveMetadata = false;
    TFindMetadata FMetadata;
};

class TPathFindHandle final : public IFindHandle {
public:
    TPathFindHandle(AnsiString Name, const TFindMetadata& Metadata) : FName(std::move(Name)), FMetadata(Metadata) {}

    const AnsiString& FileName() const override { return FName; }
    const AnsiString& AlternateFileName() const override { return FEmpty; }
    bool IsDirectory() override { return (FMetadata.Attributes & faDirectory) != 0; }
    const TFindMetadata& Metadata() override { return FMetadata; }
    bool FindNext() override { return false; }

private:
    AnsiString FName;
    AnsiString FEmpty;
    TFindMetadata FMetadata;
};

// Opens a folder by a path of any length. A path within the system's limit is opened in one
// call; a longer one a piece at a time, each piece (at most PATH_MAX - 1 bytes, cut at a "/")
// relative to the folder that the pieces before it reached, which resolves exactly as the whole
// path would. Flags are O_RDONLY to list the folder or O_PATH to stand on it.
TFileDescriptor OpenFolderPath(const AnsiString& Path, int Flags) {
    Flags |= O_DIRECTORY | O_CLOEXEC;
    if (Path.size() < PATH_MAX) return TFileDescriptor(::open(Path.c_str(), Flags));
    TFileDescriptor dir; // none yet: a relative path starts at the working folder
    auto base = [&dir] { return dir ? dir.Get() : AT_FDCWD; };
    bool opened = false; // the last piece, opened with Flags
    std::size_t pos = 0;
    if (Path[0] == '/') {
        dir.Reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!dir) return dir;
        pos = Path.find_first_not_of('/');
    }
    while (pos != AnsiString::npos && pos < Path.size()) {
        std::size_t end = Path.size();
        if (end - pos >= PATH_MAX) {
            end = Path.rfind('/', pos + PATH_MAX - 1);
            if (end == AnsiString::npos || end <= pos) {
                errno = ENAMETOOLONG;
                return {};
            }
        }
        const std::size_t next = Path.find_first_not_of('/', end);
        const bool last = next == AnsiString::npos;
        TFileDescriptor piece(::openat(base(), Path.substr(pos, end - pos).c_str(), last ? Flags : O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!piece) return {};
        dir = std::move(piece);
        opened = last;
        pos = next;
    }
    if (opened) return dir;
    // Nothing but slashes: the root itself, opened as asked.
    return TFileDescriptor(::openat(base(), ".", Flags));
}

// statx of a path of any length: a long one relative to its parent folder, opened piecewise.
// A link as the last part is followed only when asked.
int StatPath(const AnsiString& Path, unsigned Mask, struct statx* St, bool FollowLink = false) {
    const int flags = FollowLink ? 0 : AT_SYMLINK_NOFOLLOW;
    if (Path.size() < PATH_MAX) return statx(AT_FDCWD, Path.c_str(), flags, Mask, St);
    const std::size_t lastChar = Path.find_last_not_of('/');
    const std::size_t slash = lastChar == AnsiString::npos ? AnsiString::npos : Path.rfind('/', lastChar);
    if (slash == AnsiString::npos) {
        errno = ENAMETOOLONG;
        return -1;
    }
    const TFileDescriptor parent = OpenFolderPath(Path.substr(0, slash + 1), O_PATH);
    if (!parent) return -1;
    return statx(parent.Get(), Path.c_str() + slash + 1, flags, Mask, St);
}

bool IsDotOrDotDot(const char* Name) { return Name[0] == '.' && (Name[1] == 0 || (Name[1] == '.' && Name[2] == 0)); }

// A folder read with getdents64 into one buffer per thread: one open, no DIR, no fstat.
class TPosixFolder final : public IFolder {
public:
    // Path is kept only to name the folder when it can't be read.
    TPosixFolder(TPosixFileSystem& Fs, TFileDescriptor Fd, AnsiString Path)
        : FFs(Fs), FFd(std::move(Fd)), FPath(std::move(Path)) {}

    bool Read(TFolderEntries& Entries) override {
        // Large enough that an ordinary folder comes in one call (and one more for the end).
        constexpr std::size_t kBufferSize = 64 * 1024;
        thread_local const std::unique_ptr<char[]> buffer(new char[kBufferSize]);
        for (;;) {
            const ssize_t n = ::getdents64(FFd.Get(), buffer.get(), kBufferSize);
            if (n < 0 && errno == EINTR) continue;
            // A failure after the first entries (a share that drops) leaves the folder unread
            // all the same; what came before it stays in Entries.
            if (n < 0) FFs.ReportFolderError(FPath, errno);
            if (n <= 0) return n == 0;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const dirent64*>(buffer.get() + at);
                at += e->d_reclen;
                if (IsDotOrDotDot(e->d_name)) continue;
                const unsigned char type = TypeOf(e->d_name, e->d_type);
                Entries.Add(e->d_name, type == DT_DIR, {}, type == DT_LNK);
            }
        }
    }

    std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
        // The path only names a folder in a report: a walk that nobody listens to for
        // failures does not build one per folder. A folder opened ahead of the walk may be
        // the parent of one whose failure the walk reports, so it is named.
        AnsiString path;
        if (FolderErrorsQuiet() || FFs.ReportsFolderErrors()) {
            path = IncludeTrailingDelimiter(FFs.CodePage(), FPath, '/') + Name;
        }
        TFileDescriptor fd(::openat(FFd.Get(), Name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW));
        if (!fd) {
            FFs.ReportFolderError(path, errno);
            return nullptr;
        }
        return std::make_unique<TPosixFolder>(FFs, std::move(fd), std::move(path));
    }

    TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
        FFs.CountMetadataRead();
        struct statx st;
        if (statx(FFd.Get(), Name, AT_SYMLINK_NOFOLLOW, kStatxWanted, &st) == 0) return MetadataFromStatx(st, Name);
        return MetadataWithoutStat(IsDirectory, Name);
    }

private:
    // The entry type comes with the name on most file systems; where it does not, one
    // type-only statx tells it.
    unsigned char TypeOf(const char* Name, unsigned char Type) const {
        if (Type != DT_UNKNOWN) return Type;
        struct statx st;
        if (statx(FFd.Get(), Name, AT_SYMLINK_NOFOLLOW, STATX_TYPE, &st) != 0) return DT_UNKNOWN;
        return S_ISDIR(st.stx_mode) ? DT_DIR : S_ISLNK(st.stx_mode) ? DT_LNK : DT_REG;
    }

    TPosixFileSystem& FFs;
    TFileDescriptor FFd;
    AnsiString FPath;
};

AnsiString CurrentDirectory() {
    AnsiString buf(256, '\0');
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            buf.resize(std::char_traits<char>::length(buf.c_str()));
            return buf;
        }
        if (errno != ERANGE) return {};
        buf.resize(buf.size() * 2);
    }
}

} // namespace

TPosixFileSystem::TPosixFileSystem() : FCodePage(SystemCodePage()) {}

AnsiString TPosixFileSystem::GetFullPathName(const AnsiString& Path) {
    if (Path.empty() || HasNul(Path)) return {};
    AnsiString absolute = Path;
    if (Path[0] != '/') {
        const AnsiString cwd = CurrentDirectory();
        if (cwd.empty()) return {};
        absolute = cwd + "/" + Path;
    }
    const bool trailing = Path.back() == '/';
    return JoinNormalized("/", SplitPath(FCodePage, absolute, '/', '/'), '/', trailing);
}

std::optional<std::uint32_t> TPosixFileSystem::GetFileAttributes(const AnsiString& Path) {
    if (Path.empty() || HasNul(Path)) return std::nullopt;
    struct statx st;
    if (StatPath(Path, STATX_TYPE | STATX_MODE, &st) != 0) return std::nullopt;
    const auto parts = SplitPath(FCodePage, Path, '/', '/');
    return MetadataFromStatx(st, parts.empty() ? std::string_view("/") : parts.back()).Attributes;
}

std::unique_ptr<IFindHandle> TPosixFileSystem::FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) {
    if (Folder.empty() || HasNul(Folder) || HasNul(Mask)) return nullptr;
    TFileDescriptor fd = OpenFolderPath(Folder, O_RDONLY);
    if (!fd) {
        ReportFolderError(Folder, errno);
        return nullptr;
    }
    DIR* dir = fdopendir(fd.Get());
    if (!dir) {
        ReportFolderError(Folder, errno);
        return nullptr;
    }
    fd.Release(); // the DIR closes it
    auto handle = std::make_unique<TDirFindHandle>(*this, dir, Mask);
    if (!handle->FindNext()) return nullptr;
    return handle;
}

std::unique_ptr<IFolder> TPosixFileSystem::OpenFolder(const AnsiString& Path, bool FollowLink) {
    if (Path.empty() || HasNul(Path)) return nullptr;
    if (!FollowLink) {
        // A trailing "/" would make the system follow a link as its last part.
        const std::size_t end = Path.find_last_not_of('/');
        if (end != AnsiString::npos && end + 1 < Path.size())
            return OpenFolder(Path.substr(0, end + 1), false);
    }
    TFileDescriptor fd = OpenFolderPath(Path, FollowLink ? O_RDONLY : O_RDONLY | O_NOFOLLOW);
    if (!fd) {
        ReportFolderError(Path, errno);
        return nullptr;
    }
    return std::make_unique<TPosixFolder>(*this, std::move(fd), Path);
}

std::unique_ptr<IFindHandle> TPosixFileSystem::FindFirstFile(const AnsiString& Path) {
    if (Path.empty() || HasNul(Path)) return nullptr;
    struct statx st;
    if (StatPath(Path, kStatxWanted, &st) != 0) return nullptr;
    const auto parts = SplitPath(FCodePage, Path, '/', '/');
    AnsiString name = parts.empty() ? AnsiString("/") : AnsiString(parts.back());
    const TFindMetadata metadata = MetadataFromStatx(st, name);
    return std::make_unique<TPathFindHandle>(std::move(name), metadata);
}

bool TPosixFileSystem::FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) {
    const std::int64_t seconds = static_cast<std::int64_t>(Utc / kFileTimeTicksPerSecond) - kFileTimeUnixEpoch;
    // The offset is the same through an hour whose two ends share it (zones change at
    // most once an hour), so one lookup per hour is enough for a whole walk.
    // The zone's names and standard offset tell when tzset has switched zones.
    struct Cache {
        std::int64_t Hour = INT64_MIN;
        long Offset = 0;
        long Zone = 0;
        const char* Names[2] = {nullptr, nullptr};
    };
    thread_local Cache cache;
    const std::int64_t hour = (seconds >= 0 ? seconds : seconds - 3599) / 3600;
    long offset = 0;
    if (hour == cache.Hour && cache.Zone == ::timezone && cache.Names[0] == ::tzname[0] &&
        cache.Names[1] == ::tzname[1]) {
        offset = cache.Offset;
    } else {
        auto offsetAt = [](std::int64_t t, long& out) {
            const std::time_t tt = static_cast<std::time_t>(t);
            std::tm tm{};
            if (!localtime_r(&tt, &tm)) return false;
            out = tm.tm_gmtoff;
            return true;
        };
        long endOffset = 0;
        if (!offsetAt(seconds, offset)) return false;
        if (offsetAt(hour * 3600, cache.Offset) && offsetAt(hour * 3600 + 3599, endOffset) &&
            cache.Offset == endOffset) {
            cache.Hour = hour;
            cache.Zone = ::timezone;
            cache.Names[0] = ::tzname[0];
            cache.Names[1] = ::tzname[1];
        }
        else
            cache.Hour = INT64_MIN;
    }
    const std::int64_t local = static_cast<std::int64_t>(Utc) + static_cast<std::int64_t>(offset) * kFileTimeTicksPerSecond;
    if (local < 0) return false;
    Local = static_cast<TFileTime>(local);
    return true;
}

std::optional<TFolderIdentity> TPosixFileSystem::FolderIdentity(const AnsiString& Path, bool FollowLink) {
    if (Path.empty() || HasNul(Path)) return std::nullopt;
    struct statx st;
    if (StatPath(Path, STATX_TYPE | STATX_INO, &st, FollowLink) != 0 || !S_ISDIR(st.stx_mode)) return std::nullopt;
    return TFolderIdentity{(std::uint64_t{st.stx_dev_major} << 32) | st.stx_dev_minor, st.stx_ino};
}

std::size_t TPosixFileSystem::OpenFolderBudget() const {
    // An eighth of the descriptors the process may open, and no more than a few hundred:
    // the rest of the program (and its other threads) must still be able to open files.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 256;
    return static_cast<std::size_t>(std::min<rlim_t>(limit.rlim_cur / 8, 256));
}

IFileSystem& DefaultFileSystem() {
    static TPosixFileSystem fs;
    return fs;
}

} // namespace tv
