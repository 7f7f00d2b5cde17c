// The one listing engine: --print and the window run it on the same steps.
#pragma once

#include "listing/ListingOptions.h"
#include "fs/FileSystem.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace tv {

class TSearchFile;
class TSearchFileData;

// One thing to list, in the way the command that named it lists it.
struct TListingStep {
    enum class TKind {
        Argument, // a command-line path: a folder is searched, a file listed as typed
        Folder,   // the folder browser's choice: searched as it is
        Dropped,  // a dropped item: a folder is searched, a file listed as a dropped file
    };
    TKind Kind = TKind::Folder;
    AnsiString Path;
};

// Set from any thread; the engine ends at the next folder or entry it comes to.
using TStopToken = std::atomic<bool>;

// The entry a line was formed for, looked at only when asked: Metadata carries the size,
// the time of last modification and the attributes (faDirectory, faSymLink), a link
// described as itself; nothing when the entry could not be looked at.
class IListedEntry {
public:
    virtual bool IsDirectory() = 0;
    virtual const std::optional<TFindMetadata>& Metadata() = 0;

protected:
    ~IListedEntry() = default;
};

// Receives the lines in the engine's one order, and where the listing stands.
class IListingSink {
public:
    virtual ~IListingSink() = default;
    // One line, without its end; the bytes are valid only during the call.
    virtual void Line(std::string_view Text) = 0;
    // The same with the line's entry, in place of Line when the options ask for entries.
    virtual void Entry(std::string_view Text, IListedEntry& Entry) {
        (void)Entry;
        Line(Text);
    }
    // A folder step begins: Folder as the step named it.
    virtual void SearchStarted(const AnsiString& Folder) { (void)Folder; }
    // The walk lists Folder next: it is the Listed-th folder of the Found that the walk
    // of this step has come to so far.
    virtual void FolderListing(const AnsiString& Folder, std::size_t Listed, std::size_t Found) {
        (void)Folder, (void)Listed, (void)Found;
    }
    // The walk is about to read Folder, or to wait for a helper thread's read of it: no line
    // comes until that read is done, which on a slow share may take long.
    virtual void AwaitingFolder(const AnsiString& Folder) { (void)Folder; }
    // Every line of one step has been given.
    virtual void StepDone() {}
};

// Hears what could not be listed, each path as the user named it: a path that does not
// exist, and a folder that can't be read (one below a searched folder as the walk reached
// it from the path the user gave). Error is the system's error number.
class IFolderErrorSink {
public:
    virtual ~IFolderErrorSink() = default;
    virtual void Missing(const AnsiString& Path, int Error) = 0;
    virtual void Unreadable(const AnsiString& Path, int Error) = 0;
    // A link to a folder, followed, that leads back into a folder it was found in: it is
    // listed but not read.
    virtual void Loop(const AnsiString& Path) { Unreadable(Path, ELOOP); }
};

// Runs listing steps on the walk directly, listing each folder as soon as the walk has read
// it. One thread at a time runs an engine; engines on other threads may walk the same file
// system at once, since a file system reports folder errors to the handler of the thread that
// reads.
class TListingEngine {
public:
    explicit TListingEngine(IFileSystem& Fs);
    ~TListingEngine();
    TListingEngine(const TListingEngine&) = delete;
    TListingEngine& operator=(const TListingEngine&) = delete;

    // Lists Steps in their order into Sink. False when Stop ended it. Errors may be null.
    bool Run(const std::vector<TListingStep>& Steps, const TListingOptions& Options, const TStopToken& Stop,
             IListingSink& Sink, IFolderErrorSink* Errors = nullptr);

    // The window's search component; its Directory is the folder searched last.
    TSearchFile& Search() { return *FSearch; }

private:
    class TRun;
    IFileSystem& FFs;
    std::unique_ptr<TSearchFile> FSearch;
};

} // namespace tv
