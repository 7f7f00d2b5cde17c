/*
 * Turns mouse and accelerator input into clicks and, for buttons with a non-zero group, into a
 * Down state shared out among the controls of one parent. A press starts a drag, moves only adjust
 * the look, and the release decides whether to toggle and click. SetDown is the gate for changing
 * Down on request; going down is broadcast through the parent, and each member reacts in
 * HearButtonPressed, which can raise it directly. FDown is the lasting value, while FState is the
 * look derived from it that Paint reads.
 */
#include "SpeedButton.h"

#include "controls/FormText.h"

namespace tv {

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // Click comes from our own MouseUp, so the base must not raise it as well.
    SetControlStyle({csCaptureMouse, csDoubleClicks, csOpaque});
    SetBounds(0, 0, 23, 22);
}

void TSpeedButton::DefineProperties(TFiler& Filer) {
    TGraphicControl::DefineProperties(Filer);
    // The order matters when values are applied as they are read: Down needs a non-zero
    // GroupIndex, or SetDown turns it into false.
    Filer.Boolean("AllowAllUp", FAllowAllUp, false, [this](bool v) { SetAllowAllUp(v); });
    Filer.Integer("GroupIndex", FGroupIndex, 0, [this](int v) { SetGroupIndex(v); });
    Filer.Boolean("Down", FDown, false, [this](bool v) { SetDown(v); });
}

void TSpeedButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex) return;
    FGroupIndex = Value;
    UpdateExclusive();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp) return;
    FAllowAllUp = Value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
    // An ungrouped button cannot stay down, so the request becomes false instead of being refused.
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    // The down member of a group that does not allow all up is raised only by another member.
    if (FDown && !FAllowAllUp) return;
    FDown = Value;
    FState = Value ? bsExclusive : bsUp;
    Invalidate();
    // Sent after FDown is set, since receivers ask the sender for its Down value. Going up
    // concerns no other member and is not announced.
    if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
    if (FGroupIndex == 0 || !Parent()) return;
    // Cast to TControl first, because the receiver turns LParam back into exactly that pointer
    // type before its dynamic_cast.
    TMessage m{CM_BUTTONPRESSED, FGroupIndex, reinterpret_cast<std::intptr_t>(static_cast<TControl*>(this)), 0};
    Parent()->Broadcast(m);
}

void TSpeedButton::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BUTTONPRESSED: CMButtonPressed(Message); break;
    case CM_DIALOGCHAR: CMDialogChar(Message); break;
    case CM_ENABLEDCHANGED:
        // FDown survives being disabled, so a held button shows bsExclusive again once enabled.
        FState = Enabled() ? (FDown ? bsExclusive : bsUp) : bsDisabled;
        Invalidate();
        break;
    default: TGraphicControl::Dispatch(Message); break;
    }
}

void TSpeedButton::CMButtonPressed(TMessage& Message) {
    if (!HearButtonPressed(Message, FGroupIndex, this, FDown, FAllowAllUp)) return;
    FState = bsUp;
    Invalidate();
}

bool HearButtonPressed(const TMessage& Message, int GroupIndex, const TControl* Own, bool& Down, bool& AllowAllUp) {
    if (Message.WParam != GroupIndex) return false;
    auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TControl*>(Message.LParam));
    // A broadcast also reaches its sender, which must not raise itself.
    if (!sender || sender == Own) return false;
    // If A is down and B goes down, A hears B with both down and goes up. If B only changed
    // AllowAllUp while up, A stays down and just takes the new value.
    bool wentUp = sender->Down() && Down;
    if (wentUp) Down = false;
    // Written directly, not through SetAllowAllUp, so hearing a message does not start another
    // broadcast.
    AllowAllUp = sender->AllowAllUp();
    return wentUp;
}

void TSpeedButton::CMDialogChar(TMessage& Message) {
    if (IsAccel(CharCode(Message), Caption()) && Enabled() && Visible() && Parent() && Parent()->Showing()) {
        // The accelerator clicks without touching Down. A result of 1 reports the key as handled.
        Click();
        Message.Result = 1;
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    // A held button keeps its look, but the drag still starts so that the release can toggle it.
    if (!FDown) {
        FState = bsDown;
        Invalidate();
    }
    FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    bool inside = ClientRect().Contains({X, Y});
    TButtonState state = FDown ? bsExclusive : (inside ? bsDown : bsUp);
    if (state != FState) {
        FState = state;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging) return;
    // Cleared before Click, so a handler finds the press already finished.
    FDragging = false;
    bool inside = ClientRect().Contains({X, Y});
    if (FGroupIndex == 0) {
        FState = bsUp;
        Invalidate();
    } else if (inside) {
        // SetDown refuses to raise the down member when all up is not allowed. The click below
        // still happens in that case.
        SetDown(!FDown);
        if (FDown) FState = bsExclusive;
        Repaint();
    } else {
        FState = FDown ? bsExclusive : bsUp;
        Repaint();
    }
    if (inside) Click();
}

void TSpeedButton::Paint() {
    TCanvas& c = *Canvas();
    int w = Width(), h = Height();
    bool pressed = FState == bsDown || FState == bsExclusive;
    c.Brush.Style = bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect(ClientRect());
    // A raised bevel when up, a sunken one when down: light on the lit side, shadow opposite.
    TColor topLeft = pressed ? clBtnShadow : clBtnHighlight;
    TColor bottomRight = pressed ? clBtnHighlight : cl3DDkShadow;
    c.Pen.Color = topLeft;
    // One path draws the bevel. As LineTo omits its end point, the last segment runs to -1 to
    // include column 0, painting the bottom left pixel over in the second colour.
    c.MoveTo(0, h - 1);
    c.LineTo(0, 0);
    c.LineTo(w - 1, 0);
    c.Pen.Color = bottomRight;
    c.LineTo(w - 1, h - 1);
    c.LineTo(-1, h - 1);
    if (!pressed) {
        c.Pen.Color = clBtnShadow;
        c.MoveTo(1, h - 2);
        c.LineTo(w - 2, h - 2);
        c.LineTo(w - 2, 0);
    }
    if (Caption().empty()) return;
    c.Font.SetColor(Enabled() ? clBtnText : clBtnShadow);
    c.Brush.Style = bsClear;
    // Measured first, then centred: a 40x13 caption on a 75x25 button starts at (17, 6), or at
    // (18, 7) when pressed.
    TRect r{0, 0, w, 0};
    c.DrawText(Caption(), r, DT_CALCRECT);
    int tw = r.Width(), th = r.Height();
    r.Left = (w - tw) / 2 + (pressed ? 1 : 0);
    r.Top = (h - th) / 2 + (pressed ? 1 : 0);
    r.Right = r.Left + tw;
    r.Bottom = r.Top + th;
    if (!Enabled()) {
        // The disabled caption looks engraved: a light copy one pixel down and right, then the
        // shadow-coloured text over it from the final call, for which the colour is set back.
        TRect lit = r;
        OffsetRect(lit, 1, 1);
        c.Font.SetColor(clBtnHighlight);
        c.DrawText(Caption(), lit, DT_CENTER);
        c.Font.SetColor(clBtnShadow);
    }
    c.DrawText(Caption(), r, DT_CENTER);
}

} // namespace tv
