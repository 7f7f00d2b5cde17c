#include "Collation.h"

#include "TwoThreads.h"
#include "fs/CodePage.h"

#include <dlfcn.h>
#include <unicode/ucol.h>
#include <unicode/uvernum.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <stdexcept>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tv {

namespace {

#define TV_SPELLED(X) #X
// The name after macro expansion: the library's header renames its functions with its
// version ("ucol_open" is "ucol_open_72"), or leaves them as they are when built so.
#define TV_EXPANDED_NAME(X) TV_SPELLED(X)

// The collation library's functions, looked up when a collation first needs them: linking
// the library would make every start pay for loading it, sort or no sort.
struct TIcuFunctions {
    decltype(&ucol_open) Open = nullptr;
    decltype(&ucol_close) Close = nullptr;
    decltype(&ucol_setStrength) SetStrength = nullptr;
    decltype(&ucol_getSortKey) GetSortKey = nullptr;
    decltype(&ucol_clone) Clone = nullptr;
};

template <class TFunction>
bool LookUp(void* Library, const char* Name, TFunction& Function) {
    Function = reinterpret_cast<TFunction>(dlsym(Library, Name));
    return Function != nullptr;
}

// Null when the library or one of its functions is missing. The library of the version
// whose header this was built with is asked for, so that the names match.
const TIcuFunctions* LoadIcu() {
    static const TIcuFunctions* const Loaded = []() -> const TIcuFunctions* {
        // Never closed: collators may live until the process ends.
        void* Library = dlopen("libicui18n.so." TV_EXPANDED_NAME(U_ICU_VERSION_MAJOR_NUM), RTLD_NOW | RTLD_LOCAL);
        if (!Library) return nullptr;
        static TIcuFunctions Functions;
        const bool All = LookUp(Library, TV_EXPANDED_NAME(ucol_open), Functions.Open) &&
                         LookUp(Library, TV_EXPANDED_NAME(ucol_close), Functions.Close) &&
                         LookUp(Library, TV_EXPANDED_NAME(ucol_setStrength), Functions.SetStrength) &&
                         LookUp(Library, TV_EXPANDED_NAME(ucol_getSortKey), Functions.GetSortKey) &&
                         LookUp(Library, TV_EXPANDED_NAME(ucol_clone), Functions.Clone);
        return All ? &Functions : nullptr;
    }();
    return Loaded;
}

// Only where a collator exists, which took the library to make.
const TIcuFunctions& Icu() { return *LoadIcu(); }

// Up to eight bytes from P as one number, the first byte highest, zeros after the last.
std::uint64_t LoadWord(const char* P, size_t Count) {
    if (Count >= 8) {
        std::uint64_t Word;
        std::memcpy(&Word, P, 8);
        if constexpr (std::endian::native == std::endian::little) Word = __builtin_bswap64(Word);
        return Word;
    }
    std::uint64_t Word = 0;
    for (size_t I = 0; I < Count; ++I) Word |= std::uint64_t{static_cast<unsigned char>(P[I])} << (56 - 8 * I);
    return Word;
}

// ASCII letters folded to upper case in all eight bytes at once, as `sort -f` folds them,
// so "_" sorts after letters. Bytes from 0x80 up are left alone.
std::uint64_t FoldWord(std::uint64_t Word) {
    constexpr std::uint64_t Ones = 0x0101010101010101ull, High = 0x8080808080808080ull;
    const std::uint64_t Low = Word & ~High;
    const std::uint64_t AtLeastA = Low + Ones * (0x80 - 'a');
    const std::uint64_t AboveZ = Low + Ones * (0x80 - 'z' - 1);
    const std::uint64_t Lower = AtLeastA & ~AboveZ & ~Word & High;
    return Word - (Lower >> 2);
}

// Bytes compared eight at a time (folded when Fold is set); a key that is the start of
// another sorts first.
int CompareKeys(std::string_view A, std::string_view B, bool Fold) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; I += 8) {
        const size_t Count = std::min<size_t>(8, N - I);
        std::uint64_t X = LoadWord(A.data() + I, Count), Y = LoadWord(B.data() + I, Count);
        if (X != Y && Fold) {
            X = FoldWord(X);
            Y = FoldWord(Y);
        }
        if (X != Y) return X < Y ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool IsByteLocale(const AnsiString& Name) {
    return Name.empty() || Name == "C" || Name == "POSIX" || Name.rfind("C.", 0) == 0;
}

// "ja_JP.UTF-8@x" -> "ja_JP".
AnsiString IcuLocaleId(const AnsiString& Name) {
    const size_t End = Name.find_first_of(".@");
    return End == AnsiString::npos ? Name : Name.substr(0, End);
}

// UTF-8 to UTF-16; a byte that does not start a valid sequence becomes U+F700 + byte, a
// private-use character of its own, so different bytes never collate equal.
void ToUtf16(std::string_view Text, std::vector<UChar>& Out) {
    Out.clear();
    size_t I = 0;
    while (I < Text.size()) {
        // Paths are mostly ASCII: those bytes skip the call.
        if (static_cast<unsigned char>(Text[I]) < 0x80) {
            Out.push_back(static_cast<UChar>(Text[I]));
            ++I;
            continue;
        }
        const TUtf8Char C = DecodeUtf8(Text, I);
        if (!C.Valid) {
            Out.push_back(static_cast<UChar>(0xF700 + static_cast<unsigned char>(Text[I])));
            ++I;
            continue;
        }
        std::uint32_t Code = C.Code;
        if (Code >= 0x10000) {
            Code -= 0x10000;
            Out.push_back(static_cast<UChar>(0xD800 + (Code >> 10)));
            Out.push_back(static_cast<UChar>(0xDC00 + (Code & 0x3FF)));
        } else {
            Out.push_back(static_cast<UChar>(Code));
        }
        I += C.Length;
    }
}

} // namespace

struct TCollation::TImpl {
    UCollator* Collator = nullptr;
    ~TImpl() {
        if (Collator) Icu().Close(Collator);
    }

    // Appends the NUL-terminated sort key of Text to Keys.
    static void AppendKey(const UCollator* Collator, std::string_view Text, std::vector<UChar>& Wide,
                          std::vector<std::uint8_t>& Keys) {
        ToUtf16(Text, Wide);
        const size_t At = Keys.size();
        size_t Room = Wide.size() * 4 + 16;
        for (;;) {
            Keys.resize(At + Room);
            const int32_t Length = Icu().GetSortKey(Collator, Wide.data(), static_cast<int32_t>(Wide.size()),
                                                   Keys.data() + At, static_cast<int32_t>(Room));
            if (static_cast<size_t>(Length) <= Room) {
                Keys.resize(At + static_cast<size_t>(Length));
                return;
            }
            Room = static_cast<size_t>(Length);
        }
    }
};

namespace {

// Sort keys in blocks that never move, so that each key is seen in place as soon as it is
// made, and no block is copied or reserved beyond what the keys take.
class TKeyStore {
public:
    // Text's sort key, without its terminating NUL.
    std::string_view Add(const UCollator* Collator, const std::vector<UChar>& Text) {
        const auto Make = [&] {
            const size_t Room = std::min<size_t>(static_cast<size_t>(FEnd - FFree), INT32_MAX);
            return static_cast<size_t>(Icu().GetSortKey(Collator, Text.data(), static_cast<int32_t>(Text.size()), FFree,
                                                       static_cast<int32_t>(Room)));
        };
        size_t Length = FFree ? Make() : SIZE_MAX;
        if (Length > static_cast<size_t>(FEnd - FFree)) {
            const size_t Size = std::max(BlockSize, Length == SIZE_MAX ? Text.size() * 4 + 16 : Length);
            FBlocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(Size));
            FFree = FBlocks.back().get();
            FEnd = FFree + Size;
            Length = Make();
            if (Length > Size) {
                FBlocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(Length));
                FFree = FBlocks.back().get();
                FEnd = FFree + Length;
                Length = Make();
            }
        }
        const std::string_view Key(reinterpret_cast<const char*>(FFree), Length - 1);
        FFree += Length - 1; // the next key starts on the NUL
        return Key;
    }

private:
    static constexpr size_t BlockSize = 1 << 20;
    std::vector<std::unique_ptr<std::uint8_t[]>> FBlocks;
    std::uint8_t* FFree = nullptr;
    std::uint8_t* FEnd = nullptr;
};

} // namespace

AnsiString TCollation::UserCollationLocale() {
    for (const char* Variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* Value = std::getenv(Variable);
        if (Value && *Value) return Value;
    }
    return AnsiString();
}

TCollation TCollation::User() { return TCollation(UserCollationLocale()); }

TCollation::TCollation(const AnsiString& LocaleName) {
    if (IsByteLocale(LocaleName)) return;
    const TIcuFunctions* Library = LoadIcu();
    if (!Library) return;
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = Library->Open(IcuLocaleId(LocaleName).c_str(), &Status);
    if (U_FAILURE(Status)) {
        Status = U_ZERO_ERROR;
        Collator = Library->Open("", &Status);
        if (U_FAILURE(Status)) return;
    }
    Library->SetStrength(Collator, UCOL_SECONDARY);
    FImpl = std::make_unique<TImpl>();
    FImpl->Collator = Collator;
}

TCollation::~TCollation() = default;
TCollation::TCollation(TCollation&&) noexcept = default;
TCollation& TCollation::operator=(TCollation&&) noexcept = default;

int TCollation::Compare(std::string_view A, std::string_view B) const {
    if (!FImpl) return CompareKeys(A, B, true);
    std::vector<UChar> Wide;
    std::vector<std::uint8_t> KeyA, KeyB;
    TImpl::AppendKey(FImpl->Collator, A, Wide, KeyA);
    TImpl::AppendKey(FImpl->Collator, B, Wide, KeyB);
    const int R = std::strcmp(reinterpret_cast<const char*>(KeyA.data()), reinterpret_cast<const char*>(KeyB.data()));
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

namespace {

// Key bytes that an entry carries: loading them costs one visit to the line's bytes
// whether 8 or 32 are taken, and the visits are what a sort of long lines spends its time on.
constexpr size_t WordCount = 2;
constexpr size_t Reach = 8 * WordCount;

// A line's place in the sort: the key's next bytes from the depth reached, and as ties,
// how many bytes the key has left from there (Reach + 1 standing for more) and the
// line's number. Sorting these numbers sorts most lines without touching their keys.
struct TEntry {
    std::uint64_t Words[WordCount];
    std::uint64_t Tie;
    std::uint32_t Index() const { return static_cast<std::uint32_t>(Tie); }
    std::uint32_t Left() const { return static_cast<std::uint32_t>(Tie >> 32); }
    bool SameBytes(const TEntry& Other) const {
        for (size_t I = 0; I < WordCount; ++I)
            if (Words[I] != Other.Words[I]) return false;
        return Left() == Other.Left();
    }
    bool operator<(const TEntry& Other) const {
        for (size_t I = 0; I < WordCount; ++I)
            if (Words[I] != Other.Words[I]) return Words[I] < Other.Words[I];
        return Tie < Other.Tie;
    }
};

TEntry EntryAt(std::string_view Key, size_t Depth, std::uint32_t Index, bool Fold) {
    const size_t Left = Key.size() - Depth;
    TEntry Entry;
    for (size_t I = 0; I < WordCount; ++I) {
        const size_t From = std::min(Left, 8 * I);
        std::uint64_t Word = LoadWord(Key.data() + Depth + From, std::min<size_t>(Left - From, 8));
        Entry.Words[I] = Fold ? FoldWord(Word) : Word;
    }
    Entry.Tie = (std::uint64_t{std::min(Left, Reach + 1)} << 32) | Index;
    return Entry;
}

// How many first bytes A and B share (folded when Fold is set), up to Limit.
size_t CommonStart(std::string_view A, std::string_view B, bool Fold, size_t Limit) {
    const size_t N = std::min({A.size(), B.size(), Limit});
    for (size_t I = 0; I < N; I += 8) {
        const size_t Count = std::min<size_t>(8, N - I);
        std::uint64_t X = LoadWord(A.data() + I, Count), Y = LoadWord(B.data() + I, Count);
        if (Fold) {
            X = FoldWord(X);
            Y = FoldWord(Y);
        }
        if (X != Y) return I + static_cast<size_t>(std::countl_zero(X ^ Y)) / 8;
    }
    return N;
}

// Whole keys, then line numbers: the order that the sort must give.
struct TKeyLess {
    const std::vector<std::string_view>& Keys;
    bool Fold;
    size_t Depth = 0;
    bool operator()(std::uint32_t A, std::uint32_t B) const {
        const int R = CompareKeys(Keys[A].substr(Depth), Keys[B].substr(Depth), Fold);
        return R != 0 ? R < 0 : A < B;
    }
};

// Sorts entries by their whole keys: by the bytes they carry, then each run of entries
// that agree so far and go on, by their next bytes, and so on. Lines that share a long
// start (a folder's path) cost a few number sorts instead of a long compare each.
class TEntrySorter {
public:
    TEntrySorter(const std::vector<std::string_view>& Keys, bool Fold) : FKeys(Keys), FFold(Fold) {}

    void Load(TEntry* First, TEntry* Last, size_t Depth) const {
        // The keys are visited out of their order: each is asked for a few entries ahead.
        constexpr std::ptrdiff_t Ahead = 8;
        for (TEntry* E = First; E != Last; ++E) {
            if (Last - E > 2 * Ahead) {
                __builtin_prefetch(&FKeys[E[2 * Ahead].Index()]);
                __builtin_prefetch(FKeys[E[Ahead].Index()].data() + Depth);
            }
            *E = EntryAt(FKeys[E->Index()], Depth, E->Index(), FFold);
        }
    }

    // Entries loaded at Depth, sorted on this thread.
    void Sort(TEntry* First, TEntry* Last, size_t Depth) const {
        std::vector<TRun> Runs{{First, Last, Depth}};
        while (!Runs.empty()) {
            const TRun Run = Runs.back();
            Runs.pop_back();
            if (!std::is_sorted(Run.First, Run.Last)) std::sort(Run.First, Run.Last);
            ForEachRunThatGoesOn(Run, [&](const TRun& Next) {
                if (!SortShortRun(Next)) {
                    Load(Next.First, Next.Last, Next.Depth);
                    Runs.push_back(Next);
                }
            });
        }
    }

    // The same on two threads: the entries are split at their middle element, each half
    // sorted by one thread, then the runs that go on are shared out by their sizes. A run
    // that holds most of the entries (lines that share a long start) is split the same way.
    // Fewer entries than Least are sorted on this thread.
    void SortOnTwoThreads(TEntry* First, TEntry* Last, size_t Depth, size_t Least) const {
        for (;;) {
            const size_t Count = static_cast<size_t>(Last - First);
            if (Count < std::max<size_t>(Least, 2)) {
                Sort(First, Last, Depth);
                return;
            }
            if (!std::is_sorted(First, Last)) {
                TEntry* const Middle = First + Count / 2;
                std::nth_element(First, Middle, Last);
                OnTwoThreads([&] { std::sort(First, Middle); }, [&] { std::sort(Middle, Last); });
            }
            std::vector<TRun> Shares[2];
            size_t Sizes[2] = {0, 0};
            TRun Large{};
            ForEachRunThatGoesOn({First, Last, Depth}, [&](const TRun& Next) {
                const size_t Size = static_cast<size_t>(Next.Last - Next.First);
                if (Size > Count / 2) {
                    Large = Next;
                    return;
                }
                const int To = Sizes[0] <= Sizes[1] ? 0 : 1;
                Shares[To].push_back(Next);
                Sizes[To] += Size;
            });
            auto SortShare = [&](int Share) {
                for (const TRun& Run : Shares[Share]) {
                    if (SortShortRun(Run)) continue;
                    Load(Run.First, Run.Last, Run.Depth);
                    Sort(Run.First, Run.Last, Run.Depth);
                }
            };
            OnTwoThreads([&] { SortShare(0); }, [&] { SortShare(1); });
            if (!Large.First) return;
            First = Large.First;
            Last = Large.Last;
            Depth = Large.Depth;
            TEntry* const Half = First + (Last - First) / 2;
            OnTwoThreads([&] { Load(First, Half, Depth); }, [&] { Load(Half, Last, Depth); });
        }
    }

private:
    struct TRun {
        TEntry* First;
        TEntry* Last;
        size_t Depth;
    };

    // Calls Next for every run of two or more sorted entries that agree on all the bytes
    // they carry and go on beyond them, with the depth of their next bytes.
    template <class TNext>
    static void ForEachRunThatGoesOn(const TRun& Run, TNext&& Next) {
        for (TEntry* A = Run.First; A != Run.Last;) {
            TEntry* B = A + 1;
            while (B != Run.Last && B->SameBytes(*A)) ++B;
            if (A->Left() == Reach + 1 && B - A > 1) Next(TRun{A, B, Run.Depth + Reach});
            A = B;
        }
    }

    // A few lines are compared whole from their depth, with no further runs.
    bool SortShortRun(const TRun& Run) const {
        if (Run.Last - Run.First > 16) return false;
        const TKeyLess Less{FKeys, FFold, Run.Depth};
        std::sort(Run.First, Run.Last, [&](const TEntry& X, const TEntry& Y) { return Less(X.Index(), Y.Index()); });
        return true;
    }

    const std::vector<std::string_view>& FKeys;
    bool FFold;
};

} // namespace

std::vector<std::uint32_t> TCollation::SortedOrder(const std::vector<AnsiString>& Lines) const {
    return SortedOrder(std::vector<std::string_view>(Lines.begin(), Lines.end()));
}

std::vector<std::uint32_t> TCollation::SortedOrder(const std::vector<std::string_view>& Lines, unsigned Parts,
                                                   std::vector<bool>* Ties) const {
    // Each line's key: its bytes with ASCII letters folded (folded as they are compared,
    // never copied), or its collation sort key.
    const size_t Count = Lines.size();
    if (Count > UINT32_MAX) throw std::length_error("too many lines to sort");
    bool TwoParts = Parts == 0 ? Count >= 20000 : Parts >= 2;
    // The second thread's keys come from a collator of its own.
    std::unique_ptr<UCollator, void (*)(UCollator*)> Clone(nullptr, FImpl ? Icu().Close : nullptr);
    if (FImpl && TwoParts) {
        UErrorCode Status = U_ZERO_ERROR;
        Clone.reset(Icu().Clone(FImpl->Collator, &Status));
        if (U_FAILURE(Status)) {
            Clone.reset();
            TwoParts = false;
        }
    }
    const size_t Middle = TwoParts ? Count / 2 : Count;
    const bool Fold = !FImpl;
    std::vector<std::string_view> CollationKeys(FImpl ? Count : 0);
    const std::vector<std::string_view>& Keys = FImpl ? CollationKeys : Lines;
    std::vector<TEntry> Entries(Count);
    TKeyStore Stores[2];
    auto MakeKeys = [&](int Part, size_t From, size_t To, const UCollator* Collator) {
        std::vector<UChar> Wide;
        for (size_t I = From; I < To; ++I) {
            ToUtf16(Lines[I], Wide);
            CollationKeys[I] = Stores[Part].Add(Collator, Wide);
        }
    };
    if (FImpl) {
        if (TwoParts)
            OnTwoThreads([&] { MakeKeys(0, 0, Middle, FImpl->Collator); }, [&] { MakeKeys(1, Middle, Count, Clone.get()); });
        else
            MakeKeys(0, 0, Count, FImpl->Collator);
    }
    // What every key starts with (a folder's path in a listing) is skipped.
    const size_t Least = TwoParts ? 2 : Count + 1;
    size_t Common = Count > 0 ? Keys[0].size() : 0;
    std::mutex CommonLock;
    // Each half starts from the first key's length, not from Common, which the other
    // half may be lowering meanwhile.
    OnHalves(Count, Least, [&, First = Common](size_t From, size_t To) {
        size_t Part = First;
        for (size_t I = From; I < To && Part > 0; ++I) Part = CommonStart(Keys[0], Keys[I], Fold, Part);
        const std::lock_guard<std::mutex> Lock(CommonLock);
        Common = std::min(Common, Part);
    });
    OnHalves(Count, Least, [&](size_t From, size_t To) {
        for (size_t I = From; I < To; ++I) Entries[I] = EntryAt(Keys[I], Common, static_cast<std::uint32_t>(I), Fold);
    });
    const TEntrySorter Sorter(Keys, Fold);
    if (TwoParts) {
        // Splitting a short list costs more than it saves, unless two threads were asked for.
        Sorter.SortOnTwoThreads(Entries.data(), Entries.data() + Count, Common, Parts == 0 ? 4096 : 2);
    } else {
        Sorter.Sort(Entries.data(), Entries.data() + Count, Common);
    }
    std::vector<std::uint32_t> Order(Count);
    for (size_t I = 0; I < Count; ++I) Order[I] = Entries[I].Index();
    if (Ties) {
        // The keys are still at hand: comparing neighbours costs far less than the sort.
        Ties->assign(Count, false);
        for (size_t I = 1; I < Count; ++I)
            (*Ties)[I] = CompareKeys(Keys[Order[I - 1]].substr(Common), Keys[Order[I]].substr(Common), Fold) == 0;
    }
    return Order;
}

} // namespace tv
