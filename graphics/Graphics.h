// Colours, fonts, 32-bit bitmaps and the canvas that draws into them, all in software.
#pragma once

#include "base/Classes.h"
#include "base/Geometry.h"
#include "base/Set.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

namespace tv {

// 0x00BBGGRR, or 0x80000000 plus a system colour index, or one of the two specials.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clScrollBar = clSystemColor | 0;
constexpr TColor clBackground = clSystemColor | 1;
constexpr TColor clActiveCaption = clSystemColor | 2;
constexpr TColor clInactiveCaption = clSystemColor | 3;
constexpr TColor clMenu = clSystemColor | 4;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowFrame = clSystemColor | 6;
constexpr TColor clMenuText = clSystemColor | 7;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clCaptionText = clSystemColor | 9;
constexpr TColor clActiveBorder = clSystemColor | 10;
constexpr TColor clInactiveBorder = clSystemColor | 11;
constexpr TColor clAppWorkSpace = clSystemColor | 12;
constexpr TColor clHighlight = clSystemColor | 13;
constexpr TColor clHighlightText = clSystemColor | 14;
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clBtnShadow = clSystemColor | 16;
constexpr TColor clGrayText = clSystemColor | 17;
constexpr TColor clBtnText = clSystemColor | 18;
constexpr TColor clInactiveCaptionText = clSystemColor | 19;
constexpr TColor clBtnHighlight = clSystemColor | 20;
constexpr TColor cl3DDkShadow = clSystemColor | 21;
constexpr TColor cl3DLight = clSystemColor | 22;
constexpr TColor clInfoText = clSystemColor | 23;
constexpr TColor clInfoBk = clSystemColor | 24;
constexpr int SystemColorCount = 25;

// Where system colours come from: the desktop's palette in the program, a fixed table in tests.
class TSystemPalette {
public:
    virtual ~TSystemPalette() = default;
    // The colour of the index as 0x00BBGGRR.
    virtual TColor SysColor(int Index) const = 0;
};

// A fixed table of system colours; also the palette in use until the desktop installs one.
class TFixedPalette : public TSystemPalette {
public:
    TFixedPalette();
    TColor SysColor(int Index) const override;
    void SetSysColor(int Index, TColor Rgb);

private:
    std::vector<TColor> FColors;
};

// The installed palette (see Services.h), or the built-in fixed table.
TSystemPalette& SystemPalette();

// System colours become their current RGB value; every other value is returned as it is.
TColor ColorToRGB(TColor Color);

// Resolved colour as a pixel word 0x00RRGGBB, and back.
std::uint32_t ColorToPixel(TColor Color);
TColor ColorOfPixel(std::uint32_t Pixel);

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
using enum TFontStyle;

class TFont : public TPersistent {
public:
    TFont();
    AnsiString ClassName() const override { return "TFont"; }
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    const AnsiString& Name() const { return FName; }
    void SetName(const AnsiString& Value);
    // Negative: character height in pixels, as the form text stores it.
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);

    bool SameAs(const TFont& Other) const;

    TNotifyEvent OnChange;

private:
    void Changed();

    TColor FColor = clWindowText;
    AnsiString FName = "Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle;
};

enum THandleType : std::uint8_t { bmDIB, bmDDB };
enum TPixelFormat : std::uint8_t { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TCanvas;

// Pixels are kept as 32-bit words 0x00RRGGBB, row 0 at the top, whatever the pixel format says;
// the format only decides what a conversion keeps (24 bits drop the fourth byte, one bit keeps
// white as white and makes everything else black).
class TBitmap : public TPersistent {
public:
    TBitmap();
    ~TBitmap() override;
    AnsiString ClassName() const override { return "TBitmap"; }
    void Assign(TPersistent* Source) override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int Value) { SetSize(Value, FHeight); }
    void SetHeight(int Value) { SetSize(FWidth, Value); }
    void SetSize(int AWidth, int AHeight);
    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    std::uint32_t* ScanLine(int Row);
    const std::uint32_t* ScanLine(int Row) const;

    void FreeImage();
    THandleType HandleType() const { return FHandleType; }
    void SetHandleType(THandleType Value);
    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat Value);
    bool Monochrome() const { return FPixelFormat == pf1bit; }
    void SetMonochrome(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // clDefault (the initial value) means the colour of the bottom-left pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);

    TCanvas* Canvas();
    void Changed();

    TNotifyEvent OnChange;

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    THandleType FHandleType = bmDDB;
    TPixelFormat FPixelFormat = pfDevice;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
    std::unique_ptr<TCanvas> FCanvas;
};

// The service that measures and draws text: QPainter in the program, fixed metrics in tests.
class TTextRenderer {
public:
    virtual ~TTextRenderer() = default;
    virtual int LineHeight(const TFont& Font) = 0;
    virtual int TextWidth(const TFont& Font, std::string_view Text) = 0;
    // Draws one line with its top-left corner at (X, Y) in Pixel, touching nothing outside Clip;
    // the bytes [UnderlineFrom, UnderlineTo) of Text are underlined.
    virtual void DrawLine(TBitmap& Target, const TRect& Clip, int X, int Y, const TFont& Font,
                          std::string_view Text, std::uint32_t Pixel, int UnderlineFrom,
                          int UnderlineTo) = 0;
};

// Every character is a cell of CharWidth by LineHeight pixels; a visible character paints its
// cell but for the last column and row, a space paints nothing, the underline is the last row.
class TFixedTextRenderer : public TTextRenderer {
public:
    explicit TFixedTextRenderer(int CharWidth = 6, int LineHeight = 13)
        : FCharWidth(CharWidth), FLineHeight(LineHeight) {}
    int LineHeight(const TFont&) override { return FLineHeight; }
    int TextWidth(const TFont& Font, std::string_view Text) override;
    void DrawLine(TBitmap& Target, const TRect& Clip, int X, int Y, const TFont& Font,
                  std::string_view Text, std::uint32_t Pixel, int UnderlineFrom,
                  int UnderlineTo) override;

private:
    int FCharWidth;
    int FLineHeight;
};

// The installed renderer (see Services.h), or the fixed-metrics one.
TTextRenderer& TextRenderer();

enum TBrushStyle : std::uint8_t { bsSolid, bsClear };
enum TPenStyle : std::uint8_t { psSolid, psClear };
enum TPenMode : std::uint8_t { pmCopy, pmNot, pmXor };

struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = bsSolid;
};

struct TPen {
    TColor Color = clBlack;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    int Width = 1;
};

constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;

constexpr std::uint32_t SRCCOPY = 0x00CC0020;
// Destination where the source is 0, pattern (the brush) where it is 1.
constexpr std::uint32_t ROP_DSPDxax = 0x00E20746;

// Draws into a bitmap. Lines cover their start point and leave out their end point; every
// written pixel gets a clear fourth byte, which is how a control's surface tells painted
// pixels from the ones it left to its parent.
class TCanvas {
public:
    explicit TCanvas(TBitmap& Target) : FTarget(Target) {}
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush Brush;
    TPen Pen;
    TFont Font;
    // Colours that a one-bit source takes in BitBlt and Draw: 0 bits the text colour, 1 bits the
    // background colour.
    TColor TextColor = clBlack;
    TColor BkColor = clWhite;

    TBitmap& Target() { return FTarget; }
    TRect ClipRect() const { return {0, 0, FTarget.Width(), FTarget.Height()}; }

    void FillRect(const TRect& R);
    void MoveTo(int X, int Y) { FPenPos = {X, Y}; }
    void LineTo(int X, int Y);
    TPoint PenPos() const { return FPenPos; }
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Draw(int X, int Y, const TBitmap* Graphic);
    void StretchDraw(const TRect& R, const TBitmap* Graphic);
    void BitBlt(int X, int Y, int Width, int Height, const TBitmap* Source, int SX, int SY,
                std::uint32_t Rop);
    TColor Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color);

    // Measures (DT_CALCRECT) or draws text split at line breaks, with "&" prefixes unless
    // DT_NOPREFIX; returns the height of the text.
    int DrawText(std::string_view Text, TRect& R, unsigned Flags);
    void TextOut(int X, int Y, std::string_view Text);
    int TextWidth(std::string_view Text);
    int TextHeight(std::string_view Text);

private:
    void Plot(int X, int Y, std::uint32_t Pixel);
    void Changed() { FTarget.Changed(); }

    TBitmap& FTarget;
    TPoint FPenPos;
};

} // namespace tv
