// The stock speed button: a plain bevelled push or toggle button that forms groups with
// other speed buttons on the same parent.
#pragma once

#include "controls/Controls.h"

namespace tv {

enum TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
enum TButtonState : std::uint8_t { bsUp, bsDisabled, bsDown, bsExclusive };

// Group protocol: a button with a non-zero GroupIndex broadcasts CM_BUTTONPRESSED to its
// parent's controls (WParam the group, LParam itself) after its GroupIndex or AllowAllUp
// changed and after it went down; each member answers it through HearButtonPressed.
class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TComponent* AOwner);
    AnsiString ClassName() const override { return "TSpeedButton"; }
    void DefineProperties(TFiler& Filer) override;

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value);
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool Value);
    bool Down() const { return FDown; }
    void SetDown(bool Value);
    TButtonState State() const { return FState; }

    void Dispatch(TMessage& Message) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void Paint() override;

private:
    void UpdateExclusive();
    void CMButtonPressed(TMessage& Message);
    void CMDialogChar(TMessage& Message);

    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FDown = false;
    bool FDragging = false;
    TButtonState FState = bsUp;
};

// How every member of a button group, stock or shine, answers a CM_BUTTONPRESSED: a message for
// its group from another stock button hands it that sender's AllowAllUp, and a down member goes
// up when the sender is down too. Own is the sender whose messages are the member's own
// broadcasts (the stock button itself, or the one a shine button speaks through). Returns
// whether Down went up, so that the caller shows its up state.
bool HearButtonPressed(const TMessage& Message, int GroupIndex, const TControl* Own, bool& Down, bool& AllowAllUp);

} // namespace tv
