#include "TextLines.h"

#include <cstring>

namespace tv {

std::vector<std::string_view> SplitLineViews(std::string_view Text, TLineBreaks Breaks) {
    std::vector<std::string_view> Lines;
    const char* const P = Text.data();
    const std::size_t N = Text.size();
    std::size_t Start = 0;
    if (N > 0 && !std::memchr(P, '\r', N)) {
        // The usual text has no CR, and then both rules agree: every line ends at the next LF,
        // found many bytes at a time.
        while (Start < N) {
            const auto* Break = static_cast<const char*>(std::memchr(P + Start, '\n', N - Start));
            const std::size_t End = Break ? static_cast<std::size_t>(Break - P) : N;
            Lines.emplace_back(P + Start, End - Start);
            Start = End + 1;
        }
        return Lines;
    }
    // Under AnyBreak a CR is a break of its own, so no line end ever has one left before it.
    auto Add = [&](std::size_t From, std::size_t End, bool Last) {
        if (End > From && P[End - 1] == '\r') --End;
        if (!Last || End > From) Lines.emplace_back(P + From, End - From);
    };
    for (std::size_t I = 0; I < N; ++I) {
        const char C = P[I];
        if (C == '\n' || (C == '\r' && Breaks == TLineBreaks::AnyBreak)) {
            Add(Start, I, false);
            if (C == '\r' && I + 1 < N && P[I + 1] == '\n') ++I;
            Start = I + 1;
        }
    }
    if (Start < N) Add(Start, N, true);
    return Lines;
}

std::vector<AnsiString> SplitLines(std::string_view Text, TLineBreaks Breaks) {
    const std::vector<std::string_view> Views = SplitLineViews(Text, Breaks);
    return std::vector<AnsiString>(Views.begin(), Views.end());
}

} // namespace tv
