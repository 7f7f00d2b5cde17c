// The file-system interface that the search components are written against.
#pragma once

#include "CodePage.h"
#include "base/SysUtils.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tv {

// 100-nanosecond intervals since 1 January 1601 UTC. Zero means the file system keeps no
// such stamp for the entry; it converts to no valid date.
using TFileTime = std::uint64_t;

// Attribute bits of an entry, as a find-data record carries them.
enum : std::uint32_t {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faVolumeID = 0x08,
    faDirectory = 0x10,
    faArchive = 0x20,
    faNormal = 0x80,
    faSymLink = 0x400,
};

// The kind of an entry, as far as a file system tells it apart; Unknown where it does not.
enum class TEntryKind : std::uint8_t { Unknown, File, Directory, Link, Fifo, Socket, BlockDevice, CharDevice };

// The part of a find-data record that may cost a metadata read.
struct TFindMetadata {
    std::uint32_t Attributes = 0;
    std::uint64_t Size = 0;
    TFileTime CreationTime = 0;
    TFileTime LastAccessTime = 0;
    TFileTime LastWriteTime = 0;
    // A folder's own size, as its file system gives it; Size stays 0 for a folder, as in a
    // find-data record.
    std::uint64_t FolderSize = 0;
    TEntryKind Kind = TEntryKind::Unknown;
};

// An open find: it stands on one entry at a time. Destroying it closes it.
class IFindHandle {
public:
    IFindHandle() = default;
    IFindHandle(const IFindHandle&) = delete;
    IFindHandle& operator=(const IFindHandle&) = delete;
    virtual ~IFindHandle() = default;

    // The entry's own name, no path.
    virtual const AnsiString& FileName() const = 0;
    // The short (8.3) name where the file system keeps one, else empty.
    virtual const AnsiString& AlternateFileName() const = 0;
    // The directory bit. Cheap: it comes with the name wherever the system allows.
    virtual bool IsDirectory() = 0;
    // Attributes, size and time stamps of the current entry, read on the first call for
    // that entry, so that a caller who never asks never pays for them.
    virtual const TFindMetadata& Metadata() = 0;
    // Moves to the next matching entry; false at the end.
    virtual bool FindNext() = 0;
};

// The entries of folders read whole, compact: every name (each followed by a NUL, and by
// its alternate name and a NUL where it has one) in one byte arena, with the offset and the
// kind of each entry beside it. Holds one folder or the folders of a whole walk.
class TFolderEntries {
public:
    std::size_t Count() const { return FOffsets.size(); }
    bool Empty() const { return FOffsets.empty(); }
    std::string_view Name(std::size_t Index) const;
    // The short (8.3) name where the file system keeps one, else empty.
    std::string_view AlternateName(std::size_t Index) const;
    bool IsDirectory(std::size_t Index) const { return (FKinds[Index] & kDirectory) != 0; }
    // A symbolic link, whatever it points to (and then not a directory here).
    bool IsLink(std::size_t Index) const { return (FKinds[Index] & kLink) != 0; }
    // Counts a link as the folder that it points to, for a walk that follows links.
    void SetDirectory(std::size_t Index) { FKinds[Index] |= kDirectory; }
    // The memory that the entries take.
    std::size_t Bytes() const {
        return FNames.size() + FOffsets.size() * (sizeof(std::uint32_t) + 1) + FMetadata.size() * sizeof(TFindMetadata);
    }
    // Whether every entry's metadata was read with the folder (AddMetadata, in entry order).
    bool HasMetadata() const { return !FOffsets.empty() && FMetadata.size() == FOffsets.size(); }
    const TFindMetadata& Metadata(std::size_t Index) const { return FMetadata[Index]; }
    void AddMetadata(const TFindMetadata& Metadata) { FMetadata.push_back(Metadata); }

    void Add(std::string_view Name, bool IsDirectory, std::string_view AlternateName = {}, bool IsLink = false);
    // Appends Other's entries Count entries from First, without metadata.
    void Append(const TFolderEntries& Other, std::size_t First, std::size_t Count);
    // Forgets every entry and keeps the memory, for the next folder.
    void Clear();
    // Forgets every entry and gives the memory back.
    void Release();

private:
    enum : std::uint8_t { kDirectory = 1, kAlternate = 2, kLink = 4 };
    std::string FNames;
    std::vector<std::uint32_t> FOffsets;
    std::vector<std::uint8_t> FKinds;
    // Empty unless read with the folder.
    std::vector<TFindMetadata> FMetadata;
};

// A folder opened by a walk: it reads its entries in one go, opens its subfolders relative to
// itself, and reads an entry's metadata when asked. Destroying it closes it.
class IFolder {
public:
    IFolder() = default;
    IFolder(const IFolder&) = delete;
    IFolder& operator=(const IFolder&) = delete;
    virtual ~IFolder() = default;

    // Appends every entry but "." and ".." to Entries, in the file system's order. False
    // when the folder can't be read; what was read before a failure stays.
    virtual bool Read(TFolderEntries& Entries) = 0;
    // The subfolder Name of this folder, opened without following a symbolic link; null
    // when it can't be opened for reading.
    virtual std::unique_ptr<IFolder> OpenSubfolder(const char* Name) = 0;
    // The metadata of this folder's entry Name; when it can't be read (gone, access
    // denied), what is known without reading it.
    virtual TFindMetadata Metadata(const char* Name, bool IsDirectory) = 0;
};

// While one stands, failures to open or read a folder met on this thread are not reported:
// a thread that reads ahead for a walk leaves them to the walk, which meets them again on its
// own thread, in its order.
class TQuietFolderErrors {
public:
    TQuietFolderErrors();
    ~TQuietFolderErrors();
    TQuietFolderErrors(const TQuietFolderErrors&) = delete;
    TQuietFolderErrors& operator=(const TQuietFolderErrors&) = delete;

private:
    bool FWasQuiet;
};
bool FolderErrorsQuiet();
// The error number of the last failure to open or read a folder met on this thread, said or
// kept quiet; 0 when there was none since ForgetFolderError.
int LastFolderError();
void ForgetFolderError();

// What tells one folder from every other while a walk runs: its file system and its number
// there.
struct TFolderIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFolderIdentity&) const = default;
};

class IFileSystem {
public:
    IFileSystem() = default;
    IFileSystem(const IFileSystem&) = delete;
    IFileSystem& operator=(const IFileSystem&) = delete;
    virtual ~IFileSystem() = default;

    virtual char PathDelimiter() const = 0;
    virtual TCodePage CodePage() const = 0;

    // The absolute form of Path, resolved against the current folder, with "." and ".."
    // taken out; a trailing delimiter stays. Empty when Path can't be expanded.
    virtual AnsiString GetFullPathName(const AnsiString& Path) = 0;
    // The attribute bits of Path, or nothing when it does not exist or can't be reached.
    virtual std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) = 0;
    // The entries of Folder whose names match Mask ("*" and "?"; "*.*" matches every
    // name). Folder may or may not end in the delimiter. Null when Folder can't be read
    // or nothing matches.
    virtual std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) = 0;
    // The entry that Path itself names, as its parent folder lists it. Null when not found.
    virtual std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) = 0;
    // The folder Path, opened for reading; a symbolic link as its last part is followed
    // unless FollowLink is false. Null when it can't be opened.
    virtual std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink = true) = 0;
    // The identity of the folder Path, a symbolic link as its last part followed when
    // FollowLink is true; nothing when Path is no folder (a link that dangles or points to a
    // file, when followed) or can't be looked at.
    virtual std::optional<TFolderIdentity> FolderIdentity(const AnsiString& Path, bool FollowLink) = 0;
    // How many folders a walk may hold open at once, beside what the process needs else.
    virtual std::size_t OpenFolderBudget() const { return 64; }
    // Whether names match a mask without regard to ASCII case.
    virtual bool NamesIgnoreCase() const { return false; }

    // The same instant on the local clock; false when it can't be converted.
    virtual bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) = 0;
    // A local time stamp as DOS date and time words: two-second resolution, years 1980
    // to 2107 only; false outside them.
    virtual bool FileTimeToDosDateTime(TFileTime Local, std::uint16_t& Date, std::uint16_t& Time);

    // The system folders of a Windows installation; empty where there are none.
    virtual AnsiString GetWindowsDirectory() { return {}; }
    virtual AnsiString GetSystemDirectory() { return {}; }

    // Called with a folder's path and the system's error number when the folder can't be
    // opened or read for listing. A walk skips such a folder without a word; this lets a
    // caller that owes the user an explanation give one. The handler belongs to the thread
    // that sets it and to this file system: set it on the thread that walks, before the walk
    // starts. A stopped walk still running on a thread of its own keeps its handler while
    // the next walk on another thread sets one of its own.
    using TFolderErrorEvent = std::function<void(const AnsiString& Folder, int Error)>;
    virtual void SetOnFolderError(TFolderErrorEvent Handler);
    // A quiet thread (one that reads ahead) never reports.
    bool ReportsFolderErrors() const;
    void ReportFolderError(const AnsiString& Folder, int Error) const;
};

// Whether Name matches Mask: "*" stands for any run of characters, "?" for exactly one
// whole character of CodePage, "*.*" for every name. IgnoreCase folds ASCII letters only.
bool MatchesMask(TCodePage CodePage, std::string_view Name, std::string_view Mask, bool IgnoreCase);

// The file system that the program runs on (POSIX), shared by the whole process.
IFileSystem& DefaultFileSystem();

// Seconds between 1 January 1601 and 1 January 1970.
constexpr std::int64_t kFileTimeUnixEpoch = 11644473600LL;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

// A file time's calendar date (proleptic Gregorian) and time of day, to the second.
struct TCivilTime {
    int Year = 0;
    unsigned Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
TCivilTime CivilTimeOf(TFileTime Time);

// Unix seconds and nanoseconds as a file time; 0 for instants before 1601.
TFileTime FileTimeFromUnix(std::int64_t Seconds, std::int64_t Nanoseconds);

} // namespace tv
