#include "SortKeys.h"

#include "TwoThreads.h"

#include <algorithm>

namespace tv {

bool ParseSortKey(std::string_view Text, TSortKey& Key) {
    for (TSortKey Each : {TSortKey::Name, TSortKey::Natural, TSortKey::Size, TSortKey::Time})
        if (Text == SortKeyName(Each)) {
            Key = Each;
            return true;
        }
    return false;
}

const char* SortKeyName(TSortKey Key) {
    switch (Key) {
    case TSortKey::Name: return "name";
    case TSortKey::Natural: return "natural";
    case TSortKey::Size: return "size";
    case TSortKey::Time: return "time";
    }
    return "name";
}

std::optional<std::uint64_t> SortValue(TSortKey Key, const TFindMetadata& Metadata) {
    // A link followed as a folder is described as itself, by the link's own size.
    const bool Folder = (Metadata.Attributes & faDirectory) && !(Metadata.Attributes & faSymLink);
    if (Key == TSortKey::Size) return Folder ? Metadata.FolderSize : Metadata.Size;
    if (Metadata.LastWriteTime == 0) return std::nullopt;
    return Metadata.LastWriteTime;
}

void AppendNaturalKey(std::string_view Line, AnsiString& Key) {
    for (std::size_t At = 0; At < Line.size();) {
        if (Line[At] < '0' || Line[At] > '9') {
            // The text up to the next digit goes in whole.
            std::size_t Digit = At + 1;
            while (Digit < Line.size() && (Line[Digit] < '0' || Line[Digit] > '9')) ++Digit;
            Key.append(Line.substr(At, Digit - At));
            At = Digit;
            continue;
        }
        std::size_t End = At;
        while (End < Line.size() && Line[End] >= '0' && Line[End] <= '9') ++End;
        std::size_t First = At;
        while (First + 1 < End && Line[First] == '0') ++First;
        // The count is itself digits, so the run keeps its place among other characters:
        // 1 to 8 digits as one, more as "9" and two more (runs of 99 digits and longer
        // compare as if 99 long).
        const std::size_t Count = End - First;
        if (Count < 9) {
            Key += static_cast<char>('0' + Count);
        } else {
            const std::size_t Capped = std::min<std::size_t>(Count, 99);
            Key += '9';
            Key += static_cast<char>('0' + Capped / 10);
            Key += static_cast<char>('0' + Capped % 10);
        }
        Key.append(Line.substr(First, End - First));
        At = End;
    }
}

namespace {

std::vector<std::uint32_t> NameOrder(const std::vector<std::string_view>& Lines, const TCollation& Collation) {
    return Collation.SortedOrder(Lines);
}

// Lines picked by Order's indices, sorted by name among themselves.
void SortByName(std::uint32_t* First, std::uint32_t* Last, const std::vector<std::string_view>& Lines,
                const TCollation& Collation) {
    if (Last - First < 2) return;
    std::vector<std::string_view> Picked;
    Picked.reserve(static_cast<std::size_t>(Last - First));
    for (std::uint32_t* I = First; I != Last; ++I) Picked.push_back(Lines[*I]);
    // A long run of equal values (empty files, folders) sorts as a list of its own would.
    const std::vector<std::uint32_t> Order = Collation.SortedOrder(Picked, Picked.size() >= 20000 ? 0 : 1);
    const std::vector<std::uint32_t> Indices(First, Last);
    for (std::size_t K = 0; K < Order.size(); ++K) First[K] = Indices[Order[K]];
}

// The keys of a long list are made by two threads, each half into a buffer of its own.
std::vector<std::uint32_t> NaturalOrder(const std::vector<std::string_view>& Lines, const TCollation& Collation) {
    std::vector<std::string_view> Views(Lines.size());
    AnsiString Keys[2];
    OnHalves(Lines.size(), 20000, [&](std::size_t From, std::size_t To) {
        AnsiString& Buffer = Keys[From == 0 ? 0 : 1];
        std::size_t Total = 0;
        for (std::size_t I = From; I < To; ++I) Total += Lines[I].size() + 8;
        Buffer.reserve(Total);
        std::vector<std::size_t> Ends(To - From);
        for (std::size_t I = From; I < To; ++I) {
            AppendNaturalKey(Lines[I], Buffer);
            Ends[I - From] = Buffer.size();
        }
        std::size_t Start = 0;
        for (std::size_t I = From; I < To; ++I) {
            Views[I] = std::string_view(Buffer.data() + Start, Ends[I - From] - Start);
            Start = Ends[I - From];
        }
    });
    // Lines whose keys tie (file01 and file1) go by name among themselves.
    std::vector<bool> Ties;
    std::vector<std::uint32_t> Order = Collation.SortedOrder(Views, 0, &Ties);
    for (std::size_t Run = 0; Run < Order.size();) {
        std::size_t End = Run + 1;
        while (End < Order.size() && Ties[End]) ++End;
        if (End - Run > 1) SortByName(Order.data() + Run, Order.data() + End, Lines, Collation);
        Run = End;
    }
    return Order;
}

std::vector<std::uint32_t> ValueOrder(const std::vector<std::string_view>& Lines,
                                      const std::vector<std::optional<std::uint64_t>>& Values, bool Reverse,
                                      const TCollation& Collation) {
    std::vector<std::uint32_t> Valued, Without;
    for (std::uint32_t I = 0; I < Lines.size(); ++I) (Values[I] ? Valued : Without).push_back(I);
    std::sort(Valued.begin(), Valued.end(), [&](std::uint32_t A, std::uint32_t B) {
        return *Values[A] != *Values[B] ? *Values[A] < *Values[B] : A < B;
    });
    for (auto Run = Valued.begin(); Run != Valued.end();) {
        auto End = Run + 1;
        while (End != Valued.end() && *Values[*End] == *Values[*Run]) ++End;
        SortByName(&*Run, &*Run + (End - Run), Lines, Collation);
        Run = End;
    }
    if (Reverse) std::reverse(Valued.begin(), Valued.end());
    if (!Without.empty()) SortByName(Without.data(), Without.data() + Without.size(), Lines, Collation);
    Valued.insert(Valued.end(), Without.begin(), Without.end());
    return Valued;
}

} // namespace

std::vector<std::uint32_t> SortOrder(const std::vector<std::string_view>& Lines, TSortKey Key,
                                     const std::vector<std::optional<std::uint64_t>>& Values, bool Reverse,
                                     const TCollation& Collation) {
    if (SortKeyNeedsEntry(Key)) return ValueOrder(Lines, Values, Reverse, Collation);
    std::vector<std::uint32_t> Order = Key == TSortKey::Natural ? NaturalOrder(Lines, Collation) : NameOrder(Lines, Collation);
    if (Reverse) std::reverse(Order.begin(), Order.end());
    return Order;
}

} // namespace tv
