/*
 * Keeps strings in a vector and, while the sorted flag is set, holds them in the order of one
 * comparison, built in or supplied by the caller. Add, Find, IndexOf and Sort all go through that
 * comparison, so a lookup agrees with the order the strings were placed in. Whatever changes the
 * comparison or replaces the contents sorts again at once, because the binary search depends on
 * it. Writing at a chosen position is refused while sorted, whereas deleting can't disturb the
 * order.
 */
#include "StringList.h"

#include "fs/CodePage.h"
#include "TextLines.h"

#include <algorithm>

namespace tv {

namespace {

// Bytes are compared as unsigned, so those from 0x80 up come after ASCII even where char is
// signed. When one string is a prefix of the other, the shorter comes first: "ab" against "abc"
// gives -1.
int CompareBytes(const AnsiString& A, const AnsiString& B, bool CaseSensitive) {
    const std::size_t n = std::min(A.size(), B.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char a = static_cast<unsigned char>(A[i]), b = static_cast<unsigned char>(B[i]);
        if (!CaseSensitive) {
            a = FoldAscii(a);
            b = FoldAscii(b);
        }
        if (a != b) return a < b ? -1 : 1;
    }
    return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

} // namespace

// A supplied comparison replaces the built-in one entirely, and the case setting then has no
// effect.
int TStringList::Compare(const AnsiString& A, const AnsiString& B) const {
    return FCompare ? FCompare(A, B) : CompareBytes(A, B, FCaseSensitive);
}

void TStringList::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit)
        throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

const AnsiString& TStringList::Strings(int Index) const {
    CheckIndex(Index, Count());
    return FItems[Index];
}

void TStringList::SetStrings(int Index, const AnsiString& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    CheckIndex(Index, Count());
    FItems[Index] = S;
}

int TStringList::Add(const AnsiString& S) {
    if (!FSorted) {
        FItems.push_back(S);
        return Count() - 1;
    }
    int index = 0;
    if (Find(S, index)) {
        switch (FDuplicates) {
        // The string already there stays and S is dropped, even if they differ in case: adding
        // "ABC" to a list with "abc" returns the index of "abc".
        case TDuplicates::dupIgnore: return index;
        case TDuplicates::dupError: throw EStringListError("String list does not allow duplicates");
        case TDuplicates::dupAccept:
            // After the equal ones, so that equal strings keep the order they came in.
            while (index < Count() && Compare(FItems[index], S) == 0) ++index;
            break;
        }
    }
    FItems.insert(FItems.begin() + index, S);
    return index;
}

void TStringList::Insert(int Index, const AnsiString& S) {
    if (FSorted) throw EStringListError("Operation not allowed on sorted list");
    // One more than Count, so that inserting at the very end is allowed.
    CheckIndex(Index, Count() + 1);
    FItems.insert(FItems.begin() + Index, S);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

// Only the strings are copied; this list keeps its own sorting, duplicate and comparison settings.
// Equal strings are not dropped, whatever the duplicate setting.
void TStringList::Assign(const TStringList& Source) {
    if (&Source == this) return;
    FItems = Source.FItems;
    if (FSorted) Sort();
}

int TStringList::IndexOf(const AnsiString& S) const {
    if (FSorted) {
        int index = 0;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (Compare(FItems[i], S) == 0) return i;
    return -1;
}

bool TStringList::Find(const AnsiString& S, int& Index) const {
    // Lower bound, so that Index names the first of several equal strings.
    int lo = 0, hi = Count();
    // Everything before lo is less than S and nothing from hi on is, so the loop ends at the first
    // string not less than S. This holds only if the list is ordered by the same comparison.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(FItems[mid], S) < 0) lo = mid + 1;
        else hi = mid;
    }
    Index = lo;
    return lo < Count() && Compare(FItems[lo], S) == 0;
}

// Switching sorting off leaves the strings in their present order.
void TStringList::SetSorted(bool Value) {
    if (Value == FSorted) return;
    FSorted = Value;
    if (FSorted) Sort();
}

void TStringList::SetCaseSensitive(bool Value) {
    if (Value == FCaseSensitive) return;
    FCaseSensitive = Value;
    if (FSorted) Sort();
}

void TStringList::SetCompare(TStringListCompare Compare) {
    FCompare = std::move(Compare);
    // Two functions can't be compared for equality, so a sorted list is sorted again on every
    // call.
    if (FSorted) Sort();
}

// Stable, so strings that compare equal keep their relative order. It also works on an unsorted
// list, without setting the flag.
void TStringList::Sort() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const AnsiString& a, const AnsiString& b) { return Compare(a, b) < 0; });
}

void TStringList::CustomSort(const TStringListCompare& Compare) {
    if (FSorted) return; // a sorted list keeps its own order
    std::stable_sort(FItems.begin(), FItems.end(),
                     [&Compare](const AnsiString& a, const AnsiString& b) { return Compare(a, b) < 0; });
}

// An empty list gives an empty text, while a list holding one empty string gives a single LF.
AnsiString TStringList::Text() const {
    AnsiString text;
    for (const AnsiString& s : FItems) {
        text += s;
        text += '\n';
    }
    return text;
}

// Going through Text and back normalises line breaks: "a\r\nb" comes out as "a\nb\n".
void TStringList::SetText(const AnsiString& Value) {
    FItems = SplitLines(Value);
    if (FSorted) Sort();
}

} // namespace tv
