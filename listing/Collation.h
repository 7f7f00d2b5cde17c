// The user's collation with letter case ignored, for sorting the list.
#pragma once

#include "base/SysUtils.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tv {

class TCollation {
public:
    // The collation of the locale that LC_ALL, then LC_COLLATE, then LANG names.
    static TCollation User();
    // The locale name collation comes from: the first of LC_ALL, LC_COLLATE, LANG set.
    static AnsiString UserCollationLocale();

    // "C", "POSIX", "C.<codeset>" or "": bytes with ASCII letters folded, as `sort -f`
    // orders them. Any other name: its collation at secondary strength (case ignored).
    explicit TCollation(const AnsiString& LocaleName);
    ~TCollation();
    TCollation(TCollation&&) noexcept;
    TCollation& operator=(TCollation&&) noexcept;

    // <0, 0, >0. Lines that are not valid UTF-8 collate with each stray byte read as a
    // character of its own (a private-use one), so they are never taken for other lines.
    int Compare(std::string_view A, std::string_view B) const;

    // The order of Lines, stable: equal lines keep their order.
    std::vector<std::uint32_t> SortedOrder(const std::vector<AnsiString>& Lines) const;
    // Parts: 1 sorts on this thread; 2 sorts each half on a thread of its own and merges
    // them, with the same result; 0 takes two for a long list.
    // Ties, when given, is set to one flag per place of the order: whether the line there
    // collates equal to the one before it.
    std::vector<std::uint32_t> SortedOrder(const std::vector<std::string_view>& Lines, unsigned Parts = 0,
                                           std::vector<bool>* Ties = nullptr) const;

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};

} // namespace tv
