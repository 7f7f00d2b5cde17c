// The breadth-first walk that the search components and the listing engine stand on.
#pragma once

#include "fs/FileSystem.h"

#include <atomic>
#include <cstddef>
#include <string_view>

namespace tv {

// What a visitor answers: go on, do not enter this folder, or end the walk.
enum class TWalkAnswer { Continue, Prune, Stop };

// A folder the walk has come to, handed over in the walk's order before its entries. Visit is
// the number of the visit that offered it (0 for the starting folder, then one more for each
// subfolder met). A folder that could not be opened or read through is not Readable and
// Error holds the system's error number; Entries then holds what a read that failed partway
// gave (its failure is also said by the file system as it happens).
struct TWalkFolder {
    const AnsiString& Path;
    std::size_t Visit;
    const TFolderEntries& Entries;
    bool Readable;
    // Entered through a symbolic link that the walk follows.
    bool Link = false;
    int Error = 0;
};

// One entry of the folder just read, lent for the visitor's call only.
struct TWalkEntry {
    // The folder read, as the walk names it, and the entry's own path below it.
    const AnsiString& Folder;
    const AnsiString& Path;
    std::string_view Name;
    // Where the entry stands among the folder's entries, so that what is kept with them is
    // at hand.
    const TFolderEntries& Entries;
    std::size_t Index;
    // A link to a folder that the walk follows is both.
    bool IsDirectory;
    bool IsLink;
    // A subfolder that the walk enters, offered as visit number Visit, unless the visitor
    // prunes it. A folder that the walk does not enter (on another file system when it stays
    // on one, a loop) is a folder all the same.
    bool Enters;
    std::size_t Visit;
    // ELOOP for a followed link that leads back into a folder the walk is inside: it is not
    // entered.
    int Error;
    // Stands on the entry for its names and metadata.
    IFindHandle& Handle;
};

// A visitor hears the walk one record at a time: the folder it has come to, then each of its
// entries in the file system's order. The folder's record comes even for a folder without
// entries and for one that could not be read, so that a listing can say where it stands.
class IWalkVisitor {
public:
    virtual ~IWalkVisitor() = default;
    // Prune skips the folder's entries, and so its subfolders.
    virtual TWalkAnswer Folder(const TWalkFolder& Folder) = 0;
    // For an entry that the walk enters, Prune leaves it unread; else Prune means Continue.
    virtual TWalkAnswer Entry(const TWalkEntry& Entry) = 0;
    // The walk is about to read Folder or to wait for a helper's read of it: nothing comes
    // until that read is done, which on a slow share may take long.
    virtual void Awaiting(const AnsiString& Folder) { (void)Folder; }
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
    // Ends the walk when it becomes true, at the next folder it comes to, also while it waits
    // for a helper's read.
    void SetStopToken(const std::atomic<bool>* Token) { FStop = Token; }
    // Subfolders on another file system than the start are met but not entered.
    void SetOneFileSystem(bool Value) { FOneFileSystem = Value; }
    // A symbolic link to a folder is a subfolder, entered unless it leads back to a folder
    // that the walk is inside (a loop, said in its entry's record). A link that dangles or
    // points to anything else stays an entry.
    void SetFollowLinks(bool Value) { FFollowLinks = Value; }
    // Each folder's entries come with their metadata (a link described as itself), read
    // where the folder is read, ahead of the walk where helpers read.
    void SetEntryMetadata(bool Value) { FEntryMetadata = Value; }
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
    bool FEntryMetadata = false;
    const std::atomic<bool>* FStop = nullptr;
};

} // namespace tv
