/*
 * Checks how text is cut into lines under two rules, one where CR, LF and CR LF each end a line
 * and one where only LF does. Copies and views are compared with the same expected lines, so the
 * two forms of splitting can't drift apart. Line ends are also counted piece by piece and once
 * more over the joined text, and both counts must agree.
 */
#include "text/TextLines.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(TextLines, SplitAtEveryKindOfBreakWithoutAnEmptyLastLine) {
    // CR LF is one break, but LF CR is two, so "a\n\rb" has an empty line in the middle. The last
    // case gives its length because NUL is ordinary text here: the one after the final LF forms a
    // line of its own.
    const struct {
        AnsiString Text;
        std::vector<AnsiString> Lines;
    } Cases[] = {
        {"", {}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb\n", {"a", "", "b"}},
        {"a\r\n", {"a"}},
        {"a\r", {"a"}},
        {"\r\n", {""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {AnsiString("x\0y\n\0", 5), {AnsiString("x\0y", 3), AnsiString("\0", 1)}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(SplitLines(Case.Text), Case.Lines) << Case.Text;
        const std::vector<std::string_view> Views = SplitLineViews(Case.Text);
        ASSERT_EQ(Views.size(), Case.Lines.size()) << Case.Text;
        for (size_t I = 0; I < Views.size(); ++I) {
            EXPECT_EQ(Views[I], Case.Lines[I]) << Case.Text;
            // A view, not a copy: it points into the text.
            EXPECT_TRUE(Views[I].data() >= Case.Text.data() && Views[I].data() <= Case.Text.data() + Case.Text.size());
        }
    }
}

// A text file's rule, which form text follows: only LF ends a line; a CR before it goes.
TEST(TextLines, TheLfRuleKeepsALoneCrInItsLine) {
    // Under LfOnly a single CR is dropped before an LF or at the end of the text. So "\r\r\n"
    // keeps one CR in its line, and "\r" alone leaves nothing and makes no line.
    const struct {
        AnsiString Text;
        std::vector<AnsiString> AnyBreak;
        std::vector<AnsiString> LfOnly;
    } Cases[] = {
        {"", {}, {}},
        {"a\n\n", {"a", ""}, {"a", ""}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}, {"a\rb", "c"}},
        {"a\r", {"a"}, {"a"}},
        {"\r", {""}, {}},
        {"a\n\r", {"a", ""}, {"a"}},
        {"\r\r\n", {"", ""}, {"\r"}},
        {AnsiString("x\0y\nz", 5), {AnsiString("x\0y", 3), "z"}, {AnsiString("x\0y", 3), "z"}},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(SplitLines(Case.Text), Case.AnyBreak) << testing::PrintToString(Case.Text);
        EXPECT_EQ(SplitLines(Case.Text, TLineBreaks::LfOnly), Case.LfOnly) << testing::PrintToString(Case.Text);
        const std::vector<std::string_view> Views = SplitLineViews(Case.Text, TLineBreaks::LfOnly);
        EXPECT_EQ(std::vector<AnsiString>(Views.begin(), Views.end()), Case.LfOnly) << testing::PrintToString(Case.Text);
    }
}

// Pieces that split a CR LF count it once, as the whole text does.
TEST(TextLines, LineEndsCountedInPiecesAgreeWithTheWholeText) {
    // A CR at the end of a piece counts at once, as {"\r"} shows, so an LF that opens the next
    // piece must not count again. In "a\r", "\r", "\n" the second CR and the LF are one end, which
    // gives 2.
    const struct {
        std::vector<AnsiString> Pieces;
        std::int64_t Ends;
    } Cases[] = {
        {{"a\r", "\nb"}, 1},
        {{"a\r", "\r", "\n"}, 2},
        {{"a\n", "\n"}, 2},
        {{"\r"}, 1},
        {{"x", "y"}, 0},
    };
    for (const auto& Case : Cases) {
        TLineEndCounter Counter;
        AnsiString Whole;
        for (const AnsiString& Piece : Case.Pieces) {
            Counter.Add(Piece);
            Whole += Piece;
        }
        EXPECT_EQ(Counter.Ends, Case.Ends) << Whole;
        std::int64_t Breaks = 0;
        // Stepping on by the length of the break takes CR LF as one. The loop relies on
        // FindLineBreak giving at least the text's size when no break is left.
        for (std::size_t At = FindLineBreak(Whole); At < Whole.size(); At = FindLineBreak(Whole, At + LineBreakLength(Whole, At)))
            ++Breaks;
        EXPECT_EQ(Breaks, Case.Ends) << Whole;
    }
}

} // namespace
} // namespace tv
