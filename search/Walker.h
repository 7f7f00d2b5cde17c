// The breadth-first walk that the search components and the listing engine stand on.
#pragma once

#include "fs/FileSystem.h"

#include <atomic>
#include <cstddef>

namespace tv {

// What a visitor answers: go on, do not enter this folder, or end the walk.
enum class TWalkAnswer { Continue, Prune, Stop };

// A folder the walk has read, handed over in the walk's order. Visit is the number of the
// visit that offered it (0 for the starting folder, then one more for each subfolder met).
// A folder that could not be opened or read through is not Readable; Entries then holds what
// a read that failed partway gave (its failure is said by the file system as it happens).
struct TWalkFolder {
    const AnsiString& Path;
    std::size_t Visit;
    const TFolderEntries& Entries;
    bool Readable;
    // Entered through a symbolic link that the walk follows.
    bool Link = false;
};

// A subfolder met among the entries of a folder read; Entry stands on it for its metadata
// during the call only.
struct TWalkSubfolder {
    const AnsiString& Path;
    std::size_t Visit;
    IFindHandle& Entry;
};

class IWalkVisitor {
public:
    virtual ~IWalkVisitor() = default;
    // Prune and Continue mean the same here: the subfolders are offered either way.
    virtual TWalkAnswer Folder(const TWalkFolder& Folder) = 0;
    // Continue queues the subfolder to be read; Prune leaves it unread.
    virtual TWalkAnswer Subfolder(const TWalkSubfolder& Subfolder) = 0;
    // The walk is about to read Folder or to wait for a helper's read of it: nothing comes
    // until that read is done, which on a slow share may take long.
    virtual void Awaiting(const AnsiString& Folder) { (void)Folder; }
    // Subfolder, met through a followed link, is a folder that the walk is already inside:
    // it is not entered.
    virtual void Loop(const AnsiString& Subfolder) { (void)Subfolder; }
};

// Reads the starting folder and every subfolder that its visitor lets it enter, breadth
// first, each once, on as many threads as it is given, in one order for every thread count.
// Symbolic links below the start are never entered unless the walk follows links. A
// visitor's exception ends the walk and passes on, after the helper threads are joined.
class TWalker {
public:
    TWalker(IFileSystem& Fs, IWalkVisitor& Visitor) : FFs(Fs), FVisitor(Visitor) {}
    TWalker(const TWalker&) = delete;
    TWalker& operator=(const TWalker&) = delete;

    // The threads that read folders: the walk's own and helpers that read queued folders
    // ahead of it. 0 is the default of the read-ahead (see FolderReadAhead.h).
    void SetReadThreads(unsigned Value) { FReadThreads = Value; }
    // Ends the walk when it becomes true, also while the walk waits for a helper's read.
    void SetStopToken(const std::atomic<bool>* Token) { FStop = Token; }
    // Subfolders on another file system than the start are met but not entered.
    void SetOneFileSystem(bool Value) { FOneFileSystem = Value; }
    // A symbolic link to a folder is a subfolder, entered unless it leads back to a folder
    // that the walk is inside (a loop, told to the visitor). A link that dangles or points to
    // anything else stays an entry.
    void SetFollowLinks(bool Value) { FFollowLinks = Value; }
    // Memory that folders read ahead of the walk may hold.
    static constexpr std::size_t kReadAheadBytes = 64u << 20;

    // Walks the tree below Base, which is entered even through a symbolic link. False when a
    // visitor or the stop token ended it.
    bool Walk(const AnsiString& Base);

private:
    class TOpenParents;
    class TRun;

    IFileSystem& FFs;
    IWalkVisitor& FVisitor;
    unsigned FReadThreads = 0;
    bool FOneFileSystem = false;
    bool FFollowLinks = false;
    const std::atomic<bool>* FStop = nullptr;
};

} // namespace tv
