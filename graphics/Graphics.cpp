/*
 * Draws in software on arrays of 32-bit pixels, with fonts, bitmaps and a canvas that writes
 * straight into its bitmap. Colours come in as TColor, red in the low byte, and ColorToPixel turns
 * them into pixels with red in bits 16 to 23. Drawing is clipped to the target before rows are
 * fetched, because ScanLine throws outside the bitmap. The palette and the text renderer are
 * looked up at each use, an installed one before the built-in one. Font and bitmap setters return
 * early on an equal value, so OnChange is not raised for nothing.
 */
#include "Graphics.h"

#include "Filer.h"
#include "base/Services.h"
#include "text/TextLines.h"

#include <algorithm>
#include <cstdlib>

namespace tv {

namespace {

// Built at the first call, so it is ready even when a colour is asked for during static
// initialisation.
TFixedPalette& BuiltInPalette() {
    static TFixedPalette palette;
    return palette;
}

TFixedTextRenderer& BuiltInRenderer() {
    static TFixedTextRenderer renderer;
    return renderer;
}

// The fourth byte is no part of the colour, so comparisons and raster results mask it off.
constexpr std::uint32_t RGBMask = 0x00FFFFFF;

} // namespace

// The position in the list is the index SysColor takes, so entries must keep their order. Values
// are TColor, with red in the low byte.
TFixedPalette::TFixedPalette()
    // A light grey desktop: face 240, shadow 160, dark shadow 105, window frame 100, texts black.
    : FColors{0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464,
              0x000000, 0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800,
              0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF,
              0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF} {}

// ColorToRGB can pass any index from 0 to 255, so one beyond the table gives black and does not
// fail.
TColor TFixedPalette::SysColor(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FColors.size())) return clBlack;
    return FColors[static_cast<std::size_t>(Index)];
}

// The mask keeps a stored entry a plain colour without flag bits; an index outside the table is
// ignored.
void TFixedPalette::SetSysColor(int Index, TColor Rgb) {
    if (Index >= 0 && Index < static_cast<int>(FColors.size()))
        FColors[static_cast<std::size_t>(Index)] = Rgb & RGBMask;
}

// Asked anew at each call, so a newly installed palette counts from the next conversion on, while
// pixels already drawn keep their colour.
TSystemPalette& SystemPalette() {
    TSystemPalette* installed = InstalledServices().Palette;
    return installed ? *installed : BuiltInPalette();
}

TColor ColorToRGB(TColor Color) {
    // With the system flag set, the low byte is the palette index and the other bits play no part.
    if (Color & clSystemColor) return SystemPalette().SysColor(static_cast<int>(Color & 0xFF));
    return Color;
}

// Swaps red and blue: TColor 0x0000FF, pure red, becomes pixel 0xFF0000. The fourth byte of the
// result is zero.
std::uint32_t ColorToPixel(TColor Color) {
    TColor rgb = ColorToRGB(Color);
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The inverse of ColorToPixel for plain colours; the fourth byte of the pixel is dropped.
TColor ColorOfPixel(std::uint32_t Pixel) {
    return ((Pixel >> 16) & 0xFF) | (Pixel & 0xFF00) | ((Pixel & 0xFF) << 16);
}

namespace {

// The part of the rectangle at (X, Y) of the given size that lies on the bitmap; worked out in
// 64 bits, so a rectangle anywhere in the coordinate range is simply off the bitmap.
TRect OnBitmap(const TBitmap& B, int X, int Y, int Width, int Height) {
    // For X = 2147483640 and a width of 100 the sum does not fit an int. In 64 bits both edges
    // clamp to the bitmap's width, and the rectangle is empty.
    auto clip = [](std::int64_t V, int Limit) { return static_cast<int>(std::clamp<std::int64_t>(V, 0, Limit)); };
    TRect r{clip(X, B.Width()), clip(Y, B.Height()), clip(std::int64_t{X} + Width, B.Width()),
            clip(std::int64_t{Y} + Height, B.Height())};
    // A negative width or height would leave the edges crossed; this makes the rectangle empty
    // instead.
    if (r.Right < r.Left) r.Right = r.Left;
    if (r.Bottom < r.Top) r.Bottom = r.Top;
    return r;
}

} // namespace

// ---- TFont

TFont::TFont() = default;

// Called after the field is stored, so the handler reads the new value. A handler that sets the
// same value again ends at the setter's early return.
void TFont::Changed() {
    if (OnChange) OnChange(this);
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TFont::SetName(const AnsiString& Value) {
    if (Value == FName) return;
    FName = Value;
    Changed();
}

void TFont::SetHeight(int Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

bool TFont::SameAs(const TFont& Other) const {
    return FColor == Other.FColor && FName == Other.FName && FHeight == Other.FHeight &&
           FStyle == Other.FStyle;
}

// Copies the fields directly and not through the setters, so the handler runs once and never sees
// a half-copied font. It runs even if nothing differed, and the target keeps its own OnChange.
void TFont::Assign(TPersistent* Source) {
    if (auto* font = dynamic_cast<TFont*>(Source)) {
        FColor = font->FColor;
        FName = font->FName;
        FHeight = font->FHeight;
        FStyle = font->FStyle;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

namespace {

// Handed to the filer together with the style bits, so the names must stay in bit order.
constexpr const char* FontStyleNames[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

} // namespace

// No property has a default here, so each is stored unless the enclosing object compares with a
// reference. Reading goes through the setters and so raises OnChange for values that differ.
void TFont::DefineProperties(TFiler& Filer) {
    Filer.Color("Color", FColor, std::nullopt, [this](TColor v) { SetColor(v); });
    Filer.Integer("Height", FHeight, std::nullopt, [this](int v) { SetHeight(v); });
    Filer.String("Name", FName, std::nullopt, [this](const AnsiString& v) { SetName(v); });
    Filer.SetOf("Style", FStyle.Bits(), FontStyleNames, std::nullopt,
                [this](std::uint32_t v) { SetStyle(TFontStyles::FromBits(v)); });
}

// ---- TBitmap

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::Changed() {
    if (OnChange) OnChange(this);
}

// The size check and the allocation come before any member changes, so an exception leaves the
// bitmap as it was. Shrinking 4x3 to 2x5 keeps the left two columns of three rows. Row pointers
// fetched earlier are invalid afterwards.
void TBitmap::SetSize(int AWidth, int AHeight) {
    if (AWidth < 0 || AHeight < 0) throw EInvalidGraphic("Invalid bitmap size");
    if (AWidth == FWidth && AHeight == FHeight) return;
    // Keep what still fits, as a resized picture does; new pixels are black.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(AWidth) * AHeight, 0);
    int w = std::min(AWidth, FWidth);
    int h = std::min(AHeight, FHeight);
    // Copied row by row because the row length changes with the width: going from width 4 to 2,
    // the start of row 1 moves from index 4 to index 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(y) * FWidth, w,
                    pixels.begin() + static_cast<std::ptrdiff_t>(y) * AWidth);
    FPixels = std::move(pixels);
    FWidth = AWidth;
    FHeight = AHeight;
    Changed();
}

// Only the row is checked; the caller must keep the column below Width. The pointer goes straight
// into FPixels and lasts until the pixels are replaced, as by SetSize or Assign.
std::uint32_t* TBitmap::ScanLine(int Row) {
    if (Row < 0 || Row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
    return FPixels.data() + static_cast<std::ptrdiff_t>(Row) * FWidth;
}

const std::uint32_t* TBitmap::ScanLine(int Row) const {
    if (Row < 0 || Row >= FHeight) throw EInvalidGraphic("Scan line index out of range");
    return FPixels.data() + static_cast<std::ptrdiff_t>(Row) * FWidth;
}

void TBitmap::FreeImage() {
    // One representation serves both handle types, so there is no second copy to let go of.
    FPixels.shrink_to_fit();
}

// Only a label on the bitmap: the pixels are the same for either type.
void TBitmap::SetHandleType(THandleType Value) {
    if (Value == FHandleType) return;
    FHandleType = Value;
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == FPixelFormat) return;
    switch (Value) {
    case pf1bit:
        // Only pure white stays white; 0xFEFEFE already turns black. The old colours are lost, and
        // a later change of format does not bring them back.
        for (auto& p : FPixels) p = (p & RGBMask) == RGBMask ? RGBMask : 0;
        break;
    case pf24bit:
        for (auto& p : FPixels) p &= RGBMask;
        break;
    case pfDevice:
    case pf32bit:
        break;
    default:
        // Thrown before the format is stored, so the bitmap keeps its pixels and its format.
        throw EInvalidGraphic("Unsupported pixel format");
    }
    FPixelFormat = Value;
    Changed();
}

void TBitmap::SetMonochrome(bool Value) {
    if (Value == Monochrome()) return;
    // Switching off goes to pfDevice, whatever the format was before the bitmap became monochrome.
    SetPixelFormat(Value ? pf1bit : pfDevice);
}

void TBitmap::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed();
}

TColor TBitmap::TransparentColor() const {
    // With no colour set, the bottom-left pixel decides, read at each call, so drawing over it
    // changes the answer. An empty bitmap has no such pixel and returns clDefault itself.
    if (FTransparentColor != clDefault || Empty()) return FTransparentColor;
    return ColorOfPixel(ScanLine(FHeight - 1)[0] & RGBMask);
}

void TBitmap::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor) return;
    FTransparentColor = Value;
    Changed();
}

// Made at first use and owned by the bitmap; it refers back to this bitmap, so the pointer must
// not outlive it.
TCanvas* TBitmap::Canvas() {
    if (!FCanvas) FCanvas = std::make_unique<TCanvas>(*this);
    return FCanvas.get();
}

void TBitmap::Assign(TPersistent* Source) {
    // A null source empties the picture but leaves format, handle type and transparency as they
    // were.
    if (!Source) {
        FPixels.clear();
        FWidth = FHeight = 0;
        Changed();
        return;
    }
    if (auto* bmp = dynamic_cast<TBitmap*>(Source)) {
        if (bmp == this) return;
        FPixels = bmp->FPixels;
        FWidth = bmp->FWidth;
        FHeight = bmp->FHeight;
        FHandleType = bmp->FHandleType;
        FPixelFormat = bmp->FPixelFormat;
        FTransparent = bmp->FTransparent;
        FTransparentColor = bmp->FTransparentColor;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// ---- text renderers

namespace {

// UTF-8 continuation bytes have 10 as their top two bits; any other byte starts a character.
bool IsLead(char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }

} // namespace

int TFixedTextRenderer::TextWidth(const TFont&, std::string_view Text) {
    // One cell per character as DrawLine draws them: stray continuation bytes at the start
    // make a cell of their own.
    int cells = static_cast<int>(std::count_if(Text.begin(), Text.end(), IsLead));
    // DrawLine starts a cell at the first byte whatever it is, so a text that begins with a
    // continuation byte needs one more than the count of lead bytes.
    if (!Text.empty() && !IsLead(Text.front())) ++cells;
    return FCharWidth * cells;
}

void TFixedTextRenderer::DrawLine(TBitmap& Target, const TRect& Clip, int X, int Y, const TFont&,
                                  std::string_view Text, std::uint32_t Pixel, int UnderlineFrom,
                                  int UnderlineTo) {
    // The caller's clip alone may reach past the bitmap; this intersection keeps the row and
    // column accesses below in range.
    TRect clip = IntersectRect(Clip, {0, 0, Target.Width(), Target.Height()});
    auto fill = [&](TRect r) {
        r = IntersectRect(r, clip);
        for (int y = r.Top; y < r.Bottom; ++y) {
            std::uint32_t* row = Target.ScanLine(y);
            for (int x = r.Left; x < r.Right; ++x) row[x] = Pixel & RGBMask;
        }
    };
    int cx = X;
    for (std::size_t i = 0; i < Text.size();) {
        std::size_t n = 1;
        while (i + n < Text.size() && !IsLead(Text[i + n])) ++n;
        unsigned char c = static_cast<unsigned char>(Text[i]);
        // Boxes end one pixel short on the right and at the bottom, so neighbours stay apart: a
        // cell of 6 by 13 gets a box of 5 by 12. Spaces and control characters draw nothing but
        // still take a cell.
        if (c > ' ') fill({cx, Y, cx + FCharWidth - 1, Y + FLineHeight - 1});
        int at = static_cast<int>(i);
        // The underline limits are byte offsets, tested at the first byte of each character; -1
        // for both underlines nothing.
        if (at >= UnderlineFrom && at < UnderlineTo)
            fill({cx, Y + FLineHeight - 1, cx + FCharWidth, Y + FLineHeight});
        cx += FCharWidth;
        i += n;
    }
}

TTextRenderer& TextRenderer() {
    TTextRenderer* installed = InstalledServices().TextRenderer;
    return installed ? *installed : BuiltInRenderer();
}

// ---- TCanvas

void TCanvas::Plot(int X, int Y, std::uint32_t Pixel) {
    // Lines and outlines may run off the bitmap; their pixels are dropped here one at a time.
    if (X < 0 || Y < 0 || X >= FTarget.Width() || Y >= FTarget.Height()) return;
    std::uint32_t& d = FTarget.ScanLine(Y)[X];
    switch (Pen.Mode) {
    case pmCopy: d = Pixel; break;
    // The pen colour plays no part, and a second pass brings the colour bits back.
    case pmNot: d = ~d & RGBMask; break;
    case pmXor: d = (d ^ Pixel) & RGBMask; break;
    }
}

void TCanvas::FillRect(const TRect& R) {
    if (Brush.Style == bsClear) return;
    TRect r = IntersectRect(R, ClipRect());
    std::uint32_t p = ColorToPixel(Brush.Color);
    for (int y = r.Top; y < r.Bottom; ++y) std::fill_n(FTarget.ScanLine(y) + r.Left, r.Width(), p);
    Changed();
}

void TCanvas::LineTo(int X, int Y) {
    TPoint from = FPenPos;
    // The pen moves even when a clear pen draws nothing, so the next line starts where it should.
    FPenPos = {X, Y};
    if (Pen.Style == psClear) return;
    std::uint32_t p = ColorToPixel(Pen.Color);
    int dx = std::abs(X - from.X), dy = -std::abs(Y - from.Y);
    int sx = from.X < X ? 1 : -1, sy = from.Y < Y ? 1 : -1;
    int err = dx + dy;
    int x = from.X, y = from.Y;
    // The end point is left out: a line from (0,0) to (3,0) plots x = 0, 1 and 2. Joined lines
    // therefore do not plot the shared point twice.
    while (x != X || y != Y) {
        Plot(x, y, p);
        // err weighs the two directions against each other. From (0,0) to (3,1) it starts at 3 - 1
        // = 2, and the plotted points are (0,0), (1,0) and (2,1).
        int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x += sx; }
        if (e2 <= dx) { err += dx; y += sy; }
    }
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // Corners may come in either order; after the swap the right and bottom edges are exclusive.
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    if (X2 - X1 < 1 || Y2 - Y1 < 1) return;
    // The brush fills only inside the outline: for (0,0,4,3) that is columns 1 and 2 of row 1.
    FillRect({X1 + 1, Y1 + 1, X2 - 1, Y2 - 1});
    if (Pen.Style == psClear) return;
    std::uint32_t p = ColorToPixel(Pen.Color);
    for (int x = X1; x < X2; ++x) {
        Plot(x, Y1, p);
        Plot(x, Y2 - 1, p);
    }
    for (int y = Y1; y < Y2; ++y) {
        Plot(X1, y, p);
        Plot(X2 - 1, y, p);
    }
    Changed();
}

namespace {

// A source pixel as it lands on a colour surface: one-bit sources take the text and background
// colours.
struct SourceReader {
    const TBitmap& Src;
    std::uint32_t Zero;
    std::uint32_t One;
    std::uint32_t operator()(int x, int y) const {
        std::uint32_t s = Src.ScanLine(y)[x] & RGBMask;
        // Zero pixels take the text colour and set ones the background colour, so the canvas's
        // TextColor and BkColor tint a one-bit source.
        if (Src.Monochrome()) return s ? One : Zero;
        return s;
    }
};

// Applies a ternary raster operation bit by bit: each result bit is the operation's bit at the
// index formed by the pattern, source and destination bits.
std::uint32_t Rop3(std::uint32_t Rop, std::uint32_t P, std::uint32_t S, std::uint32_t D) {
    // Bits 16 to 23 are the truth table. For SRCAND, 0x8800C6, the code is 0x88: bits 3 and 7, the
    // two cases with source and destination both set, so the result is S & D.
    unsigned code = (Rop >> 16) & 0xFF;
    std::uint32_t r = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if (!(code & (1u << i))) continue;
        std::uint32_t p = (i & 4) ? P : ~P;
        std::uint32_t s = (i & 2) ? S : ~S;
        std::uint32_t d = (i & 1) ? D : ~D;
        r |= p & s & d;
    }
    return r & RGBMask;
}

// Whether, for this pattern and source, every colour bit of the result is the destination's.
bool KeepsDestination(std::uint32_t Rop, std::uint32_t P, std::uint32_t S) {
    // Each result bit depends only on the bits at its own position, so trying an all-zero and an
    // all-one destination covers every other one.
    return Rop3(Rop, P, S, 0) == 0 && Rop3(Rop, P, S, RGBMask) == RGBMask;
}

} // namespace

void TCanvas::Draw(int X, int Y, const TBitmap* Graphic) {
    if (!Graphic || Graphic->Empty()) return;
    SourceReader read{*Graphic, ColorToPixel(TextColor), ColorToPixel(BkColor)};
    bool transparent = Graphic->Transparent();
    std::uint32_t key = transparent ? ColorToPixel(Graphic->TransparentColor()) : 0;
    // The rectangle lies within both bitmaps, so the source offsets below need no check. With X =
    // -3 drawing starts at column 0 and reads source column 3.
    TRect r = OnBitmap(FTarget, X, Y, Graphic->Width(), Graphic->Height());
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::uint32_t* row = FTarget.ScanLine(y);
        for (int x = r.Left; x < r.Right; ++x) {
            // The key is compared with the stored pixel, before a one-bit source is tinted, so a
            // black key leaves out the zero pixels of a mask.
            if (transparent && (Graphic->ScanLine(y - Y)[x - X] & RGBMask) == key) continue;
            row[x] = read(x - X, y - Y);
        }
    }
    Changed();
}

void TCanvas::StretchDraw(const TRect& R, const TBitmap* Graphic) {
    if (!Graphic || Graphic->Empty() || R.Width() <= 0 || R.Height() <= 0) return;
    SourceReader read{*Graphic, ColorToPixel(TextColor), ColorToPixel(BkColor)};
    bool transparent = Graphic->Transparent();
    std::uint32_t key = transparent ? ColorToPixel(Graphic->TransparentColor()) : 0;
    // Only the loop is clipped; the mapping still counts from R, so a partly visible picture keeps
    // its scale.
    TRect r = IntersectRect(R, ClipRect());
    // Nearest neighbour without smoothing. Growing repeats each source pixel evenly; shrinking
    // drops pixels evenly but keeps both end pixels, so a colour ramp still ends in its end colour.
    auto map = [](int d, int dn, int sn) {
        // Two pixels drawn over four give source columns 0, 0, 1, 1. The product is taken in long
        // long, as it may not fit an int.
        if (dn >= sn) return static_cast<int>(static_cast<long long>(d) * sn / dn);
        // The formula below divides by dn - 1, so a single target pixel is handled apart and takes
        // the first source pixel.
        if (dn == 1) return 0;
        // Five pixels drawn over three give source columns 0, 2, 4.
        return static_cast<int>(static_cast<long long>(d) * (sn - 1) / (dn - 1));
    };
    for (int y = r.Top; y < r.Bottom; ++y) {
        int sy = map(y - R.Top, R.Height(), Graphic->Height());
        std::uint32_t* row = FTarget.ScanLine(y);
        for (int x = r.Left; x < r.Right; ++x) {
            int sx = map(x - R.Left, R.Width(), Graphic->Width());
            if (transparent && (Graphic->ScanLine(sy)[sx] & RGBMask) == key) continue;
            row[x] = read(sx, sy);
        }
    }
    Changed();
}

void TCanvas::BitBlt(int X, int Y, int Width, int Height, const TBitmap* Source, int SX, int SY,
                     std::uint32_t Rop) {
    if (!Source) return;
    SourceReader read{*Source, ColorToPixel(TextColor), ColorToPixel(BkColor)};
    std::uint32_t pattern = ColorToPixel(Brush.Color);
    TRect r = OnBitmap(FTarget, X, Y, Width, Height);
    for (int y = r.Top; y < r.Bottom; ++y) {
        std::int64_t sy = std::int64_t{SY} + y - Y;
        // Where the rectangle reaches past the source, the destination pixel stays as it is.
        if (sy < 0 || sy >= Source->Height()) continue;
        std::uint32_t* row = FTarget.ScanLine(y);
        for (int x = r.Left; x < r.Right; ++x) {
            std::int64_t sx = std::int64_t{SX} + x - X;
            if (sx < 0 || sx >= Source->Width()) continue;
            if (Rop == SRCCOPY) {
                row[x] = read(static_cast<int>(sx), static_cast<int>(sy));
                continue;
            }
            // Where the operation leaves the destination as it is, the pixel is not written:
            // it keeps its fourth byte, so a transparent control's parent still shows there.
            std::uint32_t s = read(static_cast<int>(sx), static_cast<int>(sy));
            if (KeepsDestination(Rop, pattern, s)) continue;
            // Rop3 returns only colour bits, so a pixel written here has its fourth byte clear.
            row[x] = Rop3(Rop, pattern, s, row[x]);
        }
    }
    Changed();
}

TColor TCanvas::Pixel(int X, int Y) const {
    // No pixel on the bitmap can give this value, because ColorOfPixel leaves the top byte zero.
    if (X < 0 || Y < 0 || X >= FTarget.Width() || Y >= FTarget.Height()) return 0xFFFFFFFF;
    return ColorOfPixel(FTarget.ScanLine(Y)[X] & RGBMask);
}

// Writes the colour directly, without regard to the pen mode; a point off the bitmap is ignored.
void TCanvas::SetPixel(int X, int Y, TColor Color) {
    if (X < 0 || Y < 0 || X >= FTarget.Width() || Y >= FTarget.Height()) return;
    FTarget.ScanLine(Y)[X] = ColorToPixel(Color);
    Changed();
}

namespace {

struct TextLine {
    std::string Text;
    // Byte offsets into Text with the "&" already removed, the end exclusive; -1 means no
    // underline.
    int UnderlineFrom = -1;
    int UnderlineTo = -1;
};

// Splits at CR LF, LF or CR (unless single-line) and resolves "&" prefixes.
std::vector<TextLine> SplitText(std::string_view Text, unsigned Flags) {
    // Starts with one line, so an empty text still counts as one line high.
    std::vector<TextLine> lines(1);
    bool prefix = !(Flags & DT_NOPREFIX);
    for (std::size_t i = 0; i < Text.size(); ++i) {
        char c = Text[i];
        if (IsLineBreak(c)) {
            // Skips the rest of a CR LF pair, less the one the loop adds. In single-line mode the
            // break vanishes without a space: "a", LF, "b" becomes "ab".
            i += LineBreakLength(Text, i) - 1;
            if (!(Flags & DT_SINGLELINE)) lines.emplace_back();
            continue;
        }
        TextLine& line = lines.back();
        if (prefix && c == '&') {
            // A lone "&" at the very end is dropped.
            if (i + 1 >= Text.size()) break;
            if (Text[i + 1] == '&') {
                line.Text += '&';
                ++i;
                continue;
            }
            // The next character, whole, is the underlined one.
            std::size_t n = 1;
            while (i + 1 + n < Text.size() && !IsLead(Text[i + 1 + n])) ++n;
            if (!IsLineBreak(Text[i + 1])) {
                // Only the place is noted; the character itself is added by the next round.
                // "S&ave" gives "Save" with the range 1 to 2, and a later "&" on the same line
                // replaces an earlier one.
                line.UnderlineFrom = static_cast<int>(line.Text.size());
                line.UnderlineTo = line.UnderlineFrom + static_cast<int>(n);
            }
            continue;
        }
        line.Text += c;
    }
    return lines;
}

} // namespace

int TCanvas::DrawText(std::string_view Text, TRect& R, unsigned Flags) {
    TTextRenderer& renderer = TextRenderer();
    std::vector<TextLine> lines = SplitText(Text, Flags);
    int lineHeight = renderer.LineHeight(Font);
    int total = lineHeight * static_cast<int>(lines.size());
    // Measuring moves only the right and bottom edges, draws nothing and raises no change.
    if (Flags & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines) widest = std::max(widest, renderer.TextWidth(Font, l.Text));
        R.Right = OffsetCoord(R.Left, widest);
        R.Bottom = OffsetCoord(R.Top, total);
        return total;
    }
    // Positions in 64 bits: the rectangle may lie anywhere in the coordinate range. Lines that
    // fall wholly outside the clip are not drawn, so what reaches the renderer is near the bitmap.
    std::int64_t y = R.Top;
    // Vertical placement only applies to a single line, as with the system call.
    if (Flags & DT_SINGLELINE) {
        if (Flags & DT_VCENTER) y = R.Top + (std::int64_t{R.Bottom} - R.Top - lineHeight) / 2;
        else if (Flags & DT_BOTTOM) y = std::int64_t{R.Bottom} - lineHeight;
    }
    // DT_NOCLIP lifts only the limit of R; the bitmap's own edges still hold.
    TRect clip = (Flags & DT_NOCLIP) ? ClipRect() : IntersectRect(R, ClipRect());
    std::uint32_t pixel = ColorToPixel(Font.Color());
    const bool nothingShows = clip.Width() <= 0 || clip.Height() <= 0;
    for (const auto& l : lines) {
        // Lines go downward, so once one starts below the clip the rest would too.
        if (nothingShows || y >= clip.Bottom) break;
        int w = renderer.TextWidth(Font, l.Text);
        std::int64_t x = R.Left;
        if (Flags & DT_CENTER) x = R.Left + (std::int64_t{R.Right} - R.Left - w) / 2;
        else if (Flags & DT_RIGHT) x = std::int64_t{R.Right} - w;
        if (y + lineHeight <= clip.Top || x >= clip.Right || x + w <= clip.Left) {
            y += lineHeight;
            continue;
        }
        // The casts lose nothing: a line that reaches this point overlaps the clip, so its
        // position is near the bitmap.
        int lx = static_cast<int>(x), ly = static_cast<int>(y);
        // Only a solid brush paints behind the text; with another style what was there stays
        // visible between the letters.
        if (Brush.Style == bsSolid) {
            TRect box = IntersectRect({lx, ly, lx + w, ly + lineHeight}, clip);
            std::uint32_t bk = ColorToPixel(Brush.Color);
            for (int yy = box.Top; yy < box.Bottom; ++yy)
                std::fill_n(FTarget.ScanLine(yy) + box.Left, box.Width(), bk);
        }
        renderer.DrawLine(FTarget, clip, lx, ly, Font, l.Text, pixel, l.UnderlineFrom, l.UnderlineTo);
        y += lineHeight;
    }
    Changed();
    // The height of all lines, including those that were skipped as not visible.
    return total;
}

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
    TRect r{X, Y, X, Y};
    // Measures first to give the rectangle its size. Both calls need the same prefix and
    // single-line flags, or the size would belong to a different text.
    DrawText(Text, r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
    DrawText(Text, r, DT_NOPREFIX | DT_SINGLELINE | DT_NOCLIP);
}

int TCanvas::TextWidth(std::string_view Text) {
    // The text is measured as it stands: an "&" counts as a character here, while DrawText
    // resolves it unless DT_NOPREFIX is set.
    return TextRenderer().TextWidth(Font, Text);
}

// The height of one line, even for a text with line breaks.
int TCanvas::TextHeight(std::string_view) { return TextRenderer().LineHeight(Font); }

} // namespace tv
