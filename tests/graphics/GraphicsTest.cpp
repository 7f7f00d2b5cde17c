/*
 * Pins down bitmaps, canvases, colours and fonts by painting on small bitmaps and comparing the
 * pixels, often as rows of characters. Canvas colours keep red in the low byte while ScanLine
 * words keep it in bits 16 to 23, so the same colour appears with its outer bytes swapped: clRed
 * is the pixel 0xFF0000. Tests that need a certain palette or text renderer install it through a
 * TServicesScope, which must outlive the drawing that relies on it.
 */
#include "graphics/Graphics.h"
#include "base/Services.h"
#include "testing/Pictures.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>
#include <vector>

namespace {

using namespace tv;

// A pixel that nothing has painted yet, as a control's surface starts out.
constexpr std::uint32_t Unpainted = 0xFF000000;

// Drops the fourth byte, so only the colour is compared.
std::uint32_t Px(const TBitmap& b, int x, int y) { return b.ScanLine(y)[x] & 0xFFFFFF; }

using tv::test::Picture;

// A W x H black bitmap whose canvas writes white text on no background.
TCanvas& TextOnBlack(TBitmap& b, int w, int h) {
    b.SetSize(w, h);
    TCanvas& c = *b.Canvas();
    c.Brush.Color = clBlack;
    c.FillRect(c.ClipRect());
    // Must follow the fill: a clear brush would leave the old pixels standing.
    c.Brush.Style = bsClear;
    c.Font.SetColor(clWhite);
    return c;
}

// Writes whole words past the canvas, so the fourth byte arrives exactly as given.
void Fill(TBitmap& b, std::uint32_t p) {
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) b.ScanLine(y)[x] = p;
}

TEST(Colour, SystemColoursResolveThroughThePalette) {
    TFixedPalette palette;
    // Entry 15 is the one clBtnFace refers to. Plain colours and clNone pass through unchanged.
    palette.SetSysColor(15, 0x123456);
    {
        TServicesScope installed({.Palette = &palette});
        EXPECT_EQ(ColorToRGB(clBtnFace), 0x123456u);
        EXPECT_EQ(ColorToRGB(0x00ABCDEF), 0x00ABCDEFu);
        EXPECT_EQ(ColorToRGB(clNone), clNone);
        EXPECT_EQ(ColorToPixel(clBtnFace), 0x563412u);
        EXPECT_EQ(ColorOfPixel(0x563412), 0x123456u);
    }
    // The scope has ended, so the colour no longer comes from this palette.
    EXPECT_NE(ColorToRGB(clBtnFace), 0x123456u);
}

TEST(Bitmap, RowsFromTheTopAndDeepCopies) {
    TBitmap a;
    EXPECT_TRUE(a.Empty());
    a.SetSize(3, 2);
    EXPECT_FALSE(a.Empty());
    Fill(a, 0x111111);
    a.ScanLine(0)[2] = 0xABCDEF;
    EXPECT_EQ(a.Canvas()->Pixel(2, 0), 0xEFCDABu);

    TBitmap b;
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Assign(&a);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(b.Width(), 3);
    EXPECT_EQ(b.Height(), 2);
    // Changing the copy must leave the source pixel alone, which shared storage would not.
    b.ScanLine(0)[2] = 0;
    EXPECT_EQ(Px(a, 2, 0), 0xABCDEFu);
}

TEST(Bitmap, FormatConversions) {
    TBitmap b;
    b.SetSize(3, 1);
    b.ScanLine(0)[0] = 0xFFFFFFFF;
    b.ScanLine(0)[1] = 0x7F123456;
    b.ScanLine(0)[2] = 0x00FFFFFE;
    // Going to 24 bits clears the fourth byte: 0x7F123456 becomes 0x00123456.
    b.SetPixelFormat(pf24bit);
    EXPECT_EQ(b.ScanLine(0)[1], 0x00123456u);
    // Only full white stays white; 0xFFFFFE, one step below, turns black.
    b.SetPixelFormat(pf1bit);
    EXPECT_TRUE(b.Monochrome());
    EXPECT_EQ(b.ScanLine(0)[0], 0x00FFFFFFu);
    EXPECT_EQ(b.ScanLine(0)[1], 0u);
    EXPECT_EQ(b.ScanLine(0)[2], 0u);
    // The refused format must leave the bitmap as it was, still monochrome.
    EXPECT_THROW(b.SetPixelFormat(pf8bit), EInvalidGraphic);
    EXPECT_TRUE(b.Monochrome());
}

TEST(Bitmap, SettersNotifyOnlyOnChange) {
    TBitmap b;
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    // These three repeat the values a new bitmap already has, so none may notify.
    b.SetHandleType(bmDDB);
    b.SetPixelFormat(pfDevice);
    b.SetSize(0, 0);
    EXPECT_EQ(changes, 0);
    b.SetHandleType(bmDIB);
    b.SetPixelFormat(pf32bit);
    b.SetTransparentColor(clOlive);
    b.SetSize(2, 2);
    EXPECT_EQ(changes, 4);
}

TEST(Bitmap, DefaultTransparentColourIsTheBottomLeftPixel) {
    TBitmap b;
    b.SetSize(2, 2);
    // Row 1 is the bottom of two rows. The pixel 0x0000FF is blue, which reads as the colour
    // 0xFF0000. The pixel decides only until a transparent colour is set.
    b.ScanLine(1)[0] = 0x0000FF;
    EXPECT_EQ(b.TransparentColor(), 0xFF0000u);
    b.SetTransparentColor(clOlive);
    EXPECT_EQ(b.TransparentColor(), clOlive);
}

TEST(Canvas, LinesCoverTheStartAndLeaveOutTheEnd) {
    TBitmap b;
    b.SetSize(6, 5);
    TCanvas& c = *b.Canvas();
    c.Pen.Color = clWhite;
    c.MoveTo(1, 0);
    c.LineTo(5, 0);
    // Drawn upwards, so it covers y 4 to 1 and leaves (0,0) black. The diagonal likewise stops at
    // (3,3), though the pen moves on to (4,4).
    c.MoveTo(0, 4);
    c.LineTo(0, 0);
    c.MoveTo(1, 1);
    c.LineTo(4, 4);
    EXPECT_EQ(c.PenPos(), Point(4, 4));
    EXPECT_EQ(Picture(b, {{'.', 0}, {'#', 0xFFFFFF}}),
              (std::vector<std::string>{".####.", "##....", "#.#...", "#..#..", "#....."}));
}

TEST(Canvas, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    TBitmap b;
    b.SetSize(5, 4);
    TCanvas& c = *b.Canvas();
    c.Pen.Color = clWhite;
    c.Brush.Color = clRed;
    // Right and bottom are exclusive: the outline runs along columns and rows 0 to 3.
    c.Rectangle(0, 0, 4, 4);
    EXPECT_EQ(Picture(b, {{'.', 0}, {'#', 0xFFFFFF}, {'r', 0xFF0000}}),
              (std::vector<std::string>{"####.", "#rr#.", "#rr#.", "####."}));
    // With a clear brush only the outline is drawn. The black pen wipes columns 1 and 4 and the
    // top and bottom rows between them, while the red at column 2 and the white at column 3 remain
    // inside.
    c.Brush.Style = bsClear;
    c.Pen.Color = clBlack;
    c.Rectangle(1, 0, 5, 4);
    EXPECT_EQ(Picture(b, {{'.', 0}, {'#', 0xFFFFFF}, {'r', 0xFF0000}}),
              (std::vector<std::string>{"#....", "#.r#.", "#.r#.", "#...."}));
}

TEST(Canvas, FillRectIsClippedAndWritesAClearFourthByte) {
    TBitmap b;
    b.SetSize(3, 3);
    Fill(b, 0xFF000000);
    b.Canvas()->Brush.Color = clBlue;
    // Cut to x 0 to 1 and y 1 to 2. Filled pixels get a zero fourth byte; the others keep their
    // 0xFF.
    b.Canvas()->FillRect({-5, 1, 2, 9});
    EXPECT_EQ(b.ScanLine(0)[0], 0xFF000000u);
    EXPECT_EQ(b.ScanLine(1)[0], 0x0000FFu);
    EXPECT_EQ(b.ScanLine(2)[1], 0x0000FFu);
    EXPECT_EQ(b.ScanLine(2)[2], 0xFF000000u);
}

TEST(Canvas, DrawLeavesOutTheTransparentColour) {
    TBitmap src;
    src.SetSize(2, 2);
    Fill(src, 0x808000);
    src.ScanLine(0)[1] = 0x123456;
    TBitmap dst;
    dst.SetSize(4, 3);
    Fill(dst, 0x0000FF);
    dst.Canvas()->Draw(1, 1, &src);
    EXPECT_EQ(Picture(dst, {{'.', 0x0000FF}, {'k', 0x808000}, {'x', 0x123456}}),
              (std::vector<std::string>{"....", ".kx.", ".kk."}));
    src.SetTransparent(true);
    // clOlive is the pixel 0x808000 that fills the source, so just the pixel at (1,0) is copied,
    // to (3,1).
    src.SetTransparentColor(clOlive);
    Fill(dst, 0x0000FF);
    dst.Canvas()->Draw(2, 1, &src);
    EXPECT_EQ(Picture(dst, {{'.', 0x0000FF}, {'k', 0x808000}, {'x', 0x123456}}),
              (std::vector<std::string>{"....", "...x", "...."}));
}

TEST(Canvas, StretchDrawRepeatsAndDropsWithoutSmoothing) {
    TBitmap strip;
    strip.SetSize(4, 1);
    for (int i = 0; i < 4; ++i) strip.ScanLine(0)[i] = static_cast<std::uint32_t>(i + 1);
    TBitmap dst;
    dst.SetSize(8, 2);
    // Doubling the width gives each source column two neighbours: x 4 and 5 both show 4 / 2 + 1 =
    // 3.
    dst.Canvas()->StretchDraw({0, 0, 8, 2}, &strip);
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(Px(dst, x, 0), static_cast<std::uint32_t>(x / 2 + 1)) << x;
        EXPECT_EQ(Px(dst, x, 1), Px(dst, x, 0));
    }
    TBitmap narrow;
    narrow.SetSize(3, 1);
    // Going from four columns to three drops the value 3 whole; nothing is averaged and both ends
    // are kept.
    narrow.Canvas()->StretchDraw({0, 0, 3, 1}, &strip);
    EXPECT_EQ(Px(narrow, 0, 0), 1u);
    EXPECT_EQ(Px(narrow, 1, 0), 2u);
    EXPECT_EQ(Px(narrow, 2, 0), 4u);
}

TEST(Canvas, MaskBlitPaintsTheBrushThroughSetBits) {
    TBitmap mask;
    mask.SetSize(3, 1);
    mask.ScanLine(0)[0] = 0xFFFFFF;
    mask.ScanLine(0)[2] = 0xFFFFFF;
    // Converted after the pixels are written, so the white ones become set bits and the black ones
    // clear bits.
    mask.SetMonochrome(true);
    TBitmap dst;
    dst.SetSize(4, 2);
    Fill(dst, 0x345678);
    TCanvas& c = *dst.Canvas();
    c.TextColor = clBlack;
    c.BkColor = clWhite;
    c.Brush.Color = clRed;
    // The operation computes D ^ (S & (P ^ D)). Black text and a white background turn clear bits
    // into S = 0, which gives D back, and set bits into all ones, which gives the brush P. Placed
    // at x 1, bits 1 0 1 paint columns 1 and 3.
    c.BitBlt(1, 1, 3, 1, &mask, 0, 0, ROP_DSPDxax);
    EXPECT_EQ(Picture(dst, {{'.', 0x345678}, {'r', 0xFF0000}}), (std::vector<std::string>{"....", ".r.r"}));
}

// Whole words, fourth byte included: a pixel under a clear bit is not written at all, and one
// under a set bit is painted even when the brush has the colour it already showed.
TEST(Canvas, MaskBlitLeavesPixelsUnderClearBitsUntouched) {
    TBitmap mask;
    mask.SetSize(3, 1);
    mask.ScanLine(0)[1] = 0xFFFFFF;
    mask.SetMonochrome(true);
    TBitmap dst;
    dst.SetSize(3, 2);
    // The 0xFF in the fourth byte tells an unwritten black pixel from one painted black, which
    // ends as 0x00000000.
    Fill(dst, Unpainted);
    dst.ScanLine(1)[0] = 0x345678;
    TCanvas& c = *dst.Canvas();
    c.TextColor = clBlack;
    c.BkColor = clWhite;
    c.Brush.Color = clBlack;
    c.BitBlt(0, 0, 3, 1, &mask, 0, 0, ROP_DSPDxax);
    c.Brush.Color = clRed;
    c.BitBlt(0, 1, 3, 1, &mask, 0, 0, ROP_DSPDxax);
    EXPECT_EQ(dst.ScanLine(0)[0], Unpainted);
    EXPECT_EQ(dst.ScanLine(0)[1], 0x00000000u);
    EXPECT_EQ(dst.ScanLine(0)[2], Unpainted);
    EXPECT_EQ(dst.ScanLine(1)[0], 0x345678u);
    EXPECT_EQ(dst.ScanLine(1)[1], 0x00FF0000u);
    EXPECT_EQ(dst.ScanLine(1)[2], Unpainted);
}

TEST(Canvas, CopyBlitOfAOneBitImageTakesTextAndBackgroundColours) {
    TBitmap mask;
    mask.SetSize(2, 1);
    mask.ScanLine(0)[1] = 0xFFFFFF;
    mask.SetMonochrome(true);
    TBitmap dst;
    dst.SetSize(2, 1);
    dst.Canvas()->TextColor = clRed;
    dst.Canvas()->BkColor = clBlue;
    // Clear bits take TextColor and set bits take BkColor.
    dst.Canvas()->BitBlt(0, 0, 2, 1, &mask, 0, 0, SRCCOPY);
    EXPECT_EQ(Px(dst, 0, 0), 0xFF0000u);
    EXPECT_EQ(Px(dst, 1, 0), 0x0000FFu);
}

struct MeasureCase {
    const char* Text;
    int Width;
    int Height;
};

// GoogleTest finds this by argument lookup and shows the expected size instead of the raw struct.
void PrintTo(const MeasureCase& c, std::ostream* os) { *os << c.Width << "x" << c.Height; }


class Measure : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Measure, WidestLineAndAllLines) {
    TBitmap b;
    b.SetSize(1, 1);
    TRect r{3, 4, 50, 4};
    // Only the right and bottom edges are replaced; the starting width of 47 is no limit.
    int h = b.Canvas()->DrawText(GetParam().Text, r, DT_CALCRECT);
    EXPECT_EQ(r.Left, 3);
    EXPECT_EQ(r.Top, 4);
    EXPECT_EQ(r.Width(), GetParam().Width);
    EXPECT_EQ(r.Height(), GetParam().Height);
    EXPECT_EQ(h, GetParam().Height);
}

// Each character takes a cell of 6 by 13. "AB\r\nCDEF" is two lines, the wider being 4 * 6 = 24. A
// lone "\n" or "\r" also ends a line. A single "&" takes no room and "&&" counts as one character.
// The sixteen letters reach 96, past the rectangle's 47, without wrapping.
INSTANTIATE_TEST_SUITE_P(FixedMetrics, Measure,
                         ::testing::Values(MeasureCase{"ABCDE", 30, 13}, MeasureCase{"AB\r\nCDEF", 24, 26},
                                           MeasureCase{"AB\nC\rD", 12, 39}, MeasureCase{"&Open", 24, 13},
                                           MeasureCase{"A&&B", 18, 13}, MeasureCase{"\xE6\x97\xA5\xE6\x9C\xAC", 12, 13},
                                           MeasureCase{"ABCDEFGHIJKLMNOP", 96, 13},
                                           // stray continuation bytes in front are drawn as one cell
                                           MeasureCase{"\xA2\xA2" "A", 12, 13}));

TEST(Canvas, FixedMetricsDrawAsWideAsTheyMeasure) {
    TFixedTextRenderer renderer(3, 4);
    TServicesScope installed({.TextRenderer = &renderer});
    TBitmap b;
    TCanvas& c = TextOnBlack(b, 12, 4);
    for (std::string text : {"\xA2", "\xA2\xA2" "A", "A\xA2" "B"}) {
        // Wipes the previous text, whose pixels could otherwise lie further right than the new
        // ones.
        c.Brush.Style = bsSolid;
        c.FillRect(c.ClipRect());
        c.Brush.Style = bsClear;
        TRect r{0, 0, 12, 4};
        c.DrawText(text, r, DT_CALCRECT);
        c.DrawText(text, r, 0);
        int rightmost = -1;
        for (int x = 0; x < 12; ++x)
            if ((b.ScanLine(0)[x] & 0xFFFFFF) != 0) rightmost = x;
        // A cell of 3 lights its first two columns, so the last lit pixel is two short of the
        // measured width: one cell ends at x 1 and measures 3.
        EXPECT_EQ(rightmost + 2, r.Width()) << text.size();
    }
}

TEST(Canvas, DrawTextCentresEachLineClipsAndUnderlinesTheAccelerator) {
    TFixedTextRenderer renderer(3, 4);
    TServicesScope installed({.TextRenderer = &renderer});
    TBitmap b;
    TCanvas& c = TextOnBlack(b, 10, 9);
    // Two lines of 4 fill the height of 8 exactly. The underline runs in the last row of its line
    // across the whole cell of "B", x 4 to 6.
    TRect r{0, 0, 9, 8};
    c.DrawText("A&B\nCDEF", r, DT_CENTER | DT_VCENTER);
    // "AB" (6 wide) starts at x 1; "CDEF" (12 wide) at -1, and is cut at the rectangle's right.
    EXPECT_EQ(Picture(b, {{'.', 0}, {'#', 0xFFFFFF}}),
              (std::vector<std::string>{".##.##....", ".##.##....", ".##.##....", "....###...",
                                        "#.##.##.#.", "#.##.##.#.", "#.##.##.#.", "..........",
                                        ".........."}));
}

TEST(Persistent, AssignErrorNamesBothClassesOrNil) {
    TFont font;
    TBitmap bmp;
    try {
        font.Assign(&bmp);
        // Reached only if the assignment did not throw.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a TBitmap to a TFont");
    }
    try {
        font.Assign(nullptr);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "Cannot assign a nil to a TFont");
    }
}

TEST(Font, AssignCopiesEverythingAndNotifiesOnce) {
    TFont a, b;
    a.SetColor(clRed);
    a.SetName("Mono");
    a.SetHeight(-20);
    a.SetStyle({fsBold, fsUnderline});
    int changes = 0;
    b.OnChange = [&](TObject*) { ++changes; };
    b.Assign(&a);
    // Four properties differ, yet the listener hears of the copy once.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(b.SameAs(a));
    // The colour is already red, so this stays silent.
    b.SetColor(clRed);
    EXPECT_EQ(changes, 1);
}

} // namespace
