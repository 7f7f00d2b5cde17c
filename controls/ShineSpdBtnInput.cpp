// Pointer, keyboard, enabled changes, hover tracking and button groups.
#include "ShineSpdBtn.h"

#include <memory>

namespace tv {

void TShineSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled()) return;
    // The pressed look is shown at once, but FDown does not change until the release. FDragging is
    // what makes MouseMove and MouseUp treat the following events as part of this press.
    FState = sbsActiveDown;
    if (!FDown) Invalidate();
    FDragging = true;
}

void TShineSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (FDragging) {
        bool inside = ClientRect().Contains({X, Y});
        // Dragging off the button shows its resting state and dragging back shows it pressed
        // again, with a repaint only on a change.
        TShineButtonState state = inside ? sbsActiveDown : (FDown ? sbsDown : sbsUp);
        if (state != FState) {
            FState = state;
            Invalidate();
        }
    } else if (!FMouseInControl) {
        // Catches up on a hover that MouseEnter turned down earlier, for instance while the mouse
        // was captured.
        UpdateTracking();
    }
}

void TShineSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging) return;
    bool inside = ClientRect().Contains({X, Y});
    // Without a group the button springs back and FDown does not survive the release.
    if (FGroupIndex == 0) {
        FState = sbsUp;
        FMouseInControl = false;
        FDown = false;
        if (inside) Repaint();
    } else if (inside) {
        SetDown(!FDown);
        if (FDown) Repaint();
    } else {
        // An active state is set even though the pointer is outside. UpdateTracking below then
        // sends the leave message, which turns it into the matching resting state.
        FState = FDown ? sbsActiveDown : sbsActiveUp;
        Repaint();
    }
    // Must be cleared before UpdateTracking, because MouseLeave does nothing during a drag.
    FDragging = false;
    if (inside) Click();
    UpdateTracking();
}

void TShineSpeedButton::Click() {
    TShineButtonState saved = FState;
    if (FClickDownHook) {
        FState = sbsActiveDown;
        // Repaint draws immediately, so the pressed look is visible while the click handler runs,
        // even when the click came from the keyboard.
        Repaint();
    }
    TGraphicControl::Click();
    if (FClickDownHook) {
        FState = saved;
        Repaint();
    }
}

void TShineSpeedButton::WMLButtonDblClick(TMessage& Message) {
    TGraphicControl::Dispatch(Message);
    // MouseUp clears FDown on an ungrouped button, so this serves group members that are held
    // down.
    if (FDown) DblClick();
}

void TShineSpeedButton::CMDialogChar(TMessage& Message) {
    bool accel = IsAccel(CharCode(Message), Caption()) && Enabled() && Visible() && Parent() &&
                 Parent()->Showing();
    if (!accel) {
        TGraphicControl::Dispatch(Message);
        return;
    }
    // Toggled before Click, so a handler already reads the new Down value. SetDown ignores the
    // call when there is no group.
    if (FAccelCharDown) SetDown(!FDown);
    Click();
    Message.Result = 1;
}

void TShineSpeedButton::CMEnabledChanged(TMessage&) {
    FDown = false;
    // The state is set before UpdateTracking, since MouseEnter lights the button up from sbsUp but
    // leaves sbsDisabled alone.
    FState = Enabled() ? sbsUp : sbsDisabled;
    UpdateTracking();
    Invalidate();
}

void TShineSpeedButton::CMMouseEnter(TMessage&) {
    TPoint p = ScreenToClient(GetCursorPos());
    MouseEnter(CurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::CMMouseLeave(TMessage&) {
    TPoint p = ScreenToClient(GetCursorPos());
    MouseLeave(CurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::MouseEnter(TShiftState Shift, int X, int Y) {
    // The event fires before the tests, so a handler can be called again although the pointer
    // never left, as after each UpdateTracking over the button.
    if (OnMouseEnter) OnMouseEnter(this, Shift, X, Y);
    if (FMouseInControl || !Enabled() || DragMode() == dmAutomatic || GetCapture()) return;
    FMouseInControl = true;
    if (FState == sbsUp) FState = sbsActiveUp;
    else if (FState == sbsDown) FState = sbsActiveDown;
    Repaint();
    // The timer polls the cursor and ends the hover even if no leave message arrives.
    FActiveButtonTimer->SetEnabled(true);
}

void TShineSpeedButton::MouseLeave(TShiftState Shift, int X, int Y) {
    if (OnMouseLeave) OnMouseLeave(this, Shift, X, Y);
    // During a drag the hover is left alone; MouseUp settles it.
    if (!FMouseInControl || !Enabled() || FDragging) return;
    FActiveButtonTimer->SetEnabled(false);
    FMouseInControl = false;
    if (FState == sbsActiveUp) FState = sbsUp;
    else if (FState == sbsActiveDown) FState = sbsDown;
    Repaint();
}

void TShineSpeedButton::ActiveButtonTimerOnTimer(TObject*) {
    if (!FMouseInControl || !Enabled() || FDragging) {
        FActiveButtonTimer->SetEnabled(false);
        return;
    }
    TPoint p = ScreenToClient(GetCursorPos());
    if (ClientRect().Contains(p)) return;
    MouseLeave(CurrentShiftState(), p.X, p.Y);
}

void TShineSpeedButton::UpdateTracking() {
    if (!Enabled()) return;
    // Asks which control is under the cursor, so a spot covered by another control does not count
    // as here.
    bool here = FindDragTarget(GetCursorPos(), true) == this;
    // The opposite of the truth, so that the message below makes its full transition.
    FMouseInControl = !here;
    Perform(here ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, 0);
}

void TShineSpeedButton::SetDown(bool Value) {
    if (Value == FDown || FGroupIndex == 0) return;
    if (FAllowAllUp) {
        // FDown must change before the broadcast, because the proxy copies it.
        FDown = Value;
        GroupUpdateStatus(FGroupIndex);
        FState = FDown ? sbsDown : sbsUp;
        Repaint();
        return;
    }
    // A down member of such a group goes up only when another member goes down.
    if (FDown) return;
    FDown = Value;
    GroupUpdateStatus(FGroupIndex);
    FState = sbsDown;
    Repaint();
}

void TShineSpeedButton::SetAllowAllUp(bool Value) {
    if (Value == FAllowAllUp) return;
    FAllowAllUp = Value;
    // The broadcast hands the new value to the other members, so the whole group agrees.
    GroupUpdateStatus(FGroupIndex);
}

void TShineSpeedButton::SetGroupIndex(int Value) {
    if (Value == FGroupIndex) return;
    GroupUpdateStatus(Value);
}

void TShineSpeedButton::GroupUpdateStatus(int Index) {
    FGroupIndex = Index;
    TWinControl* parent = Parent();
    if (FGroupIndex == 0 || !parent) return;
    // A stock button speaks the group protocol for us: it carries our group state into the
    // broadcast, and lives only for this call.
    std::unique_ptr<TSpeedButton> proxy(new TSpeedButton(parent));
    // Set before the proxy is inserted, because its setters broadcast too and CMButtonPressed must
    // recognise those messages as our own.
    FGroupProxy = proxy.get();
    // Runs on an exception as well. Declared after proxy, it is destroyed first, so the proxy
    // leaves the parent before it is deleted.
    struct Cleanup {
        TWinControl* Parent;
        std::unique_ptr<TSpeedButton>& Proxy;
        TSpeedButton*& Field;
        ~Cleanup() {
            Parent->RemoveControl(Proxy.get());
            Proxy.reset();
            Field = nullptr;
        }
    } cleanup{parent, proxy, FGroupProxy};
    parent->InsertControl(proxy.get());
    // The group must come first: the proxy's SetDown forces false while its group is 0.
    proxy->SetGroupIndex(FGroupIndex);
    proxy->SetAllowAllUp(FAllowAllUp);
    proxy->SetDown(FDown);
    TMessage m{CM_BUTTONPRESSED, FGroupIndex, reinterpret_cast<std::intptr_t>(static_cast<TControl*>(proxy.get())), 0};
    parent->Broadcast(m);
}

void TShineSpeedButton::CMButtonPressed(TMessage& Message) {
    if (!HearButtonPressed(Message, FGroupIndex, FGroupProxy, FDown, FAllowAllUp)) return;
    // A disabled button gets sbsDisabled back in Paint.
    FState = sbsUp;
    Invalidate();
}

} // namespace tv
