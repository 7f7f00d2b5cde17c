/*
 * Checks the Qt text renderer's measurements and then its drawing, pixel by pixel, on a small
 * bitmap. The exact glyph shapes depend on the installed font, so the checks use orderings and
 * minimum counts.
 */
#include "graphics/Graphics.h"
#include "controls/qt/QtControls.h"

#include <gtest/gtest.h>

namespace {

using namespace tv;

TEST(QtText, MeasuresInTheFontAndDrawsOnlyInsideTheClip) {
    TQtControlsBackend backend;
    TFont font;
    // A negative height asks for the character height without the leading, so a line must be at
    // least 16 high.
    font.SetHeight(-16);
    TTextRenderer& r = TextRenderer();
    int narrow = r.TextWidth(font, "il");
    int wide = r.TextWidth(font, "WWWW");
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, narrow);
    EXPECT_GE(r.LineHeight(font), 16);
    TFont bold;
    bold.Assign(&font);
    bold.SetStyle({fsBold});
    EXPECT_GE(r.TextWidth(bold, "WWWW"), wide);

    TBitmap b;
    b.SetSize(60, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) b.ScanLine(y)[x] = x < 30 ? 0x00FFFFFF : TGraphicControl::Unpainted;
    TRect clip{0, 0, 45, 30};
    r.DrawLine(b, clip, 2, 2, font, "WWWWWW", 0x000000, 0, 1);
    int darkened = 0, solid = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            std::uint32_t p = b.ScanLine(y)[x];
            if (x >= 45) {
                EXPECT_EQ(p, x < 30 ? 0x00FFFFFFu : TGraphicControl::Unpainted);
                continue;
            }
            if (x < 30 && p != 0x00FFFFFF) ++darkened;
            if (x >= 30 && p == 0) ++solid;
            // Every touched pixel has a clear fourth byte.
            if (p != TGraphicControl::Unpainted) {
                EXPECT_EQ(p & 0xFF000000, 0u);
            }
        }
    EXPECT_GT(darkened, 10);
    EXPECT_GT(solid, 5);
}

} // namespace
