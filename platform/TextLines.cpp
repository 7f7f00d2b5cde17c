/*
 * Cuts a text into lines, with SplitLines copying the views SplitLineViews returns, so only those
 * views depend on the caller's bytes staying alive.
 */
#include "TextLines.h"

#include <cstring>

namespace tv {

std::vector<std::string_view> SplitLineViews(std::string_view Text) {
    std::vector<std::string_view> Lines;
    const char* const P = Text.data();
    const size_t N = Text.size();
    size_t Start = 0;
    if (N > 0 && !std::memchr(P, '\r', N)) {
        // The usual text has no CR: every line ends at the next LF, found many bytes at a time.
        while (Start < N) {
            const auto* Break = static_cast<const char*>(std::memchr(P + Start, '\n', N - Start));
            const size_t End = Break ? static_cast<size_t>(Break - P) : N;
            Lines.emplace_back(P + Start, End - Start);
            // Without a further LF, End is N and Start becomes N + 1, which ends the loop.
            Start = End + 1;
        }
        return Lines;
    }
    for (size_t I = 0; I < N; ++I) {
        const char C = P[I];
        if (C != '\n' && C != '\r') continue;
        Lines.emplace_back(P + Start, I - Start);
        // Steps over the LF of a CR LF pair so that it ends one line, not two.
        if (C == '\r' && I + 1 < N && P[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    if (Start < N) Lines.emplace_back(P + Start, N - Start);
    return Lines;
}

std::vector<AnsiString> SplitLines(const AnsiString& Text) {
    std::vector<AnsiString> Lines;
    for (std::string_view Line : SplitLineViews(Text)) Lines.emplace_back(Line);
    return Lines;
}

} // namespace tv
