// A file system that writes down every folder a walk opens, and can make entries vanish
// between the reading of their folder and the look at their metadata.
#pragma once

#include "testing/ForwardingFileSystem.h"

#include <mutex>
#include <set>
#include <vector>

namespace tv::test {

// Notes the path of each folder to be opened, then passes the call to the wrapped file system.
// Opened folders come back wrapped in TFolder, so that subfolders opened through them land in the
// same list. Names given to Vanish stay in the listings, but a lookup by path finds nothing and
// Metadata gives at most the folder bit. Folder objects refer back to this object, which must
// outlive them.
class TCountingFileSystem : public TForwardingFileSystem {
public:
    explicit TCountingFileSystem(IFileSystem& Inner) : TForwardingFileSystem(Inner) {}

    // Every folder opened for reading, as a path, in order.
    std::vector<AnsiString> Opened() const {
        // A copy made under the lock, since folders may be opened on several threads at the same
        // time.
        std::lock_guard Lock(FMutex);
        return FOpened;
    }
    // Entries with this own name are listed but gone when looked at.
    void Vanish(const AnsiString& Name) { FVanished.insert(Name); }

    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Folder, const AnsiString& Mask) override {
        Record(Folder);
        return FInner.FindFirstFile(Folder, Mask);
    }
    std::unique_ptr<IFindHandle> FindFirstFile(const AnsiString& Path) override {
        if (Gone(Path)) return nullptr;
        return FInner.FindFirstFile(Path);
    }
    std::unique_ptr<IFolder> OpenFolder(const AnsiString& Path, bool FollowLink) override {
        // Noted before the attempt, so a folder that fails to open is in the list too.
        Record(Path);
        std::unique_ptr<IFolder> Inner = FInner.OpenFolder(Path, FollowLink);
        return Inner ? std::make_unique<TFolder>(*this, std::move(Inner), Path) : nullptr;
    }

private:
    class TFolder : public IFolder {
    public:
        TFolder(TCountingFileSystem& Fs, std::unique_ptr<IFolder> Inner, AnsiString Path)
            : FFs(Fs), FInner(std::move(Inner)), FPath(std::move(Path)) {
            // Ends the prefix in a delimiter: "/a" becomes "/a/", so that subfolder b is noted as
            // "/a/b", while "/" stays as it is.
            if (FPath.empty() || FPath.back() != FFs.PathDelimiter()) FPath += FFs.PathDelimiter();
        }
        bool Read(TFolderEntries& Entries) override { return FInner->Read(Entries); }
        std::unique_ptr<IFolder> OpenSubfolder(const char* Name) override {
            FFs.Record(FPath + Name);
            std::unique_ptr<IFolder> Inner = FInner->OpenSubfolder(Name);
            return Inner ? std::make_unique<TFolder>(FFs, std::move(Inner), FPath + Name) : nullptr;
        }
        TFindMetadata Metadata(const char* Name, bool IsDirectory) override {
            if (!FFs.FVanished.count(Name)) return FInner->Metadata(Name, IsDirectory);
            TFindMetadata Known;
            if (IsDirectory) Known.Attributes = faDirectory;
            return Known;
        }

    private:
        TCountingFileSystem& FFs;
        std::unique_ptr<IFolder> FInner;
        AnsiString FPath;
    };

    void Record(const AnsiString& Path) {
        std::lock_guard Lock(FMutex);
        FOpened.push_back(Path);
    }
    bool Gone(const AnsiString& Path) const {
        const std::size_t Last = Path.find_last_of(FInner.PathDelimiter());
        // Compares the part after the last delimiter: "/a/b" is gone when "b" is in the set,
        // whatever its folder.
        return FVanished.count(Last == AnsiString::npos ? Path : Path.substr(Last + 1)) > 0;
    }

    // Read without the lock, so names go in before threads start to walk.
    std::set<AnsiString> FVanished;
    mutable std::mutex FMutex;
    std::vector<AnsiString> FOpened;
};

} // namespace tv::test
