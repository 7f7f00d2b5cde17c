#include "TextLines.h"

namespace tv {

std::vector<AnsiString> SplitLines(std::string_view Text, TLineBreaks Breaks) {
    std::vector<AnsiString> Lines;
    // Under AnyBreak a CR is a break of its own, so no line end ever has one left before it.
    auto Add = [&](std::size_t Start, std::size_t End, bool Last) {
        if (End > Start && Text[End - 1] == '\r') --End;
        if (!Last || End > Start) Lines.emplace_back(Text.substr(Start, End - Start));
    };
    std::size_t Start = 0;
    const std::size_t N = Text.size();
    for (std::size_t I = 0; I < N; ++I) {
        const char C = Text[I];
        if (C == '\n' || (C == '\r' && Breaks == TLineBreaks::AnyBreak)) {
            Add(Start, I, false);
            if (C == '\r' && I + 1 < N && Text[I + 1] == '\n') ++I;
            Start = I + 1;
        }
    }
    if (Start < N) Add(Start, N, true);
    return Lines;
}

} // namespace tv
