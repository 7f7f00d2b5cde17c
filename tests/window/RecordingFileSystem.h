// A file system that writes down every read that a listing makes of it, in order, so that two
// listings can be shown to do the same.
#pragma once

#include "testing/ForwardingFileSystem.h"

#include <mutex>
#include <string>
#include <vector>

namespace tv::test {

// Calls are noted before they are passed to the inner file system, so a read that fails is in the
// record too. Opened folders are wrapped as well, which keeps reads made relative to a folder from
// escaping the record.
class TRecordingFileSystem : public TForwardingFileSystem {
public:
    explicit TRecordingFileSystem(IFileSystem& Inner) : TForwardingFileSystem(Inner) {}

    // Returns a copy made under the lock, so the caller can go through it while a listing on
    // another thread adds more.
    std::vector<std::string> Calls() const {
        std::lock_guard Lock(FMutex);
        return FCalls;
    }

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
    // Both overloads are overridden: this one notes a single path, the other a folder and a mask.
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override {
        Record("find " + Path);
        return FInner.FindFirstFile(Path);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        Record("open " + Path);
        std::unique_ptr<IFolder> Folder = FInner.OpenFolder(Path, FollowLink);
        // A failed open stays null, so the caller sees the same failure as without the recorder.
        return Folder ? std::make_unique<TFolder>(*this, std::move(Folder), Path) : nullptr;
    }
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
            // This path serves the record and the new wrapper only; the inner folder opens the
            // subfolder by its bare name.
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
        // Held by reference, so the recorder must outlive the folders it hands out.
        TRecordingFileSystem& FFs;
        std::unique_ptr<IFolder> FInner;
        const AnsiString FPath;
    };

    void Record(std::string Call) {
        std::lock_guard Lock(FMutex);
        FCalls.push_back(std::move(Call));
    }

    mutable std::mutex FMutex;
    std::vector<std::string> FCalls;
};

} // namespace tv::test
