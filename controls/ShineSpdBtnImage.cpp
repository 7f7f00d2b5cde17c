// Layout of glyph and caption, and the state glyphs.
#include "ShineSpdBtn.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace tv {

// Margin, Spacing and the size may hold any 32-bit value, so the layout is worked out in 64 bits,
// where nothing overflows. A result that fits 32 bits is exact; one that does not stops at the
// end of the range, far off the button either way.
void TShineSpeedButton::CalcDrawPosition(TCanvas* Canvas, TPoint& GlyphPos, TRect& TextRect) {
    TRect client = ClientRect();
    // The caption is measured first. DT_CALCRECT draws nothing and replaces the rectangle's size
    // with the one the text needs, which uses the font now set on the canvas, so the caller must
    // select the font before calling.
    TRect text{0, 0, SaturateToInt(std::int64_t{client.Right} - client.Left), 0};
    Canvas->DrawText(Caption(), text, DT_CALCRECT);
    bool g = FGlyph && !FGlyph->Empty();
    bool c = !Caption().empty();
    // A missing glyph or an empty caption counts as zero size and also drops the spacing, so
    // whichever part remains is placed as if it were alone.
    std::int64_t gw = g ? FGlyph->Width() : 0, gh = g ? FGlyph->Height() : 0;
    std::int64_t tw = c ? text.Width() : 0, th = c ? text.Height() : 0;
    std::int64_t s = g && c ? FSpacing : 0;

    std::int64_t bw = 0, bh = 0, gx = 0, gy = 0, tx = 0, ty = 0;
    switch (FLayout) {
    case blGlyphLeft:
    case blGlyphRight:
        // The block is laid out from its own corner (0, 0) and moved into place later. With a
        // 16x16 glyph, a 40x13 caption, spacing 4 and blGlyphLeft: bw = 60, bh = 16, tx = 20, gy =
        // 0 and ty = 3 / 2 = 1.
        bw = gw + s + tw;
        bh = std::max(gh, th);
        if (FLayout == blGlyphLeft) tx = gw + s;
        else gx = tw + s;
        if (g) gy = (bh - gh) / 2;
        if (c) ty = (bh - th) / 2;
        break;
    case blGlyphTop:
    case blGlyphBottom:
        // Same scheme with the axes swapped. The sizes above under blGlyphTop give bh = 33, bw =
        // 40, gx = 12 and ty = 20.
        bh = gh + s + th;
        bw = std::max(gw, tw);
        if (FLayout == blGlyphTop) ty = gh + s;
        else gy = th + s;
        if (g) gx = (bw - gw) / 2;
        if (c) tx = (bw - tw) / 2;
        break;
    }

    std::int64_t cw = ClientWidth(), ch = ClientHeight();
    std::int64_t ox = 0, oy = 0;
    // A negative margin centres the block on both axes. From zero up it is the gap between the
    // block and the edge on the glyph's side, and only the other axis is centred. In a 100x30
    // client the 60x16 block with margin -1 lands at (20, 7); with blGlyphLeft and margin 5 it
    // lands at (5, 7). A block larger than the client gets a negative offset and overhangs both
    // sides.
    if (FMargin < 0) {
        ox = (cw - bw) / 2;
        oy = (ch - bh) / 2;
    } else {
        switch (FLayout) {
        case blGlyphLeft: ox = FMargin; oy = (ch - bh) / 2; break;
        case blGlyphRight: ox = cw - bw - FMargin; oy = (ch - bh) / 2; break;
        case blGlyphTop: ox = (cw - bw) / 2; oy = FMargin; break;
        case blGlyphBottom: ox = (cw - bw) / 2; oy = ch - bh - FMargin; break;
        }
    }
    // Sums stay in 64 bits until here, so each coordinate is clamped once, on its final value.
    GlyphPos = {SaturateToInt(ox + gx), SaturateToInt(oy + gy)};
    TextRect = {SaturateToInt(ox + tx), SaturateToInt(oy + ty), SaturateToInt(ox + tx + tw), SaturateToInt(oy + ty + th)};
}

namespace {

constexpr std::uint32_t RGBMask = 0x00FFFFFF;

// Channels are held in 32 bits, not 8, so the sums and weighted products below can pass 255 before
// they are divided or capped.
struct Rgb {
    std::uint32_t R, G, B;
};

Rgb Split(std::uint32_t P) { return {(P >> 16) & 0xFF, (P >> 8) & 0xFF, P & 0xFF}; }
// Nothing is masked here: a channel above 255 would spill into its neighbour, so callers must
// bring each one into 0..255 first. The top byte comes out zero.
std::uint32_t Join(std::uint32_t R, std::uint32_t G, std::uint32_t B) { return (R << 16) | (G << 8) | B; }

// Moves a pixel toward Tint: TintParts of Parts are the tint, the rest the pixel.
auto Mix(Rgb Tint, std::uint32_t TintParts, std::uint32_t Parts) {
    // Captured by value, because the lambda is used after Mix has returned and its parameters are
    // gone.
    return [=](std::uint32_t P, int, int) {
        Rgb c = Split(P);
        std::uint32_t own = Parts - TintParts;
        // One division after the weighted sum loses less than dividing each term. Tint 200 over
        // pixel 100 with 3 of 4 parts gives (600 + 100) / 4 = 175.
        return Join((TintParts * Tint.R + own * c.R) / Parts, (TintParts * Tint.G + own * c.G) / Parts,
                    (TintParts * Tint.B + own * c.B) / Parts);
    };
}

// Every opaque pixel of the result goes through Effect(pixel, x, y); key pixels stay.
template <typename Effect>
void ForEachOpaque(TBitmap& Result, std::uint32_t Key, Effect effect) {
    // Key must already be masked with RGBMask, since only the pixel side of the comparison is
    // masked.
    for (int y = 0; y < Result.Height(); ++y) {
        std::uint32_t* row = Result.ScanLine(y);
        for (int x = 0; x < Result.Width(); ++x)
            if ((row[x] & RGBMask) != Key) row[x] = effect(row[x], x, y);
    }
}

// Halo around the shape: judged on the unchanged glyph, written into the result. With Wide,
// the key neighbours of each halo pixel join the halo as well.
void FrameLight(const TBitmap& Glyph, TBitmap& Result, std::uint32_t Key, std::uint32_t S, bool Wide) {
    int w = Glyph.Width(), h = Glyph.Height();
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* above = y > 0 ? Glyph.ScanLine(y - 1) : nullptr;
        const std::uint32_t* row = Glyph.ScanLine(y);
        const std::uint32_t* below = y + 1 < h ? Glyph.ScanLine(y + 1) : nullptr;
        std::uint32_t* outAbove = y > 0 ? Result.ScanLine(y - 1) : nullptr;
        std::uint32_t* out = Result.ScanLine(y);
        std::uint32_t* outBelow = y + 1 < h ? Result.ScanLine(y + 1) : nullptr;
        auto opaque = [Key](std::uint32_t p) { return (p & RGBMask) != Key; };
        for (int x = 0; x < w; ++x) {
            if (opaque(row[x])) continue;
            // Only the four direct neighbours count, and a missing row or column at the border
            // counts as not opaque.
            bool touches = (x > 0 && opaque(row[x - 1])) || (x + 1 < w && opaque(row[x + 1])) ||
                           (above && opaque(above[x])) || (below && opaque(below[x]));
            if (!touches) continue;
            out[x] = S;
            // A single opaque pixel gets 4 halo pixels in the plain form. The wide form adds their
            // key neighbours, diagonals included, for a diamond of 12.
            if (!Wide) continue;
            if (x > 0 && !opaque(row[x - 1])) out[x - 1] = S;
            if (x + 1 < w && !opaque(row[x + 1])) out[x + 1] = S;
            if (above && !opaque(above[x])) outAbove[x] = S;
            if (below && !opaque(below[x])) outBelow[x] = S;
        }
    }
}

// Marks colour edges with the Roberts cross on exact colours, then keeps only the marks as
// the set bits of a one-bit image.
void EdgeMask(const TBitmap& Glyph, TBitmap& Result) {
    int w = Glyph.Width(), h = Glyph.Height();
    for (int y = 0; y < h; ++y) std::fill_n(Result.ScanLine(y), w, 0u);
    std::uint32_t white = ColorToPixel(clWhite);
    // The last row and column have no partner to the right or below, so they keep the zero from
    // the clearing loop.
    for (int y = 0; y + 1 < h; ++y) {
        const std::uint32_t* row = Glyph.ScanLine(y);
        const std::uint32_t* below = Glyph.ScanLine(y + 1);
        std::uint32_t* out = Result.ScanLine(y);
        for (int x = 0; x + 1 < w; ++x) {
            bool diag = (row[x] & RGBMask) != (below[x + 1] & RGBMask);
            bool anti = (row[x + 1] & RGBMask) != (below[x] & RGBMask);
            if (diag || anti) out[x] = white;
        }
    }
    // Converted last, because the loops above write whole 32-bit words.
    Result.SetMonochrome(true);
}

} // namespace

// Returns a new bitmap owned by the caller, or null when there is no glyph to show. Effects work
// on a copy, so FGlyph stays as loaded and each paint starts from it again.
std::unique_ptr<TBitmap> TShineSpeedButton::CreateStateGlyph() {
    if (!FGlyph || FGlyph->Empty()) return nullptr;
    const TBitmap& glyph = *FGlyph;
    // The bottom left pixel names the transparent colour. The emptiness test must come first,
    // since an empty bitmap has no last row.
    std::uint32_t key = glyph.ScanLine(glyph.Height() - 1)[0] & RGBMask;
    auto result = std::make_unique<TBitmap>();
    result->Assign(FGlyph.get());

    switch (FState) {
    case sbsDown:
    case sbsUp:
        break;
    case sbsActiveDown:
    case sbsActiveUp: {
        std::uint32_t s = ColorToPixel(FShineColor);
        Rgb sh = Split(s);
        switch (FActiveImage) {
        case aiNormal: break;
        case aiXorLight:
            ForEachOpaque(*result, key, [&](std::uint32_t p, int, int) {
                Rgb c = Split(p);
                return Join(c.R ^ sh.R, c.G ^ sh.G, c.B ^ sh.B);
            });
            break;
        case aiHalfLight: ForEachOpaque(*result, key, Mix(sh, 1, 2)); break;
        case aiQuaterLight: ForEachOpaque(*result, key, Mix(sh, 3, 4)); break;
        case aiAddLight:
            ForEachOpaque(*result, key, [&](std::uint32_t p, int, int) {
                Rgb c = Split(p);
                // Capped per channel, so 200 + 100 gives 255 and no carry reaches the next
                // channel.
                return Join(std::min(c.R + sh.R, 255u), std::min(c.G + sh.G, 255u), std::min(c.B + sh.B, 255u));
            });
            break;
        case aiFrameLight: FrameLight(glyph, *result, key, s, false); break;
        case aiFrameLight2: FrameLight(glyph, *result, key, s, true); break;
        case aiMaskLight:
            ForEachOpaque(*result, key, [&](std::uint32_t p, int x, int y) { return (x + y) % 2 ? s : p; });
            break;
        }
        break;
    }
    case sbsDisabled: {
        Rgb f = Split(ColorToPixel(FColors->Color()));
        switch (FDisabledImage) {
        case diDefault: EdgeMask(glyph, *result); break;
        case diGrayscale:
            ForEachOpaque(*result, key, [](std::uint32_t p, int, int) {
                Rgb c = Split(p);
                // The multiplication copies the average into all three channels: (90 + 120 + 150)
                // / 3 = 120 = 0x78 becomes 0x787878.
                return ((c.R + c.G + c.B) / 3) * 0x010101u;
            });
            break;
        case diAlphaHalfTrans: ForEachOpaque(*result, key, Mix(f, 1, 2)); break;
        case diAlphaQuaterTrans: ForEachOpaque(*result, key, Mix(f, 3, 4)); break;
        case diMaskTrans:
            // Writing the key colour makes every second opaque pixel transparent, in a
            // checkerboard.
            ForEachOpaque(*result, key, [&](std::uint32_t p, int x, int y) { return (x + y) % 2 ? key : p; });
            break;
        }
        break;
    }
    }

    result->SetHandleType(bmDDB);
    // Read back after the conversion to a device bitmap, so the colour compared when drawing is
    // one the converted bitmap holds.
    TColor corner = result->Canvas()->Pixel(0, result->Height() - 1);
    result->SetTransparent(true);
    bool mask = FState == sbsDisabled && FDisabledImage == diDefault;
    result->SetTransparentColor(mask ? clBlack : corner);
    return result;
}

} // namespace tv
