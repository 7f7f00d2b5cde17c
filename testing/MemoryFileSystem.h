// A file system held in memory, built in code: for tests and fuzzers of every layer.
#pragma once

#include "fs/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <vector>

namespace tv {

// What an entry carries besides its name. Times are in UTC.
struct TMemoryEntryInfo {
    std::uint32_t Attributes = 0; // faDirectory is set by AddFolder, cleared by AddFile
    std::uint64_t Size = 0;
    TFileTime CreationTime = 0;
    TFileTime LastAccessTime = 0;
    TFileTime LastWriteTime = 0;
    AnsiString ShortName;
};

// Entries are listed in the order they were added. Two profiles:
// - Posix: delimiter "/", UTF-8, root "/", case-sensitive names; the plain lookup finds
//   the root and paths ending in "/" like any folder.
// - Windows: delimiter "\" ("/" is read as "\" in paths), CP932, drive roots such as
//   "C:\", names compared without regard to ASCII case, short names, "." and ".." listed
//   first in every folder but a root, and a plain lookup that finds neither a drive root
//   nor a path ending in "\".
class TMemoryFileSystem : public IFileSystem {
public:
    enum class TProfile { Posix, Windows };

    explicit TMemoryFileSystem(TProfile Profile);
    ~TMemoryFileSystem() override;

    char PathDelimiter() const override { return FProfile == TProfile::Windows ? '\\' : '/'; }
    TCodePage CodePage() const override { return FProfile == TProfile::Windows ? TCodePage::Cp932 : TCodePage::Utf8; }

    AnsiString GetFullPathName(const AnsiString& Path) override;
    std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) override;
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override;
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override;
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink = true) override;
    std::optional<TFolderIdentity> FolderIdentity(const AnsiString& Path, bool FollowLink) override;
    std::size_t OpenFolderBudget() const override { return FOpenFolderBudget; }
    void SetOpenFolderBudget(std::size_t Folders) { FOpenFolderBudget = Folders; }
    bool NamesIgnoreCase() const override { return FProfile == TProfile::Windows; }
    bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) override;
    AnsiString GetWindowsDirectory() override { return FWindowsDirectory; }
    AnsiString GetSystemDirectory() override { return FSystemDirectory; }

    // Building the tree. Paths are absolute; missing parent folders are made as plain
    // folders. Adding an existing path replaces its information, keeping its place.
    void AddFolder(const AnsiString& Path, TMemoryEntryInfo Info = {});
    void AddFile(const AnsiString& Path, TMemoryEntryInfo Info = {});
    // A symbolic link (Posix profile) to Target, an absolute path or one relative to the
    // link's folder; Target need not exist. Paths through a link lead where it points.
    void AddLink(const AnsiString& Path, const AnsiString& Target);
    // The folder Path and everything below it (down to a folder given a device of its own)
    // is on file system Device; the root is on 1.
    void SetDevice(const AnsiString& Path, std::uint64_t Device);
    // A folder that exists but can't be listed.
    void SetUnreadable(const AnsiString& Path, bool Unreadable = true);
    // A folder whose read gives its first Entries entries and then fails with Error, as a
    // share that drops partway; a negative count reads it whole again.
    void SetReadFailsAfter(const AnsiString& Path, int Entries, int Error = EIO);
    // Removes an entry and everything below it; open finds keep what they listed.
    bool Remove(const AnsiString& Path);

    void SetCurrentDirectory(const AnsiString& Path) { FCurrentDirectory = Path; }
    // Local time = UTC + this many minutes.
    void SetUtcOffsetMinutes(int Minutes) { FUtcOffsetMinutes = Minutes; }
    void SetWindowsDirectory(const AnsiString& Path) { FWindowsDirectory = Path; }
    void SetSystemDirectory(const AnsiString& Path) { FSystemDirectory = Path; }

    // Finds not yet closed, and entries whose metadata has been read: tests look at them.
    // Counted from every thread that reads ahead for a walk.
    int OpenHandles() const { return FOpenHandles; }
    int MetadataReads() const { return FMetadataReads; }
    // Folders opened for a walk (by path or relative to another), and reads of them.
    int FolderOpens() const { return FFolderOpens; }
    int FolderReads() const { return FFolderReads; }

    struct TNode;

private:
    friend class TMemoryFindHandle;
    friend class TMemoryFolder;
    // A link as the last part is followed when FollowLast is true or the path ends in the
    // delimiter; links in the other parts always are.
    TNode* Lookup(const AnsiString& Path, bool& TrailingDelimiter, bool& IsRoot, bool FollowLast = false, int Links = 0);
    TNode* Make(const AnsiString& Path);
    std::shared_ptr<TNode> Share(TNode* Node) const;
    bool RefusesFolder(const TNode* Node, const AnsiString& Path) const;
    bool SameName(std::string_view A, std::string_view B) const;

    TProfile FProfile;
    std::vector<std::shared_ptr<TNode>> FRoots; // Posix: one, named ""; Windows: one per drive, "C:"
    AnsiString FCurrentDirectory;
    AnsiString FWindowsDirectory;
    AnsiString FSystemDirectory;
    int FUtcOffsetMinutes = 0;
    std::atomic<int> FOpenHandles{0};
    std::atomic<int> FMetadataReads{0};
    std::atomic<int> FFolderOpens{0};
    std::atomic<int> FFolderReads{0};
    std::size_t FOpenFolderBudget = 64;
};

} // namespace tv
