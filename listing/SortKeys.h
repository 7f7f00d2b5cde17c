// The orders a list can be sorted in: by name (the sort command's), in natural order, by
// size and by time of last modification.
#pragma once

#include "listing/Collation.h"
#include "base/SysUtils.h"
#include "fs/FileSystem.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tv {

enum class TSortKey {
    Name,    // the collation, letter case ignored
    Natural, // the same, with runs of digits compared as numbers: file2 < file10 < File11
    Size,    // bytes, fewest first
    Time,    // last modification, oldest first
};

// "name", "natural", "size", "time"; false for any other text.
bool ParseSortKey(std::string_view Text, TSortKey& Key);
const char* SortKeyName(TSortKey Key);
// Whether the key needs each line's entry looked at.
inline bool SortKeyNeedsEntry(TSortKey Key) { return Key == TSortKey::Size || Key == TSortKey::Time; }

// What an entry sorts by for Size (a folder by its own size, a link followed as a folder by
// the link's) and Time; nothing for a time the file system does not keep.
std::optional<std::uint64_t> SortValue(TSortKey Key, const TFindMetadata& Metadata);

// The order of Lines by Key, Reverse turning it round. For Size and Time, Values holds each
// line's size or time; ties go by name, and lines without a value come after all the
// others, in their name order, also when reversed.
std::vector<std::uint32_t> SortOrder(const std::vector<std::string_view>& Lines, TSortKey Key,
                                     const std::vector<std::optional<std::uint64_t>>& Values, bool Reverse,
                                     const TCollation& Collation);

// Line with every run of digits led by its count of digits (leading zeros dropped), so that
// comparing such texts compares the runs as numbers: "a10" -> "a210", "a9" -> "a19".
void AppendNaturalKey(std::string_view Line, AnsiString& Key);

} // namespace tv
