/*
 * Gives controls their shared behaviour: the parent tree, mouse and change messages, capture,
 * hover, painting into a bitmap, stored properties and timers. A setter that finds a new value
 * stores it, tells the peer if there is one, and often sends a message through Perform. Dispatch
 * turns messages into virtual calls, which by default run the event handlers. The capture and the
 * list of hover trackers are shared by all controls without any locking, and a control's
 * destructor removes it from both.
 */
#include "Controls.h"

#include "fs/CodePage.h"
#include "FormText.h"
#include "base/Services.h"

#include <algorithm>

namespace tv {

namespace {

// No pointer anywhere near a control and no key down: what a test sees before it sets its own.
class TNoDesktop : public TDesktop {
public:
    // Far outside any usual window, so a hit test with this point finds nothing.
    TPoint CursorPos() override { return {-100000, -100000}; }
    bool KeyDown(int) override { return false; }
    TControl* ControlAtPos(TPoint, bool) override { return nullptr; }
};

// The control that holds the mouse, or null. It is not owned; the control's destructor resets it.
TControl* gCapture = nullptr;
// Every living tracker, entered by its constructor and removed by its destructor, so that a dying
// control can be forgotten by each of them.
std::vector<THoverTracker*> gTrackers;

// Shift, Ctrl and the buttons come with the mouse message itself. Alt has no bit there and is
// asked of the desktop, so it reflects the moment of handling.
TShiftState KeysToShiftState(std::intptr_t Keys) {
    TShiftState s;
    if (Keys & MK_SHIFT) s.Include(ssShift);
    if (Keys & MK_CONTROL) s.Include(ssCtrl);
    if (Keys & MK_LBUTTON) s.Include(ssLeft);
    if (Keys & MK_RBUTTON) s.Include(ssRight);
    if (Keys & MK_MBUTTON) s.Include(ssMiddle);
    if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
    return s;
}

} // namespace

// Looks the service up on each call, so one installed later takes effect at once, and callers need
// no null check.
TDesktop& Desktop() {
    static TNoDesktop none;
    TDesktop* installed = InstalledServices().Desktop;
    return installed ? *installed : none;
}

TPoint GetCursorPos() { return Desktop().CursorPos(); }

std::int16_t GetKeyState(int VirtualKey) {
    // The value is -32768: only the top bit of the 16 is set, which callers test as "less than 0".
    // A toggled state, as of Caps Lock, is not reported.
    return Desktop().KeyDown(VirtualKey) ? static_cast<std::int16_t>(0x8000 - 0x10000) : 0;
}

TControl* FindDragTarget(TPoint Screen, bool AllowDisabled) {
    return Desktop().ControlAtPos(Screen, AllowDisabled);
}

TControl* GetCapture() { return gCapture; }

// Descends to the innermost control under the point. Screen stays in screen coordinates all the
// way down, since each level converts it for itself. Root is the answer when none of its children
// is hit; AllowDisabled applies to the children and not to Root.
TControl* FindControlInTree(TWinControl* Root, TPoint Screen, bool AllowDisabled) {
    if (!Root || !Root->Visible()) return nullptr;
    TPoint p = Root->ScreenToClient(Screen);
    if (!Root->ClientRect().Contains(p)) return nullptr;
    TControl* hit = Root->ControlAtPos(p, AllowDisabled);
    if (!hit) return Root;
    if (auto* win = dynamic_cast<TWinControl*>(hit)) return FindControlInTree(win, Screen, AllowDisabled);
    return hit;
}

// Looks for the first "&" that is not doubled, since "&&" stands for a plain ampersand. In "Save
// && &Exit" the pair at 5 is skipped, the search goes on from 7, finds the "&" at 8 and compares
// with "E".
bool IsAccel(std::uint16_t Character, const AnsiString& Caption) {
    std::size_t i = 0;
    while (true) {
        i = Caption.find('&', i);
        // A lone "&" at the very end marks nothing.
        if (i == AnsiString::npos || i + 1 >= Caption.size()) return false;
        if (Caption[i + 1] != '&') break;
        i += 2;
    }
    unsigned char lead = static_cast<unsigned char>(Caption[i + 1]);
    // The range test must come before the cast: 0x0145 cut to one byte would be 0x45, an "E", and
    // match by accident.
    if (lead < 0x80) return Character <= 0x7F && FoldAscii(static_cast<unsigned char>(Character)) == FoldAscii(lead);
    // A caption's accelerator may be any character.
    TUtf8Char accel = DecodeUtf8(Caption, i + 1);
    // Beyond ASCII the match is exact, with no folding of case. Character has 16 bits, so an
    // accelerator above 0xFFFF matches no key.
    return accel.Valid && accel.Code == Character;
}

// ---- TControl

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

// Clears the pointers to this control held by the capture, the trackers, the peer and the parent.
// The peer is told while the control is still in its parent.
TControl::~TControl() {
    if (gCapture == this) gCapture = nullptr;
    THoverTracker::ControlDestroyed(this);
    if (FPeer) FPeer->ControlDestroyed();
    if (FParent) FParent->RemoveControl(this);
}

// RemoveControl clears FParent before InsertControl sets the new one. Null only detaches; a new
// parent takes the control as its last child, which is the topmost.
void TControl::SetParent(TWinControl* Value) {
    if (Value == FParent) return;
    if (FParent) FParent->RemoveControl(this);
    if (Value) Value->InsertControl(this);
}

// All four values are stored before the peer hears of it, so it sees the finished rectangle and
// not a half-changed one.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    if (FPeer) FPeer->BoundsChanged();
    Invalidate();
}

// Adds up the positions along the parent chain; the outermost parent's own position counts as its
// place on the screen. A control at (5, 7) in a panel at (10, 20) in a window at (100, 200) gives
// (115, 227).
TPoint TControl::ClientOrigin() const {
    TPoint p{FLeft, FTop};
    for (TWinControl* w = FParent; w; w = w->FParent) {
        p.X += w->FLeft;
        p.Y += w->FTop;
    }
    return p;
}

TPoint TControl::ScreenToClient(TPoint P) const {
    TPoint o = ClientOrigin();
    return {P.X - o.X, P.Y - o.Y};
}

TPoint TControl::ClientToScreen(TPoint P) const {
    TPoint o = ClientOrigin();
    return {P.X + o.X, P.Y + o.Y};
}

void TControl::SetCaption(const AnsiString& Value) {
    if (Value == FCaption) return;
    FCaption = Value;
    // Dispatch answers this message with Invalidate; a derived class can react to it as well.
    Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (FPeer) FPeer->EnabledChanged();
    Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetVisible(bool Value) {
    if (Value == FVisible) return;
    FVisible = Value;
    if (FPeer) FPeer->VisibleChanged();
    // Carries the new state in WParam. Dispatch here has no case for it, so it goes on to
    // DefaultHandler.
    Perform(CM_VISIBLECHANGED, Value, 0);
}

// A plain control without a parent is never showing; the chain ends in TWinControl's version,
// which asks the outermost window.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetMouseCapture(bool Value) {
    // Taking the capture displaces any holder, but a control can release only its own.
    if (Value) gCapture = this;
    else if (gCapture == this) gCapture = nullptr;
}

void TControl::Invalidate() {
    if (FPeer) FPeer->Invalidate();
}

void TControl::Repaint() {
    if (FPeer) FPeer->Repaint();
}

// Runs the handler at once and returns the result it left, or 0 if it set none.
std::intptr_t TControl::Perform(std::uint32_t Msg, std::intptr_t WParam, std::intptr_t LParam) {
    TMessage m{Msg, WParam, LParam, 0};
    Dispatch(m);
    return m.Result;
}

void TControl::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN: HandleMouseDown(Message, mbLeft, false); break;
    case WM_LBUTTONDBLCLK: HandleMouseDown(Message, mbLeft, true); break;
    case WM_RBUTTONDOWN: HandleMouseDown(Message, mbRight, false); break;
    case WM_RBUTTONDBLCLK: HandleMouseDown(Message, mbRight, true); break;
    case WM_MBUTTONDOWN: HandleMouseDown(Message, mbMiddle, false); break;
    case WM_MBUTTONDBLCLK: HandleMouseDown(Message, mbMiddle, true); break;
    case WM_LBUTTONUP: HandleMouseUp(Message, mbLeft); break;
    case WM_RBUTTONUP: HandleMouseUp(Message, mbRight); break;
    case WM_MBUTTONUP: HandleMouseUp(Message, mbMiddle); break;
    case WM_MOUSEMOVE:
        MouseMove(KeysToShiftState(Message.WParam), LParamX(Message.LParam), LParamY(Message.LParam));
        break;
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
    case CM_SYSCOLORCHANGE:
        // Each of these changes how the control looks, so a redraw is requested.
        Invalidate();
        break;
    default: DefaultHandler(Message); break;
    }
}

void TControl::HandleMouseDown(TMessage& M, TMouseButton Button, bool Double) {
    if (Button == mbLeft) {
        // With the capture held, the release is still meant for this control when the pointer has
        // left it.
        if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
        if (FControlStyle.Contains(csClickEvents)) {
            // Only a single press arms the click. A double click thus runs as press, release with
            // Click, second press with DblClick, and a release that clicks no more.
            if (Double) DblClick();
            else FClicked = true;
        }
    }
    TShiftState shift = KeysToShiftState(M.WParam);
    if (Double) shift.Include(ssDouble);
    MouseDown(Button, shift, LParamX(M.LParam), LParamY(M.LParam));
}

void TControl::HandleMouseUp(TMessage& M, TMouseButton Button) {
    int x = LParamX(M.LParam), y = LParamY(M.LParam);
    if (Button == mbLeft) {
        // The capture ends before the release is reported.
        if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
        if (FClicked) {
            // Disarmed before Click runs, so a handler that causes another release does not click
            // twice.
            FClicked = false;
            // Letting go outside the control cancels the click. The control must survive its Click
            // handler, because MouseUp is still called on it.
            if (ClientRect().Contains({x, y})) Click();
        }
    }
    MouseUp(Button, KeysToShiftState(M.WParam), x, y);
}

void TControl::Click() {
    // The action runs only when no OnClick is set; a handler of its own takes the place of the
    // action.
    if (FAction && !OnClick) {
        FAction->Execute();
        return;
    }
    if (OnClick) OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

namespace {

// The names must stand in the order of their enum's values, because the properties below cast the
// filer's number straight to the enum.
constexpr const char* AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
constexpr const char* AnchorNames[] = {"akLeft", "akTop", "akRight", "akBottom"};
constexpr const char* BiDiNames[] = {"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign",
                                     "bdRightToLeftReadingOnly"};
constexpr const char* HelpTypeNames[] = {"htKeyword", "htContext"};

} // namespace

// Each entry gives a name, the present value, the default and a way to store a loaded value.
void TSizeConstraints::DefineProperties(TFiler& Filer) {
    Filer.Integer("MaxHeight", MaxHeight, 0, [this](int v) { MaxHeight = v; });
    Filer.Integer("MaxWidth", MaxWidth, 0, [this](int v) { MaxWidth = v; });
    Filer.Integer("MinHeight", MinHeight, 0, [this](int v) { MinHeight = v; });
    Filer.Integer("MinWidth", MinWidth, 0, [this](int v) { MinWidth = v; });
}

// Values that others must hear about are loaded through their setters, so peer and messages follow
// as for a change at run time; the rest are assigned directly.
void TControl::DefineProperties(TFiler& Filer) {
    Filer.Integer("Left", FLeft, 0, [this](int v) { SetLeft(v); });
    Filer.Integer("Top", FTop, 0, [this](int v) { SetTop(v); });
    // The size is always written: a class may give its new controls a size of its own, so
    // no one value can stand for "left out" (a button of width 0 would load as 25 wide).
    Filer.Integer("Width", FWidth, std::nullopt, [this](int v) { SetWidth(v); });
    Filer.Integer("Height", FHeight, std::nullopt, [this](int v) { SetHeight(v); });
    Filer.Enum("Align", Align, AlignNames, alNone, [this](int v) { Align = static_cast<TAlign>(v); });
    // The set travels as a bit mask; left and top together are the default.
    Filer.SetOf("Anchors", Anchors.Bits(), AnchorNames, TAnchors{akLeft, akTop}.Bits(),
                [this](std::uint32_t v) { Anchors = TAnchors::FromBits(v); });
    Filer.Enum("BiDiMode", BiDiMode, BiDiNames, bdLeftToRight,
               [this](int v) { BiDiMode = static_cast<TBiDiMode>(v); });
    Filer.String("Caption", FCaption, AnsiString(), [this](const AnsiString& v) { SetCaption(v); });
    Filer.Object("Constraints", &Constraints, nullptr);
    Filer.Integer("Cursor", Cursor, crDefault, [this](int v) { Cursor = v; });
    Filer.Boolean("Enabled", FEnabled, true, [this](bool v) { SetEnabled(v); });
    Filer.String("Hint", Hint, AnsiString(), [this](const AnsiString& v) { Hint = v; });
    Filer.Boolean("ParentBiDiMode", ParentBiDiMode, true, [this](bool v) { ParentBiDiMode = v; });
    Filer.Boolean("ParentShowHint", ParentShowHint, true, [this](bool v) { ParentShowHint = v; });
    Filer.Boolean("ShowHint", ShowHint, false, [this](bool v) { ShowHint = v; });
    Filer.Integer("Tag", Tag, 0, [this](int v) { Tag = v; });
    Filer.Boolean("Visible", FVisible, true, [this](bool v) { SetVisible(v); });
    Filer.Enum("HelpType", HelpType, HelpTypeNames, htContext,
               [this](int v) { HelpType = static_cast<THelpType>(v); });
    Filer.String("HelpKeyword", HelpKeyword, AnsiString(), [this](const AnsiString& v) { HelpKeyword = v; });
    Filer.Integer("HelpContext", HelpContext, 0, [this](int v) { HelpContext = v; });
}

// ---- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner), FCanvas(FSurface) {
    // Adjusts the inherited style instead of replacing it, so the other flags of TControl stay.
    SetControlStyle(ControlStyle() - TControlStyle{csSetCaption} + TControlStyle{csClickEvents});
}

TGraphicControl::~TGraphicControl() = default;

const TBitmap& TGraphicControl::PaintSurface() {
    // A negative width or height counts as 0. The bitmap then takes the control's size, and every
    // pixel is set to Unpainted so that areas Paint leaves alone can be told apart.
    FSurface.SetSize(std::max(Width(), 0), std::max(Height(), 0));
    for (int y = 0; y < FSurface.Height(); ++y)
        std::fill_n(FSurface.ScanLine(y), FSurface.Width(), Unpainted);
    // The canvas lives on between paints; without this reset a brush or pen set by one Paint would
    // colour the next.
    FCanvas.Brush = TBrush{};
    FCanvas.Pen = TPen{};
    Paint();
    return FSurface;
}

// ---- TWinControl

void TWinControl::DefineProperties(TFiler& Filer) { TControl::DefineProperties(Filer); }


TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {
    // Replaces the whole inherited style, unlike TGraphicControl.
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
}

TWinControl::~TWinControl() {
    // Their owners destroy the children; they only lose their parent here.
    for (TControl* c : FControls) c->FParent = nullptr;
}

// Takes the control out of its former parent first, so it is in one list at a time. The new one
// goes last, in front of its siblings, and its peer is told because the same Left and Top now
// count from another parent.
void TWinControl::InsertControl(TControl* Control) {
    if (!Control || Control->FParent == this) return;
    if (Control->FParent) Control->FParent->RemoveControl(Control);
    FControls.push_back(Control);
    Control->FParent = this;
    if (Control->FPeer) Control->FPeer->BoundsChanged();
}

void TWinControl::RemoveControl(TControl* Control) {
    auto it = std::find(FControls.begin(), FControls.end(), Control);
    // A control that is not a child here is left alone, with its own parent unchanged.
    if (it == FControls.end()) return;
    FControls.erase(it);
    Control->FParent = nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Receivers may add or remove controls (a group proxy does); index afresh each time.
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        // Reaches the direct children in order and stops at the first that sets a result.
        // Message.Result should be 0 on entry, or only the first child is asked.
        FControls[i]->Dispatch(Message);
        if (Message.Result != 0) return;
    }
}

// Searches from the last child back, so the topmost wins. P is relative to this control, as the
// children's bounds are. Without AllowDisabled a disabled child is passed over and the one beneath
// it can be hit.
TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled) const {
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (AllowDisabled || c->Enabled()) && c->BoundsRect().Contains(P)) return c;
    }
    return nullptr;
}

bool TWinControl::Showing() const {
    if (!Visible()) return false;
    // Each parent must be visible too; the outermost has no parent and answers with FShown.
    return Parent() ? Parent()->Showing() : FShown;
}

// ---- THoverTracker

THoverTracker::THoverTracker() { gTrackers.push_back(this); }

THoverTracker::~THoverTracker() { std::erase(gTrackers, this); }

// Only forgets the control; it gets no leave message while it is being destroyed.
void THoverTracker::ControlDestroyed(TControl* Control) {
    for (THoverTracker* t : gTrackers)
        if (t->FMouseControl == Control) t->FMouseControl = nullptr;
}

// Compares the control under the pointer with the one remembered and reports a change as a leave
// followed by an enter.
void THoverTracker::Idle() {
    TControl* capture = GetCapture();
    TControl* control = FindDragTarget(GetCursorPos(), true);
    if (control == FMouseControl) return;
    // While a control holds the capture, only that one is told. If it holds the mouse and the
    // pointer moves to a neighbour, it gets its leave, but the neighbour gets no enter.
    auto told = [capture](TControl* c) { return c && (!capture || c == capture); };
    if (told(FMouseControl)) FMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
    FMouseControl = control;
    if (told(FMouseControl)) FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
}

// ---- TTimer

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
    // The service may hold a pointer to this timer, so it has to hear of the end; with none
    // installed there is nothing to tell.
    if (TTimerService* timers = InstalledServices().Timers) timers->TimerDestroyed(this);
}

// The timer keeps no clock of its own; the service is told of each change and measures the time.
void TTimer::Changed() {
    if (TTimerService* timers = InstalledServices().Timers) timers->TimerChanged(this);
}

void TTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    Changed();
}

void TTimer::SetInterval(unsigned Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    Changed();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    // Reports every assignment, without the test for an equal value that the other setters make.
    Changed();
}

void TTimer::Tick() {
    // A tick that arrives after the timer was disabled, or before it has a handler, does nothing.
    if (FEnabled && FOnTimer) FOnTimer(this);
}

} // namespace tv
