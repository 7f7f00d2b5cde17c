// The shine button's layout and paint with margins, spacings and sizes at the ends of their range.
#include "controls/ShineSpdBtn.h"
#include "base/Services.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>

namespace {

using namespace tv;

struct Probe : TShineSpeedButton {
    using TShineSpeedButton::TShineSpeedButton;
    void Put(TShineButtonState s) { FState = s; }
};

struct ExtremeCase {
    const char* Name;
    TButtonLayout Layout;
    int Margin;
    int Spacing;
    TPoint Glyph;
    TRect Text;
};

void PrintTo(const ExtremeCase& c, std::ostream* os) { *os << c.Name; }

class LayoutExtremes : public ::testing::TestWithParam<ExtremeCase> {
protected:
    TFixedTextRenderer Renderer{6, 13};
    TServicesScope Installed{{.TextRenderer = &Renderer}};
};

// A 75 x 25 button with a 16 x 16 glyph and a caption of 30 x 13: every result that fits 32 bits
// is the plain arithmetic, however far out; one that does not stops at the end of the range
// instead of wrapping round.
constexpr int kMax = INT_MAX, kMin = INT_MIN;

TEST_P(LayoutExtremes, IsExactWhereverItFitsAndStopsAtTheEndBeyond) {
    const ExtremeCase& c = GetParam();
    Probe b(nullptr);
    b.SetBounds(0, 0, 75, 25);
    b.SetCaption("ABCDE");
    TBitmap glyph;
    glyph.SetSize(16, 16);
    b.SetGlyph(&glyph);
    b.SetLayout(c.Layout);
    b.SetMargin(c.Margin);
    b.SetSpacing(c.Spacing);
    TBitmap surface;
    surface.SetSize(1, 1);
    TPoint p;
    TRect r;
    b.CalcDrawPosition(surface.Canvas(), p, r);
    EXPECT_EQ(p, c.Glyph);
    EXPECT_EQ(r, c.Text);
    // Painting there draws nothing outside the button and does not overflow on the way.
    for (int s = sbsActiveDown; s <= sbsDisabled; ++s) {
        b.Put(static_cast<TShineButtonState>(s));
        const TBitmap& painted = b.PaintSurface();
        EXPECT_EQ(painted.Width(), 75);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Values, LayoutExtremes,
    ::testing::Values(
        ExtremeCase{"in_range", blGlyphRight, 2, 4, {57, 4}, {23, 5, 53, 18}},
        ExtremeCase{"largest_margin_right", blGlyphRight, kMax, 4, {-2147483588, 4},
                    {-2147483622, 5, -2147483592, 18}},
        ExtremeCase{"largest_margin_left", blGlyphLeft, kMax, 4, {kMax, 4}, {kMax, 5, kMax, 18}},
        ExtremeCase{"largest_margin_bottom", blGlyphBottom, kMax, 4, {29, -2147483638}, {22, kMin, 52, -2147483642}},
        ExtremeCase{"largest_spacing", blGlyphLeft, -1, kMax, {-1073741809, 4}, {1073741854, 5, 1073741884, 18}},
        ExtremeCase{"smallest_spacing", blGlyphTop, -1, kMin, {29, 1073741822}, {22, -1073741810, 52, -1073741797}}));

} // namespace
