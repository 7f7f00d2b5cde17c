// The file-system interface that the search components are written against.
#pragma once

#include "CodePage.h"
#include "SysUtils.h"

#include <cstdint>
#include <memory>
#include <optional>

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

// The part of a find-data record that may cost a metadata read.
struct TFindMetadata {
    std::uint32_t Attributes = 0;
    std::uint64_t Size = 0;
    TFileTime CreationTime = 0;
    TFileTime LastAccessTime = 0;
    TFileTime LastWriteTime = 0;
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

    // The same instant on the local clock; false when it can't be converted.
    virtual bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) = 0;
    // A local time stamp as DOS date and time words: two-second resolution, years 1980
    // to 2107 only; false outside them.
    virtual bool FileTimeToDosDateTime(TFileTime Local, std::uint16_t& Date, std::uint16_t& Time);

    // The system folders of a Windows installation; empty where there are none.
    virtual AnsiString GetWindowsDirectory() { return {}; }
    virtual AnsiString GetSystemDirectory() { return {}; }
};

// Whether Name matches Mask: "*" stands for any run of characters, "?" for exactly one
// whole character of CodePage, "*.*" for every name. IgnoreCase folds ASCII letters only.
bool MatchesMask(TCodePage CodePage, std::string_view Name, std::string_view Mask, bool IgnoreCase);

// The file system that the program runs on (POSIX), shared by the whole process.
IFileSystem& DefaultFileSystem();

// Seconds between 1 January 1601 and 1 January 1970.
constexpr std::int64_t kFileTimeUnixEpoch = 11644473600LL;
constexpr std::int64_t kFileTimeTicksPerSecond = 10000000LL;

// Unix seconds and nanoseconds as a file time; 0 for instants before 1601.
TFileTime FileTimeFromUnix(std::int64_t Seconds, std::int64_t Nanoseconds);

} // namespace tv
