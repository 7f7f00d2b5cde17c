// The real file system, read through POSIX calls.
#pragma once

#include "FileSystem.h"

#include <atomic>

namespace tv {

// Folders are read whole with getdents64 (FindFirstFile lists them with readdir), whose
// entry type gives the directory bit for free; the rest of an entry's metadata is read
// with statx relative to the open folder, on first use only. Symbolic links are entries of
// their own and never followed, except where OpenFolder is asked to follow one (the folder
// a search starts in).
class TPosixFileSystem : public IFileSystem {
public:
    TPosixFileSystem();

    char PathDelimiter() const override { return '/'; }
    TCodePage CodePage() const override { return FCodePage; }

    AnsiString GetFullPathName(const AnsiString& Path) override;
    std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) override;
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override;
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override;
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink = true) override;
    bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) override;
    std::optional<TFolderIdentity> FolderIdentity(const AnsiString& Path, bool FollowLink) override;
    std::size_t OpenFolderBudget() const override;

    // How many listed entries' metadata has been read so far; lets tests see the laziness.
    std::uint64_t MetadataReads() const { return FMetadataReads.load(std::memory_order_relaxed); }
    void CountMetadataRead() { FMetadataReads.fetch_add(1, std::memory_order_relaxed); }

private:
    TCodePage FCodePage;
    std::atomic<std::uint64_t> FMetadataReads{0};
};

} // namespace tv
