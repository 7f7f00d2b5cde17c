// Sizes for -S and times for --changed-within/--changed-before: any text is taken or
// refused without a crash, and what is taken, written back, means the same again.
#include "FuzzCheck.h"
#include "listing/EntryLimits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

using namespace tv;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Local dates read back the same only in a zone without a gap or a repeated hour.
    setenv("TZ", "UTC", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    const std::string_view Text(reinterpret_cast<const char*>(Data) + 1, Size - 1);
    AnsiString Error;
    if (Data[0] & 1) {
        const std::optional<TSizeBound> Bound = ParseSize(Text, Error);
        FUZZ_CHECK(Bound || !Error.empty());
        if (!Bound) return 0;
        AnsiString Again;
        const std::optional<TSizeBound> Reread = ParseSize(FormatSize(*Bound), Again);
        FUZZ_CHECK(Reread && *Reread == *Bound);
        return 0;
    }
    // 2026-01-01 00:00:00 UTC, a whole second.
    constexpr TFileTime Now = 134116992000000000ull;
    const std::optional<TFileTime> When = ParseWhen(Text, Now, Error);
    FUZZ_CHECK(When || !Error.empty());
    if (!When) return 0;
    FUZZ_CHECK(*When % 10'000'000 == 0);
    FUZZ_CHECK(Text.size() >= 5 && Text[4] == '-' ? true : *When <= Now);
    AnsiString Again;
    const std::optional<TFileTime> Reread = ParseWhen(FormatWhen(*When), Now, Again);
    FUZZ_CHECK(Reread && *Reread == *When);
    return 0;
}
