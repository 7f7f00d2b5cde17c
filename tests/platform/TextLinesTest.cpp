/*
 * Checks splitting text into lines under two rules: by default CR, LF and CRLF each end a line,
 * while LfOnly keeps a CR inside a line. A final break opens no further empty line.
 */
#include "platform/TextLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tv::SplitLines;
using tv::TLineBreaks;
using Lines = std::vector<std::string>;

struct SplitCase {
    std::string Text;
    Lines AnyBreak;
    Lines LfOnly;
};

TEST(SplitLines, EachBreakRuleCutsWhereItShould) {
    // For \r\r\n, LfOnly drops just the CR next to the LF. The explicit length 5 carries the NUL
    // into the string.
    const SplitCase cases[] = {
        {"", {}, {}},
        {"a", {"a"}, {"a"}},
        {"a\n", {"a"}, {"a"}},
        {"\n", {""}, {""}},
        {"a\n\n", {"a", ""}, {"a", ""}},
        {"a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}, {"a\rb", "c"}},
        {"a\r", {"a"}, {"a"}},
        {"\r", {""}, {}},
        {"a\n\r", {"a", ""}, {"a"}},
        {"\r\r\n", {"", ""}, {"\r"}},
        {std::string("x\0y\nz", 5), {std::string("x\0y", 3), "z"}, {std::string("x\0y", 3), "z"}},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(SplitLines(c.Text), c.AnyBreak) << testing::PrintToString(c.Text);
        EXPECT_EQ(SplitLines(c.Text, TLineBreaks::LfOnly), c.LfOnly) << testing::PrintToString(c.Text);
    }
}

} // namespace
