/*
 * Pins down the button's properties, mostly apart from their looks: its defaults, when a change
 * asks for a paint, what is copied from a caller's object, and how a form is written to text and
 * read back. A counting peer receives the paint requests, so a setter is judged by how the
 * counters move. Assigning a new CountingPeer resets them in place, which keeps the address the
 * button was given. The form text tests build on the same fixture and add a root control to write
 * from.
 */
#include "Support.h"

#include "controls/FormText.h"

#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace tv;
using namespace testsupport;

struct Model : GraphicsFixture {
    // Declared before Button, so it is destroyed after it and the pointer given to SetPeer stays
    // valid for the button's whole life.
    CountingPeer Peer;
    TShineSpeedButton Button{nullptr};
    void SetUp() override {
        GraphicsFixture::SetUp();
        Button.SetPeer(&Peer);
    }
};

// What a new button shows, drawn with the known system colours: the normal frame's up look
// over the button face on every pixel of 25 x 25, the caption in the button text colour, and a
// disabled caption embossed in the highlight and shadow colours. What it stores is checked by
// the form text tests: a new button writes nothing but its size and its schemes' colours.
TEST_F(Model, ANewButtonPaintsTheUpLookInTheSystemColours) {
    constexpr std::uint32_t Face = 0xC0C0C0, Light = 0xFFFFFF, Shade = 0x808080, Frame = 0x000000,
                            Text = 0x010000;
    Button.SetCaption("A"); // 6 x 13 at (9, 6)
    const TBitmap& s = Button.PaintSurface();
    ASSERT_EQ(s.Width(), 25);
    ASSERT_EQ(s.Height(), 25);
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x) ASSERT_EQ(s.ScanLine(y)[x] & 0xFF000000, 0u) << x << "," << y;
    auto px = [&](int x, int y) { return s.ScanLine(y)[x]; };
    EXPECT_EQ(px(0, 0), Light);
    EXPECT_EQ(px(0, 23), Light);
    EXPECT_EQ(px(23, 0), Light);
    EXPECT_EQ(px(24, 0), Face);
    EXPECT_EQ(px(1, 23), Shade);
    EXPECT_EQ(px(23, 1), Shade);
    EXPECT_EQ(px(24, 24), Frame);
    EXPECT_EQ(px(2, 2), Face);
    // The letter fills its 6 x 13 cell in part: the top-left pixel is inked and the top-right one,
    // (14, 6), is not.
    EXPECT_EQ(px(9, 6), Text);
    EXPECT_EQ(px(14, 6), Face);
    Button.SetEnabled(false);
    const TBitmap& d = Button.PaintSurface();
    EXPECT_EQ(d.ScanLine(6)[9], Shade);
    // This is pixel (5, 12) of the shadow's cell, which has no ink, and (4, 11) of the highlight's
    // cell, drawn one to the right and down, which has.
    EXPECT_EQ(d.ScanLine(18)[14], Light);
    EXPECT_EQ(Button.State(), sbsDisabled);
}

// The defaults that no paint shows: no group, so the button cannot be put down; once in a
// group it cannot be raised by itself, as all up is not allowed; and the hover timer polls
// every 200 ms once the pointer is over the button, not before.
TEST_F(Model, ANewButtonIsUngroupedAndItsTimerWaitsForThePointer) {
    TWinControl parent(nullptr);
    Button.SetParent(&parent);
    Button.SetDown(true);
    EXPECT_FALSE(Button.Down());
    Button.SetGroupIndex(1);
    Button.SetDown(true);
    Button.SetDown(false);
    EXPECT_TRUE(Button.Down());
    Button.SetGroupIndex(0);
    TTimer* timer = Button.ActiveButtonTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Owner(), &Button);
    EXPECT_FALSE(timer->Enabled());
    Button.Perform(CM_MOUSEENTER, 0, 0);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 200u);
}

TEST_F(Model, TheEmptyGlyphIsAlreadyA32BitDeviceIndependentBitmap) {
    TBitmap* g = Button.Glyph();
    EXPECT_TRUE(g->Empty());
    EXPECT_EQ(g->HandleType(), bmDIB);
    EXPECT_EQ(g->PixelFormat(), pf32bit);
    EXPECT_EQ(g->TransparentColor(), clOlive);
}

struct SetterCase {
    const char* Name;
    // Sets the value a new button already has, so a case is tied to that default: changing the
    // default means changing the case.
    std::function<void(TShineSpeedButton&)> Same;
    std::function<void(TShineSpeedButton&)> Other;
    // Requests made when the value does not change. It is 0 except for FontHighlight and
    // FontShadow, whose setters ask for one paint even then.
    int SameRequests;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.Name; }

class Setters : public Model, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, CompareStoreInvalidate) {
    GetParam().Same(Button);
    EXPECT_EQ(Peer.Requests(), GetParam().SameRequests) << "same value";
    Peer = CountingPeer{};
    GetParam().Other(Button);
    // More than one request is accepted, as a setter may cause others through what it changes. A
    // direct repaint is not, so that several changes in a row can be met by one paint.
    EXPECT_GE(Peer.Invalidates, 1) << "new value";
    EXPECT_EQ(Peer.Repaints, 0);
}

// Builds a case for the setter called Set plus prop, uses prop as the case's name too, and expects
// no request for the same value. The lambdas capture nothing, so the arguments cannot be local
// variables.
#define CASE(prop, same, other)                                                          \
    SetterCase {                                                                          \
        #prop, [](TShineSpeedButton& b) { b.Set##prop(same); },                           \
            [](TShineSpeedButton& b) { b.Set##prop(other); }, 0                           \
    }

INSTANTIATE_TEST_SUITE_P(
    Properties, Setters,
    ::testing::Values(CASE(ClickDownHook, false, true), CASE(AccelCharDown, false, true),
                      CASE(FrameType, ftNormalFrame, ftFlatFrame), CASE(Transparent, false, true),
                      CASE(ActiveFrame, true, false), CASE(UpFrame, true, false), CASE(DownFrame, true, false),
                      CASE(ActiveImage, aiFrameLight, aiXorLight), CASE(DisabledImage, diDefault, diGrayscale),
                      CASE(DisabledHighlight, clBtnHighlight, clRed), CASE(DisabledShadow, clBtnShadow, clRed),
                      CASE(ShineColor, clYellow, clRed), CASE(Layout, blGlyphLeft, blGlyphTop),
                      CASE(Margin, -1, 0), CASE(Spacing, 4, -2),
                      SetterCase{"FontHighlight", [](TShineSpeedButton& b) { b.SetFontHighlight(clNone); },
                                 [](TShineSpeedButton& b) { b.SetFontHighlight(clRed); }, 1},
                      SetterCase{"FontShadow", [](TShineSpeedButton& b) { b.SetFontShadow(clNone); },
                                 [](TShineSpeedButton& b) { b.SetFontShadow(clRed); }, 1},
                      SetterCase{"Caption", [](TShineSpeedButton& b) { b.SetCaption(""); },
                                 [](TShineSpeedButton& b) { b.SetCaption("x"); }, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

#undef CASE

TEST_F(Model, SchemeAssignmentNotifiesTheTargetTwiceAndNeverTheSource) {
    TShineBtnColors source;
    source.SetColor(clRed);
    source.SetGradation(true);
    source.SetDarkShadow(clNavy);
    int sourceChanges = 0;
    source.OnChange = [&](TObject*) { ++sourceChanges; };
    Button.SetColors(&source);
    // The scheme as a whole costs two requests, not one for each of the three members that differ
    // here.
    EXPECT_EQ(Peer.Invalidates, 2);
    EXPECT_EQ(sourceChanges, 0);
    EXPECT_EQ(Button.Colors()->Color(), clRed);
    EXPECT_TRUE(Button.Colors()->Gradation());
    EXPECT_EQ(Button.Colors()->DarkShadow(), clNavy);
    EXPECT_NE(Button.Colors(), &source);
    source.SetColor(clBlue);
    EXPECT_EQ(Button.Colors()->Color(), clRed);

    Peer = CountingPeer{};
    // A new pressed scheme already has this highlight, so nothing is reported; the next value
    // shows that the pressed scheme reports to the button too.
    Button.PressedColors()->SetHighlight(clBtnHighlight);
    EXPECT_EQ(Peer.Invalidates, 0);
    Button.PressedColors()->SetHighlight(clLime);
    EXPECT_EQ(Peer.Invalidates, 1);
}

TEST_F(Model, SchemeMembersNotifyOnlyWhenChanged) {
    TShineBtnColors s;
    std::vector<TObject*> senders;
    s.OnChange = [&](TObject* sender) { senders.push_back(sender); };
    // These are the values a new scheme starts with, so none of the seven calls is a change.
    s.SetColor(clBtnFace);
    s.SetHighlight(clBtnHighlight);
    s.SetShadow(clBtnShadow);
    s.SetDarkShadow(clWindowFrame);
    s.SetGradColor(clBlue);
    s.SetGradVertical(false);
    s.SetGradation(false);
    EXPECT_TRUE(senders.empty());
    s.SetColor(1);
    s.SetHighlight(2);
    s.SetShadow(3);
    s.SetDarkShadow(4);
    s.SetGradColor(5);
    s.SetGradVertical(true);
    s.SetGradation(true);
    EXPECT_EQ(senders, std::vector<TObject*>(7, &s));
}

TEST_F(Model, ASchemeRefusesOtherClassesAndStaysAsItWas) {
    TShineBtnColors s;
    s.SetColor(clRed);
    int changes = 0;
    s.OnChange = [&](TObject*) { ++changes; };
    TFont font;
    struct Case {
        std::function<void()> Act;
        const char* Message;
    };
    // The message names the source's class first and the target's second, with nil for a null
    // pointer. The third case turns the direction round, and the fourth comes in through the
    // button's setter.
    for (const Case& c : {Case{[&] { s.Assign(&font); }, "Cannot assign a TFont to a TShineBtnColors"},
                          Case{[&] { s.Assign(nullptr); }, "Cannot assign a nil to a TShineBtnColors"},
                          Case{[&] { font.Assign(&s); }, "Cannot assign a TShineBtnColors to a TFont"},
                          Case{[&] { Button.SetColors(nullptr); }, "Cannot assign a nil to a TShineBtnColors"}}) {
        try {
            c.Act();
            ADD_FAILURE() << "accepted: " << c.Message;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    // The refusal comes before a member is stored or a change reported, so no half-copied scheme
    // is left behind.
    EXPECT_EQ(s.Color(), clRed);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Button.Colors()->Color(), clBtnFace);
}

TEST_F(Model, FontsAreCopiedAndNoFontIsIgnored) {
    Button.SetFont(nullptr);
    Button.SetActiveFont(nullptr);
    // A null font is no request for the default font: it is passed over without a paint.
    EXPECT_EQ(Peer.Requests(), 0);
    TFont f;
    f.SetColor(clRed);
    f.SetHeight(-20);
    Button.SetFont(&f);
    EXPECT_EQ(Peer.Invalidates, 2);
    EXPECT_NE(Button.Font(), &f);
    EXPECT_TRUE(Button.Font()->SameAs(f));
    f.SetColor(clBlue);
    EXPECT_EQ(Button.Font()->Color(), clRed);
    Button.ActiveFont()->SetStyle({fsBold});
    // The counter runs on from 2: a change made on the font object itself, without the button's
    // setter, asks for one more paint.
    EXPECT_EQ(Peer.Invalidates, 3);
}

TEST_F(Model, AGlyphIsKeptAsA32BitCopy) {
    TBitmap source;
    Draw(source, {"ab", "cd"}, {{'a', 0x0A0B0C}, {'b', 0x111111}, {'c', 0x222222}, {'d', 0x333333}});
    source.SetPixelFormat(pf24bit);
    source.SetHandleType(bmDDB);
    Button.SetGlyph(&source);
    TBitmap* g = Button.Glyph();
    EXPECT_NE(g, &source);
    EXPECT_EQ(g->PixelFormat(), pf32bit);
    EXPECT_EQ(g->HandleType(), bmDIB);
    EXPECT_EQ(source.PixelFormat(), pf24bit);
    EXPECT_EQ(g->ScanLine(0)[0], 0x0A0B0Cu);
    // Writing to the source's row would show in the glyph if the two shared their pixels.
    source.ScanLine(0)[0] = 0;
    EXPECT_EQ(g->ScanLine(0)[0], 0x0A0B0Cu);
    EXPECT_GE(Peer.Invalidates, 1);

    // Later changes of the glyph itself convert it again.
    g->SetPixelFormat(pf24bit);
    EXPECT_EQ(g->PixelFormat(), pf32bit);
}

TEST_F(Model, NoGlyphEmptiesItWithoutConverting) {
    TBitmap source;
    Draw(source, {"ab"}, {{'a', 1}, {'b', 2}});
    Button.SetGlyph(&source);
    Peer = CountingPeer{};
    Button.SetGlyph(nullptr);
    EXPECT_EQ(Button.Glyph()->Width(), 0);
    EXPECT_EQ(Button.Glyph()->Height(), 0);
    // Only the setter's own request: the emptying ran with the notification detached.
    EXPECT_EQ(Peer.Invalidates, 1);
    // A change of the glyph counts again, so the notification was attached anew after the
    // emptying.
    Button.Glyph()->SetSize(1, 1);
    EXPECT_EQ(Peer.Invalidates, 2);
}

TEST_F(Model, TransparentSwitchesTheOpaqueStyle) {
    Button.SetTransparent(true);
    EXPECT_FALSE(Button.ControlStyle().Contains(csOpaque));
    // Taking csOpaque out has to leave the other styles in the set.
    EXPECT_TRUE(Button.ControlStyle().Contains(csCaptureMouse));
    Button.SetTransparent(false);
    EXPECT_TRUE(Button.ControlStyle().Contains(csOpaque));
}

TEST_F(Model, InvalidatingMessagesAndTheBaseRoute) {
    for (std::uint32_t m : {CM_FONTCHANGED, CM_TEXTCHANGED, CM_SYSCOLORCHANGE}) {
        Peer = CountingPeer{};
        Button.Perform(m, 0, 0);
        EXPECT_EQ(Peer.Invalidates, 1) << std::hex << m;
    }
    int downs = 0;
    Button.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    // The right button's press has to reach the base class for OnMouseDown to fire.
    Button.Perform(WM_RBUTTONDOWN, 0, PointToLParam(1, 1));
    EXPECT_EQ(downs, 1);
}

TEST_F(Model, DestroyingTheTimerFirstLeavesTheOwnerConsistent) {
    auto* owner = new TComponent(nullptr);
    auto* b = new TShineSpeedButton(owner);
    // The one component is the button's own timer. Deleting the button takes the timer with it and
    // removes the button from its owner, so that deleting the owner afterwards does not free it a
    // second time.
    EXPECT_EQ(b->ComponentCount(), 1);
    delete b;
    EXPECT_EQ(owner->ComponentCount(), 0);
    delete owner;
}

// ---- form text

struct FormText : Model {
    TWinControl Root{nullptr};
    void SetUp() override {
        Model::SetUp();
        // Lets the reader turn the class name TShineSpeedButton into an object. It runs before
        // each test of this fixture, so registering has to bear repetition.
        RegisterShineControls();
        Root.SetName("Gallery");
    }
};

TEST_F(FormText, DefaultsAreLeftOutButASchemeColourIsAlwaysWritten) {
    auto* b = new TShineSpeedButton(&Root);
    b->SetName("Plain");
    b->SetParent(&Root);
    // Width and Height are written whatever they are, because a missing line means the 25 of a new
    // button and a 0 would otherwise be lost. Left and Top are left out at 0.
    EXPECT_EQ(WriteComponentText(&Root),
              "object Gallery: TWinControl\n"
              "  Width = 0\n"
              "  Height = 0\n"
              "  object Plain: TShineSpeedButton\n"
              "    Width = 25\n"
              "    Height = 25\n"
              "    Colors = object\n"
              "      Color = clBtnFace\n"
              "    end\n"
              "    PressedColors = object\n"
              "      Color = clBtnHighlight\n"
              "    end\n"
              "  end\n"
              "end\n");
}

TEST_F(FormText, ChangedPropertiesAreWrittenInPublishedOrder) {
    auto* b = new TShineSpeedButton(&Root);
    b->SetName("Fancy");
    b->SetParent(&Root);
    b->SetBounds(4, 0, 0, 30);
    b->SetCaption("&Go");
    b->SetGroupIndex(2);
    // The text does not follow the order of these calls: AllowAllUp is set before Down here and
    // written long after it.
    b->SetAllowAllUp(true);
    // Takes effect because the group was set first. The text has GroupIndex before Down as well,
    // so a reader that goes line by line finds the group in place.
    b->SetDown(true);
    b->SetFrameType(ftEnclosedFrame);
    b->SetActiveImage(aiMaskLight);
    b->Colors()->SetGradation(true);
    // This value has no colour name, so it comes out as $00123456, in TColor order, whereas the
    // glyph's pixels are written as pixel words, red first.
    b->Colors()->SetGradColor(0x00123456);
    b->SetFontShadow(clGray);
    b->Font()->SetStyle({fsBold});
    b->SetMargin(2);
    TBitmap g;
    Draw(g, {"ab"}, {{'a', 0xFF0000}, {'b', 0x00FF00}});
    b->SetGlyph(&g);
    EXPECT_EQ(WriteComponentText(&Root),
              "object Gallery: TWinControl\n"
              "  Width = 0\n"
              "  Height = 0\n"
              "  object Fancy: TShineSpeedButton\n"
              "    Left = 4\n"
              "    Width = 0\n"
              "    Height = 30\n"
              "    Caption = '&Go'\n"
              "    GroupIndex = 2\n"
              "    Down = True\n"
              "    FrameType = ftEnclosedFrame\n"
              "    ActiveImage = aiMaskLight\n"
              "    Colors = object\n"
              "      GradColor = $00123456\n"
              "      Gradation = True\n"
              "      Color = clBtnFace\n"
              "    end\n"
              "    PressedColors = object\n"
              "      Color = clBtnHighlight\n"
              "    end\n"
              "    Font = object\n"
              "      Style = [fsBold]\n"
              "    end\n"
              "    FontShadow = clGray\n"
              "    AllowAllUp = True\n"
              "    Margin = 2\n"
              "    Glyph = {\n"
              "      2 1\n"
              "      FF0000 00FF00\n"
              "    }\n"
              "  end\n"
              "end\n");
}

// Text written by hand may leave the size out: the button keeps the size of a new one. And
// whatever size was written, even 0, loads as written and writes out the same.
TEST_F(FormText, ASizeLeftOutStaysAtANewButtonsAndAWrittenOneRoundTrips) {
    TWinControl copy(nullptr);
    ReadComponentTextInto("object Gallery: TWinControl\n"
                          "  object B: TShineSpeedButton\n"
                          "    Left = 8\n"
                          "  end\n"
                          "end\n",
                          &copy);
    ASSERT_EQ(copy.ControlCount(), 1);
    EXPECT_EQ(copy.Controls(0)->BoundsRect(), Rect(8, 0, 8 + 25, 25));
    for (const auto& [W, H] : {std::pair{75, 0}, std::pair{0, 25}, std::pair{0, 0}}) {
        copy.Controls(0)->SetBounds(8, 0, W, H);
        const AnsiString Text = WriteComponentText(&copy);
        TWinControl again(nullptr);
        ReadComponentTextInto(Text, &again);
        ASSERT_EQ(again.ControlCount(), 1);
        EXPECT_EQ(again.Controls(0)->BoundsRect(), Rect(8, 0, 8 + W, H));
        EXPECT_EQ(WriteComponentText(&again), Text);
    }
}

TEST_F(FormText, ReadingRestoresEveryPropertyTheSizeIncluded) {
    auto* b = new TShineSpeedButton(&Root);
    b->SetName("B1");
    b->SetParent(&Root);
    b->SetBounds(3, 5, 0, 40);
    // An apostrophe and a line break cannot stand as they are in a quoted string on one line, so
    // writer and reader have to agree on how they are escaped.
    b->SetCaption("It's\r\nme");
    b->SetGroupIndex(1);
    b->SetDown(true);
    b->SetTransparent(true);
    b->SetDisabledImage(diMaskTrans);
    b->SetShineColor(clAqua);
    // The font is copied, so handing over the button's other font still leaves two separate fonts.
    b->SetActiveFont(b->Font());
    b->SetLayout(blGlyphBottom);
    b->SetSpacing(-3);
    b->PressedColors()->SetGradVertical(true);
    TBitmap g;
    Draw(g, {"ab", "ba"}, {{'a', 0xABCDEF}, {'b', 0x010203}});
    b->SetGlyph(&g);
    AnsiString text = WriteComponentText(&Root);

    TWinControl copy(nullptr);
    ReadComponentTextInto(text, &copy);
    ASSERT_EQ(copy.ControlCount(), 1);
    auto* c = dynamic_cast<TShineSpeedButton*>(copy.Controls(0));
    ASSERT_NE(c, nullptr);
    // A width of 0 comes back as 0, not as the 25 of a new button.
    EXPECT_EQ(c->BoundsRect(), Rect(3, 5, 3 + 0, 5 + 40));
    EXPECT_EQ(c->Caption(), "It's\r\nme");
    EXPECT_EQ(c->GroupIndex(), 1);
    EXPECT_TRUE(c->Down());
    EXPECT_EQ(c->State(), sbsDown);
    EXPECT_TRUE(c->Transparent());
    // The style has no line of its own in the text; it follows from Transparent being read.
    EXPECT_FALSE(c->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(c->DisabledImage(), diMaskTrans);
    EXPECT_EQ(c->ShineColor(), clAqua);
    EXPECT_EQ(c->ActiveFont()->Color(), clBtnText);
    EXPECT_EQ(c->Layout(), blGlyphBottom);
    EXPECT_EQ(c->Spacing(), -3);
    EXPECT_TRUE(c->PressedColors()->GradVertical());
    EXPECT_EQ(c->Glyph()->Width(), 2);
    EXPECT_EQ(c->Glyph()->PixelFormat(), pf32bit);
    // Row 1 starts with b where row 0 starts with a, so rows read in the wrong order would show.
    EXPECT_EQ(c->Glyph()->ScanLine(1)[0], 0x010203u);
    // The copy differs only in its width, which was 0 and so not written.
    c->SetWidth(0);
    copy.SetName("Gallery");
    EXPECT_EQ(WriteComponentText(&copy), text);
}

} // namespace
