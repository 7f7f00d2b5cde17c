// An ordered list of strings, optionally kept sorted.
#pragma once

#include "base/Classes.h"
#include "base/SysUtils.h"

#include <functional>
#include <vector>

namespace tv {

class EStringListError : public Exception {
public:
    using Exception::Exception;
};

// What Add does with a string already present in a sorted list.
enum class TDuplicates { dupIgnore, dupAccept, dupError };

// Negative, zero or positive, like strcmp.
using TStringListCompare = std::function<int(const AnsiString& A, const AnsiString& B)>;

class TStringList : public TObject {
public:
    TStringList() = default;
    AnsiString ClassName() const override { return "TStringList"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    const AnsiString& Strings(int Index) const;
    const AnsiString& operator[](int Index) const { return Strings(Index); }
    void SetStrings(int Index, const AnsiString& S);

    // Appends, or in a sorted list inserts in order; returns the string's index.
    int Add(const AnsiString& S);
    void Append(const AnsiString& S) { Add(S); }
    void Insert(int Index, const AnsiString& S);
    void Delete(int Index);
    void Clear() { FItems.clear(); }
    void Assign(const TStringList& Source);

    // First index of S under the list's comparison, or -1.
    int IndexOf(const AnsiString& S) const;
    // Binary search of a sorted list: true when found; Index is where S is or would go.
    bool Find(const AnsiString& S, int& Index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    // Letter case is ignored by default (ASCII letters only; other bytes compare as bytes).
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);
    // Replaces the comparison for sorting, Find and IndexOf (a locale collation, say);
    // an empty function goes back to the built-in one.
    void SetCompare(TStringListCompare Compare);

    void Sort();
    // Sorts an unsorted list once with Compare, which need not be the list's own; stable.
    // A sorted list keeps its own order.
    void CustomSort(const TStringListCompare& Compare);

    // Every string followed by a line break (LF).
    AnsiString Text() const;
    // Replaces the contents with the lines of Value, split at CR LF, LF or CR; a final
    // line break does not start another line.
    void SetText(const AnsiString& Value);

    std::vector<AnsiString>::const_iterator begin() const { return FItems.begin(); }
    std::vector<AnsiString>::const_iterator end() const { return FItems.end(); }

private:
    int Compare(const AnsiString& A, const AnsiString& B) const;
    void CheckIndex(int Index, int Limit) const;

    std::vector<AnsiString> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    bool FCaseSensitive = false;
    TStringListCompare FCompare;
};

} // namespace tv
