/*
 * Paints buttons onto a bitmap and compares the pixels, or the recorded text calls, with what a
 * state and a set of properties should give. A shared fixture gives the face and edge colours of
 * both schemes a value each, so a pixel tells which scheme and member drew it. The tests cover the
 * background with its gradient, the frame, the glyph and the caption in turn. PaintIn is given the
 * state to paint, while PaintSurface is used where the button's own state counts.
 */
#include "Support.h"

#include <ostream>

namespace {

using namespace tv;
using namespace testsupport;

using Probe = StateProbe;

// One distinct colour per scheme member, so a picture shows which member drew what.
const Legend Schemes{{'f', 0x010101}, {'h', 0x020202}, {'s', 0x030303}, {'d', 0x040404},
                     {'F', 0x111111}, {'H', 0x121212}, {'S', 0x131313}, {'D', 0x141414}};

struct Paint : GraphicsFixture {
    Probe Button{nullptr};
    void SetUp() override {
        GraphicsFixture::SetUp();
        TShineBtnColors* c = Button.Colors();
        // A TColor holds blue above red and a pixel word red above blue, so ColorOfPixel stands
        // between the two. The greys here would survive a mix-up, but values such as 0x0000FF in
        // later tests would not.
        c->SetColor(ColorOfPixel(0x010101));
        c->SetHighlight(ColorOfPixel(0x020202));
        c->SetShadow(ColorOfPixel(0x030303));
        c->SetDarkShadow(ColorOfPixel(0x040404));
        TShineBtnColors* p = Button.PressedColors();
        p->SetColor(ColorOfPixel(0x111111));
        p->SetHighlight(ColorOfPixel(0x121212));
        p->SetShadow(ColorOfPixel(0x131313));
        p->SetDarkShadow(ColorOfPixel(0x141414));
    }
};

TEST_F(Paint, FlatFrameOnTheDefaultSize) {
    Button.SetFrameType(ftFlatFrame);
    const TBitmap& s = Button.PaintIn(sbsUp);
    auto px = [&](int x, int y) { return s.ScanLine(y)[x] & 0xFFFFFF; };
    // The lines stop one short of the far corners: highlight takes 0 to 23 along the top and left,
    // shadow 1 to 24 along the right and bottom, which leaves (24, 0) and (0, 24) in the face
    // colour.
    for (int i = 0; i <= 23; ++i) {
        EXPECT_EQ(px(i, 0), 0x020202u) << i;
        EXPECT_EQ(px(0, i), 0x020202u) << i;
    }
    for (int i = 1; i <= 24; ++i) {
        EXPECT_EQ(px(i, 24), 0x030303u) << i;
        EXPECT_EQ(px(24, i), 0x030303u) << i;
    }
    EXPECT_EQ(px(24, 0), 0x010101u);
    EXPECT_EQ(px(0, 24), 0x010101u);
    EXPECT_EQ(px(12, 12), 0x010101u);
}

struct FrameCase {
    const char* Name;
    TFrameType Type;
    TShineButtonState State;
    // ActiveFrame governs the two hot states, UpFrame the up and disabled states, DownFrame the
    // down state. With its flag off a state shows the bare face, and the other two flags have no
    // say.
    bool ActiveFrame, UpFrame, DownFrame;
    std::vector<std::string> Picture;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.Name; }

class FrameLooks : public Paint, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameLooks, DrawTheLinesOfTheLookInOrder) {
    const FrameCase& c = GetParam();
    Button.SetBounds(0, 0, 5, 4);
    Button.SetFrameType(c.Type);
    Button.SetActiveFrame(c.ActiveFrame);
    Button.SetUpFrame(c.UpFrame);
    Button.SetDownFrame(c.DownFrame);
    if (c.State == sbsDisabled) Button.SetEnabled(false);
    EXPECT_EQ(Picture(Button.PaintIn(c.State), Schemes), c.Picture);
}

const std::vector<std::string> Face{"fffff", "fffff", "fffff", "fffff"};
const std::vector<std::string> PressedFace{"FFFFF", "FFFFF", "FFFFF", "FFFFF"};
// Up, the highlight is at the top and left, with shadow inside dark shadow at the right and
// bottom. Pressed, the two dark lines go to the top and left and the highlight to the right and
// bottom, so the face left inside moves from (1, 1) and (2, 1) to (2, 2) and (3, 2).
const std::vector<std::string> NormalUp{"hhhhf", "hffsd", "hsssd", "fdddd"};
const std::vector<std::string> NormalDown{"DDDDF", "DSSSH", "DSFFH", "FHHHH"};

INSTANTIATE_TEST_SUITE_P(
    Looks, FrameLooks,
    ::testing::Values(
        FrameCase{"NormalUp", ftNormalFrame, sbsUp, true, true, true, NormalUp},
        FrameCase{"NormalDown", ftNormalFrame, sbsDown, true, true, true, NormalDown},
        FrameCase{"NormalActiveUp", ftNormalFrame, sbsActiveUp, true, false, false, NormalUp},
        FrameCase{"NormalActiveDown", ftNormalFrame, sbsActiveDown, true, false, false, NormalDown},
        FrameCase{"NormalDisabledTakesTheUpLook", ftNormalFrame, sbsDisabled, false, true, false, NormalUp},
        FrameCase{"FlatUp", ftFlatFrame, sbsUp, true, true, true, {"hhhhf", "hfffs", "hfffs", "fssss"}},
        FrameCase{"FlatDown", ftFlatFrame, sbsDown, true, true, true, {"SSSSF", "SFFFH", "SFFFH", "FHHHH"}},
        FrameCase{"EnclosedUp", ftEnclosedFrame, sbsUp, true, true, true, {"ddddd", "dhhfd", "dfssd", "ddddd"}},
        FrameCase{"EnclosedDownOutlinesInTheUpScheme", ftEnclosedFrame, sbsDown, true, true, true,
                  {"ddddd", "dSSFd", "dFHHd", "ddddd"}},
        FrameCase{"HotUpIsGatedByActiveFrameAlone", ftNormalFrame, sbsActiveUp, false, true, true, Face},
        FrameCase{"HotDownIsGatedByActiveFrameAlone", ftNormalFrame, sbsActiveDown, false, true, true, PressedFace},
        FrameCase{"UpGatedByUpFrame", ftFlatFrame, sbsUp, true, false, true, Face},
        FrameCase{"DownGatedByDownFrame", ftNormalFrame, sbsDown, true, true, false, PressedFace},
        FrameCase{"DisabledGatedByUpFrame", ftNormalFrame, sbsDisabled, true, false, true, Face},
        FrameCase{"EnclosedOffDrawsNoOutline", ftEnclosedFrame, sbsUp, true, false, true, Face}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Paint, TheOutlineChangesOnlyTheOuterRing) {
    Button.SetBounds(0, 0, 5, 4);
    Button.SetFrameType(ftEnclosedFrame);
    // The gradient gives the inner pixels colours of their own; over a flat face, an outline that
    // refilled the inside would pass unnoticed.
    Button.Colors()->SetGradation(true);
    Button.Colors()->SetGradColor(ColorOfPixel(0x0000FF));
    Button.SetUpFrame(false);
    TBitmap plain;
    // PaintIn returns a reference, so the frameless picture is copied to keep it from whatever the
    // second paint does to the surface. Assign takes a non-const source, hence the cast.
    plain.Assign(const_cast<TBitmap*>(&Button.PaintIn(sbsUp)));
    Button.SetUpFrame(true);
    const TBitmap& framed = Button.PaintIn(sbsUp);
    // The bevel leaves (3, 1) and (1, 2); the gradient shows there as before.
    EXPECT_EQ(framed.ScanLine(1)[3], plain.ScanLine(1)[3]);
    EXPECT_EQ(framed.ScanLine(2)[1], plain.ScanLine(2)[1]);
    // Columns 1 and 3 have to differ, or the two comparisons above would say nothing about the
    // gradient.
    EXPECT_NE(plain.ScanLine(1)[3], plain.ScanLine(2)[1]);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(framed.ScanLine(0)[x] & 0xFFFFFF, 0x040404u);
        EXPECT_EQ(framed.ScanLine(3)[x] & 0xFFFFFF, 0x040404u);
    }
}

struct GradientCase {
    const char* Name;
    std::uint32_t Start, End;
    std::vector<std::pair<int, std::uint32_t>> Entries;
};

void PrintTo(const GradientCase& c, std::ostream* os) { *os << c.Name; }

class Gradient : public Paint, public ::testing::WithParamInterface<GradientCase> {};

// A channel at position i is Start + (End - Start) * i / 255, with the division cut toward zero.
// Falling from 10 to 0, position 25 gives -250 / 255 = 0 and keeps 10, where rounding down would
// give 9; position 26 gives -260 / 255 = -1, hence 9. The channels are reckoned apart: in
// RisingAndFallingAtOnce, position 128 has red 0 + 128, green 255 - 128 = 127 and blue 16 - 8 = 8.
TEST_P(Gradient, EntriesTruncateTowardZero) {
    const GradientCase& c = GetParam();
    // Without the frame the gradient reaches the edges, so positions 0 and 255 can be read as
    // well.
    Button.SetUpFrame(false);
    Button.Colors()->SetGradation(true);
    Button.Colors()->SetColor(ColorOfPixel(c.Start));
    Button.Colors()->SetGradColor(ColorOfPixel(c.End));
    Button.SetBounds(0, 0, 256, 3);
    const TBitmap& h = Button.PaintIn(sbsUp);
    for (auto [i, word] : c.Entries) {
        EXPECT_EQ(h.ScanLine(0)[i], word) << "horizontal entry " << i;
        EXPECT_EQ(h.ScanLine(2)[i], word) << "horizontal entry " << i;
    }
    Button.Colors()->SetGradVertical(true);
    Button.SetBounds(0, 0, 2, 256);
    const TBitmap& v = Button.PaintIn(sbsUp);
    for (auto [i, word] : c.Entries) EXPECT_EQ(v.ScanLine(i)[1], word) << "vertical entry " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Ramps, Gradient,
    ::testing::Values(GradientCase{"GreyToBlack", 0x0A0A0A, 0x000000,
                                   {{0, 0x0A0A0A}, {25, 0x0A0A0A}, {26, 0x090909}, {128, 0x050505}, {255, 0}}},
                      GradientCase{"BlackToBlue", 0x000000, 0x0000FF,
                                   {{0, 0}, {1, 1}, {77, 77}, {200, 200}, {255, 255}}},
                      GradientCase{"RisingAndFallingAtOnce", 0x00FF10, 0xFF0000,
                                   {{0, 0x00FF10}, {255, 0xFF0000}, {128, 0x807F08}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Paint, AGradientStretchedOverTheButtonEndsInItsEndColour) {
    Button.SetDownFrame(false);
    Button.PressedColors()->SetGradation(true);
    // GradColor is left at its default, blue, which is the pixel word 0x0000FF expected in the
    // last column.
    Button.PressedColors()->SetColor(clBlack);
    const TBitmap& s = Button.PaintIn(sbsDown);
    EXPECT_EQ(s.ScanLine(12)[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(s.ScanLine(12)[24] & 0xFFFFFF, 0x0000FFu);
    // On 25 pixels the ramp has to skip values, so the test fixes the two ends and asks that blue
    // does not fall in between.
    for (int x = 1; x < 25; ++x) EXPECT_GE(s.ScanLine(12)[x] & 0xFF, s.ScanLine(12)[x - 1] & 0xFF);
}

TEST_F(Paint, TransparentDrawsNoBackgroundEvenWithAGradient) {
    Button.SetTransparent(true);
    Button.Colors()->SetGradation(true);
    const TBitmap& s = Button.PaintIn(sbsUp);
    // The middle keeps the value of an untouched pixel, while the frame is still drawn at the two
    // corners; a clear top byte stands for a painted pixel.
    EXPECT_EQ(s.ScanLine(12)[12], TGraphicControl::Unpainted);
    EXPECT_EQ(s.ScanLine(0)[0] & 0xFFFFFF, 0x020202u);
    EXPECT_EQ(s.ScanLine(24)[24] & 0xFF000000, 0u);
}

TEST_F(Paint, AnOpaqueButtonPaintsEveryPixel) {
    const TBitmap& s = Button.PaintIn(sbsActiveUp);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(s.ScanLine(y)[x] & 0xFF000000, 0u) << x << "," << y;
}

const Legend GlyphColours{{'.', 0x010101}, {',', 0x111111}, {'g', 0x00A0B0}, {'k', 0xFF00FF}, {'h', 0x020202},
                          {'s', 0x030303}, {'L', 0xFFFFFF}, {'Z', 0x808080}};

// The 16 x 16 area of a 25 x 25 button where a 2 x 2 glyph lands, cut down to rows 10..14.
std::vector<std::string> Around(const TBitmap& s) {
    std::vector<std::string> rows = Picture(s, GlyphColours);
    std::vector<std::string> out;
    // Columns are cut to 10 to 14 as well. Rows are indexed without a check, so the surface has to
    // be at least 15 high.
    for (int y = 10; y <= 14; ++y) out.push_back(rows[static_cast<std::size_t>(y)].substr(10, 5));
    return out;
}

TEST_F(Paint, PressedStatesShiftTheGlyphOneRightAndDown) {
    // The default for the hot states is aiFrameLight; aiNormal lets the hot glyph be compared with
    // the plain one.
    Button.SetActiveImage(aiNormal);
    TBitmap g;
    // In the pictures below the background shows where k is, the glyph's bottom-left pixel, so k
    // serves as the transparent colour.
    Draw(g, {"gg", "kg"}, {{'g', 0x00A0B0}, {'k', 0xFF00FF}});
    Button.SetGlyph(&g);
    Button.SetBounds(0, 0, 22, 22); // glyph at (10, 10)
    EXPECT_EQ(Around(Button.PaintIn(sbsUp)), (std::vector<std::string>{"gg...", ".g...", ".....", ".....", "....."}));
    EXPECT_EQ(Around(Button.PaintIn(sbsActiveUp)),
              (std::vector<std::string>{"gg...", ".g...", ".....", ".....", "....."}));
    EXPECT_EQ(Around(Button.PaintIn(sbsDown)), (std::vector<std::string>{",,,,,", ",gg,,", ",,g,,", ",,,,,", ",,,,,"}));
    EXPECT_EQ(Around(Button.PaintIn(sbsActiveDown)),
              (std::vector<std::string>{",,,,,", ",gg,,", ",,g,,", ",,,,,", ",,,,,"}));
}

// A 4 x 4 glyph whose outline marks the top-left 3 x 3 but its centre, at (10, 10) of a disabled
// 24 x 24 button; the emboss is white and grey.
void DisableWithAnOutline(TShineSpeedButton& Button) {
    TBitmap g;
    Draw(g, {"aaaa", "abba", "abba", "aaaa"}, {{'a', 0x101010}, {'b', 0x202020}});
    Button.SetGlyph(&g);
    Button.SetBounds(0, 0, 24, 24);
    Button.SetDisabledHighlight(clWhite);
    Button.SetDisabledShadow(clGray);
    Button.SetEnabled(false);
}

TEST_F(Paint, TheDisabledGlyphIsAnEmbossedOutlineThatDoesNotMove) {
    DisableWithAnOutline(Button);
    // The highlight lies one pixel right and down of the shadow, and the shadow covers it where
    // they meet. So Z stands at the outline's own marks, and L where the highlight sticks out at
    // the right and below, and in the hollow centre at (11, 11).
    EXPECT_EQ(Around(Button.PaintSurface()),
              (std::vector<std::string>{"ZZZ..", "ZLZL.", "ZZZL.", ".LLL.", "....."}));
    EXPECT_EQ(Button.State(), sbsDisabled);
}

// A transparent button paints only the outline's set bits; around them its parent shows.
TEST_F(Paint, ATransparentDisabledGlyphLeavesTheRestOfItsRectangleToTheParent) {
    DisableWithAnOutline(Button);
    Button.SetTransparent(true);
    Button.SetUpFrame(false);
    const TBitmap& s = Button.PaintSurface();
    // Row 10 of the outline is "ZZZ.": the shadow over three pixels, then the parent.
    EXPECT_EQ(s.ScanLine(10)[10], 0x808080u);
    EXPECT_EQ(s.ScanLine(10)[12], 0x808080u);
    EXPECT_EQ(s.ScanLine(10)[13], TGraphicControl::Unpainted);
    EXPECT_EQ(s.ScanLine(14)[10], TGraphicControl::Unpainted);
    EXPECT_EQ(s.ScanLine(13)[11], 0xFFFFFFu);
    int painted = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) painted += s.ScanLine(y)[x] != TGraphicControl::Unpainted;
    EXPECT_EQ(painted, 14); // the eight marks of the shadow and six of the highlight beside them
}

// Sizes that leave nothing to paint, whatever the control is asked to draw on them.
TEST_F(Paint, NoAreaPaintsNothingAndThrowsNothing) {
    TBitmap g;
    g.SetSize(4, 4);
    Button.SetGlyph(&g);
    Button.SetCaption("AB");
    for (auto [w, h] : {std::pair{0, 0}, {-5, 25}, {25, -5}, {0, 25}, {-1, -1}})
        for (bool transparent : {false, true}) {
            Button.SetBounds(0, 0, w, h);
            Button.SetTransparent(transparent);
            Button.Colors()->SetGradation(transparent);
            // Stays null when the paint throws, which EXPECT_NO_THROW then reports; the test below
            // keeps the null from being followed.
            const TBitmap* s = nullptr;
            EXPECT_NO_THROW(s = &Button.PaintIn(sbsUp)) << w << "x" << h;
            if (s) {
                EXPECT_TRUE(s->Empty());
            }
        }
}

struct TextCall {
    std::uint32_t Pixel;
    int X, Y;
    bool operator==(const TextCall&) const = default;
};

void PrintTo(const TextCall& c, std::ostream* os) { *os << std::hex << c.Pixel << std::dec << "@" << c.X << "," << c.Y; }

// Notes each line of text before passing it on, so the base class still draws it. A pass over a
// one-line caption is therefore one entry, and the entries stand in the order of the passes.
struct Recording : TFixedTextRenderer {
    std::vector<TextCall> Calls;
    void DrawLine(TBitmap& t, const TRect& clip, int x, int y, const TFont& f, std::string_view text,
                  std::uint32_t pixel, int from, int to) override {
        Calls.push_back({pixel, x, y});
        TFixedTextRenderer::DrawLine(t, clip, x, y, f, text, pixel, from, to);
    }
};

struct CaptionCase {
    const char* Name;
    TShineButtonState State;
    TColor Highlight, Shadow;
    // The shadow is drawn one pixel right and down, then the highlight one pixel up and left, then
    // the caption over both. A pressed state moves them by one more, so HotPressed has its shadow
    // at 6 + 1 + 1 = 8 and its caption at 7.
    std::vector<TextCall> Calls;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.Name; }

class CaptionPasses : public Paint, public ::testing::WithParamInterface<CaptionCase> {};

// "AB" measures 12 x 13, so on 25 x 25 its rectangle is (6, 6, 18, 19).
TEST_P(CaptionPasses, PassesInOrderAndColour) {
    // Declared before the scope and so destroyed after it: the scope takes the renderer out again
    // while it still exists.
    Recording rec;
    TServicesScope installed({.TextRenderer = &rec});
    const CaptionCase& c = GetParam();
    Button.SetCaption("AB");
    Button.SetFontHighlight(c.Highlight);
    Button.SetFontShadow(c.Shadow);
    Button.Font()->SetColor(ColorOfPixel(0x0000AA));
    Button.ActiveFont()->SetColor(ColorOfPixel(0x0000BB));
    Button.SetDisabledHighlight(ColorOfPixel(0x0000CC));
    Button.SetDisabledShadow(ColorOfPixel(0x0000DD));
    if (c.State == sbsDisabled) Button.SetEnabled(false);
    Button.PaintIn(c.State);
    EXPECT_EQ(rec.Calls, c.Calls);
    // The canvas took copies: the button's fonts keep their colours.
    EXPECT_EQ(Button.Font()->Color(), ColorOfPixel(0x0000AA));
    EXPECT_EQ(Button.ActiveFont()->Color(), ColorOfPixel(0x0000BB));
}

constexpr TColor Hi = 0x00EE0000, Sh = 0x00FF0000; // pixel words 0x0000EE and 0x0000FF

INSTANTIATE_TEST_SUITE_P(
    Passes, CaptionPasses,
    ::testing::Values(
        CaptionCase{"OnceWithoutCopies", sbsUp, clNone, clNone, {{0xAA, 6, 6}}},
        CaptionCase{"HighlightUpAndLeft", sbsUp, Hi, clNone, {{0xEE, 5, 5}, {0xAA, 6, 6}}},
        CaptionCase{"ShadowDownAndRight", sbsUp, clNone, Sh, {{0xFF, 7, 7}, {0xAA, 6, 6}}},
        CaptionCase{"ShadowFirstThenHighlight", sbsUp, Hi, Sh, {{0xFF, 7, 7}, {0xEE, 5, 5}, {0xAA, 6, 6}}},
        CaptionCase{"HotUsesTheActiveFont", sbsActiveUp, clNone, clNone, {{0xBB, 6, 6}}},
        CaptionCase{"PressedMovesOne", sbsDown, Hi, clNone, {{0xEE, 6, 6}, {0xAA, 7, 7}}},
        CaptionCase{"HotPressed", sbsActiveDown, clNone, Sh, {{0xFF, 8, 8}, {0xBB, 7, 7}}},
        CaptionCase{"DisabledEmbossIgnoresTheCopies", sbsDisabled, Hi, Sh, {{0xCC, 7, 7}, {0xDD, 6, 6}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Paint, AMultiLineCaptionCentresEachLine) {
    Button.SetBounds(0, 0, 30, 30);
    Button.SetCaption("A\r\nBCD");
    Button.Font()->SetColor(clWhite);
    const TBitmap& s = Button.PaintIn(sbsUp);
    // Block 18 x 26 at (6, 2): "A" centred at x 12, "BCD" at x 6 on the next line.
    EXPECT_EQ(s.ScanLine(2)[12] & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(s.ScanLine(2)[6] & 0xFFFFFF, 0x010101u);
    EXPECT_EQ(s.ScanLine(15)[6] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Paint, PaintingADisabledButtonForcesTheDisabledStateAndDropsADrag) {
    Button.Put(sbsActiveDown);
    Button.PutDragging();
    Button.SetEnabled(false);
    // Disabling may already have changed the state, so it is put once more: the paint itself has
    // to bring sbsDisabled about.
    Button.Put(sbsActiveDown);
    Button.PaintSurface();
    EXPECT_EQ(Button.State(), sbsDisabled);
    EXPECT_FALSE(Button.Dragging());
}

} // namespace
