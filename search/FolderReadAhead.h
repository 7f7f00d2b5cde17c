// Reads the folders that a walk has queued on helper threads, ahead of the walk.
#pragma once

#include "fs/FileSystem.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tv {

// The cores this process may run on: the machine's, as far as its CPU affinity allows.
unsigned AvailableCores();

// A folder that a walk entered, and the one it was found in.
struct TFolderChain {
    TFolderIdentity Identity;
    std::shared_ptr<const TFolderChain> Up;
};

// A folder queued by a walk and, once read, what its read gave.
struct TQueuedFolder {
    AnsiString Path;
    // Where the folder's own name starts in Path.
    std::size_t NameAt = 0;
    // The read that found it (0 for the starting folder) and the report that offered it.
    std::uint64_t FoundBy = 0;
    std::size_t Report = 0;
    // The folder it is opened relative to, while that can be held open; else it is opened by
    // its path.
    std::shared_ptr<IFolder> Parent;
    // A symbolic link that the walk follows: opened by its path, through the link.
    bool Link = false;
    // The folders from it up to the walk's start, where the walk watches for loops.
    std::shared_ptr<const TFolderChain> Chain;
    // Each entry's metadata is read with the folder, relative to it, and kept in Entries.
    bool WithMetadata = false;

    // Null when the folder could not be opened, and when a helper read a folder without
    // subfolders (nothing is opened relative to it, and metadata opens it again on demand).
    std::unique_ptr<IFolder> Open;
    TFolderEntries Entries;
    bool Tried = false;
    bool Readable = false;
    // The system's error number when it is not Readable.
    int Error = 0;
};

// Opens and reads Folder, relative to its parent where that is held open, and its entries'
// metadata when asked. Only the starting folder and a link the walk follows are entered
// through a symbolic link.
void ReadQueuedFolder(IFileSystem& Fs, TQueuedFolder& Folder);

// Hands out queued folders in their queue order, each read once: by a helper thread that got
// to it first, or else by the walk itself when it takes it, or ahead while it waits for a
// helper. Reads ahead never report a failure: a folder whose read failed there comes back
// untried, so that the walk reads it again when it takes it and reports it in its order. The entries held ahead stay within a byte limit and
// a folder limit. Helpers start only once two folders wait, so a small walk starts none.
class TFolderReadAhead {
public:
    // Threads: the threads that read in all, the walk's own included; 1 starts none. 0 leaves
    // it to the read-ahead: one per core available, counted only once helpers are about to
    // start, and many more once reads are seen to wait rather than compute (see the source).
    TFolderReadAhead(IFileSystem& Fs, unsigned Threads, std::size_t ByteLimit, std::size_t FolderLimit);
    // Stops the helpers and joins them, waiting for a read a helper is in (see the source).
    ~TFolderReadAhead();
    TFolderReadAhead(const TFolderReadAhead&) = delete;
    TFolderReadAhead& operator=(const TFolderReadAhead&) = delete;

    void Queue(TQueuedFolder Folder);

    enum class TNext { Folder, End, Stopped };
    // Moves the first queued folder into Folder, read if a helper read it (Tried), waiting
    // for a helper that is reading it. Stopped when Stop became true while it waited.
    TNext Next(TQueuedFolder& Folder, const std::atomic<bool>* Stop);
    // The path of the first queued folder when Next would read it or wait for a helper's read
    // of it; null when it is read already or nothing is queued. Valid until Next.
    const AnsiString* Unread();

private:
    struct TShared;
    void StartHelpers();
    static void Help(TShared* Shared);
    static void ReadNextWaiting(TShared& s, std::unique_lock<std::mutex>& lock);

    std::unique_ptr<TShared> FShared;
    std::vector<std::thread> FHelpers;
    unsigned FThreads;
    bool FStarted = false;
};

} // namespace tv
