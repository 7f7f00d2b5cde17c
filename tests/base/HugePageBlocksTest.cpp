/*
 * Checks the replacement of operator new that places blocks of kBig bytes and more apart, on huge
 * pages. BackBigBlocksWithHugePages turns it on for the rest of the process and returns false
 * where it is not available. The tests then look at alignment, contents, freeing, a full table and
 * sizes that cannot be met.
 */
#include "base/HugePageBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBig = tv::kHugePageBlockBytes;

// The mask keeps the low 21 bits, which are all zero at a multiple of 2 MiB.
bool OnTwoMebibytes(const void* Block) { return (reinterpret_cast<std::uintptr_t>(Block) & ((2u << 20) - 1)) == 0; }

// One test, in order: the switch cannot be turned off again.
TEST(HugePageBlocks, BigBlocksAreMappedApartOnlyOnceTurnedOnAndGiveTheirMemoryBack) {
    {
        std::vector<char> Before(kBig);
        EXPECT_FALSE(tv::IsHugePageBlock(Before.data()));
    }
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";

    struct TCase {
        const char* Name;
        std::size_t Size;
        bool Huge;
    };
    const TCase Cases[] = {
        {"small", 64, false},
        {"just under", kBig - 1, false},
        {"exactly", kBig, true},
        {"odd size", kBig + 12345, true},
        {"large", 9 * kBig + 7, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::vector<unsigned char> Block(Case.Size);
        EXPECT_EQ(tv::IsHugePageBlock(Block.data()), Case.Huge);
        if (Case.Huge) {
            EXPECT_TRUE(OnTwoMebibytes(Block.data()));
        }
        // Every byte is the caller's, to the last.
        for (std::size_t I = 0; I < Case.Size; I += 4093) Block[I] = static_cast<unsigned char>(I);
        Block.back() = 0xA5;
        // Stops short of the last byte, which was overwritten with 0xA5 and is checked by itself.
        for (std::size_t I = 0; I + 1 < Case.Size; I += 4093) ASSERT_EQ(Block[I], static_cast<unsigned char>(I));
        EXPECT_EQ(Block.back(), 0xA5);
        const void* Given = Block.data();
        // Assigning an empty list may keep the storage; shrink_to_fit is what gives the block
        // back. Given is then only compared as an address and not read through.
        Block = {};
        Block.shrink_to_fit();
        EXPECT_FALSE(tv::IsHugePageBlock(Given)) << "a freed big block is forgotten";
    }
}

TEST(HugePageBlocks, AGrowingBufferKeepsItsTextAcrossBlocksOfBothKinds) {
    // Turned on again because this test may run alone or first.
    tv::BackBigBlocksWithHugePages();
    std::string Text;
    std::uint32_t Seed = 1;
    for (std::size_t I = 0; I < 3 * kBig; ++I) {
        Seed = Seed * 1664525u + 1013904223u;
        Text.push_back(static_cast<char>('a' + (Seed >> 27)));
    }
    const std::string Copy = Text;
    // Starting from the same seed repeats the same sequence, so the text can be checked without a
    // second reference buffer.
    Seed = 1;
    for (std::size_t I = 0; I < Copy.size(); ++I) {
        Seed = Seed * 1664525u + 1013904223u;
        ASSERT_EQ(Copy[I], static_cast<char>('a' + (Seed >> 27))) << I;
    }
}

TEST(HugePageBlocks, MoreBigBlocksThanItsTableHoldsComeFromMallocAndAllFree) {
    tv::BackBigBlocksWithHugePages();
    std::vector<std::unique_ptr<char[]>> Blocks;
    for (int I = 0; I < 300; ++I) {
        Blocks.emplace_back(new char[kBig]);
        // Writing the last byte of each block shows that blocks are full size and do not overlap,
        // wherever they came from.
        Blocks.back()[kBig - 1] = static_cast<char>(I);
    }
    for (int I = 0; I < 300; ++I) EXPECT_EQ(Blocks[I][kBig - 1], static_cast<char>(I));
    Blocks.clear();
    // The table has room again.
    std::unique_ptr<char[]> After(new char[kBig]);
    // Without the replacement there is no table to ask, so the check applies only where it is on.
    if (tv::BackBigBlocksWithHugePages()) {
        EXPECT_TRUE(tv::IsHugePageBlock(After.get()));
    }
}

TEST(HugePageBlocks, ABlockThatCannotBeHadIsAnExceptionNotANullPointer) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's allocator ends the program on a size it cannot give";
    // 2^62 bytes are beyond what the address space can offer, so the request fails whatever memory
    // the machine has.
    const std::size_t Impossible = std::size_t{1} << 62;
    EXPECT_THROW((void)std::make_unique<char[]>(Impossible), std::bad_alloc);
    EXPECT_EQ(operator new(Impossible, std::nothrow), nullptr);
}

} // namespace
