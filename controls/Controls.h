// Windowless controls, their containers, message dispatch, timers and the desktop facts they
// need (pointer, capture, keys), kept behind small interfaces so everything runs without Qt.
#pragma once

#include "base/Classes.h"
#include "graphics/Graphics.h"
#include "base/Set.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

// ---- messages

constexpr std::uint32_t WM_MOUSEMOVE = 0x0200;
constexpr std::uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr std::uint32_t WM_LBUTTONUP = 0x0202;
constexpr std::uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr std::uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr std::uint32_t WM_RBUTTONUP = 0x0205;
constexpr std::uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr std::uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr std::uint32_t WM_MBUTTONUP = 0x0208;
constexpr std::uint32_t WM_MBUTTONDBLCLK = 0x0209;

constexpr std::uint32_t CM_BASE = 0xB000;
constexpr std::uint32_t CM_DIALOGCHAR = CM_BASE + 0x06;
constexpr std::uint32_t CM_VISIBLECHANGED = CM_BASE + 0x07;
constexpr std::uint32_t CM_ENABLEDCHANGED = CM_BASE + 0x0C;
constexpr std::uint32_t CM_FONTCHANGED = CM_BASE + 0x0E;
constexpr std::uint32_t CM_TEXTCHANGED = CM_BASE + 0x12;
constexpr std::uint32_t CM_MOUSEENTER = CM_BASE + 0x13;
constexpr std::uint32_t CM_MOUSELEAVE = CM_BASE + 0x14;
constexpr std::uint32_t CM_BUTTONPRESSED = CM_BASE + 0x18;
constexpr std::uint32_t CM_SYSCOLORCHANGE = CM_BASE + 0x24;

// Key flags of mouse messages.
constexpr std::intptr_t MK_LBUTTON = 0x01;
constexpr std::intptr_t MK_RBUTTON = 0x02;
constexpr std::intptr_t MK_SHIFT = 0x04;
constexpr std::intptr_t MK_CONTROL = 0x08;
constexpr std::intptr_t MK_MBUTTON = 0x10;

constexpr int VK_LBUTTON = 0x01;
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr int VK_MENU = 0x12;

// WParam and LParam are pointer-sized: a group broadcast carries the sending button in LParam,
// and a pointer does not fit 32 bits here.
struct TMessage {
    std::uint32_t Msg = 0;
    std::intptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

// Mouse messages carry the client position in LParam: x in the low 16 bits, y in the next 16.
inline std::intptr_t PointToLParam(int X, int Y) {
    return static_cast<std::intptr_t>((static_cast<std::uint32_t>(static_cast<std::uint16_t>(Y)) << 16) |
                                      static_cast<std::uint16_t>(X));
}
inline int LParamX(std::intptr_t L) { return static_cast<std::int16_t>(L & 0xFFFF); }
inline int LParamY(std::intptr_t L) { return static_cast<std::int16_t>((L >> 16) & 0xFFFF); }

// The key view of a message (CM_DIALOGCHAR).
inline std::uint16_t CharCode(const TMessage& M) { return static_cast<std::uint16_t>(M.WParam & 0xFFFF); }

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem : std::uint8_t { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using enum TShiftStateItem;
using TShiftState = TSet<TShiftStateItem>;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;

enum class TControlStyleItem : std::uint8_t {
    csAcceptsControls, csCaptureMouse, csDesignInteractive, csClickEvents, csFramed, csSetCaption,
    csOpaque, csDoubleClicks, csFixedWidth, csFixedHeight, csNoDesignVisible, csReplicatable,
    csNoStdEvents, csDisplayDragImage, csReflector, csActionClient, csMenuEvents
};
using enum TControlStyleItem;
using TControlStyle = TSet<TControlStyleItem>;

enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
enum TAlign : std::uint8_t { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TAnchorKind : std::uint8_t { akLeft, akTop, akRight, akBottom };
using enum TAnchorKind;
using TAnchors = TSet<TAnchorKind>;
enum TBiDiMode : std::uint8_t { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };
enum THelpType : std::uint8_t { htKeyword, htContext };
using TCursor = int;
constexpr TCursor crDefault = 0;

// True when Character equals, ignoring case, the character after a single "&" in Caption.
bool IsAccel(std::uint16_t Character, const AnsiString& Caption);

class TControl;
class TWinControl;

// ---- the desktop facts

class TDesktop {
public:
    virtual ~TDesktop() = default;
    // The pointer position in screen coordinates.
    virtual TPoint CursorPos() = 0;
    // Whether the key or mouse button (a virtual key code) is down now.
    virtual bool KeyDown(int VirtualKey) = 0;
    // The topmost control under a screen point; disabled ones count when AllowDisabled.
    virtual TControl* ControlAtPos(TPoint Screen, bool AllowDisabled) = 0;
};

// The installed desktop (see Services.h), or one with no pointer and no keys.
TDesktop& Desktop();

TPoint GetCursorPos();
// Bit 15 set while the key is down.
std::int16_t GetKeyState(int VirtualKey);
TControl* FindDragTarget(TPoint Screen, bool AllowDisabled);
// The control holding the mouse capture, or nullptr.
TControl* GetCapture();

// The topmost visible control of a tree under a screen point (a root's Left and Top are its
// screen position).
TControl* FindControlInTree(TWinControl* Root, TPoint Screen, bool AllowDisabled);

// ---- what shows a control on the screen

class TControlPeer {
public:
    virtual ~TControlPeer() = default;
    virtual void Invalidate() {}
    virtual void Repaint() {}
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    virtual void EnabledChanged() {}
    virtual void ControlDestroyed() {}
};

class TBasicAction : public TComponent {
public:
    using TComponent::TComponent;
    AnsiString ClassName() const override { return "TBasicAction"; }
    virtual bool Execute() {
        if (!OnExecute) return false;
        OnExecute(this);
        return true;
    }
    TNotifyEvent OnExecute;
};

class TSizeConstraints : public TPersistent {
public:
    AnsiString ClassName() const override { return "TSizeConstraints"; }
    void DefineProperties(TFiler& Filer) override;
    int MaxHeight = 0;
    int MaxWidth = 0;
    int MinHeight = 0;
    int MinWidth = 0;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;
    AnsiString ClassName() const override { return "TControl"; }
    void DefineProperties(TFiler& Filer) override;

    TWinControl* Parent() const { return FParent; }
    virtual void SetParent(TWinControl* Value);

    int Left() const { return FLeft; }
    int Top() const { return FTop; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
    void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
    void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
    void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
    virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    TRect BoundsRect() const { return {FLeft, FTop, FLeft + FWidth, FTop + FHeight}; }
    virtual TRect ClientRect() const { return {0, 0, FWidth, FHeight}; }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    // Screen position of the client area's top-left corner.
    TPoint ClientOrigin() const;
    TPoint ScreenToClient(TPoint P) const;
    TPoint ClientToScreen(TPoint P) const;

    const AnsiString& Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value);
    bool Enabled() const { return FEnabled; }
    virtual void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    virtual bool Showing() const;

    TControlStyle ControlStyle() const { return FControlStyle; }
    void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
    TDragMode DragMode() const { return FDragMode; }
    void SetDragMode(TDragMode Value) { FDragMode = Value; }
    TBasicAction* Action() const { return FAction; }
    void SetAction(TBasicAction* Value) { FAction = Value; }

    bool MouseCapture() const { return GetCapture() == this; }
    void SetMouseCapture(bool Value);

    void Invalidate();
    void Repaint();

    std::intptr_t Perform(std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam);
    // Routes a message by number; what no handler takes goes to DefaultHandler.
    virtual void Dispatch(TMessage& Message);
    virtual void DefaultHandler(TMessage&) {}

    TControlPeer* Peer() const { return FPeer; }
    void SetPeer(TControlPeer* Value) { FPeer = Value; }

    // Published plain properties without behaviour of their own here.
    TAlign Align = alNone;
    TAnchors Anchors{akLeft, akTop};
    TBiDiMode BiDiMode = bdLeftToRight;
    bool ParentBiDiMode = true;
    TSizeConstraints Constraints;
    TCursor Cursor = crDefault;
    AnsiString Hint;
    bool ShowHint = false;
    bool ParentShowHint = true;
    int Tag = 0;
    THelpType HelpType = htContext;
    AnsiString HelpKeyword;
    int HelpContext = 0;

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;

    // The by-index operations of the platform; derived classes override them.
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);

private:
    friend class TWinControl;
    void HandleMouseDown(TMessage& M, TMouseButton Button, bool Double);
    void HandleMouseUp(TMessage& M, TMouseButton Button);

    TWinControl* FParent = nullptr;
    int FLeft = 0;
    int FTop = 0;
    int FWidth = 0;
    int FHeight = 0;
    AnsiString FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FClicked = false;
    TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    TDragMode FDragMode = dmManual;
    TBasicAction* FAction = nullptr;
    TControlPeer* FPeer = nullptr;
};

// A control without a window: it paints into a surface of its own size, which the desktop
// shows over its parent. Pixels that Paint leaves alone keep a set fourth byte.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    AnsiString ClassName() const override { return "TGraphicControl"; }

    TCanvas* Canvas() { return &FCanvas; }
    // Runs Paint on a fresh surface of the control's size and returns it.
    const TBitmap& PaintSurface();
    const TBitmap& Surface() const { return FSurface; }

    static constexpr std::uint32_t Unpainted = 0xFF000000;

protected:
    virtual void Paint() {}

private:
    TBitmap FSurface;
    TCanvas FCanvas;
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;
    AnsiString ClassName() const override { return "TWinControl"; }
    void DefineProperties(TFiler& Filer) override;

    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<std::size_t>(Index)); }
    void InsertControl(TControl* Control);
    void RemoveControl(TControl* Control);
    // Delivers the message to every child in turn; stops at the first that sets Result.
    void Broadcast(TMessage& Message);
    // The topmost visible child under a client point.
    TControl* ControlAtPos(TPoint P, bool AllowDisabled) const;

    bool Showing() const override;
    // For a window without a parent: whether the desktop shows it.
    void SetShown(bool Value) { FShown = Value; }

private:
    std::vector<TControl*> FControls;
    bool FShown = false;
};

// The desktop's hover tracking: when input falls idle, the control under the pointer hears
// CM_MOUSEENTER and the one before it CM_MOUSELEAVE, each only while no control holds the
// capture or that very control holds it.
class THoverTracker {
public:
    THoverTracker();
    ~THoverTracker();
    THoverTracker(const THoverTracker&) = delete;
    THoverTracker& operator=(const THoverTracker&) = delete;

    void Idle();
    TControl* MouseControl() const { return FMouseControl; }
    // A destroyed control is forgotten (TControl's destructor calls this).
    static void ControlDestroyed(TControl* Control);

private:
    TControl* FMouseControl = nullptr;
};

// ---- timers

class TTimer;

// Runs enabled timers: QTimer in the program; tests call Tick themselves.
class TTimerService {
public:
    virtual ~TTimerService() = default;
    virtual void TimerChanged(TTimer* Timer) = 0;
    virtual void TimerDestroyed(TTimer* Timer) = 0;
};

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    AnsiString ClassName() const override { return "TTimer"; }

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    unsigned Interval() const { return FInterval; }
    void SetInterval(unsigned Value);
    void SetOnTimer(TNotifyEvent Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    // One period has passed: fires OnTimer when enabled.
    void Tick();

private:
    void Changed();

    bool FEnabled = true;
    unsigned FInterval = 1000;
    TNotifyEvent FOnTimer;
};

} // namespace tv
