// Big blocks of memory backed by huge pages, for the window's editor.
//
// The editor keeps its text in one contiguous buffer that it grows by copying into a bigger
// one, on the GUI thread. Every fresh page of the new buffer faults in on its first touch,
// and in a virtual machine a page fault is dear: the growths of a long listing stood the
// window still for a time that grew with the list. A 2 MiB page faults in once where 512
// small pages did.
//
// The program's operator new is replaced where this is linked (the program file, never a
// library, so that only an executable that asks for it has it). Until it is turned on, every
// block comes from malloc as before.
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
