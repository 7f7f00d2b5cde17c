// Glyph and caption layout of the shine button over every property value, and a paint with it.
#include "FuzzCheck.h"
#include "controls/ShineSpdBtn.h"
#include "base/Services.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace tv;

namespace {

constexpr int kCharWidth = 6;
constexpr int kLineHeight = 13;

// The layout worked out exactly in 64 bits; a result that fits 32 bits is taken as it is, and
// only one that does not stops at the end of the range.
int Fit(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

struct Expected {
    TPoint Glyph;
    TRect Text;
};

Expected Layout(std::int64_t cw, std::int64_t ch, bool g, std::int64_t gw, std::int64_t gh, bool c, std::int64_t tw,
                std::int64_t th, std::int64_t s, int layout, std::int64_t margin) {
    std::int64_t bw = 0, bh = 0, gx = 0, gy = 0, tx = 0, ty = 0;
    if (layout == blGlyphLeft || layout == blGlyphRight) {
        bw = gw + s + tw;
        bh = std::max(gh, th);
        (layout == blGlyphLeft ? tx : gx) = layout == blGlyphLeft ? gw + s : tw + s;
        if (g) gy = (bh - gh) / 2;
        if (c) ty = (bh - th) / 2;
    } else if (layout == blGlyphTop || layout == blGlyphBottom) {
        bh = gh + s + th;
        bw = std::max(gw, tw);
        (layout == blGlyphTop ? ty : gy) = layout == blGlyphTop ? gh + s : th + s;
        if (g) gx = (bw - gw) / 2;
        if (c) tx = (bw - tw) / 2;
    }
    // Halving truncates toward zero, as C++ division does.
    const std::int64_t cx = (cw - bw) / 2, cy = (ch - bh) / 2;
    std::int64_t ox = 0, oy = 0;
    if (margin < 0) {
        ox = cx;
        oy = cy;
    } else if (layout == blGlyphLeft) {
        ox = margin;
        oy = cy;
    } else if (layout == blGlyphRight) {
        ox = cw - bw - margin;
        oy = cy;
    } else if (layout == blGlyphTop) {
        ox = cx;
        oy = margin;
    } else if (layout == blGlyphBottom) {
        ox = cx;
        oy = ch - bh - margin;
    }
    return {{Fit(ox + gx), Fit(oy + gy)}, {Fit(ox + tx), Fit(oy + ty), Fit(ox + tx + tw), Fit(oy + ty + th)}};
}

struct Probe : TShineSpeedButton {
    using TShineSpeedButton::TShineSpeedButton;
    void Put(TShineButtonState s) { FState = s; }
};

// Small sizes most of the time, so that the edge values of the others meet real layouts.
int AnyInt(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0: return in.ConsumeIntegralInRange(-8, 8);
    case 1: return in.ConsumeIntegralInRange(-100, 100);
    case 2: return in.PickValueInArray({INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX, -1, 0});
    default: return in.ConsumeIntegral<int>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static TFixedTextRenderer renderer(kCharWidth, kLineHeight);
    static TServicesScope installed({.TextRenderer = &renderer});
    FuzzedDataProvider in(data, size);
    const int width = AnyInt(in), height = AnyInt(in);
    const int gw = in.ConsumeIntegralInRange(0, 40), gh = in.ConsumeIntegralInRange(0, 40);
    const int layout = in.ConsumeIntegralInRange(0, 4); // 4 is no layout at all
    const int margin = AnyInt(in), spacing = AnyInt(in);
    const auto state = static_cast<TShineButtonState>(in.ConsumeIntegralInRange(0, 4));
    const auto active = static_cast<TActiveImageType>(in.ConsumeIntegralInRange(0, 7));
    const auto disabled = static_cast<TDisabledImageType>(in.ConsumeIntegralInRange(0, 4));
    const auto frame = static_cast<TFrameType>(in.ConsumeIntegralInRange(0, 2));
    const bool transparent = in.ConsumeBool(), gradation = in.ConsumeBool();
    const std::string caption = in.ConsumeRandomLengthString(40);

    Probe b(nullptr);
    b.SetBounds(0, 0, width, height);
    b.SetLayout(static_cast<TButtonLayout>(layout));
    b.SetMargin(margin);
    b.SetSpacing(spacing);
    b.SetCaption(caption);
    if (gw > 0 && gh > 0) {
        TBitmap glyph;
        glyph.SetSize(gw, gh);
        for (int y = 0; y < gh; ++y)
            for (int x = 0; x < gw; ++x) glyph.ScanLine(y)[x] = (x * 7 + y * 13) % 3 ? 0xFF00FF : 0x00FF00;
        b.SetGlyph(&glyph);
    }

    TBitmap surface;
    surface.SetSize(1, 1);
    TCanvas& canvas = *surface.Canvas();
    TRect measured{0, 0, width, 0};
    canvas.DrawText(caption, measured, DT_CALCRECT);
    const int tw = caption.empty() ? 0 : measured.Width(), th = caption.empty() ? 0 : measured.Height();
    const bool hasGlyph = gw > 0 && gh > 0;
    const int s = hasGlyph && !caption.empty() ? spacing : 0;
    const Expected e = Layout(width, height, hasGlyph, hasGlyph ? gw : 0, hasGlyph ? gh : 0, !caption.empty(), tw, th, s, layout, margin);

    TPoint glyphPos{12345, 12345};
    TRect textRect{1, 2, 3, 4};
    b.CalcDrawPosition(&canvas, glyphPos, textRect);
    FUZZ_CHECK(glyphPos == e.Glyph);
    FUZZ_CHECK(textRect == e.Text);
    // Every negative margin centres like -1.
    if (margin < 0) {
        b.SetMargin(-1);
        TPoint p;
        TRect r;
        b.CalcDrawPosition(&canvas, p, r);
        FUZZ_CHECK(p == glyphPos && r == textRect);
        b.SetMargin(margin);
    }

    // Painting with the same values draws inside the button, whatever they are; a button without
    // area paints nothing.
    if (width > 96 || height > 96) return 0;
    b.SetActiveImage(active);
    b.SetDisabledImage(disabled);
    b.SetFrameType(frame);
    b.SetTransparent(transparent);
    b.Colors()->SetGradation(gradation);
    b.Put(state);
    const TBitmap& painted = b.PaintSurface();
    FUZZ_CHECK(painted.Width() == std::max(width, 0) && painted.Height() == std::max(height, 0));
    if (width > 0 && height > 0 && transparent) {
        // Transparent leaves what it does not draw to the parent: nothing lands outside the frame
        // lines (two pixels along each edge) but within two pixels of the glyph or the caption,
        // which is as far as the pressed shift and the embossed copies move them.
        auto near = [](int x, int y, std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b) {
            return x >= l - 2 && x < r + 2 && y >= t - 2 && y < b + 2;
        };
        for (int y = 2; y + 2 < height; ++y)
            for (int x = 2; x + 2 < width; ++x) {
                const bool inGlyph = hasGlyph && near(x, y, e.Glyph.X, e.Glyph.Y, std::int64_t{e.Glyph.X} + gw,
                                                      std::int64_t{e.Glyph.Y} + gh);
                const bool inText = !caption.empty() && near(x, y, e.Text.Left, e.Text.Top, e.Text.Right, e.Text.Bottom);
                if (!inGlyph && !inText) FUZZ_CHECK(painted.ScanLine(y)[x] == TGraphicControl::Unpainted);
            }
    }
    return 0;
}
