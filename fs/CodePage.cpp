#include "CodePage.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <langinfo.h>
#include <strings.h>

namespace tv {

namespace {

unsigned char At(std::string_view S, std::size_t I) { return static_cast<unsigned char>(S[I]); }

bool IsContinuation(std::string_view S, std::size_t I) {
    return I < S.size() && (At(S, I) & 0xC0) == 0x80;
}

bool IsCp932Lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A lead byte takes the next byte with it whatever it is, as the Windows functions do;
// only a lead byte at the very end stands alone.
std::size_t Cp932Length(std::string_view S, std::size_t Pos) {
    return IsCp932Lead(At(S, Pos)) && Pos + 1 < S.size() ? 2 : 1;
}

} // namespace

TUtf8Char DecodeUtf8(std::string_view S, std::size_t Pos) {
    if (Pos >= S.size()) return {};
    const unsigned char b = At(S, Pos);
    if (b < 0x80) return {b, 1, true};
    const TUtf8Char stray{0, 1, false};
    std::size_t n = 0;
    char32_t code = 0;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        code = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        code = b & 0x0F;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        code = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else return stray;
    if (Pos + 1 >= S.size() || At(S, Pos + 1) < lo || At(S, Pos + 1) > hi) return stray;
    for (std::size_t i = 1; i < n; ++i) {
        if (!IsContinuation(S, Pos + i)) return stray;
        code = (code << 6) | (At(S, Pos + i) & 0x3F);
    }
    return {code, n, true};
}

bool IsWellFormedUtf8(std::string_view S) {
    std::size_t Pos = 0;
    while (Pos < S.size()) {
        // Text is mostly ASCII: eight bytes at a time while no high bit is set.
        std::uint64_t Eight;
        while (Pos + 8 <= S.size() && (std::memcpy(&Eight, S.data() + Pos, 8), (Eight & 0x8080808080808080u) == 0))
            Pos += 8;
        if (Pos >= S.size()) break;
        const TUtf8Char C = DecodeUtf8(S, Pos);
        if (!C.Valid) return false;
        Pos += C.Length;
    }
    return true;
}

bool CopyCheckingUtf8(std::string_view From, char* To, std::size_t TwoFrom) {
    const auto CopyAndCheck = [&](std::size_t Begin, std::size_t End) {
        std::memcpy(To + Begin, From.data() + Begin, End - Begin);
        return IsWellFormedUtf8(From.substr(Begin, End - Begin));
    };
    if (From.size() < TwoFrom) return CopyAndCheck(0, From.size());
    // Back to the start of a character. Four continuation bytes in a row are not UTF-8: then
    // either half finds the fault wherever the split falls.
    std::size_t Mid = From.size() / 2;
    for (int Back = 0; Back < 3 && Mid > 0 && IsContinuation(From, Mid); ++Back) --Mid;
    bool Second = true;
    std::thread Helper;
    try {
        Helper = std::thread([&] { Second = CopyAndCheck(Mid, From.size()); });
    } catch (const std::system_error&) {
        return CopyAndCheck(0, From.size());
    }
    const bool First = CopyAndCheck(0, Mid);
    Helper.join();
    return First && Second;
}

TCodePage SystemCodePage() {
    // nl_langinfo answers for LC_CTYPE, which stays "C" until someone calls setlocale.
    const char* name = nullptr;
    if (const char* ctype = std::setlocale(LC_CTYPE, nullptr); ctype && std::strcmp(ctype, "C") != 0)
        name = nl_langinfo(CODESET);
    if (!name || !*name) {
        for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                name = std::strchr(v, '.') ? std::strchr(v, '.') + 1 : v;
                break;
            }
        }
    }
    if (name) {
        for (const char* sjis : {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS932"})
            if (strncasecmp(name, sjis, std::strlen(sjis)) == 0) return TCodePage::Cp932;
    }
    return TCodePage::Utf8;
}

std::size_t CharLength(TCodePage CodePage, std::string_view S, std::size_t Pos) {
    if (Pos >= S.size()) return 0;
    return CodePage == TCodePage::Cp932 ? Cp932Length(S, Pos) : DecodeUtf8(S, Pos).Length;
}

std::size_t LastCharStart(TCodePage CodePage, std::string_view S) {
    if (S.empty()) return 0;
    // In UTF-8 every byte that is not a continuation byte starts a character, and a
    // character is at most four bytes long, so only the tail needs looking at.
    if (CodePage == TCodePage::Utf8) {
        const std::size_t stop = S.size() > 4 ? S.size() - 4 : 0;
        for (std::size_t j = S.size(); j-- > stop;) {
            if ((At(S, j) & 0xC0) == 0x80) continue;
            return j + DecodeUtf8(S, j).Length == S.size() ? j : S.size() - 1;
        }
        return S.size() - 1;
    }
    std::size_t i = 0, last = 0;
    while (i < S.size()) {
        last = i;
        i += CharLength(CodePage, S, i);
    }
    return last;
}

bool IsLastChar(TCodePage CodePage, std::string_view S, char C) {
    if (S.empty() || S.back() != C) return false;
    return LastCharStart(CodePage, S) == S.size() - 1;
}

std::size_t LastCharAt(TCodePage CodePage, std::string_view S, char C) {
    // No UTF-8 continuation or lead byte has the value of an ASCII character.
    if (CodePage == TCodePage::Utf8) return S.rfind(C);
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < S.size(); i += CharLength(CodePage, S, i))
        if (S[i] == C) found = i;
    return found;
}

AnsiString IncludeTrailingDelimiter(TCodePage CodePage, AnsiString S, char Delimiter) {
    if (!IsLastChar(CodePage, S, Delimiter)) S += Delimiter;
    return S;
}

} // namespace tv
