// Which entries pass by their size and their time of last modification, and how the user
// writes those limits: "+10k", "-2mi", "3weeks", "2024-05-01 12:00:00".
#pragma once

#include "fs/FileSystem.h"
#include "base/SysUtils.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace tv {

// A size as written: "+" at least, "-" at most, no sign exactly; the unit b, k, m, g, t
// (powers of 1000) or ki, mi, gi, ti (powers of 1024), any letter case, none for bytes.
struct TSizeBound {
    enum class TKind { AtLeast, AtMost, Exactly };
    TKind Kind = TKind::Exactly;
    std::uint64_t Bytes = 0;
    bool operator==(const TSizeBound&) const = default;
};
// Nothing, with Error saying what is wrong, for text that is no such size.
std::optional<TSizeBound> ParseSize(std::string_view Text, AnsiString& Error);
// The bound as ParseSize reads it back: a sign and the bytes with the unit "b".
AnsiString FormatSize(const TSizeBound& Bound);

// A time as written for --changed-within and --changed-before: a span back from Now
// ("30min", "12h", "2d", "3weeks", "1h30m"; units s, m, h, d, w, M for months, y and their
// long names) or a local date "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS". The instant is a
// file time (UTC). Nothing, with Error saying what is wrong, otherwise.
std::optional<TFileTime> ParseWhen(std::string_view Text, TFileTime Now, AnsiString& Error);
// Now as a file time, to the second.
TFileTime FileTimeNow();
// Time as a local "YYYY-MM-DD HH:MM:SS" that ParseWhen reads back to the same second.
AnsiString FormatWhen(TFileTime Time);

// All limits given must hold: a size only files (entries that are not folders) can pass;
// a time any entry. Limits given twice narrow each other.
struct TEntryLimits {
    std::optional<std::uint64_t> MinSize, MaxSize;
    // Last modified after From and before To, both strictly.
    std::optional<TFileTime> From, To;

    void Add(const TSizeBound& Bound);
    void ChangedWithin(TFileTime Instant);
    void ChangedBefore(TFileTime Instant);
    bool Empty() const { return !MinSize && !MaxSize && !From && !To; }
    bool SizeLimited() const { return MinSize || MaxSize; }
    // Metadata: the entry's own description; nothing passes without one when a limit asks.
    bool Accepts(bool IsDirectory, const std::optional<TFindMetadata>& Metadata) const;
};

} // namespace tv
