// Painting: background, glyph and caption, frame.
#include "ShineSpdBtn.h"

#include <memory>

namespace tv {

namespace {

// sbsActiveDown counts as both pressed and hot, so it takes the pressed colours and offset
// together with the active font.
bool Pressed(TShineButtonState S) { return S == sbsActiveDown || S == sbsDown; }
bool Hot(TShineButtonState S) { return S == sbsActiveDown || S == sbsActiveUp; }

// LineTo stops one pixel short of its end point, and the frame coordinates below rely on that.
void Line(TCanvas* C, int X1, int Y1, int X2, int Y2) {
    C->MoveTo(X1, Y1);
    C->LineTo(X2, Y2);
}

} // namespace

void TShineSpeedButton::Paint() {
    if (!Enabled()) {
        // Enforced on each paint, so a state set by another path cannot make a disabled button
        // look live. An unfinished press is dropped too.
        FState = sbsDisabled;
        FDragging = false;
    }
    // A control without area has nothing to show.
    if (Width() <= 0 || Height() <= 0) return;
    // The surface is already off screen and reaches the screen in one copy, so the layers are
    // drawn straight onto it, transparent or not.
    TCanvas* target = Canvas();
    // The order is the stacking: the background fills the whole client area, so it goes first, and
    // the frame goes last to stay on top of a glyph or caption that reaches the edge.
    BackDraw(target);
    ImageDraw(target);
    FrameDraw(target);
}

void TShineSpeedButton::BackDraw(TCanvas* Canvas) {
    // Whatever the surface already holds stays visible behind the glyph.
    if (FTransparent) return;
    const TShineBtnColors& colors = Pressed(FState) ? *FPressedColors : *FColors;
    if (!colors.Gradation()) {
        Canvas->Brush.Style = bsSolid;
        Canvas->Brush.Color = colors.Color();
        Canvas->FillRect(ClientRect());
        return;
    }
    std::uint32_t s = ColorToPixel(colors.Color()), e = ColorToPixel(colors.GradColor());
    // Signed channels are needed because the end colour may be darker than the start, which makes
    // the differences negative.
    int rs = static_cast<int>((s >> 16) & 0xFF), gs = static_cast<int>((s >> 8) & 0xFF), bs = static_cast<int>(s & 0xFF);
    int re = static_cast<int>((e >> 16) & 0xFF), ge = static_cast<int>((e >> 8) & 0xFF), be = static_cast<int>(e & 0xFF);
    // The gradient is built as a strip one pixel thick with 256 steps, then stretched over the
    // client area, so the work here does not grow with the button's size.
    TBitmap strip;
    strip.SetHandleType(bmDIB);
    strip.SetPixelFormat(pf32bit);
    bool vertical = colors.GradVertical();
    strip.SetSize(vertical ? 1 : 256, vertical ? 256 : 1);
    // Dividing by 255 makes both ends exact: step 0 is the start colour and step 255 the end
    // colour. From 200 to 100, step 128 gives 200 + (-12800 / 255) = 200 - 50 = 150.
    for (int i = 0; i < 256; ++i) {
        // Product first, then a division that truncates toward zero.
        auto r = static_cast<std::uint32_t>(rs + i * (re - rs) / 255);
        auto g = static_cast<std::uint32_t>(gs + i * (ge - gs) / 255);
        auto b = static_cast<std::uint32_t>(bs + i * (be - bs) / 255);
        std::uint32_t word = (r << 16) | (g << 8) | b;
        if (vertical) strip.ScanLine(i)[0] = word;
        else strip.ScanLine(0)[i] = word;
    }
    Canvas->StretchDraw(ClientRect(), &strip);
}

void TShineSpeedButton::ImageDraw(TCanvas* Canvas) {
    // Has to precede CalcDrawPosition, which measures the caption with this font. If the active
    // font has another size, the layout shifts on hover.
    Canvas->Font.Assign(Hot(FState) ? FActiveFont.get() : FFont.get());
    std::unique_ptr<TBitmap> glyph = CreateStateGlyph();
    TPoint p;
    TRect r;
    CalcDrawPosition(Canvas, p, r);
    if (glyph) {
        // Glyph and caption both move one pixel right and down when pressed, so they keep their
        // distance.
        if (Pressed(FState)) p = {OffsetCoord(p.X, 1), OffsetCoord(p.Y, 1)};
        if (FState == sbsDisabled && FDisabledImage == diDefault) {
            // Brush colour through the mask's set bits, twice: light below right, shadow on top.
            Canvas->TextColor = 0x000000;
            // A one-bit source is expanded with the text colour for clear bits and the background
            // colour for set bits. Black and white turn the mask into all zeros or all ones, which
            // the raster operation needs.
            Canvas->BkColor = 0xFFFFFF;
            Canvas->Brush.Style = bsSolid;
            Canvas->Brush.Color = FDisabledHighlight;
            // The operation computes D ^ (S & (P ^ D)): where the mask is ones the brush colour
            // replaces the target, where it is zeros the target stays.
            Canvas->BitBlt(OffsetCoord(p.X, 1), OffsetCoord(p.Y, 1), glyph->Width(), glyph->Height(), glyph.get(), 0, 0, ROP_DSPDxax);
            Canvas->Brush.Color = FDisabledShadow;
            Canvas->BitBlt(p.X, p.Y, glyph->Width(), glyph->Height(), glyph.get(), 0, 0, ROP_DSPDxax);
        } else {
            Canvas->Brush.Style = bsClear;
            Canvas->Draw(p.X, p.Y, glyph.get());
        }
        glyph.reset();
    }
    if (Caption().empty()) return;
    if (Pressed(FState)) OffsetRect(r, 1, 1);
    Canvas->Brush.Style = bsClear;
    // The rectangle already has the measured size, so DT_CENTER matters for the shorter lines of a
    // caption with several lines.
    constexpr unsigned flags = DT_CENTER | DT_VCENTER;
    auto drawAt = [&](TColor color, int dx, int dy) {
        // Each pass shifts its own copy, so the offsets do not add up.
        TRect at = r;
        OffsetRect(at, dx, dy);
        Canvas->Font.SetColor(color);
        Canvas->DrawText(Caption(), at, flags);
    };
    if (FState == sbsDisabled) {
        drawAt(FDisabledHighlight, 1, 1);
        drawAt(FDisabledShadow, 0, 0);
        return;
    }
    // Saved before the first pass, since drawAt overwrites the font's colour. The main text is
    // drawn last and covers the shadow and highlight; clNone switches either one off.
    TColor c0 = Canvas->Font.Color();
    if (FFontShadow != clNone) drawAt(FFontShadow, 1, 1);
    if (FFontHighlight != clNone) drawAt(FFontHighlight, -1, -1);
    drawAt(c0, 0, 0);
}

void TShineSpeedButton::FrameDraw(TCanvas* Canvas) {
    Canvas->Pen.Style = psSolid;
    Canvas->Pen.Width = 1;
    Canvas->Pen.Mode = pmCopy;
    // Each look has its own switch, and the disabled state shares the one for up. With the
    // matching switch off, no frame is drawn at all.
    bool down = (FState == sbsDown && FDownFrame) || (FState == sbsActiveDown && FActiveFrame);
    bool up = ((FState == sbsUp || FState == sbsDisabled) && FUpFrame) || (FState == sbsActiveUp && FActiveFrame);
    if (!down && !up) return;
    int w = Width(), h = Height();
    const TShineBtnColors& pc = *FPressedColors;
    const TShineBtnColors& c = *FColors;
    auto pen = [&](TColor color) { Canvas->Pen.Color = color; };
    switch (FFrameType) {
    case ftFlatFrame:
        // Swapping light and dark turns the raised look into the sunken one; the pressed look also
        // takes its colours from the pressed scheme. As lines omit their end point, the top right
        // and bottom left pixels keep the background.
        pen(down ? pc.Shadow() : c.Highlight());
        Line(Canvas, 0, 0, w - 1, 0);
        Line(Canvas, 0, 0, 0, h - 1);
        pen(down ? pc.Highlight() : c.Shadow());
        Line(Canvas, w - 1, h - 1, 0, h - 1);
        Line(Canvas, w - 1, h - 1, w - 1, 0);
        break;
    case ftNormalFrame:
        // The sunken look is two pixels thick at the top and left, the raised one at the bottom
        // and right.
        if (down) {
            pen(pc.Shadow());
            Line(Canvas, 1, 1, w - 1, 1);
            Line(Canvas, 1, 1, 1, h - 1);
            pen(pc.DarkShadow());
            Line(Canvas, 0, 0, w - 1, 0);
            Line(Canvas, 0, 0, 0, h - 1);
            pen(pc.Highlight());
            Line(Canvas, w - 1, h - 1, 0, h - 1);
            Line(Canvas, w - 1, h - 1, w - 1, 0);
        } else {
            pen(c.Shadow());
            Line(Canvas, w - 2, h - 2, 0, h - 2);
            Line(Canvas, w - 2, h - 2, w - 2, 0);
            pen(c.DarkShadow());
            Line(Canvas, w - 1, h - 1, 0, h - 1);
            Line(Canvas, w - 1, h - 1, w - 1, 0);
            pen(c.Highlight());
            Line(Canvas, 0, 0, w - 1, 0);
            Line(Canvas, 0, 0, 0, h - 1);
        }
        break;
    case ftEnclosedFrame:
        pen(down ? pc.Shadow() : c.Highlight());
        // The bevel sits one pixel inside the edge, leaving the outermost ring to the outline.
        Line(Canvas, 1, 1, w - 2, 1);
        Line(Canvas, 1, 1, 1, h - 2);
        pen(down ? pc.Highlight() : c.Shadow());
        Line(Canvas, w - 2, h - 2, 1, h - 2);
        Line(Canvas, w - 2, h - 2, w - 2, 1);
        // The outline takes the up scheme's dark shadow in both looks and fills nothing.
        pen(c.DarkShadow());
        Canvas->Brush.Style = bsClear;
        // Right and bottom are exclusive, so w and h put the outline on the last column and row.
        Canvas->Rectangle(0, 0, w, h);
        break;
    }
}

} // namespace tv
