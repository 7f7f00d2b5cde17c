/*
 * Checks the text form of a component tree in both directions: what the writer puts out for a
 * given tree, that reading it back gives an equal tree, and how the reader refuses bad or too
 * deeply nested text. The fixture registers a factory per class name, because the reader creates
 * nested objects from the class written in the text. A tree is either created whole by
 * ReadComponentText or read into an existing root by ReadComponentTextInto, and the refusals
 * arrive as an EFormError whose message carries the line.
 */
#include "controls/Controls.h"
#include "controls/FormText.h"

#include <gtest/gtest.h>

#include <ostream>

#include <memory>
#include <string>
#include <utility>

namespace {

using namespace tv;

struct Registered : ::testing::Test {
    void SetUp() override {
        RegisterComponentClass("TWinControl", [](TComponent* o) { return new TWinControl(o); });
        RegisterComponentClass("TControl", [](TComponent* o) { return new TControl(o); });
    }
};

TEST_F(Registered, WritesOnlyWhatDiffersFromTheDefaults) {
    TWinControl root(nullptr);
    root.SetName("Form1");
    root.SetBounds(0, 0, 300, 200);
    auto* c = new TControl(&root);
    c->SetName("Label1");
    c->SetParent(&root);
    // Top is 0 and stays out of the text, while a Height of 0 is written: what counts is the
    // difference from the property's default, not from zero.
    c->SetBounds(8, 0, 40, 0);
    // Covers the string syntax: the quote is doubled, the line break leaves the quotes as #13#10,
    // and the UTF-8 bytes stay as they are inside a new pair of quotes.
    c->SetCaption("It's\r\n\xE6\x97\xA5");
    c->SetEnabled(false);
    c->Anchors = {akLeft, akBottom};
    c->Constraints.MinWidth = 5;
    EXPECT_EQ(WriteComponentText(&root),
              "object Form1: TWinControl\n"
              "  Width = 300\n"
              "  Height = 200\n"
              "  object Label1: TControl\n"
              "    Left = 8\n"
              "    Width = 40\n"
              "    Height = 0\n"
              "    Anchors = [akLeft, akBottom]\n"
              "    Caption = 'It''s'#13#10'\xE6\x97\xA5'\n"
              "    Constraints = object\n"
              "      MinWidth = 5\n"
              "    end\n"
              "    Enabled = False\n"
              "  end\n"
              "end\n");
}

TEST_F(Registered, ReadsBackWhatItWrote) {
    TWinControl root(nullptr);
    root.SetName("Form1");
    auto* c = new TControl(&root);
    c->SetName("Label1");
    c->SetParent(&root);
    c->SetBounds(-3, 4, 5, 6);
    c->SetCaption("#'x'");
    c->Tag = -17;
    c->HelpType = htKeyword;
    AnsiString text = WriteComponentText(&root);

    std::unique_ptr<TComponent> copy(ReadComponentText(text, nullptr, nullptr));
    auto* form = dynamic_cast<TWinControl*>(copy.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Name(), "Form1");
    ASSERT_EQ(form->ControlCount(), 1);
    TControl* d = form->Controls(0);
    EXPECT_EQ(d->Owner(), form);
    EXPECT_EQ(d->Name(), "Label1");
    // Rect takes edges, not sizes: left -3 plus width 5 gives right 2, top 4 plus height 6 gives
    // bottom 10.
    EXPECT_EQ(d->BoundsRect(), Rect(-3, 4, 2, 10));
    EXPECT_EQ(d->Caption(), "#'x'");
    EXPECT_EQ(d->Tag, -17);
    EXPECT_EQ(d->HelpType, htKeyword);
    EXPECT_EQ(WriteComponentText(form), text);
}

TEST_F(Registered, LoadedRunsAfterEveryPropertyOfEveryComponent) {
    // A member function of a local struct cannot use the test's automatic variables, so Loaded
    // reaches the list through this static pointer.
    static std::vector<std::string>* log;
    std::vector<std::string> entries;
    log = &entries;
    struct Probe : TControl {
        using TControl::TControl;
        AnsiString ClassName() const override { return "TProbe"; }
        void Loaded() override { log->push_back(Name() + " loaded, caption " + Caption()); }
    };
    RegisterComponentClass("TProbe", [](TComponent* o) { return new Probe(o); });
    TWinControl root(nullptr);
    ReadComponentTextInto("object F: TWinControl\n"
                          "  object A: TProbe\n    Caption = 'a'\n  end\n"
                          "  object B: TProbe\n    Caption = 'b'\n  end\n"
                          "end\n",
                          &root);
    EXPECT_EQ(entries, (std::vector<std::string>{"A loaded, caption a", "B loaded, caption b"}));
    EXPECT_EQ(root.ControlCount(), 2);
}

struct BadCase {
    const char* Text;
    const char* Message;
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.Message; }


class BadText : public Registered, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadText, IsRefusedWithItsLine) {
    TWinControl root(nullptr);
    try {
        ReadComponentTextInto(GetParam().Text, &root);
        FAIL() << "accepted";
    } catch (const EFormError& e) {
        EXPECT_EQ(e.Message(), GetParam().Message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BadText,
    ::testing::Values(
        BadCase{"object F: TWinControl\n  Colour = 3\nend\n", "Form text line 2: unknown property 'Colour'"},
        BadCase{"object F: TWinControl\n  Left = 3x\nend\n", "Form text line 2: bad number '3x'"},
        BadCase{"object F: TWinControl\n  Enabled = 1\nend\n", "Form text line 2: True or False expected"},
        BadCase{"object F: TWinControl\n  Caption = 'open\nend\n", "Form text line 2: unterminated string"},
        BadCase{"object F: TWinControl\n  Align = alMiddle\nend\n",
                "Form text line 2: one of the names of Align expected"},
        BadCase{"object F: TWinControl\n\n  object X: TNothing\n  end\nend\n",
                "Form text line 3: unknown class 'TNothing'"},
        BadCase{"object F: TWinControl\n  Left = 1\n", "Form text line 3: 'end' expected"},
        BadCase{"object F: TPanel\nend\n", "Form text line 1: class 'TWinControl' expected"},
        // A second sign once negated the lowest number past what it can hold.
        BadCase{"object F: TWinControl\n  Tag = --9223372036854775808\nend\n",
                "Form text line 2: bad number '--9223372036854775808'"},
        BadCase{"object F: TWinControl\n  Tag = -$-1\nend\n", "Form text line 2: bad number '-$-1'"}));

// Text nested far deeper than any form is refused before the reader's recursion runs out of stack.
std::string Nested(int Depth, const std::string& Open, const std::string& Close) {
    std::string text = "object F: TWinControl\n";
    for (int i = 0; i < Depth; ++i) text += Open;
    for (int i = 0; i < Depth; ++i) text += Close;
    return text + "end\n";
}

TEST_F(Registered, RefusesNestingBeyondAnyFormButReadsAReasonableDepth) {
    for (const auto& [open, close] : {std::pair<std::string, std::string>{"object C: TWinControl\n", "end\n"},
                                      {"  Constraints = object\n", "  end\n"}}) {
        TWinControl deep(nullptr);
        EXPECT_THROW(ReadComponentTextInto(Nested(100000, open, close), &deep), EFormError) << open;
    }
    TWinControl root(nullptr);
    ReadComponentTextInto(Nested(40, "object C: TWinControl\n", "end\n"), &root);
    int depth = 0;
    // Each level holds one child, all of them TWinControl, so the cast holds and the count
    // excludes the root.
    for (TWinControl* w = &root; w->ControlCount() > 0; w = static_cast<TWinControl*>(w->Controls(0))) ++depth;
    EXPECT_EQ(depth, 40);
    try {
        TWinControl deep(nullptr);
        ReadComponentTextInto(Nested(64, "object C: TWinControl\n", "end\n"), &deep);
        FAIL() << "accepted";
    } catch (const EFormError& e) {
        EXPECT_EQ(e.Message(), "Form text line 65: objects nested too deeply");
    }
}

} // namespace
