/*
 * Drives speed buttons with scripted pointer and key input and compares the events and states that
 * result. Desk puts two forms on a fake desktop; Step turns words such as "press A" into messages
 * for the captured control or the one under the cursor, then lets the hover tracker run, while the
 * buttons' handlers and the check steps append to one Log. The parameterised sequences compare
 * that whole Log, so order and repeats matter. Further tests call the buttons directly, and Heard
 * sends single group messages to members of both button kinds without any form.
 */
#include "Support.h"

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>

namespace {

using namespace tv;
using namespace testsupport;

// The state is the index, so the names must keep the order of TShineButtonState, and a new state
// needs a name here.
const char* StateName(TShineButtonState s) {
    static const char* names[] = {"AD", "D", "AU", "U", "X"};
    return names[s];
}

// A form on a scripted desktop: the pointer moves, buttons go down and up, and after every
// input the hover tracking runs, as the desktop's message loop does.
struct Desk : GraphicsFixture {
    FakeDesktop Desktop;
    // Declared after Desktop and before the forms: the desktop is installed before they are built
    // and stays installed until they are destroyed.
    TServicesScope DesktopInstalled{{.Desktop = &Desktop}};
    THoverTracker Tracker;
    TWinControl Form{nullptr};
    TWinControl Other{nullptr};
    std::map<std::string, TControl*> Named;
    std::vector<std::string> Log;
    bool LeftDown = false;

    void SetUp() override {
        Form.SetBounds(100, 100, 200, 100);
        Form.SetShown(true);
        Other.SetBounds(100, 300, 200, 100);
        Other.SetShown(true);
        Desktop.Roots = {&Form, &Other};
    }

    // Form owns each button, even one whose parent is Other. The handlers capture the name by
    // value because they outlive this call.
    template <typename T>
    T* Add(const std::string& name, int left, TWinControl* parent = nullptr) {
        auto* b = new T(&Form);
        b->SetName(name);
        b->SetBounds(left, 10, 25, 25);
        b->SetParent(parent ? parent : &Form);
        b->OnMouseDown = [this, name](TObject*, TMouseButton mb, TShiftState s, int, int) {
            Log.push_back(name + (mb == mbLeft ? " down" : " other down") + (s.Contains(ssDouble) ? " double" : ""));
        };
        b->OnMouseUp = [this, name](TObject*, TMouseButton, TShiftState, int, int) { Log.push_back(name + " up"); };
        b->OnClick = [this, name](TObject*) { Log.push_back(name + " click"); };
        b->OnDblClick = [this, name](TObject*) { Log.push_back(name + " dblclick"); };
        if constexpr (std::is_same_v<T, TShineSpeedButton>) {
            b->OnMouseEnter = [this, name](TObject*, TShiftState, int, int) { Log.push_back(name + " enter"); };
            b->OnMouseLeave = [this, name](TObject*, TShiftState, int, int) { Log.push_back(name + " leave"); };
        }
        Named[name] = b;
        return b;
    }
    TShineSpeedButton* Shine(const std::string& name) { return dynamic_cast<TShineSpeedButton*>(Named.at(name)); }

    TPoint Where(const std::string& at) {
        // A point within Form but below the buttons, which end 35 pixels down; the next one lies
        // outside both forms.
        if (at == "out") return {250, 180};
        if (at == "away") return {-50, -50};
        TControl* c = Named.at(at);
        return c->ClientToScreen({c->Width() / 2, c->Height() / 2});
    }

    TControl* Target() {
        // Capture comes first, so a pressed button still gets the moves and the release when the
        // pointer has left it. The search below covers Form only, so pointer steps do not reach a
        // button on Other unless it holds the capture.
        if (TControl* c = GetCapture()) return c;
        return FindControlInTree(&Form, Desktop.Cursor, false);
    }

    void Send(std::uint32_t msg) {
        TControl* t = Target();
        if (!t) return;
        TPoint p = t->ScreenToClient(Desktop.Cursor);
        t->Perform(msg, LeftDown ? MK_LBUTTON : 0, PointToLParam(p.X, p.Y));
    }

    void Step(const std::string& step) {
        std::istringstream in(step);
        std::string verb, arg;
        in >> verb >> arg;
        if (verb == "move") {
            Desktop.Cursor = Where(arg);
            Send(WM_MOUSEMOVE);
        } else if (verb == "warp") {
            Desktop.Cursor = Where(arg); // no message, no idle: the leave goes unnoticed
            return;
        } else if (verb == "press" || verb == "dbl") {
            Desktop.Cursor = Where(arg);
            Send(WM_MOUSEMOVE);
            // Hover settles before the button goes down, so a press on a button that is not yet
            // hot logs two enters before the down.
            Tracker.Idle();
            LeftDown = true;
            Desktop.Keys = {VK_LBUTTON};
            // A double click replaces the second down message, so scripts write press, release,
            // dbl, release. An ungrouped button logs "down double" and a click; one that the first
            // click put down logs a dblclick as well.
            Send(verb == "press" ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK);
        } else if (verb == "rpress") {
            Desktop.Cursor = Where(arg);
            Send(WM_RBUTTONDOWN);
        } else if (verb == "release") {
            Desktop.Cursor = Where(arg);
            Send(WM_MOUSEMOVE);
            // The move above still carries the held button; the up message does not, as in
            // Windows, where the flags describe the state after the release.
            LeftDown = false;
            Desktop.Keys = {};
            Send(WM_LBUTTONUP);
        } else if (verb == "tick") {
            // With the pointer still over the button a tick changes nothing; after a warp the tick
            // finds it gone, logs "A leave", and the check reads "A U" with no hot or timer.
            Shine(arg)->ActiveButtonTimer()->Tick();
            return; // the timer alone, without the hover tracking that would follow it
        } else if (verb == "key") {
            // The first letter alone is the key. The cast keeps a char above 127 from turning
            // negative where char is signed. A non-zero Result after the broadcast means that some
            // control took the key.
            TMessage m{CM_DIALOGCHAR, static_cast<unsigned char>(arg[0]), 0, 0};
            Form.Broadcast(m);
            Log.push_back("key " + arg + (m.Result ? " taken" : " passed"));
        } else if (verb == "disable" || verb == "enable") {
            Named.at(arg)->SetEnabled(verb == "enable");
        } else if (verb == "check") {
            TShineSpeedButton* b = Shine(arg);
            // Flags are added only when set, in a fixed order: a hot button held down by its group
            // reads "A AD hot down timer", an idle one "A U".
            Log.push_back(arg + " " + StateName(b->State()) + (b->MouseInControl() ? " hot" : "") +
                          (b->Down() ? " down" : "") + (b->ActiveButtonTimer()->Enabled() ? " timer" : ""));
            return;
        } else if (verb == "stock") {
            auto* s = dynamic_cast<TSpeedButton*>(Named.at(arg));
            Log.push_back(arg + (s->Down() ? " down" : " up"));
            return;
        } else {
            FAIL() << "unknown step " << step;
        }
        // The steps that return earlier skip this, so that check and stock do not disturb the
        // hover they report.
        Tracker.Idle();
    }

    void Run(const std::vector<std::string>& steps) {
        for (auto& s : steps) Step(s);
    }
};

struct SequenceCase {
    // Becomes the test's name, so it must be unique within its suite and made of letters, digits
    // and underscores.
    const char* Name;
    std::function<void(Desk&)> Setup;
    std::vector<std::string> Steps;
    std::vector<std::string> Log;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.Name; }

class Sequence : public Desk, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(Sequence, EventsAndStates) {
    GetParam().Setup(*this);
    Run(GetParam().Steps);
    EXPECT_EQ(Log, GetParam().Log);
}

void OneButton(Desk& d) { d.Add<TShineSpeedButton>("A", 10); }

void Group(Desk& d, bool allowAllUp) {
    for (auto [name, left] : {std::pair{"A", 10}, std::pair{"B", 50}}) {
        auto* b = d.Add<TShineSpeedButton>(name, left);
        b->SetGroupIndex(1);
        b->SetAllowAllUp(allowAllUp);
    }
    d.Shine("A")->SetDown(true);
}

void Mixed(Desk& d) {
    d.Add<TShineSpeedButton>("A", 10)->SetGroupIndex(3);
    d.Add<TSpeedButton>("S", 50)->SetGroupIndex(3);
    // Same group number under another parent: pressing A must leave C up, since a group reaches
    // only the buttons of one parent.
    d.Add<TShineSpeedButton>("C", 90, &d.Other)->SetGroupIndex(3);
}

// A "move A" logs enter twice, once for the move message and once for the tracker's pass after it.
// In PressAndReleaseInside the press adds "A down" and state AD, the release adds up, click and a
// further enter, and the check then reads AU. Released outside, the button gets up and leave but
// no click.
INSTANTIATE_TEST_SUITE_P(
    Pointer, Sequence,
    ::testing::Values(
        SequenceCase{"PressAndReleaseInside", OneButton,
                     {"move A", "check A", "press A", "check A", "release A", "check A"},
                     {"A enter", "A enter", "A AU hot timer", "A down", "A AD hot timer", "A up", "A click",
                      "A enter", "A AU hot timer"}},
        SequenceCase{"DragOutAndReleaseOutside", OneButton,
                     {"move A", "press A", "move out", "check A", "release out", "check A"},
                     {"A enter", "A enter", "A down", "A leave", "A U hot timer", "A up", "A leave", "A U"}},
        SequenceCase{"DragOutAndBackIn", OneButton,
                     {"move A", "press A", "move out", "check A", "move A", "check A", "release A", "check A"},
                     {"A enter", "A enter", "A down", "A leave", "A U hot timer", "A enter", "A AD hot timer",
                      "A up", "A click", "A enter", "A AU hot timer"}},
        SequenceCase{"OtherButtonsDoNothing", OneButton,
                     {"rpress A", "check A"},
                     {"A other down", "A enter", "A AU hot timer"}},
        SequenceCase{"TimerEndsAHoverWhoseLeaveWasMissed", OneButton,
                     {"move A", "tick A", "check A", "warp away", "tick A", "check A"},
                     {"A enter", "A enter", "A AU hot timer", "A leave", "A U"}},
        SequenceCase{"TimerStopsItselfWhenNotHot", OneButton,
                     {"move A", "move out", "check A"},
                     {"A enter", "A enter", "A leave", "A U"}},
        SequenceCase{"DisablingADownButtonRaisesItQuietly",
                     [](Desk& d) { Group(d, false); },
                     {"disable A", "check A", "check B", "move A", "enable A", "check A"},
                     {"A X", "B U", "A enter", "A enter", "A AU hot timer"}},
        SequenceCase{"GroupWithoutAllowAllUp",
                     [](Desk& d) { Group(d, false); },
                     {"check A", "press B", "release B", "check A", "check B", "press B", "release B", "check B"},
                     {"A D down", "B enter", "B enter", "B down", "B up", "B click", "B enter", "A U",
                      "B AD hot down timer", "B down", "B up", "B click", "B enter", "B AD hot down timer"}},
        SequenceCase{"GroupWithAllowAllUp",
                     [](Desk& d) { Group(d, true); },
                     {"press A", "release A", "check A", "check B"},
                     {"A enter", "A enter", "A down", "A up", "A click", "A enter", "A AU hot timer", "B U"}},
        SequenceCase{"ReleasingOutsideAGroupedButton",
                     [](Desk& d) { Group(d, false); },
                     {"press A", "move out", "check A", "release out", "check A"},
                     {"A enter", "A enter", "A down", "A leave", "A D hot down timer", "A up", "A leave",
                      "A D down"}},
        SequenceCase{"StockGoingDownRaisesAShineButton", Mixed,
                     [] {
                         // A is down and S up after the first click. Going to S takes the pointer
                         // off A, hence "A leave" before "S down"; the click on S then raises A,
                         // so the last two checks read "A U" and "S down".
                         return std::vector<std::string>{"press A", "release A", "check A", "stock S",
                                                         "press S", "release S", "check A", "stock S"};
                     }(),
                     {"A enter", "A enter", "A down", "A up", "A click", "A enter", "A AD hot down timer",
                      "S up", "A leave", "S down", "S up", "S click", "A U", "S down"}},
        SequenceCase{"ShineGoingDownRaisesAStockButton", Mixed,
                     {"press S", "release S", "press A", "release A", "stock S", "check A"},
                     {"S down", "S up", "S click", "A enter", "A enter", "A down", "A up", "A click", "A enter",
                      "S up", "A AD hot down timer"}},
        SequenceCase{"OtherParentsAreOtherGroups", Mixed,
                     {"press A", "release A", "check C", "move away"},
                     {"A enter", "A enter", "A down", "A up", "A click", "A enter", "C U", "A leave"}},
        SequenceCase{"DoubleClickOnAnUngroupedButton", OneButton,
                     {"press A", "release A", "dbl A", "release A"},
                     {"A enter", "A enter", "A down", "A up", "A click", "A enter", "A down double", "A up",
                      "A click", "A enter"}},
        SequenceCase{"DoubleClickOnAButtonTheFirstClickPutDown",
                     [](Desk& d) { d.Add<TShineSpeedButton>("A", 10)->SetGroupIndex(2); },
                     {"press A", "release A", "dbl A", "release A", "check A"},
                     {"A enter", "A enter", "A down", "A up", "A click", "A enter", "A down double", "A dblclick",
                      "A up", "A click", "A enter", "A AD hot down timer"}}),
    [](const auto& info) { return std::string(info.param.Name); });

// The key step logs after its broadcast, so the click stands before "taken". Letters match in
// either case: G and g both press "&Go".
INSTANTIATE_TEST_SUITE_P(
    Keys, Sequence,
    ::testing::Values(
        SequenceCase{"AcceleratorClicksAnUngroupedButton",
                     [](Desk& d) {
                         auto* a = d.Add<TShineSpeedButton>("A", 10);
                         a->SetCaption("&Go");
                         a->SetAccelCharDown(true);
                     },
                     {"key g", "check A", "key x"},
                     {"A click", "key g taken", "A U", "key x passed"}},
        SequenceCase{"AcceleratorTogglesAGroupedButton",
                     [](Desk& d) {
                         auto* a = d.Add<TShineSpeedButton>("A", 10);
                         a->SetCaption("&Go");
                         a->SetGroupIndex(1);
                         a->SetAllowAllUp(true);
                         a->SetAccelCharDown(true);
                     },
                     {"key G", "check A", "key g", "check A"},
                     {"A click", "key G taken", "A D down", "A click", "key g taken", "A U"}},
        SequenceCase{"AcceleratorWithoutAccelCharDownOnlyClicks",
                     [](Desk& d) {
                         auto* a = d.Add<TShineSpeedButton>("A", 10);
                         a->SetCaption("&Go");
                         // AccelCharDown is left alone here, so the key clicks without putting the
                         // grouped button down.
                         a->SetGroupIndex(1);
                     },
                     {"key g", "check A"},
                     {"A click", "key g taken", "A U"}},
        SequenceCase{"DisabledHiddenOrUnshownLetTheKeyPass",
                     [](Desk& d) {
                         d.Add<TShineSpeedButton>("A", 10)->SetCaption("&Go");
                         d.Add<TShineSpeedButton>("B", 50)->SetCaption("&Hi");
                         d.Add<TShineSpeedButton>("C", 90)->SetCaption("&Up");
                         // A and B let their keys pass, one disabled and one hidden, while C, left
                         // as it was, takes its own.
                         d.Named["A"]->SetEnabled(false);
                         d.Named["B"]->SetVisible(false);
                     },
                     {"key g", "key h", "key u"},
                     {"key g passed", "key h passed", "C click", "key u taken"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Desk, OverridesInADerivedButtonTakeEffect) {
    struct Derived : TShineSpeedButton {
        using TShineSpeedButton::TShineSpeedButton;
        std::vector<std::string>* Out = nullptr;
        void Click() override { Out->push_back("derived click"); }
        void MouseEnter(TShiftState s, int x, int y) override {
            Out->push_back("derived enter");
            TShineSpeedButton::MouseEnter(s, x, y);
        }
        void MouseLeave(TShiftState, int, int) override { Out->push_back("derived leave"); }
    };
    auto* d = new Derived(&Form);
    d->Out = &Log;
    d->SetName("D");
    d->SetBounds(10, 10, 25, 25);
    d->SetParent(&Form);
    // Step looks targets up by name, and this button did not go through Add. It has no logging
    // handlers either, so Log holds the overrides' entries alone.
    Named["D"] = d;
    Run({"press D", "release D", "move out"});
    EXPECT_EQ(Log, (std::vector<std::string>{"derived enter", "derived enter", "derived click", "derived enter",
                                             "derived leave"}));
}

TEST_F(Desk, AFormThatIsNotShowingLetsTheAcceleratorPass) {
    Add<TShineSpeedButton>("A", 10)->SetCaption("&Go");
    // The button itself stays enabled and visible; the hidden form alone makes the key pass, and
    // no click is logged.
    Form.SetShown(false);
    Step("key g");
    EXPECT_EQ(Log, std::vector<std::string>{"key g passed"});
}

TEST_F(Desk, ClickDownHookShowsThePressedLookWhileTheClickRuns) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    a->SetGroupIndex(1);
    a->SetClickDownHook(true);
    std::vector<TShineButtonState> during;
    a->OnClick = [&](TObject*) {
        during.push_back(a->State());
        a->SetDown(true);
    };
    a->SetCaption("&K");
    Step("key k");
    EXPECT_EQ(during, std::vector<TShineButtonState>{sbsActiveDown});
    // The handler's change of state is overwritten; Down itself stays.
    EXPECT_EQ(a->State(), sbsUp);
    EXPECT_TRUE(a->Down());
}

TEST_F(Desk, EnterDuringSomeonesCaptureOnlyReportsIt) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    auto* b = Add<TShineSpeedButton>("B", 50);
    // While B holds the capture, A passes the event on but turns neither hot nor active.
    b->SetMouseCapture(true);
    a->Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_EQ(Log, std::vector<std::string>{"A enter"});
    EXPECT_FALSE(a->MouseInControl());
    EXPECT_EQ(a->State(), sbsUp);
    b->SetMouseCapture(false);
}

TEST_F(Desk, AutomaticDragModeNeverGetsHot) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    a->SetDragMode(dmAutomatic);
    Step("move A");
    EXPECT_FALSE(a->MouseInControl());
    EXPECT_EQ(a->State(), sbsUp);
}

TEST_F(Desk, DownIsRefusedOnAnUngroupedButton) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    CountingPeer peer;
    a->SetPeer(&peer);
    a->SetDown(true);
    EXPECT_FALSE(a->Down());
    EXPECT_EQ(peer.Requests(), 0);
    // The peer is a local and goes before the button does, so it must be taken off first.
    a->SetPeer(nullptr);
}

TEST_F(Desk, LeavingAGroupKeepsDownUntilTheNextRelease) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    a->SetGroupIndex(1);
    a->SetDown(true);
    // Group 0 means no group. Down survives the change, and the following SetDown(false) is
    // refused like any on an ungrouped button; the release of a full click is what clears it.
    a->SetGroupIndex(0);
    EXPECT_TRUE(a->Down());
    a->SetDown(false);
    EXPECT_TRUE(a->Down());
    Run({"press A", "release A"});
    EXPECT_FALSE(a->Down());
}

TEST_F(Desk, TheGroupProxyLivesOnlyForTheBroadcast) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    auto* s = Add<TSpeedButton>("S", 50);
    s->SetGroupIndex(4);
    int seen = 0;
    struct Listener : TControl {
        Listener(int& seen) : TControl(nullptr), Seen(seen) {}
        void Dispatch(TMessage& m) override {
            if (m.Msg == CM_BUTTONPRESSED) {
                // Broadcasts carry the sender as a TControl pointer in LParam, so it is turned
                // back into that type before the dynamic_cast asks whether it is a stock button.
                auto* sender = dynamic_cast<TSpeedButton*>(reinterpret_cast<TControl*>(m.LParam));
                // A stock button ignores a shine sender, so the group message has to come from a
                // stock button that looks like a member: owned by the form and placed on it.
                if (sender && sender->Owner() == Parent() && sender->Parent() == Parent()) ++Seen;
            }
        }
        int& Seen;
    } listener(seen);
    listener.SetParent(&Form);
    int before = Form.ComponentCount();
    a->SetGroupIndex(4);
    a->SetAllowAllUp(true);
    EXPECT_GT(seen, 2);
    // A, S and the listener; a proxy left behind would make it four.
    EXPECT_EQ(Form.ControlCount(), 3);
    EXPECT_EQ(Form.ComponentCount(), before);
    // The last broadcast carried AllowAllUp to the stock member.
    EXPECT_TRUE(s->AllowAllUp());
    // Form outlives this local, so it must not keep it as a child.
    listener.SetParent(nullptr);
}

TEST_F(Desk, ABroadcastWithoutASenderIsIgnored) {
    auto* a = Add<TShineSpeedButton>("A", 10);
    a->SetGroupIndex(1);
    a->SetDown(true);
    TMessage m{CM_BUTTONPRESSED, 1, 0, 0};
    Form.Broadcast(m);
    EXPECT_TRUE(a->Down());
}

// One group message heard by a down member of group 1 that does not allow all up. Neither the
// member nor the sender has a parent, so that setting them up tells no one.
struct HeardCase {
    const char* Name;
    int Group;
    enum { Stock, Shine, Nobody } From;
    bool FromDown;
    bool Down, AllowAllUp; // the member's afterwards
};

void PrintTo(const HeardCase& c, std::ostream* os) { *os << c.Name; }

class Heard : public GraphicsFixture, public ::testing::WithParamInterface<HeardCase> {
public:
    // Both kinds of button answer alike; only the names of their down and up states differ.
    template <typename T>
    void Check(auto downState, auto upState) {
        const HeardCase& c = GetParam();
        // The group comes first because SetDown is refused without one. Both senders allow all up
        // and the member does not, so a handover shows.
        auto ready = [](auto& b, bool down, bool allowAllUp) {
            b.SetGroupIndex(1);
            b.SetAllowAllUp(allowAllUp);
            b.SetDown(down);
        };
        T member(nullptr);
        TSpeedButton stock(nullptr);
        TShineSpeedButton shine(nullptr);
        ready(member, true, false);
        ready(stock, c.FromDown, true);
        ready(shine, c.FromDown, true);
        TControl* from = c.From == HeardCase::Stock   ? static_cast<TControl*>(&stock)
                         : c.From == HeardCase::Shine ? static_cast<TControl*>(&shine)
                                                      : nullptr;
        // Attached only now, so that requests from setting the member up are not counted.
        CountingPeer peer;
        member.SetPeer(&peer);
        member.Perform(CM_BUTTONPRESSED, c.Group, reinterpret_cast<std::intptr_t>(from));
        member.SetPeer(nullptr);
        EXPECT_EQ(member.Down(), c.Down);
        EXPECT_EQ(member.AllowAllUp(), c.AllowAllUp);
        EXPECT_EQ(member.State(), c.Down ? downState : upState);
        // Only a raised member makes a request; taking over AllowAllUp alone makes none, as the
        // second case shows.
        EXPECT_EQ(peer.Requests(), c.Down ? 0 : 1);
    }
};

TEST_P(Heard, StockAndShineMembersAnswerAlike) {
    {
        SCOPED_TRACE("stock member");
        Check<TSpeedButton>(bsExclusive, bsUp);
    }
    {
        SCOPED_TRACE("shine member");
        Check<TShineSpeedButton>(sbsDown, sbsUp);
    }
}

// The member starts down with AllowAllUp false. A stock sender in group 1 changes it: when that
// sender is down, it raises the member and hands over AllowAllUp; when it is up, it hands that
// over only. Another group, a shine sender or no sender leaves both values alone.
INSTANTIATE_TEST_SUITE_P(
    Group, Heard,
    ::testing::Values(HeardCase{"ADownMemberRaisesItAndHandsOverAllowAllUp", 1, HeardCase::Stock, true, false, true},
                      HeardCase{"AnUpMemberHandsOverAllowAllUpOnly", 1, HeardCase::Stock, false, true, true},
                      HeardCase{"AnotherGroupIsNotHeard", 2, HeardCase::Stock, true, true, false},
                      HeardCase{"AShineSenderIsNotHeard", 1, HeardCase::Shine, true, true, false},
                      HeardCase{"NoSenderIsNotHeard", 1, HeardCase::Nobody, true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(Desk, StockButtonsFollowTheProtocol) {
    auto* s = Add<TSpeedButton>("S", 10);
    auto* t = Add<TSpeedButton>("T", 50);
    s->SetDown(true);
    EXPECT_FALSE(s->Down()); // no group
    s->SetGroupIndex(5);
    t->SetGroupIndex(5);
    s->SetDown(true);
    s->SetDown(false);
    EXPECT_TRUE(s->Down()); // the down member of a group without all-up stays down
    // Going down raises the other member through the group message, although S itself could not be
    // told to go up.
    t->SetDown(true);
    EXPECT_FALSE(s->Down());
    EXPECT_EQ(s->State(), bsUp);
    // The setting spreads to the whole group, so T may now go up and leave nobody down.
    t->SetAllowAllUp(true);
    EXPECT_TRUE(s->AllowAllUp());
    t->SetDown(false);
    EXPECT_FALSE(t->Down());
}

} // namespace
