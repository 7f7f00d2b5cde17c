#include "base/HugePageBlocks.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace tv {

#ifdef TORVANE_HUGE_PAGE_BLOCKS
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::atomic<bool> GHugePages{false};

// The big blocks given out, by start and length. A fixed table: a replaced operator new may
// not itself allocate, and an editor holds few big blocks at a time (the buffer, the one
// it grows into, its line index and the lines waiting).
struct TBlock {
    void* Start;
    std::size_t Length;
};
constexpr std::size_t kBlocks = 256;
TBlock GBlocks[kBlocks];
std::mutex GBlocksLock;

// Null when the table is full or the kernel gives no memory: the caller falls back on malloc.
void* MapBigBlock(std::size_t Size) {
    const std::size_t Length = (Size + kHugePage - 1) & ~(kHugePage - 1);
    // Mapped with a huge page's worth more, so that a 2 MiB boundary falls inside.
    void* Mapped = mmap(nullptr, Length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Mapped == MAP_FAILED) return nullptr;
    const auto Base = reinterpret_cast<std::uintptr_t>(Mapped);
    const std::uintptr_t Start = (Base + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    if (Start > Base) munmap(Mapped, Start - Base);
    if (const std::uintptr_t Tail = Base + Length + kHugePage - (Start + Length); Tail > 0)
        munmap(reinterpret_cast<void*>(Start + Length), Tail);
    void* Block = reinterpret_cast<void*>(Start);
    madvise(Block, Length, MADV_HUGEPAGE);
    std::lock_guard<std::mutex> Lock(GBlocksLock);
    for (TBlock& Slot : GBlocks)
        if (!Slot.Start) {
            Slot = {Block, Length};
            return Block;
        }
    munmap(Block, Length);
    return nullptr;
}

// False when Block is not a big block: it came from malloc.
bool UnmapBigBlock(void* Block) {
    // Only a big block starts on a 2 MiB boundary for sure; malloc's rarely do.
    if ((reinterpret_cast<std::uintptr_t>(Block) & (kHugePage - 1)) != 0) return false;
    std::size_t Length = 0;
    {
        std::lock_guard<std::mutex> Lock(GBlocksLock);
        for (TBlock& Slot : GBlocks)
            if (Slot.Start == Block) {
                Length = Slot.Length;
                Slot = {};
                break;
            }
    }
    if (Length == 0) return false;
    munmap(Block, Length);
    return true;
}

void* Allocate(std::size_t Size) {
    if (Size >= kHugePageBlockBytes && GHugePages.load(std::memory_order_relaxed))
        if (void* Block = MapBigBlock(Size)) return Block;
    for (;;) {
        if (void* Block = std::malloc(Size ? Size : 1)) return Block;
        std::new_handler Handler = std::get_new_handler();
        if (!Handler) throw std::bad_alloc();
        Handler();
    }
}

void Release(void* Block) noexcept {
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
    for (const TBlock& Slot : GBlocks)
        if (Slot.Start && Slot.Start == Block) return true;
    return false;
}
#else
bool BackBigBlocksWithHugePages() { return false; }
bool IsHugePageBlock(const void*) { return false; }
#endif

} // namespace tv

#ifdef TORVANE_HUGE_PAGE_BLOCKS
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
