// The name patterns against the C library's fnmatch, which find's -name uses: on ASCII
// patterns and names, whichever way NameMatches takes, the answer is fnmatch's.
#include "FuzzCheck.h"
#include "listing/PathLines.h"

#include <fnmatch.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <string>

using namespace tv;

namespace {

// Printable ASCII and the pattern's own characters, often enough to meet each other.
std::string AsciiText(FuzzedDataProvider& Data, std::size_t Max) {
    static constexpr char Special[] = "*?[]!^-\\.a";
    std::string Text;
    const std::size_t Length = Data.ConsumeIntegralInRange<std::size_t>(0, Max);
    for (std::size_t I = 0; I < Length && Data.remaining_bytes() > 0; ++I) {
        const unsigned char Byte = Data.ConsumeIntegral<unsigned char>();
        Text += Byte & 0x80 ? Special[Byte % (sizeof Special - 1)] : static_cast<char>(0x20 + Byte % 0x5F);
    }
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Bytes, std::size_t Size) {
    FuzzedDataProvider Data(Bytes, Size);
    const std::string Pattern = AsciiText(Data, 24);
    const std::string Name = AsciiText(Data, 32);
    FUZZ_CHECK(NameMatches(Pattern, Name) == (::fnmatch(Pattern.c_str(), Name.c_str(), 0) == 0));
    return 0;
}
