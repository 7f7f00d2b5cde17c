/*
 * Builds a speed button around its own fonts, colour schemes, glyph and timer, publishes its
 * properties and routes the messages it treats specially. Many setters share one helper that
 * compares, stores and repaints, while a change inside an owned font, scheme or glyph comes back
 * through its OnChange and also ends in Invalidate. DefineProperties serves both directions of
 * form text: the writer takes the value and the default, the reader calls the setter.
 * RegisterShineControls has to run before text that names these classes can be read.
 */
#include "ShineSpdBtn.h"

#include "controls/FormText.h"

#include <algorithm>
#include <memory>

namespace tv {

// A negative result means that the high bit is set and the key is down. The low toggle bit does
// not count: 0x8001 is negative as a 16-bit value, 0x0001 is not.
TShiftState CurrentShiftState() {
    TShiftState s;
    if (GetKeyState(VK_LBUTTON) < 0) s.Include(ssLeft);
    if (GetKeyState(VK_RBUTTON) < 0) s.Include(ssRight);
    if (GetKeyState(VK_MBUTTON) < 0) s.Include(ssMiddle);
    if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

// ---- TShineBtnColors

TShineBtnColors::TShineBtnColors() = default;

TShineBtnColors::~TShineBtnColors() { OnChange = nullptr; }

void TShineBtnColors::Changed() {
    if (OnChange) OnChange(this);
}

// T is deduced from both arguments, so field and value must have the same type. An equal value
// returns before the notification, which keeps repeated sets from repainting the button.
template <typename T>
void TShineBtnColors::Write(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Changed();
}

void TShineBtnColors::SetColor(TColor Value) { Write(FColor, Value); }
void TShineBtnColors::SetHighlight(TColor Value) { Write(FHighlight, Value); }
void TShineBtnColors::SetShadow(TColor Value) { Write(FShadow, Value); }
void TShineBtnColors::SetDarkShadow(TColor Value) { Write(FDarkShadow, Value); }
void TShineBtnColors::SetGradColor(TColor Value) { Write(FGradColor, Value); }
void TShineBtnColors::SetGradVertical(bool Value) { Write(FGradVertical, Value); }
void TShineBtnColors::SetGradation(bool Value) { Write(FGradation, Value); }

// Writes the fields directly, so no notification goes out here; the caller sends it. OnChange is
// left alone, so the target keeps reporting to its own button. A new field has to be added here as
// well, or assignments lose it.
void TShineBtnColors::CopyTo(TShineBtnColors& Dest) const {
    Dest.FColor = FColor;
    Dest.FHighlight = FHighlight;
    Dest.FShadow = FShadow;
    Dest.FDarkShadow = FDarkShadow;
    Dest.FGradColor = FGradColor;
    Dest.FGradVertical = FGradVertical;
    Dest.FGradation = FGradation;
}

void TShineBtnColors::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TShineBtnColors*>(Source)) {
        src->CopyTo(*this);
        // The inherited assignment goes back through the source's AssignTo, which notifies
        // once more: a scheme assignment notifies its target twice.
        TPersistent::Assign(Source);
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

void TShineBtnColors::AssignTo(TPersistent* Dest) {
    if (auto* dst = dynamic_cast<TShineBtnColors*>(Dest)) {
        CopyTo(*dst);
        dst->Changed();
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TShineBtnColors::DefineProperties(TFiler& Filer) {
    Filer.Color("Highlight", FHighlight, clBtnHighlight, [this](TColor v) { SetHighlight(v); });
    Filer.Color("Shadow", FShadow, clBtnShadow, [this](TColor v) { SetShadow(v); });
    Filer.Color("DarkShadow", FDarkShadow, clWindowFrame, [this](TColor v) { SetDarkShadow(v); });
    Filer.Color("GradColor", FGradColor, clBlue, [this](TColor v) { SetGradColor(v); });
    Filer.Boolean("GradVertical", FGradVertical, false, [this](bool v) { SetGradVertical(v); });
    Filer.Boolean("Gradation", FGradation, false, [this](bool v) { SetGradation(v); });
    // Color has no default because the button's two schemes start with different ones, clBtnFace
    // and clBtnHighlight. It is therefore written each time, and the Colors and PressedColors
    // blocks are never left out.
    Filer.Color("Color", FColor, std::nullopt, [this](TColor v) { SetColor(v); });
}

// ---- TShineSpeedButton: construction and model

namespace {

// A scheme or font whose colour is set before its handler is attached, so that building the
// button notifies nothing.
template <typename T>
std::unique_ptr<T> Coloured(TColor Color, TNotifyEvent OnChange) {
    auto made = std::make_unique<T>();
    made->SetColor(Color);
    made->OnChange = std::move(OnChange);
    return made;
}

} // namespace

TShineSpeedButton::TShineSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // csOpaque matches FTransparent, which starts as false; SetTransparent keeps the two in step.
    // csCaptureMouse lets the button see the release of a press that ends outside it.
    SetControlStyle({csCaptureMouse, csOpaque, csDoubleClicks});
    auto changed = [this](TObject* s) { FontsAndColorsOnChange(s); };
    FColors = Coloured<TShineBtnColors>(clBtnFace, changed);
    FPressedColors = Coloured<TShineBtnColors>(clBtnHighlight, changed);
    FFont = Coloured<TFont>(clBtnText, changed);
    FActiveFont = Coloured<TFont>(clHighlight, changed);
    FGlyph = std::make_unique<TBitmap>();
    FGlyph->OnChange = [this](TObject* s) { GlyphOnChange(s); };
    // Raises the glyph's notification, so the empty glyph is already 32-bit.
    FGlyph->SetTransparentColor(clOlive);
    SetBounds(Left(), Top(), 25, 25);
    SetCaption("");
    FActiveButtonTimer = std::make_unique<TTimer>(this);
    FActiveButtonTimer->SetInterval(200);
    // The timer is off before its handler is attached, so it cannot tick into the button until
    // something enables it; the interval is 200 milliseconds.
    FActiveButtonTimer->SetEnabled(false);
    FActiveButtonTimer->SetOnTimer([this](TObject* s) { ActiveButtonTimerOnTimer(s); });
}

TShineSpeedButton::~TShineSpeedButton() = default;

void TShineSpeedButton::Loaded() { TGraphicControl::Loaded(); }

template <typename T>
void TShineSpeedButton::Store(T& Field, T Value) {
    if (Field == Value) return;
    Field = Value;
    Invalidate();
}

void TShineSpeedButton::SetClickDownHook(bool Value) { Store(FClickDownHook, Value); }
void TShineSpeedButton::SetAccelCharDown(bool Value) { Store(FAccelCharDown, Value); }
void TShineSpeedButton::SetFrameType(TFrameType Value) { Store(FFrameType, Value); }
void TShineSpeedButton::SetActiveFrame(bool Value) { Store(FActiveFrame, Value); }
void TShineSpeedButton::SetUpFrame(bool Value) { Store(FUpFrame, Value); }
void TShineSpeedButton::SetDownFrame(bool Value) { Store(FDownFrame, Value); }
void TShineSpeedButton::SetActiveImage(TActiveImageType Value) { Store(FActiveImage, Value); }
void TShineSpeedButton::SetDisabledImage(TDisabledImageType Value) { Store(FDisabledImage, Value); }
void TShineSpeedButton::SetDisabledHighlight(TColor Value) { Store(FDisabledHighlight, Value); }
void TShineSpeedButton::SetDisabledShadow(TColor Value) { Store(FDisabledShadow, Value); }
void TShineSpeedButton::SetShineColor(TColor Value) { Store(FShineColor, Value); }
void TShineSpeedButton::SetLayout(TButtonLayout Value) { Store(FLayout, Value); }
void TShineSpeedButton::SetMargin(int Value) { Store(FMargin, Value); }
void TShineSpeedButton::SetSpacing(int Value) { Store(FSpacing, Value); }

void TShineSpeedButton::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    // Starts from the current style, so the other flags survive. Without csOpaque the control no
    // longer claims to cover its whole area, so what lies behind it gets painted.
    TControlStyle style = ControlStyle();
    if (FTransparent) style.Exclude(csOpaque);
    else style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TShineSpeedButton::SetColors(TShineBtnColors* Value) { FColors->Assign(Value); }
void TShineSpeedButton::SetPressedColors(TShineBtnColors* Value) { FPressedColors->Assign(Value); }

// Null is ignored, unlike in SetGlyph, where it clears the glyph. FFont stays the same object, so
// the pointer that Font() returns remains valid.
void TShineSpeedButton::SetFont(TFont* Value) {
    if (!Value) return;
    FFont->Assign(Value);
    Invalidate();
}

void TShineSpeedButton::SetActiveFont(TFont* Value) {
    if (!Value) return;
    FActiveFont->Assign(Value);
    Invalidate();
}

void TShineSpeedButton::SetFontHighlight(TColor Value) {
    FFontHighlight = Value;
    Invalidate();
}

void TShineSpeedButton::SetFontShadow(TColor Value) {
    FFontShadow = Value;
    Invalidate();
}

void TShineSpeedButton::SetGlyph(TBitmap* Value) {
    // The handler is off during the change, so the steps of Assign or of the clearing do not each
    // run GlyphOnChange; with a new image it is called once by hand.
    FGlyph->OnChange = nullptr;
    if (Value) {
        FGlyph->Assign(Value);
        FGlyph->OnChange = [this](TObject* s) { GlyphOnChange(s); };
        GlyphOnChange(FGlyph.get());
    } else {
        FGlyph->FreeImage();
        FGlyph->SetWidth(0);
        FGlyph->SetHeight(0);
        FGlyph->OnChange = [this](TObject* s) { GlyphOnChange(s); };
    }
    Invalidate();
}

// A new image may bring another format, so the glyph is turned back into a 32-bit DIB at each
// change, with one full word per pixel.
void TShineSpeedButton::GlyphOnChange(TObject*) {
    FGlyph->SetHandleType(bmDIB);
    FGlyph->SetPixelFormat(pf32bit);
    Invalidate();
}

void TShineSpeedButton::FontsAndColorsOnChange(TObject*) { Invalidate(); }

namespace {

// The position in a table is the enum value, in both directions of form text: aiFrameLight is
// entry 5, and the reader's 5 is cast back to aiFrameLight. Whoever reorders an enum must reorder
// its table too.
constexpr const char* FrameTypeNames[] = {"ftFlatFrame", "ftNormalFrame", "ftEnclosedFrame"};
// These spellings are stored in form text, so changing one makes texts that hold the old name fail
// to load.
constexpr const char* ActiveImageNames[] = {"aiNormal", "aiXorLight", "aiHalfLight", "aiQuaterLight",
                                            "aiAddLight", "aiFrameLight", "aiFrameLight2", "aiMaskLight"};
constexpr const char* DisabledImageNames[] = {"diDefault", "diGrayscale", "diAlphaHalfTrans",
                                              "diAlphaQuaterTrans", "diMaskTrans"};
constexpr const char* LayoutNames[] = {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"};

} // namespace

// The defaults given here must agree with what the constructor leaves behind: a value equal to its
// default is not written, and the reader does not touch what is absent. GroupIndex is set before
// Down even if the text lists Down first.
void TShineSpeedButton::DefineProperties(TFiler& Filer) {
    TGraphicControl::DefineProperties(Filer);
    Filer.Integer("GroupIndex", FGroupIndex, 0, [this](int v) { SetGroupIndex(v); });
    Filer.Boolean("Down", FDown, false, [this](bool v) { SetDown(v); });
    Filer.Boolean("ClickDownHook", FClickDownHook, false, [this](bool v) { SetClickDownHook(v); });
    Filer.Boolean("AccelCharDown", FAccelCharDown, false, [this](bool v) { SetAccelCharDown(v); });
    Filer.Enum("FrameType", FFrameType, FrameTypeNames, ftNormalFrame,
               [this](int v) { SetFrameType(static_cast<TFrameType>(v)); });
    Filer.Boolean("Transparent", FTransparent, false, [this](bool v) { SetTransparent(v); });
    Filer.Boolean("ActiveFrame", FActiveFrame, true, [this](bool v) { SetActiveFrame(v); });
    Filer.Boolean("UpFrame", FUpFrame, true, [this](bool v) { SetUpFrame(v); });
    Filer.Boolean("DownFrame", FDownFrame, true, [this](bool v) { SetDownFrame(v); });
    Filer.Enum("ActiveImage", FActiveImage, ActiveImageNames, aiFrameLight,
               [this](int v) { SetActiveImage(static_cast<TActiveImageType>(v)); });
    Filer.Enum("DisabledImage", FDisabledImage, DisabledImageNames, diDefault,
               [this](int v) { SetDisabledImage(static_cast<TDisabledImageType>(v)); });
    Filer.Color("DisabledHighlight", FDisabledHighlight, clBtnHighlight, [this](TColor v) { SetDisabledHighlight(v); });
    Filer.Color("DisabledShadow", FDisabledShadow, clBtnShadow, [this](TColor v) { SetDisabledShadow(v); });
    Filer.Object("Colors", FColors.get(), nullptr);
    Filer.Object("PressedColors", FPressedColors.get(), nullptr);
    Filer.Color("ShineColor", FShineColor, clYellow, [this](TColor v) { SetShineColor(v); });
    // This font and the one below live only for the call, as something to compare with. They
    // repeat the colours set in the constructor, so an untouched font leaves no block in the text.
    TFont font;
    font.SetColor(clBtnText);
    Filer.Object("Font", FFont.get(), &font);
    Filer.Color("FontHighlight", FFontHighlight, clNone, [this](TColor v) { SetFontHighlight(v); });
    Filer.Color("FontShadow", FFontShadow, clNone, [this](TColor v) { SetFontShadow(v); });
    TFont activeFont;
    activeFont.SetColor(clHighlight);
    Filer.Object("ActiveFont", FActiveFont.get(), &activeFont);
    Filer.Boolean("AllowAllUp", FAllowAllUp, false, [this](bool v) { SetAllowAllUp(v); });
    Filer.Enum("Layout", FLayout, LayoutNames, blGlyphLeft, [this](int v) { SetLayout(static_cast<TButtonLayout>(v)); });
    Filer.Integer("Margin", FMargin, -1, [this](int v) { SetMargin(v); });
    Filer.Integer("Spacing", FSpacing, 4, [this](int v) { SetSpacing(v); });
    Filer.Bitmap("Glyph", *FGlyph, [this](TBitmap* v) { SetGlyph(v); });
}

// ---- message map

void TShineSpeedButton::Dispatch(TMessage& Message) {
    // A message taken here does not go on to the base Dispatch from this switch; a handler that
    // needs the inherited treatment has to ask for it itself.
    switch (Message.Msg) {
    case WM_LBUTTONDBLCLK: WMLButtonDblClick(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); break;
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE: Invalidate(); break;
    case CM_MOUSEENTER: CMMouseEnter(Message); break;
    case CM_MOUSELEAVE: CMMouseLeave(Message); break;
    case CM_BUTTONPRESSED: CMButtonPressed(Message); break;
    default: TGraphicControl::Dispatch(Message); break;
    }
}

// If this has not run, the reader reports these classes as unknown. Running it again merely
// replaces the entries with equal ones.
void RegisterShineControls() {
    RegisterComponentClass("TShineSpeedButton", [](TComponent* o) { return new TShineSpeedButton(o); });
    RegisterComponentClass("TSpeedButton", [](TComponent* o) { return new TSpeedButton(o); });
    RegisterComponentClass("TWinControl", [](TComponent* o) { return new TWinControl(o); });
}

} // namespace tv
