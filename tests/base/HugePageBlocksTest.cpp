#include "base/HugePageBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>
#include <sys/mman.h>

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

namespace {

// Grows Buffer to Size bytes as the editor's buffer grows: the room is reserved, and the
// new bytes are cleared.
void GrowAsTheEditorDoes(std::vector<char>& Buffer, std::size_t Size, std::size_t Room) {
    const tv::TBigBlockGrowth Growth(Buffer.data(), Size, Room);
    Buffer.reserve(Size);
    Buffer.resize(Size);
}

char PatternByte(std::size_t I, char Seed) { return static_cast<char>(Seed + I % 61); }

std::string Pattern(std::size_t Size, char Seed) {
    std::string Text(Size, '\0');
    for (std::size_t I = 0; I < Size; ++I) Text[I] = PatternByte(I, Seed);
    return Text;
}

bool Holds(const std::vector<char>& Buffer, const std::string& Text) {
    return Buffer.size() >= Text.size() && std::equal(Text.begin(), Text.end(), Buffer.begin());
}

} // namespace

TEST(BigBlockGrowth, AGrowingBufferStaysWhereItStandsWithinItsRoomAndKeepsItsBytes) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";
    constexpr std::size_t Room = 12 * kBig;
    std::vector<char> Buffer(1000, 'x');
    const std::string Start(Buffer.begin(), Buffer.end());
    EXPECT_FALSE(tv::BigBlockCanGrow(Buffer.data(), kBig)) << "a block of malloc's";

    // The first growth makes a block with room; the ones after it stay in it.
    GrowAsTheEditorDoes(Buffer, kBig, Room);
    const char* Home = Buffer.data();
    EXPECT_TRUE(tv::IsHugePageBlock(Home));
    EXPECT_TRUE(Holds(Buffer, Start));
    EXPECT_TRUE(tv::BigBlockCanGrow(Home, Room));
    EXPECT_FALSE(tv::BigBlockCanGrow(Home, Room + 1));

    std::string Text = Pattern(kBig, 'a');
    std::copy(Text.begin(), Text.end(), Buffer.begin());
    struct TStep {
        const char* Name;
        std::size_t Size;
        bool InPlace;
    };
    const TStep Steps[] = {
        {"by a little", kBig + 1, true},
        {"by a few blocks", 5 * kBig + 123, true},
        {"to its room's end", Room, true},
        {"past its room", Room + 3 * kBig, false},
    };
    for (const TStep& Step : Steps) {
        SCOPED_TRACE(Step.Name);
        const char* Before = Buffer.data();
        GrowAsTheEditorDoes(Buffer, Step.Size, Room);
        EXPECT_EQ(Buffer.data() == Before, Step.InPlace);
        ASSERT_TRUE(Holds(Buffer, Text));
        EXPECT_TRUE(std::all_of(Buffer.begin() + static_cast<std::ptrdiff_t>(Text.size()), Buffer.end(),
                                [](char C) { return C == 0; }));
        EXPECT_EQ(tv::IsHugePageBlock(Before), Step.InPlace) << "the block left behind is freed";
        // Every byte of the grown block is the caller's.
        Text = Pattern(Step.Size, static_cast<char>('A' + Step.Size % 7));
        std::copy(Text.begin(), Text.end(), Buffer.begin());
    }
    const char* Last = Buffer.data();
    Buffer = {};
    Buffer.shrink_to_fit();
    EXPECT_FALSE(tv::IsHugePageBlock(Last));
}

TEST(BigBlockGrowth, OnlyTheGrowthThatWasBegunOnItsOwnThreadIsTakenForIt) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";
    std::vector<char> Buffer;
    GrowAsTheEditorDoes(Buffer, kBig, 8 * kBig);
    const std::string Text = Pattern(kBig, 'k');
    std::copy(Text.begin(), Text.end(), Buffer.begin());
    {
        const tv::TBigBlockGrowth Growth(Buffer.data(), 2 * kBig, 8 * kBig);
        // Of another size, and of the same size on another thread: ordinary blocks.
        std::vector<char> Other(2 * kBig - 1);
        EXPECT_NE(Other.data(), Buffer.data());
        std::thread([&] {
            std::vector<char> Elsewhere(2 * kBig);
            EXPECT_NE(Elsewhere.data(), Buffer.data());
        }).join();
    }
    // Begun and never asked for, a growth ends with its scope.
    std::vector<char> After(2 * kBig);
    EXPECT_NE(After.data(), Buffer.data());
    EXPECT_TRUE(Holds(Buffer, Text));
    EXPECT_TRUE(tv::BigBlockCanGrow(Buffer.data(), 8 * kBig));
}

namespace {

// The flags of the mapping that holds Address, as /proc/self/smaps says them ("hg": huge
// pages asked for).
std::string MappingFlags(const void* Address) {
    std::ifstream Maps("/proc/self/smaps");
    const auto Where = reinterpret_cast<std::uintptr_t>(Address);
    bool Inside = false;
    for (std::string Line; std::getline(Maps, Line);) {
        std::uintptr_t From = 0, To = 0;
        if (std::sscanf(Line.c_str(), "%zx-%zx ", &From, &To) == 2 && Line.find(':') > Line.find(' ')) {
            Inside = From <= Where && Where < To;
        } else if (Inside && Line.rfind("VmFlags:", 0) == 0) {
            return Line;
        }
    }
    return {};
}

bool AsksForHugePages(const void* Address) { return (" " + MappingFlags(Address) + " ").find(" hg ") != std::string::npos; }

} // namespace

TEST(BigBlockGrowth, RoomMadeReadyAheadIsTheBlocksToGrowIntoWhereItStands) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";
    std::vector<char> Small(100);
    EXPECT_FALSE(tv::PrepareBigBlockGrowth(Small.data(), kBig)) << "a block of malloc's";
    std::vector<char> Buffer;
    GrowAsTheEditorDoes(Buffer, kBig, 6 * kBig);
    const std::string Text = Pattern(kBig, 'p');
    std::copy(Text.begin(), Text.end(), Buffer.begin());
    EXPECT_FALSE(tv::PrepareBigBlockGrowth(Buffer.data(), 6 * kBig + 1)) << "past its room";
    for (const std::size_t Ahead : {3 * kBig, 2 * kBig, 6 * kBig}) {
        SCOPED_TRACE(Ahead);
        ASSERT_TRUE(tv::PrepareBigBlockGrowth(Buffer.data(), Ahead));
        const char* Before = Buffer.data();
        const std::size_t Size = std::max(Buffer.size(), Ahead - 5);
        GrowAsTheEditorDoes(Buffer, Size, 6 * kBig);
        EXPECT_EQ(Buffer.data(), Before);
        ASSERT_TRUE(Holds(Buffer, Text));
        EXPECT_TRUE(std::all_of(Buffer.begin() + static_cast<std::ptrdiff_t>(Text.size()), Buffer.end(),
                                [](char C) { return C == 0; }));
    }
}

TEST(HugePageBlocks, AThreadThatMustAnswerAtOnceKeepsItsBigBlocksOnSmallPages) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";
    std::vector<char> Here(kBig);
    ASSERT_FALSE(MappingFlags(Here.data()).empty());
    EXPECT_TRUE(AsksForHugePages(Here.data()));
    std::thread([] {
        tv::KeepBigBlocksOnSmallPagesHere();
        std::vector<char> There(kBig);
        EXPECT_TRUE(tv::IsHugePageBlock(There.data())) << "still a block of its own";
        EXPECT_FALSE(AsksForHugePages(There.data()));
    }).join();
    std::vector<char> HereAgain(kBig);
    EXPECT_TRUE(AsksForHugePages(HereAgain.data())) << "the other threads keep their huge pages";
}

namespace {

// Whether the page at Address is mapped at all. Taken as a number, and apart, since the
// block may have been freed.
[[gnu::noinline]] bool Mapped(std::uintptr_t Address) {
    return msync(reinterpret_cast<void*>(Address), 4096, MS_ASYNC) == 0 || errno != ENOMEM;
}
std::uintptr_t At(const void* Block) { return reinterpret_cast<std::uintptr_t>(Block); }

} // namespace

// A buffer that grows by copying itself, as the editor's line index, on the GUI thread's
// small pages: within the keeping scope its old block is kept and is the next growth's, the
// two taking turns; outside it, or let go, a freed block goes back at once. (The bytes are
// checked in place: a big string would be a block of its own, kept in the buffer's stead.)
TEST(BigBlocksKept, AGrowthTakesTheBlockTheGrowthBeforeItLeft) {
    if (!tv::BackBigBlocksWithHugePages()) GTEST_SKIP() << "a sanitizer's build keeps its own operator new";
    std::thread([] {
        tv::KeepBigBlocksOnSmallPagesHere();
        const auto Fill = [](std::vector<char>& Buffer, char Seed) {
            for (std::size_t I = 0; I < Buffer.size(); ++I) Buffer[I] = PatternByte(I, Seed);
        };
        const auto Keeps = [](const std::vector<char>& Buffer, std::size_t Size, char Seed) {
            for (std::size_t I = 0; I < Size; ++I)
                if (Buffer[I] != PatternByte(I, Seed)) return false;
            return true;
        };
        std::vector<char> Buffer(2 * kBig);
        Fill(Buffer, 'q');
        std::size_t Filled = Buffer.size();
        char Seed = 'q';
        const char* First = Buffer.data();
        const char* Second = nullptr;
        {
            const tv::TBigBlocksKept Keeping(true);
            struct TStep {
                const char* Name;
                std::size_t Size;
                // 1: the first block, 2: the second, 0: a new one.
                int Home;
            };
            const TStep Steps[] = {
                {"into a new block", 3 * kBig, 0},
                {"into the first one, left by it", 4 * kBig - 5, 1},
                {"into the second one", 5 * kBig, 2},
                {"by more than a third", 9 * kBig, 1},
                {"by a little", 10 * kBig, 2},
            };
            for (const TStep& Step : Steps) {
                SCOPED_TRACE(Step.Name);
                const char* Before = Buffer.data();
                Buffer.reserve(Step.Size);
                Buffer.resize(Step.Size, 'z');
                if (Step.Home == 0) Second = Buffer.data();
                EXPECT_EQ(Buffer.data(), Step.Home == 1 ? First : Second);
                ASSERT_TRUE(Keeps(Buffer, Filled, Seed));
                EXPECT_TRUE(tv::IsHugePageBlock(Buffer.data()));
                EXPECT_FALSE(tv::IsHugePageBlock(Before)) << "the block left is not given out";
                EXPECT_GE(tv::KeptBigBlockBytes(), Filled) << "the block left is kept";
                EXPECT_TRUE(Mapped(At(Before)));
                // Every byte of a block taken again is the caller's.
                Seed = static_cast<char>('A' + Step.Size % 11);
                Fill(Buffer, Seed);
                Filled = Buffer.size();
            }
        }
        const char* Kept = Buffer.data() == First ? Second : First;
        {
            // A block kept is not given for a request of less than half its size.
            std::vector<char> Small(kBig);
            EXPECT_NE(Small.data(), Kept);
            EXPECT_TRUE(Mapped(At(Kept)));
        }
        const std::uintptr_t KeptAt = At(Kept);
        tv::LetKeptBigBlockGo();
        EXPECT_EQ(tv::KeptBigBlockBytes(), 0u);
        EXPECT_FALSE(Mapped(KeptAt)) << "a block let go goes back";

        // Outside the scope, the old block goes back at once.
        const std::uintptr_t Before = At(Buffer.data());
        Buffer.reserve(12 * kBig);
        EXPECT_EQ(tv::KeptBigBlockBytes(), 0u);
        EXPECT_FALSE(Mapped(Before));
        EXPECT_TRUE(Keeps(Buffer, Filled, Seed));
    }).join();

    // A thread on huge pages keeps nothing, scope or not.
    const tv::TBigBlocksKept Keeping(true);
    std::vector<char> Buffer(2 * kBig);
    const std::uintptr_t Before = At(Buffer.data());
    Buffer.reserve(3 * kBig);
    EXPECT_EQ(tv::KeptBigBlockBytes(), 0u);
    EXPECT_FALSE(Mapped(Before));
}
