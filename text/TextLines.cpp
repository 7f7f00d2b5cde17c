#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace tv {

bool HasLineBreak(std::string_view Text) { return FindLineBreak(Text) != Text.size(); }

std::size_t LineBreakLength(std::string_view Text, std::size_t At) {
    if (At >= Text.size() || !IsLineBreak(Text[At])) return 0;
    return Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n' ? 2 : 1;
}

std::size_t FindLineBreak(std::string_view Text, std::size_t From) {
    if (From >= Text.size()) return Text.size();
    const char* const Base = Text.data();
    const void* Lf = std::memchr(Base + From, '\n', Text.size() - From);
    const std::size_t End = Lf ? static_cast<std::size_t>(static_cast<const char*>(Lf) - Base) : Text.size();
    const void* Cr = std::memchr(Base + From, '\r', End - From);
    return Cr ? static_cast<std::size_t>(static_cast<const char*>(Cr) - Base) : End;
}

std::size_t StartOfLine(std::string_view Text, std::size_t Pos, std::size_t Floor) {
    std::size_t Start = Floor;
    for (const char Break : {'\n', '\r'}) {
        const void* P = memrchr(Text.data() + Floor, Break, Pos - Floor);
        if (P) Start = std::max(Start, static_cast<std::size_t>(static_cast<const char*>(P) - Text.data()) + 1);
    }
    return Start;
}

void TLineEndCounter::Add(std::string_view Piece) {
    const char* const Data = Piece.data();
    const std::size_t Size = Piece.size();
    if (Size > 0 && !std::memchr(Data, '\r', Size)) {
        // The common case, no CR: every LF is a line end, but one that completes a CR LF
        // split across two pieces. A listed line nearly never holds one, and memchr finds
        // that out several bytes at a time.
        const char* const End = Data + Size;
        for (const char* At = Data; (At = static_cast<const char*>(std::memchr(At, '\n', End - At))); ++At)
            ++Ends;
        if (AfterCR && Data[0] == '\n') --Ends;
        AfterCR = false;
        return;
    }
    for (std::size_t I = 0; I < Size; ++I) {
        const char C = Data[I];
        if (C == '\n') {
            if (!AfterCR) ++Ends;
            AfterCR = false;
        } else {
            if (C == '\r') ++Ends;
            AfterCR = C == '\r';
        }
    }
}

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
            Start = I + LineBreakLength(Text, I);
            I = Start - 1;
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
