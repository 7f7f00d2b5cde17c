// The real file system, read through POSIX calls.
#pragma once

#include "FileSystem.h"

#include <atomic>
#include <functional>

namespace tv {

// Folders are read whole with getdents64 (FindFirstFile lists them with readdir), whose
// entry type gives the directory bit for free; the rest of an entry's metadata is read
// with statx relative to the open folder, on first use only. Symbolic links are entries of
// their own and never followed.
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
    std::size_t OpenFolderBudget() const override;

    // How many listed entries' metadata has been read so far; lets tests see the laziness.
    std::uint64_t MetadataReads() const { return FMetadataReads.load(std::memory_order_relaxed); }
    void CountMetadataRead() { FMetadataReads.fetch_add(1, std::memory_order_relaxed); }

    // Called with a folder's path and the system's error number when the folder can't be
    // opened for listing. The search skips such a folder without a word; this lets a caller
    // that owes the user an explanation give one. Set it before a search starts, and only while
    // no other thread lists: folders opened before it was set are not named in its reports.
    using TFolderErrorEvent = std::function<void(const AnsiString& Folder, int Error)>;
    void SetOnFolderError(TFolderErrorEvent Handler) { FOnFolderError = std::move(Handler); }
    // A quiet thread (one that reads ahead) never looks at the handler, which the listing's
    // own thread may set between walks.
    bool ReportsFolderErrors() const { return !FolderErrorsQuiet() && FOnFolderError; }
    void ReportFolderError(const AnsiString& Folder, int Error) const {
        if (!FolderErrorsQuiet() && FOnFolderError) FOnFolderError(Folder, Error);
    }

private:
    TCodePage FCodePage;
    TFolderErrorEvent FOnFolderError;
    std::atomic<std::uint64_t> FMetadataReads{0};
};

} // namespace tv
