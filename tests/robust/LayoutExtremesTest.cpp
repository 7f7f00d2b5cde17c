// The shine button's layout and paint with margins, spacings and sizes at the ends of their range.
#include "controls/ShineSpdBtn.h"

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
    void SetUp() override { SetTextRenderer(&Renderer); }
    void TearDown() override { SetTextRenderer(nullptr); }
};

// A 75 x 25 button with a 16 x 16 glyph and a caption of 30 x 13: in range the layout is the
// plain arithmetic; past it, positions stop at 2^29 from the origin instead of wrapping round.
constexpr int kFar = 1 << 29;

TEST_P(LayoutExtremes, StaysExactInRangeAndFarOutsideBeyondIt) {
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
        ExtremeCase{"largest_margin_right", blGlyphRight, INT_MAX, 4, {-kFar, 4}, {-kFar, 5, -kFar, 18}},
        ExtremeCase{"largest_margin_left", blGlyphLeft, INT_MAX, 4, {kFar, 4}, {kFar, 5, kFar, 18}},
        ExtremeCase{"largest_margin_bottom", blGlyphBottom, INT_MAX, 4, {29, -kFar}, {22, -kFar, 52, -kFar}},
        ExtremeCase{"largest_spacing", blGlyphLeft, -1, INT_MAX, {-kFar, 4}, {kFar, 5, kFar, 18}},
        ExtremeCase{"smallest_spacing", blGlyphTop, -1, INT_MIN, {29, kFar}, {22, -kFar, 52, -kFar}}));

} // namespace
