#include "TextLines.h"

namespace tv {

std::vector<AnsiString> SplitLines(const AnsiString& Text) {
    std::vector<AnsiString> Lines;
    size_t Start = 0;
    const size_t N = Text.size();
    for (size_t I = 0; I < N; ++I) {
        const char C = Text[I];
        if (C != '\n' && C != '\r') continue;
        Lines.emplace_back(Text, Start, I - Start);
        if (C == '\r' && I + 1 < N && Text[I + 1] == '\n') ++I;
        Start = I + 1;
    }
    if (Start < N) Lines.emplace_back(Text, Start, N - Start);
    return Lines;
}

} // namespace tv
