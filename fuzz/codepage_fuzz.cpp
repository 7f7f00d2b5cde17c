// The code-page character rules and the file-name mask over any bytes, in UTF-8 and CP932.
#include "FuzzCheck.h"
#include "fs/CodePage.h"
#include "fs/FileSystem.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <string>
#include <vector>

using namespace tv;

namespace {

unsigned Byte(const std::string& s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Decodes the multi-byte UTF-8 character of length n at pos on its own terms: continuation
// bytes, the shortest form, no surrogate, nothing above U+10FFFF.
bool WellFormedUtf8(const std::string& s, std::size_t pos, std::size_t n) {
    if (n < 2 || n > 4 || pos + n > s.size()) return false;
    static constexpr unsigned leadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
    static constexpr unsigned leadBits[] = {0, 0, 0xC0, 0xE0, 0xF0};
    static constexpr unsigned least[] = {0, 0, 0x80, 0x800, 0x10000};
    if ((Byte(s, pos) & ~leadMask[n]) != leadBits[n]) return false;
    unsigned cp = Byte(s, pos) & leadMask[n];
    for (std::size_t i = 1; i < n; ++i) {
        if ((Byte(s, pos + i) & 0xC0) != 0x80) return false;
        cp = cp << 6 | (Byte(s, pos + i) & 0x3F);
    }
    return cp >= least[n] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

bool Cp932Lead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

std::vector<std::size_t> CharStarts(TCodePage cp, const std::string& s) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = CharLength(cp, s, i);
        FUZZ_CHECK(n >= 1 && n <= (cp == TCodePage::Utf8 ? 4u : 2u) && i + n <= s.size());
        if (cp == TCodePage::Utf8) {
            // A long character is well formed, and a lone high byte starts none.
            if (n > 1) FUZZ_CHECK(WellFormedUtf8(s, i, n));
            else if (Byte(s, i) >= 0x80)
                FUZZ_CHECK(!WellFormedUtf8(s, i, 2) && !WellFormedUtf8(s, i, 3) && !WellFormedUtf8(s, i, 4));
        } else {
            FUZZ_CHECK(n == (Cp932Lead(Byte(s, i)) && i + 1 < s.size() ? 2u : 1u));
        }
        starts.push_back(i);
        i += n;
    }
    FUZZ_CHECK(CharLength(cp, s, s.size()) == 0);
    return starts;
}

void CheckMask(TCodePage cp, const std::string& name, const std::string& mask, std::size_t chars, bool loneLead) {
    FUZZ_CHECK(MatchesMask(cp, name, "*", false));
    FUZZ_CHECK(MatchesMask(cp, name, "*.*", false));
    FUZZ_CHECK(MatchesMask(cp, name, std::string(chars, '?'), false));
    FUZZ_CHECK(!MatchesMask(cp, name, std::string(chars + 1, '?'), false));
    if (name.find_first_of("*?") == std::string::npos) {
        FUZZ_CHECK(MatchesMask(cp, name, name, false));
        std::string upper = name;
        for (std::size_t i = 0; i < upper.size(); i += CharLength(cp, upper, i))
            if (CharLength(cp, upper, i) == 1 && upper[i] >= 'a' && upper[i] <= 'z') upper[i] -= 'a' - 'A';
        FUZZ_CHECK(MatchesMask(cp, upper, name, true));
        // A name matches itself framed by stars, and "*" + its tail.
        if (!loneLead) FUZZ_CHECK(MatchesMask(cp, name, "*" + name + "*", false));
    }
    // Case folding only ever adds matches.
    if (MatchesMask(cp, name, mask, false)) FUZZ_CHECK(MatchesMask(cp, name, mask, true));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const TCodePage cp = in.ConsumeBool() ? TCodePage::Cp932 : TCodePage::Utf8;
    const char delimiter = in.ConsumeBool() ? '\\' : '/';
    const std::string mask = in.ConsumeRandomLengthString(16);
    const std::string s = in.ConsumeRemainingBytesAsString();

    const std::vector<std::size_t> starts = CharStarts(cp, s);
    const std::size_t last = starts.empty() ? 0 : starts.back();
    FUZZ_CHECK(LastCharStart(cp, s) == last);
    FUZZ_CHECK(IsLastChar(cp, s, delimiter) == (!s.empty() && last == s.size() - 1 && s.back() == delimiter));

    // The last delimiter is the last character start that is one.
    std::size_t lastDelimiter = std::string::npos;
    for (const std::size_t at : starts)
        if (s[at] == delimiter) lastDelimiter = at;
    FUZZ_CHECK(LastCharAt(cp, s, delimiter) == lastDelimiter);

    const std::string with = IncludeTrailingDelimiter(cp, s, delimiter);
    FUZZ_CHECK(with == (IsLastChar(cp, s, delimiter) ? s : s + delimiter));
    // A CP932 lead byte left alone at the end takes a byte appended to it as its trail byte; a
    // real name never ends so, and nothing more can be promised for one that does.
    const bool loneLead = cp == TCodePage::Cp932 && !s.empty() && Cp932Lead(Byte(s, s.size() - 1)) &&
                          last == s.size() - 1;
    if (!loneLead) {
        FUZZ_CHECK(IsLastChar(cp, with, delimiter));
        FUZZ_CHECK(IncludeTrailingDelimiter(cp, with, delimiter) == with);
    }

    CheckMask(cp, s, mask, starts.size(), loneLead);
    return 0;
}
