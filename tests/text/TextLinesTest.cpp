#include "text/TextLines.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(TextLines, SplitAtEveryKindOfBreakWithoutAnEmptyLastLine) {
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

} // namespace
} // namespace tv
