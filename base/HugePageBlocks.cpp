#include "base/HugePageBlocks.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <sys/mman.h>

namespace tv {

#ifdef TORVANE_HUGE_PAGE_BLOCKS
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::atomic<bool> GHugePages{false};
thread_local bool GSmallPagesHere = false;

// The big blocks given out, by start and length. A fixed table: a replaced operator new may
// not itself allocate, and an editor holds few big blocks at a time (the buffer, the one
// it grows into, its line index and the lines waiting).
struct TBlock {
    void* Start;
    // What is writable: the block, and the room made ready for its next growth.
    std::size_t Length;
    // The address room behind the block that is kept for it to grow into, counted from its
    // start; Length for a block that cannot grow.
    std::size_t Room;
    // Asked for as an ordinary block by a thread on small pages: may be kept for its next
    // block (below).
    bool Keepable;
};
constexpr std::size_t kBlocks = 256;
TBlock GBlocks[kBlocks];
std::mutex GBlocksLock;

std::size_t InHugePages(std::size_t Size) { return (Size + kHugePage - 1) & ~(kHugePage - 1); }

// Null when the table is full or the kernel gives no memory: the caller falls back on malloc.
// Room past the block's own length is address space alone, kept out of reach until it grows.
void* MapBigBlock(std::size_t Size, std::size_t Room = 0, bool Keepable = false) {
    const std::size_t Length = InHugePages(Size);
    const std::size_t Reserved = std::max(Length, InHugePages(Room));
    // Mapped with a huge page's worth more, so that a 2 MiB boundary falls inside.
    void* Mapped = mmap(nullptr, Reserved + kHugePage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (Mapped == MAP_FAILED) return nullptr;
    const auto Base = reinterpret_cast<std::uintptr_t>(Mapped);
    const std::uintptr_t Start = (Base + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (Start > Base) munmap(Mapped, Start - Base);
    if (const std::uintptr_t Tail = Base + Reserved + kHugePage - (Start + Reserved); Tail > 0)
        munmap(reinterpret_cast<void*>(Start + Reserved), Tail);
    void* Block = reinterpret_cast<void*>(Start);
    if (mprotect(Block, Length, PROT_READ | PROT_WRITE) != 0) {
        munmap(Block, Reserved);
        return nullptr;
    }
    if (GHugePages.load(std::memory_order_relaxed) && !GSmallPagesHere) madvise(Block, Reserved, MADV_HUGEPAGE);
    std::lock_guard<std::mutex> Lock(GBlocksLock);
    for (TBlock& Slot : GBlocks)
        if (!Slot.Start) {
            Slot = {Block, Length, Reserved, Keepable};
            return Block;
        }
    munmap(Block, Reserved);
    return nullptr;
}

TBlock* FindBlock(const void* Block) {
    for (TBlock& Slot : GBlocks)
        if (Slot.Start && Slot.Start == Block) return &Slot;
    return nullptr;
}

// Block's slot when it has room for Size bytes, else null; under GBlocksLock.
TBlock* BlockWithRoom(const void* Block, std::size_t Size) {
    TBlock* Slot = FindBlock(Block);
    return Slot && InHugePages(Size) <= Slot->Room ? Slot : nullptr;
}

// What a block was made writable by.
struct TAdded {
    const void* Block = nullptr;
    void* Range = nullptr;
    std::size_t Length = 0;
};

// Makes Slot's block writable to Size bytes; what was not yet, empty when it was already or
// cannot be. Under the lock that guards Slot.
TAdded MakeWritable(TBlock& Slot, std::size_t Size) {
    const std::size_t Length = InHugePages(Size);
    if (Length <= Slot.Length) return {};
    char* Range = static_cast<char*>(Slot.Start) + Slot.Length;
    const std::size_t Added = Length - Slot.Length;
    if (mprotect(Range, Added, PROT_READ | PROT_WRITE) != 0) return {};
    Slot.Length = Length;
    return {Slot.Start, Range, Added};
}

// Null when Block has no room for Size bytes.
void* GrowBigBlock(const void* Block, std::size_t Size) {
    std::lock_guard<std::mutex> Lock(GBlocksLock);
    TBlock* Slot = BlockWithRoom(Block, Size);
    if (!Slot) return nullptr;
    MakeWritable(*Slot, Size);
    return InHugePages(Size) <= Slot->Length ? Slot->Start : nullptr;
}

// Faults in the room that a block will grow into next, on a thread of its own, so that the
// growth clears memory that is there already rather than faulting it in page by page on the
// thread that grows the block. One range at a time; each is joined before the next begins
// and before its block goes, and so is the last when the program ends.
class TPreparer {
public:
    ~TPreparer() { Join(nullptr); }
    void Start(const TAdded& Added) {
        if (Added.Length == 0) return;
        std::lock_guard<std::mutex> Lock(FLock);
        if (FThread.joinable()) FThread.join();
        FBlock = Added.Block;
        try {
            FThread = std::thread([Added] { madvise(Added.Range, Added.Length, MADV_POPULATE_WRITE); });
        } catch (const std::system_error&) {
            // Without a thread the growth faults the room in itself, as it would have.
        }
    }
    // Waits for the range being made ready when it is Block's, or whoever's for null.
    void Join(const void* Block) {
        std::lock_guard<std::mutex> Lock(FLock);
        if (FThread.joinable() && (!Block || Block == FBlock)) FThread.join();
    }

private:
    std::mutex FLock;
    std::thread FThread;
    const void* FBlock = nullptr;
};

// One for the growths in place and one for the kept block (below), so that making either
// ready never waits on the other.
enum TPreparing { GrowthRoom, KeptRoom, Preparings };

TPreparer& Preparer(TPreparing For) {
    static TPreparer Instances[Preparings];
    return Instances[For];
}

// Makes the first Bytes of Block writable and has them faulted in; false when Block has no
// such room.
bool PrepareBigBlock(const void* Block, std::size_t Bytes) {
    TAdded Added;
    {
        std::lock_guard<std::mutex> Lock(GBlocksLock);
        TBlock* Slot = BlockWithRoom(Block, Bytes);
        if (!Slot) return false;
        Added = MakeWritable(*Slot, Bytes);
    }
    Preparer(GrowthRoom).Start(Added);
    return true;
}

// The growth in place that this thread has begun, and the block it gave whose old self's
// free is still to come.
struct TGrowth {
    const void* Block;
    std::size_t Size;
    std::size_t Room;
    bool Armed;
    void* Grown;
};
thread_local TGrowth GGrowth{};

void Unmap(const TBlock& Block) {
    // Room that is still being faulted in goes only once that is done.
    for (const TPreparing For : {GrowthRoom, KeptRoom}) Preparer(For).Join(Block.Start);
    munmap(Block.Start, Block.Room);
}

// A vector that grows asks for a bigger block, copies itself into it and frees the old one,
// and on a thread on small pages it is the new block's fresh pages, faulted in one by one,
// that cost: for the editor's line index, which grows by a quarter or so at a time, they
// made the longest stand-stills of a long listing. Within a keeping scope such a thread's
// old block is kept instead, mapped, with room to grow: the room that the next growth will
// want is faulted in meanwhile on a thread of its own, and that growth takes the kept block,
// so that it only copies. One block is kept at a time, until it is taken, another is kept
// or it is let go (TorvaneBigBlockLetKeptGo).
thread_local bool GKeeping = false;
// The size of the last ordinary big block asked for on this thread.
thread_local std::size_t GLastAsked = 0;
std::mutex GKeptLock;
TBlock GKept{};

// A kept block's address room: enough for growths to the editor's capacity and more, and
// address space alone until they come.
constexpr std::size_t kKeepableRoom = std::size_t{8} << 30;
// How far the kept block is made ready: the editor's line index grows by at most a third.
std::size_t NextGrowth(std::size_t Asked) { return InHugePages(Asked + Asked / 3 + kHugePage); }

// Under GKeptLock: the kept block, if any, let go.
void LetKeptGo() {
    const TBlock Old = GKept;
    GKept = {};
    if (Old.Start) Unmap(Old);
}

// Whether Slot's block, just taken out of the table, is kept.
bool Keep(const TBlock& Slot) {
    if (!Slot.Keepable || !GKeeping) return false;
    std::lock_guard<std::mutex> Lock(GKeptLock);
    LetKeptGo();
    GKept = Slot;
    Preparer(KeptRoom).Start(MakeWritable(GKept, std::min(NextGrowth(GLastAsked), GKept.Room)));
    return true;
}

// The kept block for an ordinary request of Size bytes, when it has room for it and is not
// more than twice as big as asked; else null.
void* TakeKept(std::size_t Size) {
    std::lock_guard<std::mutex> Lock(GKeptLock);
    const std::size_t Length = InHugePages(Size);
    if (!GKept.Start || Length > GKept.Room || 2 * Length < GKept.Length) return nullptr;
    MakeWritable(GKept, Size);
    if (GKept.Length < Length) return nullptr;
    std::lock_guard<std::mutex> Blocks(GBlocksLock);
    for (TBlock& Slot : GBlocks)
        if (!Slot.Start) {
            Slot = GKept;
            GKept = {};
            return Slot.Start;
        }
    return nullptr;
}

// False when Block is not a big block: it came from malloc.
bool UnmapBigBlock(void* Block) {
    // Only a big block starts on a 2 MiB boundary for sure; malloc's rarely do.
    if ((reinterpret_cast<std::uintptr_t>(Block) & (kHugePage - 1)) != 0) return false;
    TBlock Slot{};
    {
        std::lock_guard<std::mutex> Lock(GBlocksLock);
        if (TBlock* Found = FindBlock(Block)) {
            Slot = *Found;
            *Found = {};
        }
    }
    if (!Slot.Start) return false;
    if (!Keep(Slot)) Unmap(Slot);
    return true;
}

void* Allocate(std::size_t Size) {
    if (GGrowth.Armed && Size == GGrowth.Size) {
        GGrowth.Armed = false;
        if (void* Grown = GrowBigBlock(GGrowth.Block, Size)) return GGrowth.Grown = Grown;
        if (void* Block = MapBigBlock(Size, GGrowth.Room)) return Block;
    }
    if (Size >= kHugePageBlockBytes && GHugePages.load(std::memory_order_relaxed)) {
        if (GSmallPagesHere) {
            GLastAsked = Size;
            if (void* Block = TakeKept(Size)) return Block;
            if (void* Block = MapBigBlock(Size, kKeepableRoom, true)) return Block;
        }
        if (void* Block = MapBigBlock(Size)) return Block;
    }
    for (;;) {
        if (void* Block = std::malloc(Size ? Size : 1)) return Block;
        std::new_handler Handler = std::get_new_handler();
        if (!Handler) throw std::bad_alloc();
        Handler();
    }
}

void Release(void* Block) noexcept {
    // The old self of a block grown in place: the block lives on.
    if (Block && Block == GGrowth.Grown) {
        GGrowth.Grown = nullptr;
        return;
    }
    if (!Block || UnmapBigBlock(Block)) return;
    std::free(Block);
}

} // namespace

bool BackBigBlocksWithHugePages() {
    GHugePages.store(true, std::memory_order_relaxed);
    return true;
}

bool IsHugePageBlock(const void* Block) {
    std::lock_guard<std::mutex> Lock(GBlocksLock);
    return FindBlock(Block) != nullptr;
}
#else
bool BackBigBlocksWithHugePages() { return false; }
bool IsHugePageBlock(const void*) { return false; }
#endif

} // namespace tv

#ifdef TORVANE_HUGE_PAGE_BLOCKS
bool TorvaneBigBlockCanGrow(const void* Block, std::size_t Size) {
    std::lock_guard<std::mutex> Lock(tv::GBlocksLock);
    return tv::BlockWithRoom(Block, Size) != nullptr;
}

void TorvaneBigBlockGrowthBegin(const void* Block, std::size_t Size, std::size_t Room) {
    tv::GGrowth = {Block, Size, Room, true, nullptr};
}

void TorvaneBigBlockGrowthEnd() { tv::GGrowth = {}; }

void TorvaneBigBlocksOnSmallPagesHere() { tv::GSmallPagesHere = true; }

bool TorvaneBigBlockPrepare(const void* Block, std::size_t Bytes) { return tv::PrepareBigBlock(Block, Bytes); }

void TorvaneBigBlockKeeping(bool On) { tv::GKeeping = On; }

void TorvaneBigBlockLetKeptGo() {
    std::lock_guard<std::mutex> Lock(tv::GKeptLock);
    tv::LetKeptGo();
}

std::size_t TorvaneBigBlockKeptBytes() {
    std::lock_guard<std::mutex> Lock(tv::GKeptLock);
    return tv::GKept.Length;
}

// The aligned forms stay the library's: they never give a big block, and free their own.
void* operator new(std::size_t Size) { return tv::Allocate(Size); }
void* operator new[](std::size_t Size) { return tv::Allocate(Size); }
void* operator new(std::size_t Size, const std::nothrow_t&) noexcept {
    try {
        return tv::Allocate(Size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t Size, const std::nothrow_t& Tag) noexcept { return operator new(Size, Tag); }
void operator delete(void* Block) noexcept { tv::Release(Block); }
void operator delete[](void* Block) noexcept { tv::Release(Block); }
void operator delete(void* Block, std::size_t) noexcept { tv::Release(Block); }
void operator delete[](void* Block, std::size_t) noexcept { tv::Release(Block); }
void operator delete(void* Block, const std::nothrow_t&) noexcept { tv::Release(Block); }
void operator delete[](void* Block, const std::nothrow_t&) noexcept { tv::Release(Block); }
#endif
