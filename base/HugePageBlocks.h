// The program's own big blocks of memory: mapped apart, backed by huge pages where a thread
// gains by them, and able to grow where they stand.
//
// A buffer that grows by doubling (a sorted listing's, the walk's) faults in every fresh page
// of each new block on its first touch, and in a virtual machine a page fault is dear: a 2 MiB
// page faults in once where 512 small pages did. The window's editor instead keeps its text
// in one buffer that grows where it stands, a step at a time (below), its line index grows
// into the block it left at its growth before, made ready meanwhile (below), and its GUI
// thread keeps to small pages, whose faults come at a steady pace.
//
// The program's operator new is replaced where this is linked (the program file, never a
// library, so that only an executable that asks for it has it). Until it is turned on, every
// block comes from malloc as before, but for a growth in place.
#pragma once

#include <cstddef>

namespace tv {

// Blocks of this size and more are mapped on their own, on 2 MiB boundaries.
inline constexpr std::size_t kHugePageBlockBytes = std::size_t{4} << 20;

// From now on, big blocks are asked of the kernel to be backed by huge pages (where it
// gives them on request). Cannot be turned off: blocks already given stay where they are.
// False where this build does not replace operator new (a sanitizer's build).
bool BackBigBlocksWithHugePages();

// Whether Block is a big block given since they are backed by huge pages.
bool IsHugePageBlock(const void* Block);

} // namespace tv

// Growing a buffer where it stands.
//
// A vector grows by asking for a bigger block, copying itself into it and freeing the old
// one; for the editor's text that copy, and the fresh pages it faults in, grew with the
// text and stood the window still. Asked for within a growth in place, the bigger block is
// the old one made longer where it stands, in address room kept for it behind: the copy is
// then onto itself (which costs nothing) and the free of the old block is let pass, so only
// the new tail is fresh memory.
//
// Only for a buffer whose growth is known to be: one request for exactly the new size, a
// copy of the old contents, then a free of the old block, and nothing else of that size
// asked for on the thread meanwhile. The window's module reaches these through the program
// file, so they are C functions that a program without them leaves null (see below).
extern "C" {
// Whether Block, a block of this allocator, can grow where it stands to Size bytes.
[[gnu::weak, gnu::visibility("default")]] bool TorvaneBigBlockCanGrow(const void* Block, std::size_t Size);
// Until the matching end, on this thread: the next block of exactly Size bytes asked for is
// Block grown where it stands when it can be; else it is a new block with address room to
// grow to Room bytes.
[[gnu::weak, gnu::visibility("default")]] void TorvaneBigBlockGrowthBegin(const void* Block, std::size_t Size,
                                                                        std::size_t Room);
[[gnu::weak, gnu::visibility("default")]] void TorvaneBigBlockGrowthEnd();
// From now on, the big blocks that this thread asks for stay on small pages.
[[gnu::weak, gnu::visibility("default")]] void TorvaneBigBlocksOnSmallPagesHere();
// Makes the room for Block's first Bytes ready for a growth, faulting it in on a thread of
// its own; false when Block has no such room.
[[gnu::weak, gnu::visibility("default")]] bool TorvaneBigBlockPrepare(const void* Block, std::size_t Bytes);
// While on, the ordinary big blocks that this thread frees, when it keeps to small pages, are
// kept for its next request rather than given back (see HugePageBlocks.cpp).
[[gnu::weak, gnu::visibility("default")]] void TorvaneBigBlockKeeping(bool On);
// Gives back the block kept, if any.
[[gnu::weak, gnu::visibility("default")]] void TorvaneBigBlockLetKeptGo();
// The bytes of the block kept, 0 when none is.
[[gnu::weak, gnu::visibility("default")]] std::size_t TorvaneBigBlockKeptBytes();
}

namespace tv {

// Null where the program was built without the allocator (tests of the widgets alone, a
// sanitizer's build): the buffer then grows as it always did.
inline bool BigBlockCanGrow(const void* Block, std::size_t Size) {
    return TorvaneBigBlockCanGrow && TorvaneBigBlockCanGrow(Block, Size);
}

// For a thread that must answer at once, as the window's: a huge page's first touch may wait
// for the kernel to gather 2 MiB of free memory, and that wait is a stand-still there,
// whereas small pages fault in at a steady pace. Other threads keep their huge pages.
inline void KeepBigBlocksOnSmallPagesHere() {
    if (TorvaneBigBlocksOnSmallPagesHere) TorvaneBigBlocksOnSmallPagesHere();
}

// Has the room for a growth of Block to Bytes faulted in ahead, away from this thread.
inline bool PrepareBigBlockGrowth(const void* Block, std::size_t Bytes) {
    return TorvaneBigBlockPrepare && TorvaneBigBlockPrepare(Block, Bytes);
}

// The scope, when On, in which a buffer that grows by copying itself, as the editor's line
// index, keeps its old block for its next growth, with that growth's room faulted in ahead
// on another thread: on a thread on small pages, such a growth then only copies.
class TBigBlocksKept {
public:
    explicit TBigBlocksKept(bool On) : FOn(On && TorvaneBigBlockKeeping) {
        if (FOn) TorvaneBigBlockKeeping(true);
    }
    ~TBigBlocksKept() {
        if (FOn) TorvaneBigBlockKeeping(false);
    }
    TBigBlocksKept(const TBigBlocksKept&) = delete;
    TBigBlocksKept& operator=(const TBigBlocksKept&) = delete;

private:
    bool FOn;
};

// For when the growths are over: the block kept for the next one is given back.
inline void LetKeptBigBlockGo() {
    if (TorvaneBigBlockLetKeptGo) TorvaneBigBlockLetKeptGo();
}

inline std::size_t KeptBigBlockBytes() { return TorvaneBigBlockKeptBytes ? TorvaneBigBlockKeptBytes() : 0; }

// The scope of one growth of Block to Size bytes (see above).
class TBigBlockGrowth {
public:
    TBigBlockGrowth(const void* Block, std::size_t Size, std::size_t Room) {
        if (TorvaneBigBlockGrowthBegin) TorvaneBigBlockGrowthBegin(Block, Size, Room);
    }
    ~TBigBlockGrowth() {
        if (TorvaneBigBlockGrowthEnd) TorvaneBigBlockGrowthEnd();
    }
    TBigBlockGrowth(const TBigBlockGrowth&) = delete;
    TBigBlockGrowth& operator=(const TBigBlockGrowth&) = delete;
};

} // namespace tv
