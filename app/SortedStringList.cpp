#include "SortedStringList.h"

#include <algorithm>

namespace tv {

void TSortedStringList::Add(const AnsiString& Item) {
    auto At = std::upper_bound(FItems.begin(), FItems.end(), Item, [&](const AnsiString& A, const AnsiString& B) {
        return FCollation.Compare(A, B) < 0;
    });
    FItems.insert(At, Item);
}

void TSortedStringList::AddStrings(std::vector<AnsiString> Items) {
    // Items already held come first, so among equal strings they stay ahead of new ones,
    // just as each new one would be placed after its equals.
    std::vector<AnsiString> All = std::move(FItems);
    All.reserve(All.size() + Items.size());
    for (AnsiString& Item : Items) All.push_back(std::move(Item));
    const std::vector<std::uint32_t> Order = FCollation.SortedOrder(All);
    FItems.clear();
    FItems.reserve(All.size());
    for (std::uint32_t I : Order) FItems.push_back(std::move(All[I]));
}

} // namespace tv
