#include "Support.h"

#include "platform/FormText.h"

#include <functional>
#include <memory>
#include <ostream>

namespace {

using namespace tv;
using namespace testsupport;

struct Model : GraphicsFixture {
    CountingPeer Peer;
    TShineSpeedButton Button{nullptr};
    void SetUp() override {
        GraphicsFixture::SetUp();
        Button.SetPeer(&Peer);
    }
};

TEST_F(Model, ANewButtonHasTheDocumentedDefaults) {
    const TShineSpeedButton& b = Button;
    EXPECT_EQ(b.Width(), 25);
    EXPECT_EQ(b.Height(), 25);
    EXPECT_EQ(b.Caption(), "");
    EXPECT_EQ(b.State(), sbsUp);
    EXPECT_FALSE(b.MouseInControl());
    EXPECT_FALSE(b.Dragging());
    EXPECT_EQ(b.ControlStyle(), (TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks}));
    EXPECT_EQ(b.GroupIndex(), 0);
    EXPECT_FALSE(b.Down());
    EXPECT_FALSE(b.ClickDownHook());
    EXPECT_FALSE(b.AccelCharDown());
    EXPECT_EQ(b.FrameType(), ftNormalFrame);
    EXPECT_FALSE(b.Transparent());
    EXPECT_TRUE(b.ActiveFrame());
    EXPECT_TRUE(b.UpFrame());
    EXPECT_TRUE(b.DownFrame());
    EXPECT_EQ(b.ActiveImage(), aiFrameLight);
    EXPECT_EQ(b.DisabledImage(), diDefault);
    EXPECT_EQ(b.DisabledHighlight(), clBtnHighlight);
    EXPECT_EQ(b.DisabledShadow(), clBtnShadow);
    EXPECT_EQ(b.ShineColor(), 0x0000FFFFu);
    EXPECT_EQ(b.Font()->Color(), clBtnText);
    EXPECT_EQ(b.ActiveFont()->Color(), clHighlight);
    EXPECT_EQ(b.FontHighlight(), clNone);
    EXPECT_EQ(b.FontShadow(), clNone);
    EXPECT_FALSE(b.AllowAllUp());
    EXPECT_EQ(b.Layout(), blGlyphLeft);
    EXPECT_EQ(b.Margin(), -1);
    EXPECT_EQ(b.Spacing(), 4);
    EXPECT_FALSE(b.OnMouseEnter);
    EXPECT_FALSE(b.OnMouseLeave);
    ASSERT_NE(b.ActiveButtonTimer(), nullptr);
    EXPECT_EQ(b.ActiveButtonTimer()->Interval(), 200u);
    EXPECT_FALSE(b.ActiveButtonTimer()->Enabled());
    EXPECT_EQ(b.ActiveButtonTimer()->Owner(), &Button);
    for (TShineBtnColors* s : {b.Colors(), b.PressedColors()}) {
        EXPECT_EQ(s->Highlight(), clBtnHighlight);
        EXPECT_EQ(s->Shadow(), clBtnShadow);
        EXPECT_EQ(s->DarkShadow(), clWindowFrame);
        EXPECT_EQ(s->GradColor(), clBlue);
        EXPECT_FALSE(s->GradVertical());
        EXPECT_FALSE(s->Gradation());
    }
    EXPECT_EQ(b.Colors()->Color(), clBtnFace);
    EXPECT_EQ(b.PressedColors()->Color(), clBtnHighlight);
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
    std::function<void(TShineSpeedButton&)> Same;
    std::function<void(TShineSpeedButton&)> Other;
    int SameRequests;
};

void PrintTo(const SetterCase& c, std::ostream* os) { *os << c.Name; }

class Setters : public Model, public ::testing::WithParamInterface<SetterCase> {};

TEST_P(Setters, CompareStoreInvalidate) {
    GetParam().Same(Button);
    EXPECT_EQ(Peer.Requests(), GetParam().SameRequests) << "same value";
    Peer = CountingPeer{};
    GetParam().Other(Button);
    EXPECT_GE(Peer.Invalidates, 1) << "new value";
    EXPECT_EQ(Peer.Repaints, 0);
}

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
    EXPECT_EQ(Peer.Invalidates, 2);
    EXPECT_EQ(sourceChanges, 0);
    EXPECT_EQ(Button.Colors()->Color(), clRed);
    EXPECT_TRUE(Button.Colors()->Gradation());
    EXPECT_EQ(Button.Colors()->DarkShadow(), clNavy);
    EXPECT_NE(Button.Colors(), &source);
    source.SetColor(clBlue);
    EXPECT_EQ(Button.Colors()->Color(), clRed);

    Peer = CountingPeer{};
    Button.PressedColors()->SetHighlight(clBtnHighlight);
    EXPECT_EQ(Peer.Invalidates, 0);
    Button.PressedColors()->SetHighlight(clLime);
    EXPECT_EQ(Peer.Invalidates, 1);
}

TEST_F(Model, SchemeMembersNotifyOnlyWhenChanged) {
    TShineBtnColors s;
    std::vector<TObject*> senders;
    s.OnChange = [&](TObject* sender) { senders.push_back(sender); };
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
    EXPECT_EQ(s.Color(), clRed);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(Button.Colors()->Color(), clBtnFace);
}

TEST_F(Model, FontsAreCopiedAndNoFontIsIgnored) {
    Button.SetFont(nullptr);
    Button.SetActiveFont(nullptr);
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
    Button.Glyph()->SetSize(1, 1);
    EXPECT_EQ(Peer.Invalidates, 2);
}

TEST_F(Model, TransparentSwitchesTheOpaqueStyle) {
    Button.SetTransparent(true);
    EXPECT_FALSE(Button.ControlStyle().Contains(csOpaque));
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
    Button.Perform(WM_RBUTTONDOWN, 0, PointToLParam(1, 1));
    EXPECT_EQ(downs, 1);
}

TEST_F(Model, DestroyingTheTimerFirstLeavesTheOwnerConsistent) {
    auto* owner = new TComponent(nullptr);
    auto* b = new TShineSpeedButton(owner);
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
        RegisterShineControls();
        Root.SetName("Gallery");
    }
};

TEST_F(FormText, DefaultsAreLeftOutButASchemeColourIsAlwaysWritten) {
    auto* b = new TShineSpeedButton(&Root);
    b->SetName("Plain");
    b->SetParent(&Root);
    EXPECT_EQ(WriteComponentText(&Root),
              "object Gallery: TWinControl\n"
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
    b->SetAllowAllUp(true);
    b->SetDown(true);
    b->SetFrameType(ftEnclosedFrame);
    b->SetActiveImage(aiMaskLight);
    b->Colors()->SetGradation(true);
    b->Colors()->SetGradColor(0x00123456);
    b->SetFontShadow(clGray);
    b->Font()->SetStyle({fsBold});
    b->SetMargin(2);
    TBitmap g;
    Draw(g, {"ab"}, {{'a', 0xFF0000}, {'b', 0x00FF00}});
    b->SetGlyph(&g);
    EXPECT_EQ(WriteComponentText(&Root),
              "object Gallery: TWinControl\n"
              "  object Fancy: TShineSpeedButton\n"
              "    Left = 4\n"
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

TEST_F(FormText, ReadingRestoresEveryPropertyAndSizesLeftOutStayAtTwentyFive) {
    auto* b = new TShineSpeedButton(&Root);
    b->SetName("B1");
    b->SetParent(&Root);
    b->SetBounds(3, 5, 0, 40);
    b->SetCaption("It's\r\nme");
    b->SetGroupIndex(1);
    b->SetDown(true);
    b->SetTransparent(true);
    b->SetDisabledImage(diMaskTrans);
    b->SetShineColor(clAqua);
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
    EXPECT_EQ(c->BoundsRect(), Rect(3, 5, 3 + 25, 5 + 40));
    EXPECT_EQ(c->Caption(), "It's\r\nme");
    EXPECT_EQ(c->GroupIndex(), 1);
    EXPECT_TRUE(c->Down());
    EXPECT_EQ(c->State(), sbsDown);
    EXPECT_TRUE(c->Transparent());
    EXPECT_FALSE(c->ControlStyle().Contains(csOpaque));
    EXPECT_EQ(c->DisabledImage(), diMaskTrans);
    EXPECT_EQ(c->ShineColor(), clAqua);
    EXPECT_EQ(c->ActiveFont()->Color(), clBtnText);
    EXPECT_EQ(c->Layout(), blGlyphBottom);
    EXPECT_EQ(c->Spacing(), -3);
    EXPECT_TRUE(c->PressedColors()->GradVertical());
    EXPECT_EQ(c->Glyph()->Width(), 2);
    EXPECT_EQ(c->Glyph()->PixelFormat(), pf32bit);
    EXPECT_EQ(c->Glyph()->ScanLine(1)[0], 0x010203u);
    // The copy differs only in its width, which was 0 and so not written.
    c->SetWidth(0);
    copy.SetName("Gallery");
    EXPECT_EQ(WriteComponentText(&copy), text);
}

} // namespace
