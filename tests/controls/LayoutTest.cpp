/*
 * Checks where CalcDrawPosition puts a button's glyph and caption, in numbers rather than in
 * painted pixels. A parameterised test builds a button from a table row, asks for the position
 * with a canvas to measure on, and compares the result. The table follows one scheme: glyph,
 * spacing and caption form a block that is centred or held off an edge, and the smaller part is
 * centred across the larger. Separate tests cover an unknown layout value and the choice of font.
 */
#include "Support.h"

#include <ostream>

namespace {

using namespace tv;
using namespace testsupport;

// GlyphLeftOfCaption worked through: the block is 16 + 4 + 30 = 50 wide, so it starts at (75 - 50)
// / 2 = 12 and the caption at 12 + 16 + 4 = 32. Vertically the glyph starts at (25 - 16) / 2 = 4
// and the caption at 4 + (16 - 13) / 2 = 5, while a caption alone starts at (25 - 13) / 2 = 6.
struct LayoutCase {
    const char* Name;
    int W, H;
    int GlyphW, GlyphH;
    const char* Caption;
    TButtonLayout Layout;
    // A negative margin centres the block. Zero or more is the distance from the edge the layout
    // names, so Right with 2 on a width of 75 puts the glyph at 75 - 2 - 16 = 57.
    int Margin;
    // Counts when glyph and caption are both there, and may be negative: -20 shrinks the block to
    // 16 - 20 + 30 = 26 and the caption then starts left of the glyph.
    int Spacing;
    TPoint Glyph;
    TRect Text;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.Name; }

class Layout : public GraphicsFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, PlacesGlyphAndCaption) {
    const LayoutCase& c = GetParam();
    TShineSpeedButton b(nullptr);
    b.SetBounds(0, 0, c.W, c.H);
    b.SetCaption(c.Caption);
    b.SetLayout(c.Layout);
    b.SetMargin(c.Margin);
    b.SetSpacing(c.Spacing);
    if (c.GlyphW) {
        TBitmap g;
        g.SetSize(c.GlyphW, c.GlyphH);
        b.SetGlyph(&g);
    }
    TBitmap surface;
    surface.SetSize(1, 1);
    TPoint p{-999, -999};
    TRect r{-999, -999, -999, -999};
    b.CalcDrawPosition(surface.Canvas(), p, r);
    // A row leaves the part it lacks as {}, which is a filler and no expectation, so that part is
    // not compared.
    if (c.GlyphW) {
        EXPECT_EQ(p, c.Glyph);
    }
    if (*c.Caption) {
        EXPECT_EQ(r, c.Text);
    }
    if (!c.GlyphW && !*c.Caption) {
        EXPECT_EQ(p, c.Glyph);
        EXPECT_EQ(r, c.Text);
    }
}

constexpr TButtonLayout Left = blGlyphLeft, Right = blGlyphRight, Top = blGlyphTop, Bottom = blGlyphBottom;

// The fixed renderer measures "ABCDE" as 30 x 13.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"GlyphAloneCentred", 25, 25, 16, 16, "", Left, -1, 4, {4, 4}, {}},
        LayoutCase{"AMarginFarOffTheButtonIsExact", 25, 25, 16, 16, "", Left, 1000000000, 4, {1000000000, 4}, {}},
        LayoutCase{"AMarginFarOffToTheLeftIsExact", 25, 25, 16, 16, "", Right, 1000000000, 4, {-999999991, 4}, {}},
        LayoutCase{"GlyphLeftOfCaption", 75, 25, 16, 16, "ABCDE", Left, -1, 4, {12, 4}, {32, 5, 62, 18}},
        LayoutCase{"GlyphRightWithMargin", 75, 25, 16, 16, "ABCDE", Right, 2, 4, {57, 4}, {23, 5, 53, 18}},
        LayoutCase{"GlyphBottomWithMargin", 40, 40, 16, 16, "ABCDE", Bottom, 3, 4, {12, 21}, {5, 4, 35, 17}},
        LayoutCase{"GlyphTopFromTheTopEdge", 75, 50, 16, 16, "ABCDE", Top, 0, 4, {29, 0}, {22, 20, 52, 33}},
        LayoutCase{"GlyphLeftFromTheLeftEdge", 75, 25, 16, 16, "ABCDE", Left, 5, 4, {5, 4}, {25, 5, 55, 18}},
        LayoutCase{"CaptionAloneLeft", 75, 25, 0, 0, "ABCDE", Left, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"CaptionAloneRight", 75, 25, 0, 0, "ABCDE", Right, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"CaptionAloneTop", 75, 25, 0, 0, "ABCDE", Top, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"CaptionAloneBottom", 75, 25, 0, 0, "ABCDE", Bottom, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"GlyphAloneTopNoGap", 25, 25, 16, 16, "", Top, -1, 4, {4, 4}, {}},
        LayoutCase{"AnyNegativeMarginCentres", 75, 25, 16, 16, "ABCDE", Left, -7, 4, {12, 4}, {32, 5, 62, 18}},
        LayoutCase{"NegativeSpacingOverlaps", 75, 25, 16, 16, "ABCDE", Left, -1, -20, {24, 4}, {20, 5, 50, 18}},
        LayoutCase{"OversizeCaptionRoundsTowardZero", 25, 25, 0, 0, "ABCDEFG", Left, -1, 4, {}, {-8, 6, 34, 19}},
        LayoutCase{"OversizeBlockVertically", 20, 10, 0, 0, "A\nB", Top, -1, 4, {}, {7, -8, 13, 18}},
        LayoutCase{"TwoLinesTakeTheWiderLine", 75, 40, 0, 0, "AB\r\nCDEF", Left, -1, 4, {}, {25, 7, 49, 33}},
        LayoutCase{"AmpersandTakesNoRoom", 75, 25, 0, 0, "&ABCDE", Left, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"DoubledAmpersandIsOne", 75, 25, 0, 0, "AB&&CD", Left, -1, 4, {}, {22, 6, 52, 19}},
        LayoutCase{"TallGlyphCentresCaption", 75, 40, 16, 30, "ABCDE", Left, -1, 4, {12, 5}, {32, 13, 62, 26}},
        LayoutCase{"WideCaptionCentresGlyphAcross", 75, 50, 16, 16, "ABCDEFGH", Top, -1, 4, {29, 8}, {13, 28, 61, 41}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GraphicsFixture, AnUnknownLayoutPlacesAnEmptyBlock) {
    TShineSpeedButton b(nullptr);
    b.SetBounds(0, 0, 75, 25);
    b.SetCaption("ABCDE");
    TBitmap g;
    g.SetSize(16, 16);
    b.SetGlyph(&g);
    // No side matches, so the block has no extent: centring gives 75 / 2 = 37 and 25 / 2 = 12, and
    // a margin, having no edge to count from, leaves both parts at (0, 0).
    b.SetLayout(static_cast<TButtonLayout>(7));
    TBitmap surface;
    TPoint p;
    TRect r;
    b.CalcDrawPosition(surface.Canvas(), p, r);
    EXPECT_EQ(p, Point(37, 12));
    // The caption keeps its measured size.
    EXPECT_EQ(r, Rect(37, 12, 67, 25));
    b.SetMargin(3);
    b.CalcDrawPosition(surface.Canvas(), p, r);
    EXPECT_EQ(p, Point(0, 0));
    EXPECT_EQ(r, Rect(0, 0, 30, 13));
}

TEST_F(GraphicsFixture, TheCaptionIsMeasuredInTheCanvasFont) {
    struct Wide : TFixedTextRenderer {
        Wide() : TFixedTextRenderer(6, 13) {}
        int TextWidth(const TFont& f, std::string_view t) override {
            return TFixedTextRenderer::TextWidth(f, t) * (f.Style().Contains(fsBold) ? 2 : 1);
        }
    } wide;
    SetTextRenderer(&wide);
    TShineSpeedButton b(nullptr);
    b.SetBounds(0, 0, 75, 25);
    b.SetCaption("ABCDE");
    TBitmap surface;
    TPoint p;
    TRect r;
    // Bold is set on the canvas and not on the button, so the doubled width of 60 and the start at
    // (75 - 60) / 2 = 7 show whose font was measured.
    surface.Canvas()->Font.SetStyle({fsBold});
    b.CalcDrawPosition(surface.Canvas(), p, r);
    EXPECT_EQ(r, Rect(7, 6, 67, 19));
}

} // namespace
