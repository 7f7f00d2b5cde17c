// The hidden sorted list: strings kept in ascending order as they are added.
#pragma once

#include "Collation.h"

#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace tv {

class TSortedStringList {
public:
    explicit TSortedStringList(TCollation Collation = TCollation::User()) : FCollation(std::move(Collation)) {}

    int Count() const { return FStarts.empty() ? 0 : static_cast<int>(FStarts.size() - 1); }
    AnsiString Strings(int Index) const { return AnsiString(Item(Index)); }
    // Without a copy; valid until the list next changes.
    std::string_view Item(int Index) const;
    const TCollation& Collation() const { return FCollation; }

    void Clear();
    // The lines of Text as the editor counts them, in one sort; each is placed after every
    // item that collates equal to it.
    void AddLines(std::string_view Text);

private:
    // Items already held, then New, sorted into a new block.
    void Merge(const std::vector<std::string_view>& New);

    TCollation FCollation;
    // The items' bytes one after another in their order; item I spans FStarts[I] to
    // FStarts[I + 1]. Read in order, as the sort command appends them, they come in sequence.
    std::unique_ptr<char[]> FBytes;
    std::vector<size_t> FStarts;
};

// Text cut into records, each ended by Terminator (the last one may lack it).
std::vector<std::string_view> SplitRecords(std::string_view Text, char Terminator);

// Writes the lines of Text as the sort command leaves them in the editor: sorted, empty
// ones left out, each ended by "\n". The lines are written from Text, with no copy. With
// any other Terminator, as WriteSortedRecords.
void WriteSortedLines(std::string_view Text, char Terminator, const TCollation& Collation, std::FILE* Out);
// Text is records each ended by Terminator: they are sorted and written whole, a CR inside
// one included, empty ones left out, each ended by Terminator.
void WriteSortedRecords(std::string_view Text, char Terminator, const TCollation& Collation, std::FILE* Out);

} // namespace tv
