#include "controls/Controls.h"
#include "base/Services.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace tv;

// The overrides log and do not call the base class, so the log holds just what message handling
// itself leads to. The down and up entries add the word captured if the mouse is captured at that
// moment, which makes the time of taking and releasing the capture part of the expected text.
struct Recorder : TGraphicControl {
    explicit Recorder(TComponent* owner) : TGraphicControl(owner) {}
    std::vector<std::string> Log;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
        Log.push_back("down " + std::to_string(b) + " " + std::to_string(s.Bits()) + " " + std::to_string(x) + "," +
                      std::to_string(y) + (MouseCapture() ? " captured" : ""));
    }
    void MouseUp(TMouseButton b, TShiftState, int x, int y) override {
        Log.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                      (GetCapture() ? " captured" : ""));
    }
    void MouseMove(TShiftState, int x, int y) override {
        Log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void Click() override { Log.push_back("click"); }
    void DblClick() override { Log.push_back("dblclick"); }
    void DefaultHandler(TMessage& m) override { Log.push_back("default " + std::to_string(m.Msg)); }
};

// KeyDown answers from Down, so a test can hold a key that the message does not carry.
struct KeysDesktop : TDesktop {
    std::vector<int> Down;
    TPoint CursorPos() override { return {}; }
    bool KeyDown(int vk) override { return std::find(Down.begin(), Down.end(), vk) != Down.end(); }
    TControl* ControlAtPos(TPoint, bool) override { return nullptr; }
};

TEST(Control, MouseMessagesReachTheOperationsWithPositionAndShift) {
    KeysDesktop desk;
    desk.Down = {VK_MENU};
    // The desktop stays installed until this object is destroyed. It is declared after desk and so
    // is destroyed before it.
    TServicesScope installed({.Desktop = &desk});
    Recorder r(nullptr);
    r.SetBounds(0, 0, 10, 10);
    // Shift and the left button come from the message's flags, but Alt has no flag there and is
    // read through the desktop's KeyDown. The negative coordinates check that both halves of the
    // packed position keep their sign.
    r.Perform(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, PointToLParam(3, -2));
    r.Perform(WM_MOUSEMOVE, MK_LBUTTON, PointToLParam(-300, 4));
    r.Perform(WM_LBUTTONUP, 0, PointToLParam(4, 5));
    r.Perform(WM_RBUTTONDOWN, MK_RBUTTON, PointToLParam(1, 1));
    r.Perform(WM_LBUTTONDBLCLK, MK_LBUTTON, PointToLParam(2, 2));
    // The release at x = 20 lies outside the control, which is 10 wide, so no click is logged; the
    // release at 4,5 above does log one.
    r.Perform(WM_LBUTTONUP, 0, PointToLParam(20, 2));
    r.Perform(0x1234, 0, 0);
    unsigned shiftAltLeft = TShiftState{ssShift, ssAlt, ssLeft}.Bits();
    unsigned altRight = TShiftState{ssAlt, ssRight}.Bits();
    unsigned altLeftDouble = TShiftState{ssAlt, ssLeft, ssDouble}.Bits();
    // The order matters here: click comes before up, the capture is gone by the time MouseUp runs,
    // and dblclick comes before its down entry. The right button takes no capture. The unknown
    // message 0x1234 reaches DefaultHandler as 4660.
    EXPECT_EQ(r.Log, (std::vector<std::string>{
                         "down 0 " + std::to_string(shiftAltLeft) + " 3,-2 captured", "move -300,4", "click",
                         "up 0 4,5", "down 1 " + std::to_string(altRight) + " 1,1", "dblclick",
                         "down 0 " + std::to_string(altLeftDouble) + " 2,2 captured", "up 0 20,2",
                         "default 4660"}));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST(Control, BroadcastStopsAtTheFirstResult) {
    // The controls share one counter through the reference Seen, so it tells how many of them the
    // message reached.
    struct Answer : TControl {
        Answer(TComponent* o, int result, int& seen) : TControl(o), Result(result), Seen(seen) {}
        void Dispatch(TMessage& m) override {
            ++Seen;
            m.Result = Result;
        }
        int Result;
        int& Seen;
    };
    int seen = 0;
    TWinControl parent(nullptr);
    Answer a(nullptr, 0, seen), b(nullptr, 7, seen), c(nullptr, 0, seen);
    a.SetParent(&parent);
    b.SetParent(&parent);
    c.SetParent(&parent);
    TMessage m{CM_BUTTONPRESSED, 1, 0, 0};
    parent.Broadcast(m);
    // The children are asked in the order they were added: a answers 0 and the search goes on, b
    // answers 7 and ends it, and c is not asked.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(m.Result, 7);
    b.SetParent(nullptr);
    EXPECT_EQ(parent.ControlCount(), 2);
    // Removing b closes the gap, so c moves from index 2 to index 1.
    EXPECT_EQ(parent.Controls(1), &c);
}

TEST(Control, ControlAtPosFindsTheTopmostVisibleChild) {
    TWinControl root(nullptr);
    root.SetBounds(100, 50, 200, 100);
    root.SetShown(true);
    TControl a(nullptr), b(nullptr);
    a.SetBounds(10, 10, 30, 30);
    b.SetBounds(20, 20, 30, 30);
    a.SetParent(&root);
    b.SetParent(&root);
    // On screen a covers 110 to 140 by 60 to 90 and b covers 120 to 150 by 70 to 100. The point
    // 125,75 lies in both, and b wins because it was added later; 115,65 lies in a alone.
    EXPECT_EQ(FindControlInTree(&root, {125, 75}, true), &b);
    EXPECT_EQ(FindControlInTree(&root, {115, 65}, true), &a);
    b.SetEnabled(false);
    // The last argument says whether disabled controls count. With false the search passes over b
    // and finds a beneath it; with true b is found again.
    EXPECT_EQ(FindControlInTree(&root, {125, 75}, false), &a);
    EXPECT_EQ(FindControlInTree(&root, {125, 75}, true), &b);
    b.SetVisible(false);
    EXPECT_EQ(FindControlInTree(&root, {125, 75}, true), &a);
    EXPECT_EQ(FindControlInTree(&root, {105, 55}, true), &root);
    EXPECT_EQ(FindControlInTree(&root, {99, 55}, true), nullptr);
    // Both origins are taken off: 115 - 100 - 10 = 5 and 65 - 50 - 10 = 5.
    EXPECT_EQ(a.ScreenToClient({115, 65}), Point(5, 5));
    EXPECT_TRUE(a.Showing());
    root.SetShown(false);
    // a itself is still visible; hiding its root is enough to stop it showing.
    EXPECT_FALSE(a.Showing());
}

TEST(Control, ChildrenLeaveADestroyedContainer) {
    // The child is declared outside the block so that it outlives its parent, which must clear the
    // child's pointer on destruction.
    TControl child(nullptr);
    {
        TWinControl parent(nullptr);
        child.SetParent(&parent);
        EXPECT_EQ(child.Parent(), &parent);
    }
    EXPECT_EQ(child.Parent(), nullptr);
}

TEST(Control, ClickRunsTheActionWhenNoHandlerIsAssigned) {
    TBasicAction action(nullptr);
    int executed = 0;
    action.OnExecute = [&](TObject* s) {
        EXPECT_EQ(s, &action);
        ++executed;
    };
    TControl c(nullptr);
    c.SetAction(&action);
    c.Click();
    EXPECT_EQ(executed, 1);
    int clicked = 0;
    c.OnClick = [&](TObject*) { ++clicked; };
    // An assigned OnClick takes the place of the action, so executed stays at 1.
    c.Click();
    EXPECT_EQ(executed, 1);
    EXPECT_EQ(clicked, 1);
}

TEST(Timer, TicksOnlyWhileEnabled) {
    TTimer t(nullptr);
    int ticks = 0;
    t.SetOnTimer([&](TObject*) { ++ticks; });
    // This tick counts although nothing has enabled the timer, so a new timer starts enabled.
    t.Tick();
    t.SetEnabled(false);
    t.Tick();
    EXPECT_EQ(ticks, 1);
}

struct AccelCase {
    std::uint16_t Char;
    const char* Caption;
    bool Expected;
};

// GoogleTest finds this function by the argument's type and uses it to name the case when a test
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const AccelCase& c, std::ostream* os) { *os << "'" << static_cast<char>(c.Char) << "' in " << c.Caption; }


class Accel : public ::testing::TestWithParam<AccelCase> {};

TEST_P(Accel, MatchesTheCharacterAfterASingleAmpersand) {
    EXPECT_EQ(IsAccel(GetParam().Char, GetParam().Caption), GetParam().Expected);
}

// A doubled ampersand is a literal one, so A&&B marks nothing while A&&B&c marks c, and an
// ampersand at the end marks nothing either. Case is ignored for the letter o but not for é:
// U+00E9 matches and U+00C9 does not. The caption is read as UTF-8, so the lone lead byte C3 does
// not match.
INSTANTIATE_TEST_SUITE_P(Captions, Accel,
                         ::testing::Values(AccelCase{'o', "&Open", true}, AccelCase{'O', "&open", true},
                                           AccelCase{'p', "&Open", false}, AccelCase{'b', "A&&B", false},
                                           AccelCase{'c', "A&&B&c", true}, AccelCase{'x', "x&", false},
                                           AccelCase{'x', "No accel", false},
                                           AccelCase{0x30D5, "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB(&\xE3\x83\x95)", true},
                                           AccelCase{0x00E9, "Caf&\xC3\xA9", true},
                                           AccelCase{0x00C9, "Caf&\xC3\xA9", false},
                                           AccelCase{0x00E9, "Caf&\xC3", false},
                                           // An overlong form of "A" is no "A".
                                           AccelCase{'A', "&\xC1\x81", false}));

} // namespace
