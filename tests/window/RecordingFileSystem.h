// A file system that writes down every read that a listing makes of it, in order, so that two
// listings can be shown to do the same.
#pragma once

#include "fs/FileSystem.h"

#include <mutex>
#include <string>
#include <vector>

namespace tv::test {

class TRecordingFileSystem : public IFileSystem {
public:
    explicit TRecordingFileSystem(IFileSystem& Inner) : FInner(Inner) {}

    std::vector<std::string> Calls() const {
        std::lock_guard Lock(FMutex);
        return FCalls;
    }

    char PathDelimiter() const override { return FInner.PathDelimiter(); }
    TCodePage CodePage() const override { return FInner.CodePage(); }
    AnsiString GetFullPathName(const AnsiString& Path) override {
        Record("full path " + Path);
        return FInner.GetFullPathName(Path);
    }
    std::optional<std::uint32_t> GetFileAttributes(const AnsiString& Path) override {
        Record("attributes " + Path);
        return FInner.GetFileAttributes(Path);
    }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        Record("find " + Folder + " " + Mask);
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override {
        Record("find " + Path);
        return FInner.FindFirstFile(Path);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        Record("open " + Path);
        std::unique_ptr<IFolder> Folder = FInner.OpenFolder(Path, FollowLink);
        return Folder ? std::make_unique<TFolder>(*this, std::move(Folder), Path) : nullptr;
    }
    std::size_t OpenFolderBudget() const override { return FInner.OpenFolderBudget(); }
    bool NamesIgnoreCase() const override { return FInner.NamesIgnoreCase(); }
    bool FileTimeToLocalFileTime(TFileTime Utc, TFileTime& Local) override {
        return FInner.FileTimeToLocalFileTime(Utc, Local);
    }
    void SetOnFolderError(TFolderErrorEvent Handler) override { FInner.SetOnFolderError(std::move(Handler)); }

private:
    class TFolder final : public IFolder {
    public:
        TFolder(TRecordingFileSystem& Fs, std::unique_ptr<IFolder> Inner, AnsiString Path)
            : FFs(Fs), FInner(std::move(Inner)), FPath(std::move(Path)) {}
        bool Read(TFolderEntries& Entries) override {
            FFs.Record("read " + FPath);
            return FInner->Read(Entries);
        }
        std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
            const AnsiString Path = FPath + FFs.PathDelimiter() + Name;
            FFs.Record("open " + Path);
            std::unique_ptr<IFolder> Folder = FInner->OpenSubfolder(Name);
            return Folder ? std::make_unique<TFolder>(FFs, std::move(Folder), Path) : nullptr;
        }
        TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
            FFs.Record("metadata " + FPath + " " + Name);
            return FInner->Metadata(Name, IsDirectory);
        }

    private:
        TRecordingFileSystem& FFs;
        std::unique_ptr<IFolder> FInner;
        const AnsiString FPath;
    };

    void Record(std::string Call) {
        std::lock_guard Lock(FMutex);
        FCalls.push_back(std::move(Call));
    }

    IFileSystem& FInner;
    mutable std::mutex FMutex;
    std::vector<std::string> FCalls;
};

} // namespace tv::test
