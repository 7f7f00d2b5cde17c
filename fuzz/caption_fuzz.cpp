// Caption text through the canvas: "&" prefixes and line splitting, measured and drawn.
#include "FuzzCheck.h"
#include "graphics/Graphics.h"
#include "base/Services.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace tv;

namespace {

constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;

bool StartsChar(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

// The visible characters of each line: breaks at CR LF, LF and CR (dropped on a single line);
// with prefixes, "&&" is one "&" and a single "&" takes no room.
std::vector<std::string> VisibleLines(const std::string& text, bool prefix, bool singleLine) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!singleLine) lines.emplace_back();
            continue;
        }
        if (prefix && text[i] == '&') {
            if (i + 1 < text.size() && text[i + 1] == '&') lines.back() += text[++i];
            continue;
        }
        lines.back() += text[i];
    }
    return lines;
}

// A cell per character: each byte that is not a continuation byte starts one, and so does the
// first byte whatever it is.
int Cells(const std::string& line) {
    int n = static_cast<int>(std::count_if(line.begin(), line.end(), StartsChar));
    return line.empty() || StartsChar(line.front()) ? n : n + 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TFixedTextRenderer renderer(kCharWidth, kLineHeight);
    static TServicesScope installed({.TextRenderer = &renderer});
    FuzzedDataProvider in(data, size);
    const unsigned flags = in.ConsumeIntegral<unsigned>() &
                           (DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
    TRect r;
    r.Left = in.ConsumeIntegralInRange(-40, 80);
    r.Top = in.ConsumeIntegralInRange(-40, 80);
    r.Right = r.Left + in.ConsumeIntegralInRange(-10, 90);
    r.Bottom = r.Top + in.ConsumeIntegralInRange(-10, 90);
    const bool solid = in.ConsumeBool();
    const std::string text = in.ConsumeRemainingBytesAsString();

    TBitmap target;
    target.SetSize(64, 48);
    constexpr std::uint32_t kUntouched = 0x123456;
    for (int y = 0; y < target.Height(); ++y) std::fill_n(target.ScanLine(y), target.Width(), kUntouched);
    TCanvas& canvas = *target.Canvas();
    canvas.Brush.Style = solid ? bsSolid : bsClear;
    canvas.Brush.Color = clRed;
    canvas.Font.SetColor(clBlue);

    // Measuring: the widest line's cells by the number of lines.
    const std::vector<std::string> lines = VisibleLines(text, !(flags & DT_NOPREFIX), flags & DT_SINGLELINE);
    int widest = 0;
    for (const auto& l : lines) widest = std::max(widest, Cells(l));
    TRect m = r;
    const int height = canvas.DrawText(text, m, flags | DT_CALCRECT);
    FUZZ_CHECK(height == kLineHeight * static_cast<int>(lines.size()));
    FUZZ_CHECK(m.Left == r.Left && m.Top == r.Top);
    FUZZ_CHECK(m.Right - m.Left == kCharWidth * widest && m.Bottom - m.Top == height);
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x) FUZZ_CHECK(target.ScanLine(y)[x] == kUntouched);

    // Doubling every "&" says with prefixes what the text says without them.
    std::string doubled;
    for (char c : text) doubled += c == '&' ? std::string("&&") : std::string(1, c);
    TRect a = r, b = r;
    canvas.DrawText(doubled, a, (flags & ~DT_NOPREFIX) | DT_CALCRECT);
    canvas.DrawText(text, b, flags | DT_NOPREFIX | DT_CALCRECT);
    FUZZ_CHECK(a == b);

    // Drawing touches nothing outside the rectangle unless told not to clip.
    TRect d = r;
    FUZZ_CHECK(canvas.DrawText(text, d, flags) == height);
    FUZZ_CHECK(d == r);
    if (!(flags & DT_NOCLIP)) {
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x)
                if (!r.Contains({x, y})) FUZZ_CHECK(target.ScanLine(y)[x] == kUntouched);
    }
    // Without a visible character and a clear brush nothing is painted at all.
    if (widest == 0 && !solid)
        for (int y = 0; y < target.Height(); ++y)
            for (int x = 0; x < target.Width(); ++x) FUZZ_CHECK(target.ScanLine(y)[x] == kUntouched);
    return 0;
}
