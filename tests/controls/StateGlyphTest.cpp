/*
 * Checks the bitmap a speed button derives from its glyph for a given state, by comparing pixel
 * words, small text pictures and the transparent colour. A test loads a glyph with Use, picks an
 * active or disabled mode, then calls Of, which forces the state and returns a freshly built
 * bitmap. The bottom-left pixel of a picture supplies the key colour, so the pictures are laid out
 * with that corner in mind. Pixel words are 0x00RRGGBB while a TColor holds red in its low byte,
 * hence ColorOfPixel in the comparisons.
 */
#include "Support.h"

#include <memory>
#include <ostream>

namespace {

using namespace tv;
using namespace testsupport;

using Probe = StateProbe;

// The base class installs the palette and text renderer before Button is constructed and outlives
// it, so system colours resolve for the button's whole life.
struct StateGlyph : GraphicsFixture {
    Probe Button{nullptr};
    void Use(const std::vector<std::string>& rows, const Legend& legend) {
        TBitmap g;
        Draw(g, rows, legend);
        // The local bitmap dies when Use returns, yet tests read Button.Glyph() later, so they
        // depend on the button holding its own copy.
        Button.SetGlyph(&g);
    }
};

// Red and blue are equal here, so the word is the same in either channel order. Shine is not
// symmetric: as a TColor it would be 0x0000FFFF.
constexpr std::uint32_t Key = 0x00FF00FF;  // magenta
constexpr std::uint32_t Shine = 0x00FFFF00; // yellow as a pixel word

TEST_F(StateGlyph, AnEmptyGlyphGivesNothingInEveryState) {
    for (auto s : {sbsActiveDown, sbsDown, sbsActiveUp, sbsUp, sbsDisabled}) EXPECT_EQ(Button.Of(s), nullptr);
}

TEST_F(StateGlyph, UpAndDownAreExactCopiesWhateverTheModes) {
    // The 0x12 in the fourth byte of 'a' makes the copy check cover all 32 bits, and 'c' in the
    // bottom-left corner supplies the key.
    Use({"ab", "ca"}, {{'a', 0x12345678}, {'b', 0x00FFFFFF}, {'c', Key}});
    Button.SetActiveImage(aiXorLight);
    Button.SetDisabledImage(diGrayscale);
    for (auto s : {sbsDown, sbsUp}) {
        auto g = Button.Of(s);
        ASSERT_NE(g, nullptr);
        EXPECT_NE(g.get(), Button.Glyph());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) EXPECT_EQ(g->ScanLine(y)[x], Button.Glyph()->ScanLine(y)[x]);
        EXPECT_TRUE(g->Transparent());
        EXPECT_EQ(g->TransparentColor(), ColorOfPixel(Key));
        EXPECT_EQ(g->HandleType(), bmDDB);
    }
}

struct PixelCase {
    const char* Name;
    TShineButtonState State;
    // Held as an int because the two modes are different enums; the test casts it back according
    // to State.
    int Mode; // the ActiveImage or DisabledImage value, by state
    std::uint32_t In;
    std::uint32_t Out;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failures
// instead of the raw bytes of the struct.
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.Name; }

class Arithmetic : public StateGlyph, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(Arithmetic, TransformsOpaquePixelsAndLeavesKeys) {
    const PixelCase& c = GetParam();
    // As a pixel word the face is 0xC86432. The two alpha modes blend towards it: half way from
    // black gives (100, 50, 25), which is 0x643219.
    Button.Colors()->SetColor(0x003264C8); // face (200, 100, 50)
    // The key pixel carries a fourth byte that must survive; the opaque one loses its own.
    Use({"pk", "kp"}, {{'p', c.In | 0xAB000000}, {'k', Key | 0x5A000000}});
    if (c.State == sbsDisabled) Button.SetDisabledImage(static_cast<TDisabledImageType>(c.Mode));
    else Button.SetActiveImage(static_cast<TActiveImageType>(c.Mode));
    auto g = Button.Of(c.State);
    ASSERT_NE(g, nullptr);
    // Compared on all 32 bits: aiNormal is expected to keep the 0xAB byte, while the computed
    // results have a zero there.
    EXPECT_EQ(g->ScanLine(0)[0], c.Out);
    EXPECT_EQ(g->ScanLine(1)[1], c.Out);
    EXPECT_EQ(g->ScanLine(0)[1], Key | 0x5A000000);
    EXPECT_EQ(g->ScanLine(1)[0], Key | 0x5A000000);
    EXPECT_EQ(g->TransparentColor(), ColorOfPixel(Key));
}

// The active rows assume yellow light (255, 255, 0), which the fixture never sets, so they also
// pin the default shine colour. Divisions truncate: half light on 0x010305 gives (1+255)/2 = 0x80,
// (3+255)/2 = 0x81 and 5/2 = 2. The quarter modes keep one quarter of the pixel: white towards the
// face gives (255+3*200)/4 = 213, or 0xD5, in red. Grey is the plain mean, (10+20+31)/3 = 20, or
// 0x14.
INSTANTIATE_TEST_SUITE_P(
    Modes, Arithmetic,
    ::testing::Values(PixelCase{"NormalKeepsThePixel", sbsActiveUp, aiNormal, 0x00646432, 0xAB646432},
                      PixelCase{"XorWhiteIsBlue", sbsActiveUp, aiXorLight, 0xFFFFFF, 0x0000FF},
                      PixelCase{"XorBlackIsYellow", sbsActiveDown, aiXorLight, 0x000000, 0xFFFF00},
                      PixelCase{"HalfOfBlack", sbsActiveUp, aiHalfLight, 0x000000, 0x7F7F00},
                      PixelCase{"HalfRoundsDown", sbsActiveUp, aiHalfLight, 0x010305, 0x808102},
                      PixelCase{"QuarterOfBlack", sbsActiveUp, aiQuaterLight, 0x000000, 0xBFBF00},
                      PixelCase{"QuarterRoundsDown", sbsActiveDown, aiQuaterLight, 0x010101, 0xBFBF00},
                      PixelCase{"AddSaturates", sbsActiveUp, aiAddLight, 0x64C832, 0xFFFF32},
                      PixelCase{"GrayTruncates", sbsDisabled, diGrayscale, 0x0A141F, 0x141414},
                      PixelCase{"HalfWayToTheFace", sbsDisabled, diAlphaHalfTrans, 0x000000, 0x643219},
                      PixelCase{"QuarterWayToTheFace", sbsDisabled, diAlphaQuaterTrans, 0x000000, 0x964B25},
                      PixelCase{"QuarterFromWhite", sbsDisabled, diAlphaQuaterTrans, 0xFFFFFF, 0xD58A65}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StateGlyph, ShineColourIsResolvedAsASystemColour) {
    Use({"pk", "kk"}, {{'p', 0x000000}, {'k', Key}});
    Button.SetActiveImage(aiAddLight);
    Button.SetShineColor(clHighlight); // navy in the known palette: RGB (0, 0, 128)
    auto g = Button.Of(sbsActiveUp);
    // Adding to black leaves the light alone, so the TColor 0x800000 appears with its channels
    // swapped into pixel order.
    EXPECT_EQ(g->ScanLine(0)[0], 0x000080u);
}

// The same legend draws the input and reads the result back, so a lit pixel shows up as '*'.
const Legend Halo{{'.', Key}, {'#', 0x102030}, {'*', Shine}};

struct HaloCase {
    const char* Name;
    TActiveImageType Mode;
    std::vector<std::string> In;
    std::vector<std::string> Out;
    // A pixel word taken from the bottom-left corner of Out, not of In; it is Shine once the halo
    // reaches that corner.
    std::uint32_t Transparent;
};

void PrintTo(const HaloCase& c, std::ostream* os) { *os << c.Name; }

class Frames : public StateGlyph, public ::testing::WithParamInterface<HaloCase> {};

TEST_P(Frames, LightTheKeyPixelsAroundTheShape) {
    Use(GetParam().In, Halo);
    Button.SetActiveImage(GetParam().Mode);
    auto g = Button.Of(sbsActiveUp);
    EXPECT_EQ(Picture(*g, Halo), GetParam().Out);
    EXPECT_EQ(g->TransparentColor(), ColorOfPixel(GetParam().Transparent));
}

// Light spreads from the shape in horizontal and vertical steps, one or two of them, and lands on
// key pixels only. From a shape at (0,0) two steps reach the pixels with x+y <= 2, and light
// already laid does not extend that reach. The mask mode instead lights shape pixels where x+y is
// odd, so the key at (0,1) stays although its square is odd.
INSTANTIATE_TEST_SUITE_P(
    Halos, Frames,
    ::testing::Values(
        HaloCase{"OnePixelHalo", aiFrameLight,
                 {".....", ".....", "..#..", ".....", "....."},
                 {".....", "..*..", ".*#*.", "..*..", "....."}, Key},
        HaloCase{"TwoPixelDiamond", aiFrameLight2,
                 {".....", ".....", "..#..", ".....", "....."},
                 {"..*..", ".***.", "**#**", ".***.", "..*.."}, Key},
        HaloCase{"HoleInTheShapeIsLit", aiFrameLight,
                 {".....", ".###.", ".#.#.", ".###.", "....."},
                 {".***.", "*###*", "*#*#*", "*###*", ".***."}, Key},
        HaloCase{"HaloNeverGrowsFurtherHalo", aiFrameLight2,
                 {"#......", ".......", "......."},
                 {"#**....", "**.....", "*......"}, Shine},
        HaloCase{"BottomLeftLitBecomesTheTransparentColour", aiFrameLight,
                 {"...", "#..", ".#."},
                 {"*..", "#*.", "*#*"}, Shine},
        HaloCase{"MaskLightOnOddSquares", aiMaskLight,
                 {"###", ".##"},
                 {"#*#", ".#*"}, Key},
        HaloCase{"OneByOneIsAllKey", aiFrameLight2, {"."}, {"."}, Key}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(StateGlyph, OneByOneIsFullyTransparentInEveryMode) {
    Use({"k"}, {{'k', Key}});
    // Both loops walk the enums by value, so a mode added between the end points is tested without
    // a change here.
    for (int m = aiNormal; m <= aiMaskLight; ++m) {
        Button.SetActiveImage(static_cast<TActiveImageType>(m));
        auto g = Button.Of(sbsActiveUp);
        EXPECT_EQ(g->ScanLine(0)[0] & 0xFFFFFF, Key) << m;
        EXPECT_EQ(g->TransparentColor(), ColorOfPixel(Key)) << m;
    }
    for (int m = diGrayscale; m <= diMaskTrans; ++m) {
        Button.SetDisabledImage(static_cast<TDisabledImageType>(m));
        auto g = Button.Of(sbsDisabled);
        EXPECT_EQ(g->ScanLine(0)[0] & 0xFFFFFF, Key) << m;
        EXPECT_EQ(g->TransparentColor(), ColorOfPixel(Key)) << m;
    }
    // Kept out of the loop because it yields an edge mask: the only pixel lies in the last row and
    // column, which stay black, so black is the transparent colour instead of the key.
    Button.SetDisabledImage(diDefault);
    auto g = Button.Of(sbsDisabled);
    EXPECT_EQ(g->ScanLine(0)[0], 0u);
    EXPECT_EQ(g->TransparentColor(), clBlack);
}

TEST_F(StateGlyph, AnArithmeticResultEqualToTheKeyTurnsTransparent) {
    // 0x80 + 0xFF saturates to 0xFF in each channel, which equals the key, so the pixel can no
    // longer be told from the background.
    Use({"p", "k"}, {{'p', 0x808080}, {'k', 0xFFFFFF}});
    Button.SetActiveImage(aiAddLight);
    Button.SetShineColor(clWhite);
    auto g = Button.Of(sbsActiveUp);
    EXPECT_EQ(g->ScanLine(0)[0], 0xFFFFFFu);
    EXPECT_EQ(g->TransparentColor(), clWhite);
}

TEST_F(StateGlyph, MaskTransPunchesKeyHolesOnOddSquares) {
    Use({"###", "k##"}, {{'#', 0x123456}, {'k', Key | 0x77000000}});
    Button.SetDisabledImage(diMaskTrans);
    auto g = Button.Of(sbsDisabled);
    EXPECT_EQ(g->ScanLine(0)[0], 0x123456u);
    // A punched hole is the bare key with a clear fourth byte, whereas a pixel that was already
    // key, at (0,1), keeps its 0x77.
    EXPECT_EQ(g->ScanLine(0)[1], Key);
    EXPECT_EQ(g->ScanLine(0)[2], 0x123456u);
    EXPECT_EQ(g->ScanLine(1)[0], Key | 0x77000000);
    EXPECT_EQ(g->ScanLine(1)[1], 0x123456u);
    EXPECT_EQ(g->ScanLine(1)[2], Key);
}

TEST_F(StateGlyph, DefaultDisabledIsAOneBitEdgeMask) {
    Use({"aaaa", "abba", "abba", "aaaa"}, {{'a', 0x101010}, {'b', 0x202020}});
    auto g = Button.Of(sbsDisabled);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->Monochrome());
    // A pixel is lit when either diagonal of the 2x2 block to its lower right differs. (0,0) is
    // lit by 'a' against 'b' at (1,1), and (2,0) by (3,0) against (2,1). At (1,1) the block is all
    // 'b', so it stays dark. The last row and column have no full block and stay black.
    EXPECT_EQ(Picture(*g, {{'.', 0}, {'#', 0xFFFFFF}}),
              (std::vector<std::string>{"###.", "#.#.", "###.", "...."}));
    EXPECT_TRUE(g->Transparent());
    EXPECT_EQ(g->TransparentColor(), clBlack);
}

TEST_F(StateGlyph, EdgeMaskComparesKeyPixelsLikeAnyColour) {
    // Anti-diagonal difference only: (1,0) against (0,1).
    Use({"ab", "cb"}, {{'a', 0x010101}, {'b', 0x020202}, {'c', 0x010101}});
    auto g = Button.Of(sbsDisabled);
    EXPECT_EQ(Picture(*g, {{'.', 0}, {'#', 0xFFFFFF}}), (std::vector<std::string>{"#.", ".."}));
    // Both diagonals match here although side-by-side pixels differ, so nothing is lit.
    Use({"ab", "ba"}, {{'a', 0x010101}, {'b', 0x020202}});
    g = Button.Of(sbsDisabled);
    EXPECT_EQ(Picture(*g, {{'.', 0}, {'#', 0xFFFFFF}}), (std::vector<std::string>{"..", ".."}));
}

TEST_F(StateGlyph, TheGlyphItselfIsNeverChanged) {
    Use({"#.", ".."}, Halo);
    Button.SetActiveImage(aiFrameLight2);
    auto a = Button.Of(sbsActiveUp);
    auto b = Button.Of(sbsDisabled);
    EXPECT_EQ(Picture(*Button.Glyph(), Halo), (std::vector<std::string>{"#.", ".."}));
    // The disabled result is monochrome, so this shows that the conversion was not made on the
    // glyph itself.
    EXPECT_EQ(Button.Glyph()->PixelFormat(), pf32bit);
}

} // namespace
