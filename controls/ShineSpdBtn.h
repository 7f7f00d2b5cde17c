// The shine speed button: a windowless push and toggle button that draws a solid or gradient
// face, a glyph transformed per visual state, a caption with highlight and shadow copies and a
// frame, and that joins button groups with stock speed buttons.
#pragma once

#include "controls/SpeedButton.h"
#include "controls/Controls.h"
#include "graphics/Graphics.h"

#include <cstdint>
#include <memory>

namespace tv {

// A new value here or in the two image enums needs its entry in the matching name table of the
// source file; form text holds the name, not the number.
enum TFrameType : std::uint8_t { ftFlatFrame, ftNormalFrame, ftEnclosedFrame };
enum TActiveImageType : std::uint8_t {
    aiNormal, aiXorLight, aiHalfLight, aiQuaterLight, aiAddLight, aiFrameLight, aiFrameLight2, aiMaskLight
};
enum TDisabledImageType : std::uint8_t { diDefault, diGrayscale, diAlphaHalfTrans, diAlphaQuaterTrans, diMaskTrans };
// Has no name table, as the state is not published and so is never written to form text.
enum TShineButtonState : std::uint8_t { sbsActiveDown, sbsDown, sbsActiveUp, sbsUp, sbsDisabled };

// The keys and mouse buttons held now, as the desktop reports them.
TShiftState CurrentShiftState();

// One colour scheme of the button.
class TShineBtnColors : public TPersistent {
public:
    TShineBtnColors();
    ~TShineBtnColors() override;
    AnsiString ClassName() const override { return "TShineBtnColors"; }
    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TColor Highlight() const { return FHighlight; }
    void SetHighlight(TColor Value);
    TColor Shadow() const { return FShadow; }
    void SetShadow(TColor Value);
    TColor DarkShadow() const { return FDarkShadow; }
    void SetDarkShadow(TColor Value);
    TColor GradColor() const { return FGradColor; }
    void SetGradColor(TColor Value);
    bool GradVertical() const { return FGradVertical; }
    void SetGradVertical(bool Value);
    bool Gradation() const { return FGradation; }
    void SetGradation(bool Value);

    // Called after a setter changes a value and after a scheme is assigned. There is room for one
    // handler, and the button uses it to repaint, so replacing it on a button's scheme stops those
    // repaints.
    TNotifyEvent OnChange;

protected:
    // The other half of Assign: the source fills Dest and notifies Dest, not itself.
    void AssignTo(TPersistent* Dest) override;

private:
    void CopyTo(TShineBtnColors& Dest) const;
    void Changed();
    template <typename T>
    void Write(T& Field, T Value);

    // The fields below repeat the defaults in DefineProperties; this one has no default there, and
    // the button sets it anew for each of its schemes.
    TColor FColor = clBtnFace;
    TColor FHighlight = clBtnHighlight;
    TColor FShadow = clBtnShadow;
    TColor FDarkShadow = clWindowFrame;
    TColor FGradColor = clBlue;
    bool FGradVertical = false;
    bool FGradation = false;
};

// Owns its fonts, schemes, glyph and timer for its whole life. The getters hand out these live
// objects: a scheme changed in place repaints the button through OnChange, but a caller must not
// delete any of them or use them after the button is gone.
class TShineSpeedButton : public TGraphicControl {
public:
    explicit TShineSpeedButton(TComponent* AOwner);
    ~TShineSpeedButton() override;
    // Must equal the name used in RegisterShineControls: the writer puts this into the text, and
    // the reader looks up the factory with it.
    AnsiString ClassName() const override { return "TShineSpeedButton"; }
    void DefineProperties(TFiler& Filer) override;
    void Loaded() override;
    void Dispatch(TMessage& Message) override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    bool ClickDownHook() const { return FClickDownHook; }
    void SetClickDownHook(bool Value);
    bool AccelCharDown() const { return FAccelCharDown; }
    void SetAccelCharDown(bool Value);
    TFrameType FrameType() const { return FFrameType; }
    void SetFrameType(TFrameType Value);
    bool Transparent() const { return FTransparent; }
    // Also switches csOpaque in the control style, so writing the field directly would leave the
    // two out of step.
    void SetTransparent(bool Value);
    bool ActiveFrame() const { return FActiveFrame; }
    void SetActiveFrame(bool Value);
    bool UpFrame() const { return FUpFrame; }
    void SetUpFrame(bool Value);
    bool DownFrame() const { return FDownFrame; }
    void SetDownFrame(bool Value);
    TActiveImageType ActiveImage() const { return FActiveImage; }
    void SetActiveImage(TActiveImageType Value);
    TDisabledImageType DisabledImage() const { return FDisabledImage; }
    void SetDisabledImage(TDisabledImageType Value);
    TColor DisabledHighlight() const { return FDisabledHighlight; }
    void SetDisabledHighlight(TColor Value);
    TColor DisabledShadow() const { return FDisabledShadow; }
    void SetDisabledShadow(TColor Value);
    TShineBtnColors* Colors() const { return FColors.get(); }
    // Takes over the values of the given scheme and does not keep the pointer; the caller still
    // owns Value.
    void SetColors(TShineBtnColors* Value);
    TShineBtnColors* PressedColors() const { return FPressedColors.get(); }
    void SetPressedColors(TShineBtnColors* Value);
    TColor ShineColor() const { return FShineColor; }
    void SetShineColor(TColor Value);
    TFont* Font() const { return FFont.get(); }
    void SetFont(TFont* Value);
    TColor FontHighlight() const { return FFontHighlight; }
    // Repaints even when the value is the same, as does SetFontShadow; the button's other colour
    // setters compare first.
    void SetFontHighlight(TColor Value);
    TColor FontShadow() const { return FFontShadow; }
    void SetFontShadow(TColor Value);
    TFont* ActiveFont() const { return FActiveFont.get(); }
    void SetActiveFont(TFont* Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout Value);
    int Margin() const { return FMargin; }
    void SetMargin(int Value);
    int Spacing() const { return FSpacing; }
    void SetSpacing(int Value);
    TBitmap* Glyph() const { return FGlyph.get(); }
    // Null empties the glyph to 0 by 0. The given bitmap can be a temporary, as the form text
    // reader passes one that ends with the call.
    void SetGlyph(TBitmap* Value);

    TMouseMoveEvent OnMouseEnter;
    TMouseMoveEvent OnMouseLeave;

    // The state, the mouse flag and the drag flag can only be read from outside: they have no
    // public setter and no place in form text.
    TShineButtonState State() const { return FState; }
    bool MouseInControl() const { return FMouseInControl; }
    bool Dragging() const { return FDragging; }
    TTimer* ActiveButtonTimer() const { return FActiveButtonTimer.get(); }

    // More than a notification: it also converts the glyph to a 32-bit DIB before the repaint.
    // Sender is ignored.
    void GlyphOnChange(TObject* Sender);
    void FontsAndColorsOnChange(TObject* Sender);

    // Where the glyph's top-left corner goes and which rectangle the caption takes, for the
    // canvas's current font; no pressed shift.
    void CalcDrawPosition(TCanvas* Canvas, TPoint& GlyphPos, TRect& TextRect);
    // The glyph as the current state shows it, new at each call; empty without a glyph.
    std::unique_ptr<TBitmap> CreateStateGlyph();

    void Click() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    virtual void MouseEnter(TShiftState Shift, int X, int Y);
    virtual void MouseLeave(TShiftState Shift, int X, int Y);

protected:
    void Paint() override;
    void BackDraw(TCanvas* Canvas);
    void ImageDraw(TCanvas* Canvas);
    void FrameDraw(TCanvas* Canvas);

    TShineButtonState FState = sbsUp;
    bool FMouseInControl = false;
    bool FDragging = false;

private:
    void WMLButtonDblClick(TMessage& Message);
    void CMDialogChar(TMessage& Message);
    void CMEnabledChanged(TMessage& Message);
    void CMMouseEnter(TMessage& Message);
    void CMMouseLeave(TMessage& Message);
    void CMButtonPressed(TMessage& Message);
    void UpdateTracking();
    void ActiveButtonTimerOnTimer(TObject* Sender);
    void GroupUpdateStatus(int Index);
    // Field and value must have exactly the same type. The body stands in the source file next to
    // the setters that use it, so it cannot be instantiated from elsewhere.
    template <typename T>
    void Store(T& Field, T Value);

    // From here to FSpacing the initial values must equal the defaults in DefineProperties. If
    // FSpacing started at 6 while the default there stayed 4, a button set to 4 would be written
    // without Spacing and come back with 6.
    int FGroupIndex = 0;
    bool FDown = false;
    bool FClickDownHook = false;
    bool FAccelCharDown = false;
    TFrameType FFrameType = ftNormalFrame;
    bool FTransparent = false;
    bool FActiveFrame = true;
    bool FUpFrame = true;
    bool FDownFrame = true;
    TActiveImageType FActiveImage = aiFrameLight;
    TDisabledImageType FDisabledImage = diDefault;
    TColor FDisabledHighlight = clBtnHighlight;
    TColor FDisabledShadow = clBtnShadow;
    TColor FShineColor = clYellow;
    TColor FFontHighlight = clNone;
    TColor FFontShadow = clNone;
    bool FAllowAllUp = false;
    TButtonLayout FLayout = blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
    TSpeedButton* FGroupProxy = nullptr;
    // Owned parts. Members go in reverse order of declaration: the timer first, then glyph,
    // schemes and fonts, all before the base class, which would otherwise free the timer a
    // second time as one of its components.
    std::unique_ptr<TFont> FActiveFont;
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TShineBtnColors> FPressedColors;
    std::unique_ptr<TShineBtnColors> FColors;
    std::unique_ptr<TBitmap> FGlyph;
    // Keep this last: whatever the tick handler uses has to be declared above it, so that it still
    // exists until the timer is gone.
    std::unique_ptr<TTimer> FActiveButtonTimer;
};

// Makes TShineSpeedButton, TSpeedButton and TWinControl known to the form text reader.
void RegisterShineControls();

} // namespace tv
