// The state glyphs of the shine button over random glyphs, every state and every mode.
#include "FuzzCheck.h"
#include "controls/ShineSpdBtn.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace tv;

namespace {

// Gives the test a way to set FState directly, so a state needs no input events to reach.
struct Probe : TShineSpeedButton {
    using TShineSpeedButton::TShineSpeedButton;
    void Put(TShineButtonState s) { FState = s; }
};

constexpr std::uint32_t kRgb = 0x00FFFFFF;
// Red sits in bits 16 to 23 of a pixel but in the low byte of a TColor, so a colour has to go
// through ColorToPixel before these helpers see it.
unsigned R(std::uint32_t p) { return p >> 16 & 0xFF; }
unsigned G(std::uint32_t p) { return p >> 8 & 0xFF; }
unsigned B(std::uint32_t p) { return p & 0xFF; }
std::uint32_t Rgb(unsigned r, unsigned g, unsigned b) { return r << 16 | g << 8 | b; }

// Each pixel of the expected result, worked out from the glyph alone, pixel by pixel.
std::uint32_t Expect(const std::vector<std::uint32_t>& px, int w, int h, int x, int y, TShineButtonState state,
                     TActiveImageType active, TDisabledImageType disabled, std::uint32_t s, std::uint32_t f) {
    // The key colour is the bottom-left pixel without its fourth byte. Height must be at least 1
    // here, which holds because the caller returns first for an empty glyph.
    const std::uint32_t key = px[static_cast<std::size_t>(h - 1) * w] & kRgb;
    auto at = [&](int xx, int yy) { return px[static_cast<std::size_t>(yy) * w + xx]; };
    auto opaque = [&](int xx, int yy) {
        return xx >= 0 && yy >= 0 && xx < w && yy < h && (at(xx, yy) & kRgb) != key;
    };
    // Not simply the opposite of opaque: both are false outside the glyph, so nothing beyond the
    // edge counts as key or as picture.
    auto isKey = [&](int xx, int yy) { return xx >= 0 && yy >= 0 && xx < w && yy < h && !opaque(xx, yy); };
    // Only the four direct neighbours count; a key pixel that touches the picture just at a corner
    // is no halo.
    auto halo = [&](int xx, int yy) {
        return isKey(xx, yy) &&
               (opaque(xx - 1, yy) || opaque(xx + 1, yy) || opaque(xx, yy - 1) || opaque(xx, yy + 1));
    };
    const std::uint32_t p = at(x, y);
    const bool o = opaque(x, y);
    if (state == sbsUp || state == sbsDown) return p;
    if (state == sbsDisabled) {
        switch (disabled) {
        case diDefault: {
            // The last column and row have no neighbour below and to the right to compare with, so
            // they stay black.
            if (x + 1 >= w || y + 1 >= h) return 0;
            // Compares both diagonals of the two by two block that starts at this pixel; a
            // difference along either makes it an edge.
            const bool edge = (at(x, y) & kRgb) != (at(x + 1, y + 1) & kRgb) ||
                              (at(x + 1, y) & kRgb) != (at(x, y + 1) & kRgb);
            return edge ? kRgb : 0;
        }
        // The multiplication copies the mean into all three channels: 30, 60 and 90 give 60, which
        // is 0x3C and becomes 0x3C3C3C.
        case diGrayscale: return o ? (R(p) + G(p) + B(p)) / 3 * 0x010101u : p;
        case diAlphaHalfTrans: return o ? Rgb((R(f) + R(p)) / 2, (G(f) + G(p)) / 2, (B(f) + B(p)) / 2) : p;
        // Three parts face to one part glyph, truncated: face 240 over glyph 0 gives 720 / 4 =
        // 180.
        case diAlphaQuaterTrans:
            return o ? Rgb((3 * R(f) + R(p)) / 4, (3 * G(f) + G(p)) / 4, (3 * B(f) + B(p)) / 4) : p;
        // Opaque pixels with an odd x + y take the key colour, which leaves a checkerboard of
        // holes in a transparent draw.
        case diMaskTrans: return o && (x + y) % 2 ? key : p;
        }
    }
    switch (active) {
    case aiNormal: return p;
    case aiXorLight: return o ? Rgb(R(p) ^ R(s), G(p) ^ G(s), B(p) ^ B(s)) : p;
    case aiHalfLight: return o ? Rgb((R(s) + R(p)) / 2, (G(s) + G(p)) / 2, (B(s) + B(p)) / 2) : p;
    case aiQuaterLight: return o ? Rgb((3 * R(s) + R(p)) / 4, (3 * G(s) + G(p)) / 4, (3 * B(s) + B(p)) / 4) : p;
    case aiAddLight:
        // Each channel stops at 255 by itself, so 200 + 100 gives 255 and carries nothing into the
        // next channel.
        return o ? Rgb(std::min(R(p) + R(s), 255u), std::min(G(p) + G(s), 255u), std::min(B(p) + B(s), 255u)) : p;
    case aiFrameLight: return halo(x, y) ? s : p;
    // The second ring is made of key pixels that have a halo pixel beside them, so the outline is
    // up to two pixels wide.
    case aiFrameLight2:
        return halo(x, y) || (isKey(x, y) && (halo(x - 1, y) || halo(x + 1, y) || halo(x, y - 1) || halo(x, y + 1)))
                   ? s
                   : p;
    case aiMaskLight: return o && (x + y) % 2 ? s : p;
    }
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // Zero is in the range on purpose: it leads to the check that an empty glyph gives a null
    // result.
    const int w = in.ConsumeIntegralInRange(0, 24), h = in.ConsumeIntegralInRange(0, 24);
    const auto state = static_cast<TShineButtonState>(in.ConsumeIntegralInRange(0, 4));
    const auto active = static_cast<TActiveImageType>(in.ConsumeIntegralInRange(0, 7));
    const auto disabled = static_cast<TDisabledImageType>(in.ConsumeIntegralInRange(0, 4));
    const TColor shine = in.ConsumeIntegral<std::uint32_t>() & 0x00FFFFFF;
    const TColor face = in.ConsumeIntegral<std::uint32_t>() & 0x00FFFFFF;
    // A small palette makes key pixels, holes and edges common; the fourth byte is noise.
    std::uint32_t palette[4];
    for (auto& c : palette) c = in.ConsumeIntegral<std::uint32_t>();
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (auto& p : px) p = palette[in.ConsumeIntegralInRange(0, 3)];

    Probe b(nullptr);
    b.SetActiveImage(active);
    b.SetDisabledImage(disabled);
    b.SetShineColor(shine);
    b.Colors()->SetColor(face);
    TBitmap glyph;
    // This format keeps the fourth byte, where pf24bit would clear it, and the comparison of
    // untouched pixels needs it.
    glyph.SetPixelFormat(pf32bit);
    glyph.SetSize(w, h);
    for (int y = 0; y < h; ++y) std::copy_n(px.begin() + static_cast<std::ptrdiff_t>(y) * w, w, glyph.ScanLine(y));
    b.SetGlyph(&glyph);
    b.Put(state);

    std::unique_ptr<TBitmap> result = b.CreateStateGlyph();
    if (w == 0 || h == 0) {
        FUZZ_CHECK(!result);
        return 0;
    }
    FUZZ_CHECK(result && result->Width() == w && result->Height() == h);
    // The button's own glyph is never changed by making a state glyph.
    for (int y = 0; y < h; ++y)
        FUZZ_CHECK(std::equal(px.begin() + static_cast<std::ptrdiff_t>(y) * w,
                              px.begin() + static_cast<std::ptrdiff_t>(y + 1) * w, b.Glyph()->ScanLine(y)));

    const std::uint32_t s = ColorToPixel(shine), f = ColorToPixel(face);
    // Only this combination gives a one-bit result, in which every pixel is newly written.
    const bool mask = state == sbsDisabled && disabled == diDefault;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t want = Expect(px, w, h, x, y, state, active, disabled, s, f);
            const std::uint32_t got = result->ScanLine(y)[x];
            // Untouched pixels keep their fourth byte; written ones have it clear.
            if (mask || want != px[static_cast<std::size_t>(y) * w + x]) FUZZ_CHECK((got & kRgb) == (want & kRgb));
            else FUZZ_CHECK(got == want);
        }
    FUZZ_CHECK(result->Transparent());
    FUZZ_CHECK(result->HandleType() == bmDDB);
    FUZZ_CHECK(result->Monochrome() == mask);
    // Taken from the result and not from the glyph, as TransparentColor reads its own bitmap's
    // corner when no colour has been set.
    const TColor corner = ColorOfPixel(result->ScanLine(h - 1)[0] & kRgb);
    FUZZ_CHECK(result->TransparentColor() == (mask ? clBlack : corner));
    return 0;
}
