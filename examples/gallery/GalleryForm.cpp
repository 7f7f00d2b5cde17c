/*
 * Fills a container with a fixed set of buttons, each row showing one group of the shine button's
 * settings. Glyphs are written as rows of letters, which Paint turns into 32-bit bitmaps through
 * the Ink colour table. BuildGallery sets up the container and then places buttons through
 * Builder, which does the steps they share and returns the button for its special settings.
 * Positions are fixed pixel values, so a new button has to be fitted into the grid by hand.
 */
#include "GalleryForm.h"

#include "controls/ShineSpdBtn.h"

#include <map>
#include <string>
#include <vector>

namespace tv {

namespace {

// Our own glyph drawings, 16 x 16; '.' is the key colour (olive, taken from the bottom-left).
const std::map<char, std::uint32_t> Ink{
    {'.', 0x808000}, {'k', 0x202020}, {'y', 0xF0C020}, {'o', 0xE07010}, {'b', 0x2060D0},
    {'l', 0x90C0F0}, {'w', 0xFFFFFF}, {'g', 0x30A040}, {'r', 0xD03030}, {'s', 0xA0A0A0}};

// Glyph rows must all be equally long and use letters from Ink. The bottom-left letter has to stay
// '.', or another colour would become the key.
const std::vector<std::string> Star{
    "................", ".......kk.......", "......kyyk......", "......kyyk......",
    ".....kyyyyk.....", "kkkkkkyyyykkkkkk", ".kyyyyyyyyyyyyk.", "..kyyyyyyyyyyk..",
    "...kyyyyyyyyk...", "....kyyyyyyk....", "....kyyyyyyk....", "...kyyyykyyyyk..",
    "...kyyyk.kyyyk..", "..kyyk.....kyyk.", "..kkk.......kkk.", "................"};

const std::vector<std::string> Disk{
    "................", ".kkkkkkkkkkkkkk.", ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.",
    ".kbbwwwwwwwwbbk.", ".kbbwwwwwwwwbbk.", ".kbbbbbbbbbbbbk.", ".kbbbbbbbbbbbbk.",
    ".kbbsssssssbbbk.", ".kbbsskkssbbbbk.", ".kbbsskkssbbbbk.", ".kbbsskkssbbbbk.",
    ".kbbsssssssbbbk.", ".kkkkkkkkkkkkkk.", "................", "................"};

const std::vector<std::string> Folder{
    "................", "................", ".kkkkk..........", "koooook.........",
    "kooooookkkkkkkk.", "kyyyyyyyyyyyyyyk", "kyooooooooooooyk", "kyooooooooooooyk",
    "kyooooooooooooyk", "kyooooooooooooyk", "kyooooooooooooyk", "kyooooooooooooyk",
    "kyooooooooooooyk", "kkkkkkkkkkkkkkkk", "................", "................"};

const std::vector<std::string> Arrow{
    "................", "................", ".......kk.......", "......kggk......",
    ".....kggggk.....", "....kggggggk....", "...kggggggggk...", "..kkkkggggkkkk..",
    ".....kggggk.....", ".....kggggk.....", ".....kggggk.....", ".....kggggk.....",
    ".....kggggk.....", ".....kkkkkk.....", "................", "................"};

const std::vector<std::string> Heart{
    "................", "................", "..kkk....kkk....", ".krrrk..krrrk...",
    "krrwrrkkrrrrrk..", "krwrrrrrrrrrrk..", "krrrrrrrrrrrrk..", "krrrrrrrrrrrrk..",
    ".krrrrrrrrrrk...", "..krrrrrrrrk....", "...krrrrrrk.....", "....krrrrk......",
    ".....krrk.......", "......kk........", "................", "................"};

// The width comes from the first row alone, so a shorter row would be read past its end. A letter
// not in Ink makes at() throw. With 32 bits per pixel, one element of a scan line is one pixel.
void Paint(TBitmap& B, const std::vector<std::string>& Rows) {
    B.SetPixelFormat(pf32bit);
    B.SetSize(static_cast<int>(Rows[0].size()), static_cast<int>(Rows.size()));
    for (int y = 0; y < B.Height(); ++y)
        for (int x = 0; x < B.Width(); ++x)
            B.ScanLine(y)[x] = Ink.at(Rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

struct Builder {
    TWinControl* Root;
    int Count = 0;

    // Name identifies the button and Caption is what it shows; an '&' in the caption marks the
    // accelerator letter. A null Glyph leaves the button with its caption alone.
    TShineSpeedButton* Button(const char* Name, int X, int Y, int W, int H, const char* Caption,
                              const std::vector<std::string>* Glyph = nullptr) {
        auto* b = new TShineSpeedButton(Root);
        b->SetName(Name);
        b->SetParent(Root);
        b->SetBounds(X, Y, W, H);
        b->SetCaption(Caption);
        if (Glyph) {
            // This bitmap lives until the end of the block, so the address given to SetGlyph is
            // good for that call and not beyond.
            TBitmap g;
            Paint(g, *Glyph);
            b->SetGlyph(&g);
        }
        return b;
    }
};

} // namespace

void BuildGallery(TWinControl* Root) {
    Root->SetName("Gallery");
    // The lowest row ends at 336 + 32 = 368 and the widest at 12 + 7 * 76 + 68 = 612, which leaves
    // a margin inside 632 by 384.
    Root->SetBounds(0, 0, 632, 384);
    Builder b{Root};
    constexpr int W = 96, H = 32, Gap = 8, Left = 12;
    // Left edge of a column in the rows of wide buttons: column 0 is at 12, column 1 at 116 and
    // column 4 at 428, where the button ends at 524.
    auto col = [](int i) { return Left + i * (W + Gap); };

    // Row 1: the three frame types.
    b.Button("FlatFrame", col(0), 12, W, H, "&Flat", &Star)->SetFrameType(ftFlatFrame);
    // Sets no frame type, so it shows the default one between the two set explicitly.
    b.Button("NormalFrame", col(1), 12, W, H, "&Normal", &Star);
    b.Button("EnclosedFrame", col(2), 12, W, H, "&Enclosed", &Star)->SetFrameType(ftEnclosedFrame);
    auto* flatOff = b.Button("HotOnlyFrame", col(3), 12, W, H, "Hot frame", &Star);
    flatOff->SetFrameType(ftFlatFrame);
    // Differs from the first button of the row just in having its up frame turned off.
    flatOff->SetUpFrame(false);
    auto* transparent = b.Button("Transparent", col(4), 12, W, H, "Transparent", &Heart);
    transparent->SetTransparent(true);
    transparent->SetFrameType(ftFlatFrame);
    transparent->SetUpFrame(false);

    // Row 2: solid, horizontal and vertical gradients.
    auto* solid = b.Button("Solid", col(0), 56, W, H, "Solid", &Disk);
    // Colours here are TColor values with red in the lowest byte: 0x00F0E0D0 is red D0, green E0,
    // blue F0, a pale blue.
    solid->Colors()->SetColor(0x00F0E0D0);
    auto* across = b.Button("GradientAcross", col(1), 56, W, H, "Across", &Disk);
    across->Colors()->SetGradation(true);
    across->Colors()->SetColor(clWhite);
    across->Colors()->SetGradColor(0x00E0A060);
    // The pressed gradient uses the same two colours in reverse order, so pressing the button
    // visibly flips it.
    across->PressedColors()->SetGradation(true);
    across->PressedColors()->SetColor(0x00E0A060);
    across->PressedColors()->SetGradColor(clWhite);
    auto* down = b.Button("GradientDown", col(2), 56, W, H, "Down", &Disk);
    down->Colors()->SetGradation(true);
    down->Colors()->SetGradVertical(true);
    down->Colors()->SetColor(clWhite);
    down->Colors()->SetGradColor(0x0060C0A0);
    auto* dark = b.Button("DarkGradient", col(3), 56, W, H, "Dark", &Disk);
    dark->Colors()->SetGradation(true);
    dark->Colors()->SetGradVertical(true);
    dark->Colors()->SetColor(0x00604030);
    dark->Colors()->SetGradColor(0x00201008);
    // Both ends of this gradient are dark, so the caption needs light colours in the normal and
    // the active state to stay readable.
    dark->Font()->SetColor(clWhite);
    dark->ActiveFont()->SetColor(clYellow);
    dark->SetFrameType(ftEnclosedFrame);

    // Row 3: each hot-state glyph effect (hover to see it).
    const char* active[] = {"Normal", "Xor", "Half", "Quarter", "Add", "Frame", "Frame2", "Mask"};
    // The index is used as the TActiveImageType value, so the captions above must follow the order
    // of that enum, and the bound must match their count. Buttons are 68 wide with a step of 76,
    // which leaves gaps of 8.
    for (int i = 0; i < 8; ++i) {
        std::string name = std::string("Active") + active[i];
        auto* a = b.Button(name.c_str(), 12 + i * 76, 108, 68, 48, active[i], &Folder);
        a->SetLayout(blGlyphTop);
        a->SetSpacing(2);
        a->SetActiveImage(static_cast<TActiveImageType>(i));
        // Amber, with red FF and green C0, except for the xor effect, which gets white.
        a->SetShineColor(i == aiXorLight ? clWhite : 0x0000C0FF);
    }

    // Row 4: each disabled glyph look.
    const char* disabled[] = {"Outline", "Gray", "Half", "Quarter", "Holes"};
    // Works as the loop above does, with TDisabledImageType: the captions follow the enum's order.
    // The five buttons start at 12, 88, 164, 240 and 316.
    for (int i = 0; i < 5; ++i) {
        std::string name = std::string("Disabled") + disabled[i];
        auto* d = b.Button(name.c_str(), 12 + i * 76, 168, 68, 48, disabled[i], &Folder);
        d->SetLayout(blGlyphTop);
        d->SetSpacing(2);
        d->SetDisabledImage(static_cast<TDisabledImageType>(i));
        // The disabled looks appear just on a disabled button, so these take no clicks.
        d->SetEnabled(false);
    }

    // Row 5: caption copies and the four layouts.
    auto* shadow = b.Button("CaptionShadow", col(0), 228, W, H, "Shadow");
    shadow->SetFontShadow(clGray);
    auto* highlight = b.Button("CaptionHighlight", col(1), 228, W, H, "Highlight");
    highlight->SetFontHighlight(clWhite);
    highlight->Colors()->SetColor(0x00A08060);
    // The line break in the caption gives two lines, which shows the shadow and highlight copies
    // on multi-line text.
    auto* both = b.Button("CaptionBoth", col(2), 228, W, H, "Both\r\nlines");
    both->SetFontShadow(clGray);
    both->SetFontHighlight(clWhite);
    both->Colors()->SetColor(0x00C0A080);
    auto* left = b.Button("GlyphLeft", col(3), 228, W, H, "Left", &Arrow);
    left->SetMargin(6);
    auto* right = b.Button("GlyphRight", col(4), 228, W, H, "Right", &Arrow);
    right->SetLayout(blGlyphRight);
    right->SetMargin(6);
    b.Button("GlyphTop", col(0), 272, W, 48, "Top", &Arrow)->SetLayout(blGlyphTop);
    b.Button("GlyphBottom", col(1), 272, W, 48, "Bottom", &Arrow)->SetLayout(blGlyphBottom);
    // The doubled '&' shows as a single one and marks no accelerator.
    auto* hook = b.Button("ClickDownHook", col(2), 272, W, 48, "Hook && hold");
    hook->SetClickDownHook(true);

    // Row 6: a group of shine and stock buttons, and one that allows all up.
    for (int i = 0; i < 3; ++i) {
        std::string name = "Group" + std::to_string(i + 1);
        // Captions are "&1" to "&3", so Alt with the digit reaches these buttons. The temporary
        // string lasts until the call is finished, which keeps its c_str() valid for Button.
        auto* g = b.Button(name.c_str(), 12 + i * 56, 336, 48, 32, ("&" + std::to_string(i + 1)).c_str());
        g->SetGroupIndex(1);
        g->SetAccelCharDown(true);
        if (i == 0) g->SetDown(true);
    }
    // Made by hand because Builder creates shine buttons only. It repeats Builder's steps and
    // takes the fourth place, at 12 + 3 * 56 = 180. Sharing group index 1 puts both button classes
    // in one group.
    auto* stock = new TSpeedButton(Root);
    stock->SetName("StockInGroup");
    stock->SetParent(Root);
    stock->SetBounds(12 + 3 * 56, 336, 48, 32);
    stock->SetCaption("Stock");
    stock->SetGroupIndex(1);
    // Group 2 starts at 260, clear of group 1, which ends at 228. Its buttons read "Any", "Or" and
    // "None", the last being the stock button at 372.
    for (int i = 0; i < 2; ++i) {
        std::string name = "AllUp" + std::to_string(i + 1);
        auto* a = b.Button(name.c_str(), 260 + i * 56, 336, 48, 32, i ? "Or" : "Any");
        a->SetGroupIndex(2);
        a->SetAllowAllUp(true);
        a->SetFrameType(ftFlatFrame);
    }
    auto* stockAllUp = new TSpeedButton(Root);
    stockAllUp->SetName("StockAllUp");
    stockAllUp->SetParent(Root);
    stockAllUp->SetBounds(260 + 2 * 56, 336, 48, 32);
    stockAllUp->SetCaption("None");
    // Set before joining, or its broadcast would hand the group its own AllowAllUp of false.
    stockAllUp->SetAllowAllUp(true);
    stockAllUp->SetGroupIndex(2);
}

} // namespace tv
