// The hidden sorted list: strings kept in ascending order as they are added.
#pragma once

#include "Collation.h"

#include <vector>

namespace tv {

class TSortedStringList {
public:
    explicit TSortedStringList(TCollation Collation = TCollation::User()) : FCollation(std::move(Collation)) {}

    int Count() const { return static_cast<int>(FItems.size()); }
    const AnsiString& Strings(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    const std::vector<AnsiString>& Items() const { return FItems; }
    const TCollation& Collation() const { return FCollation; }

    void Clear() { FItems.clear(); }
    // Placed after every item that collates equal to it.
    void Add(const AnsiString& Item);
    // The same result as adding each item in turn, in one sort.
    void AddStrings(std::vector<AnsiString> Items);

private:
    TCollation FCollation;
    std::vector<AnsiString> FItems;
};

} // namespace tv
