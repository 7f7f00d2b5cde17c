/*
 * Orders lines of text either by their bytes with ASCII letters folded to upper case, or by ICU
 * sort keys for a locale. The constructor makes that choice: FImpl stays null for the byte order
 * and otherwise owns an open collator, so the comparing methods just test FImpl. Compare builds
 * what it needs for one pair and drops it. SortedOrder builds one key per line in a shared buffer,
 * sorts small entries that refer to the keys, and returns line indexes, leaving the lines
 * untouched.
 */
#include "Collation.h"

#include "platform/CodePage.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace tv {

namespace {

// ASCII letters folded to upper case, as `sort -f` folds them, so "_" sorts after letters.
const std::array<unsigned char, 256> UpperFold = [] {
    std::array<unsigned char, 256> Table{};
    for (int I = 0; I < 256; ++I)
        Table[I] = FoldAscii(static_cast<unsigned char>(I));
    return Table;
}();

// When the shorter text is a prefix of the longer, it sorts first: "ab" against "ABC" matches on
// two folded bytes, then the sizes give -1.
int CompareFolded(const AnsiString& A, const AnsiString& B) {
    const size_t N = std::min(A.size(), B.size());
    for (size_t I = 0; I < N; ++I) {
        const unsigned char X = UpperFold[static_cast<unsigned char>(A[I])];
        const unsigned char Y = UpperFold[static_cast<unsigned char>(B[I])];
        if (X != Y) return X < Y ? -1 : 1;
    }
    return A.size() < B.size() ? -1 : (A.size() > B.size() ? 1 : 0);
}

bool IsByteLocale(const AnsiString& Name) {
    // rfind with position 0 tests only the start, so "C.UTF-8" counts as a byte locale and "ca_ES"
    // does not.
    return Name.empty() || Name == "C" || Name == "POSIX" || Name.rfind("C.", 0) == 0;
}

// "ja_JP.UTF-8@x" -> "ja_JP".
AnsiString IcuLocaleId(const AnsiString& Name) {
    const size_t End = Name.find_first_of(".@");
    return End == AnsiString::npos ? Name : Name.substr(0, End);
}

// UTF-8 to UTF-16; a byte that does not start a valid sequence becomes U+F700 + byte, a
// private-use character of its own, so different bytes never collate equal.
void ToUtf16(const AnsiString& Text, std::vector<UChar>& Out) {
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
            // A code above U+FFFF takes two UTF-16 units: U+1F600 leaves 0xF600, which gives
            // 0xD83D and 0xDE00.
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
        if (Collator) ucol_close(Collator);
    }

    // Appends the NUL-terminated sort key of Text to Keys.
    static void AppendKey(const UCollator* Collator, const AnsiString& Text, std::vector<UChar>& Wide,
                          std::vector<std::uint8_t>& Keys) {
        ToUtf16(Text, Wide);
        const size_t At = Keys.size();
        // A first guess at the key size. ICU returns the size it needs, NUL included, so a key
        // that does not fit is made again with exactly that room. Keys stored before At stay as
        // they are.
        size_t Room = Wide.size() * 4 + 16;
        for (;;) {
            Keys.resize(At + Room);
            const int32_t Length = ucol_getSortKey(Collator, Wide.data(), static_cast<int32_t>(Wide.size()),
                                                   Keys.data() + At, static_cast<int32_t>(Room));
            if (static_cast<size_t>(Length) <= Room) {
                Keys.resize(At + static_cast<size_t>(Length));
                return;
            }
            Room = static_cast<size_t>(Length);
        }
    }
};

AnsiString TCollation::UserCollationLocale() {
    // The first variable that is set and not empty wins, so an empty LC_ALL lets LC_COLLATE
    // decide.
    for (const char* Variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* Value = std::getenv(Variable);
        if (Value && *Value) return Value;
    }
    return AnsiString();
}

TCollation TCollation::User() { return TCollation(UserCollationLocale()); }

TCollation::TCollation(const AnsiString& LocaleName) {
    if (IsByteLocale(LocaleName)) return;
    UErrorCode Status = U_ZERO_ERROR;
    UCollator* Collator = ucol_open(IcuLocaleId(LocaleName).c_str(), &Status);
    if (U_FAILURE(Status)) {
        // ICU calls do nothing when handed a failed status, so it is reset before the second try.
        // If that fails too, FImpl stays null and the byte order applies.
        Status = U_ZERO_ERROR;
        Collator = ucol_open("", &Status);
        if (U_FAILURE(Status)) return;
    }
    // Secondary strength tells accents apart but not case: "a" and "A" get equal keys.
    ucol_setStrength(Collator, UCOL_SECONDARY);
    FImpl = std::make_unique<TImpl>();
    FImpl->Collator = Collator;
}

TCollation::~TCollation() = default;
TCollation::TCollation(TCollation&&) noexcept = default;
TCollation& TCollation::operator=(TCollation&&) noexcept = default;

int TCollation::Compare(const AnsiString& A, const AnsiString& B) const {
    if (!FImpl) return CompareFolded(A, B);
    std::vector<UChar> Wide;
    std::vector<std::uint8_t> KeyA, KeyB;
    TImpl::AppendKey(FImpl->Collator, A, Wide, KeyA);
    TImpl::AppendKey(FImpl->Collator, B, Wide, KeyB);
    // ICU sort keys hold no zero byte before the terminator, so strcmp sees each key whole.
    const int R = std::strcmp(reinterpret_cast<const char*>(KeyA.data()), reinterpret_cast<const char*>(KeyB.data()));
    return R < 0 ? -1 : (R > 0 ? 1 : 0);
}

namespace {

// One line's key in a shared buffer, with its first eight bytes as a number so that most
// comparisons never touch the buffer.
struct TKeyEntry {
    std::uint64_t Prefix;
    // An offset instead of a pointer, since the buffer may move while keys are still being added.
    std::uint64_t Offset;
    std::uint32_t Length;
    std::uint32_t Index;
};

// Puts the first byte highest, so comparing the numbers compares the bytes in order; "AB" gives
// 0x4142000000000000. Short keys are padded with zeros, and TKeyLess settles by length the ties
// this can cause.
std::uint64_t PrefixOf(const std::uint8_t* Key, size_t Length) {
    std::uint64_t Prefix = 0;
    for (size_t I = 0; I < 8; ++I) Prefix = (Prefix << 8) | (I < Length ? Key[I] : 0);
    return Prefix;
}

struct TKeyLess {
    // Bases[0] serves lines before Middle and Bases[1] the rest, chosen by line index, so an entry
    // still finds its key after the merge has moved it.
    const std::uint8_t* const* Bases;
    size_t Middle;
    bool operator()(const TKeyEntry& A, const TKeyEntry& B) const {
        if (A.Prefix != B.Prefix) return A.Prefix < B.Prefix;
        const size_t N = std::min(A.Length, B.Length);
        if (N > 8) {
            const int R = std::memcmp(Bases[A.Index >= Middle] + A.Offset + 8, Bases[B.Index >= Middle] + B.Offset + 8, N - 8);
            if (R != 0) return R < 0;
        }
        return A.Length < B.Length;
    }
};

} // namespace

// Element K of the result is the index of the line that comes K-th: "b", "a", "B" in byte order
// give 1, 0, 2, as equal keys keep their input order.
std::vector<std::uint32_t> TCollation::SortedOrder(const std::vector<AnsiString>& Lines) const {
    // Each line's key: its bytes with ASCII letters folded, or its collation sort key. Two
    // threads make the keys of one half each, sort their half, and the halves are merged.
    const size_t Count = Lines.size();
    UCollator* Clone = nullptr;
    if (FImpl && Count >= 20000) {
        UErrorCode Status = U_ZERO_ERROR;
        // The second thread gets a collator of its own; when cloning fails, the whole list is
        // sorted in one part.
        Clone = ucol_clone(FImpl->Collator, &Status);
        if (U_FAILURE(Status)) Clone = nullptr;
    }
    const bool TwoParts = Count >= 20000 && (!FImpl || Clone);
    const size_t Middle = TwoParts ? Count / 2 : Count;
    std::vector<std::uint8_t> Keys[2];
    std::vector<TKeyEntry> Entries(Count);
    const std::uint8_t* Bases[2] = {nullptr, nullptr};
    // Less keeps the address of Bases, not its contents, so it sees the pointers MakeKeys stores
    // later.
    const TKeyLess Less{Bases, Middle};
    auto MakeKeys = [&](int Part, size_t From, size_t To, const UCollator* Collator) {
        std::vector<UChar> Wide;
        std::vector<std::uint8_t>& Buffer = Keys[Part];
        size_t Bytes = 0;
        for (size_t I = From; I < To; ++I) Bytes += Lines[I].size();
        Buffer.reserve(Collator ? Bytes * 2 : Bytes);
        for (size_t I = From; I < To; ++I) {
            const size_t At = Buffer.size();
            if (Collator) {
                TImpl::AppendKey(Collator, Lines[I], Wide, Buffer);
                Buffer.pop_back(); // the terminating NUL
            } else {
                for (char C : Lines[I]) Buffer.push_back(UpperFold[static_cast<unsigned char>(C)]);
            }
            Entries[I] = {0, At, static_cast<std::uint32_t>(Buffer.size() - At), static_cast<std::uint32_t>(I)};
        }
        // Taken only when the last key is in, because a growing buffer would leave an earlier
        // pointer dangling. The sort below reads it through Less.
        Bases[Part] = Buffer.data();
        for (size_t I = From; I < To; ++I) Entries[I].Prefix = PrefixOf(Buffer.data() + Entries[I].Offset, Entries[I].Length);
        std::stable_sort(Entries.begin() + static_cast<std::ptrdiff_t>(From), Entries.begin() + static_cast<std::ptrdiff_t>(To), Less);
    };
    if (TwoParts) {
        std::thread Second([&] { MakeKeys(1, Middle, Count, Clone); });
        MakeKeys(0, 0, Middle, FImpl ? FImpl->Collator : nullptr);
        Second.join();
        // Both buffers must be complete here, hence the join first. The merge is stable like the
        // sorts, so among equal keys the first half's lines stay ahead.
        std::inplace_merge(Entries.begin(), Entries.begin() + static_cast<std::ptrdiff_t>(Middle), Entries.end(), Less);
    } else {
        MakeKeys(0, 0, Count, FImpl ? FImpl->Collator : nullptr);
    }
    if (Clone) ucol_close(Clone);
    std::vector<std::uint32_t> Order(Count);
    for (size_t I = 0; I < Count; ++I) Order[I] = Entries[I].Index;
    return Order;
}

} // namespace tv
