/*
 * Keeps strings sorted in one packed byte block with a table of offsets, and also writes sorted
 * text straight to a stream. Adding lines sorts old and new items together and builds a fresh
 * block, which then replaces the old one. The writers need no list: they sort views into the
 * caller's text and print them. Empty lines stay in the list but are not written.
 */
#include "SortedStringList.h"

#include "TwoThreads.h"
#include "text/TextLines.h"

#include <cstring>
#include <stdexcept>

namespace tv {

std::string_view TSortedStringList::Item(int Index) const {
    if (Index < 0 || Index >= Count()) throw std::out_of_range("TSortedStringList: index out of range");
    const size_t I = static_cast<size_t>(Index);
    return {FBytes.get() + FStarts[I], FStarts[I + 1] - FStarts[I]};
}

void TSortedStringList::Clear() {
    FBytes.reset();
    std::vector<size_t>().swap(FStarts);
}

void TSortedStringList::AddLines(std::string_view Text) { Merge(SplitLineViews(Text)); }

void TSortedStringList::Merge(const std::vector<std::string_view>& New) {
    // Items already held come first, so among equal strings they stay ahead of new ones,
    // just as each new one would be placed after its equals.
    std::vector<std::string_view> All;
    All.reserve(static_cast<size_t>(Count()) + New.size());
    for (int I = 0; I < Count(); ++I) All.push_back(Item(I));
    All.insert(All.end(), New.begin(), New.end());
    const std::vector<std::uint32_t> Order = FCollation.SortedOrder(All);
    // The lines are read out of their order: each is asked for a few lines ahead, and a
    // long list is copied by two threads, one half each.
    constexpr size_t Ahead = 8, Least = 20000;
    const size_t Count = Order.size();
    std::vector<size_t> Starts(Count + 1);
    OnHalves(Count, Least, [&](size_t From, size_t To) {
        for (size_t K = From; K < To; ++K) {
            if (K + Ahead < To) __builtin_prefetch(&All[Order[K + Ahead]]);
            // Lengths go in one slot late, so slot 0 stays 0 and the two halves write different
            // slots.
            Starts[K + 1] = All[Order[K]].size();
        }
    });
    // Lengths become offsets: 3, 0, 2 give 0, 3, 3, 5, the last being the block's size. Each sum
    // needs the one before, so this waits for both halves.
    for (size_t K = 0; K < Count; ++K) Starts[K + 1] += Starts[K];
    auto Bytes = std::make_unique_for_overwrite<char[]>(Starts[Count]);
    OnHalves(Count, Least, [&](size_t From, size_t To) {
        for (size_t K = From; K < To; ++K) {
            if (K + 2 * Ahead < To) __builtin_prefetch(&All[Order[K + 2 * Ahead]]);
            if (K + Ahead < To) __builtin_prefetch(All[Order[K + Ahead]].data());
            const std::string_view Line = All[Order[K]];
            // memcpy must not get a null pointer, even for zero bytes, and an empty view may hold
            // one.
            if (!Line.empty()) std::memcpy(Bytes.get() + Starts[K], Line.data(), Line.size());
        }
    });
    // Only now may the old block go: the views of held items in All point into it until the copy
    // is done.
    FBytes = std::move(Bytes);
    FStarts = std::move(Starts);
}

std::vector<std::string_view> SplitRecords(std::string_view Text, char Terminator) {
    std::vector<std::string_view> Records;
    for (std::size_t Start = 0; Start < Text.size();) {
        std::size_t End = Text.find(Terminator, Start);
        if (End == std::string_view::npos) End = Text.size();
        Records.push_back(Text.substr(Start, End - Start));
        // Steps over the terminator: with ';' the text "a;;b;" gives "a", "" and "b", and no empty
        // record after the last.
        Start = End + 1;
    }
    return Records;
}

namespace {

void WriteInOrder(const std::vector<std::string_view>& Lines, char Terminator, const TCollation& Collation,
                  std::FILE* Out) {
    for (std::uint32_t I : Collation.SortedOrder(Lines)) {
        if (Lines[I].empty()) continue;
        std::fwrite(Lines[I].data(), 1, Lines[I].size(), Out);
        std::fputc(Terminator, Out);
    }
}

} // namespace

void WriteSortedLines(std::string_view Text, char Terminator, const TCollation& Collation, std::FILE* Out) {
    if (Terminator != '\n') return WriteSortedRecords(Text, Terminator, Collation, Out);
    WriteInOrder(SplitLineViews(Text), Terminator, Collation, Out);
}

void WriteSortedRecords(std::string_view Text, char Terminator, const TCollation& Collation, std::FILE* Out) {
    WriteInOrder(SplitRecords(Text, Terminator), Terminator, Collation, Out);
}

} // namespace tv
