/*
 * Checks the search and the line-wise replacement against tables of cases and random texts. The
 * replacement returns a span and its new text, so a helper splices that result into the input
 * before it is compared. For a replacement shorter than the find text, the random tests take the
 * expected value from a plain repeated search; for longer ones they only bound the length. Fixed
 * seeds give the same cases in every run.
 */
#include "text/TextSearch.h"

#include <gtest/gtest.h>

#include <random>

using namespace tv;
using namespace std::string_literals;

namespace {

// The replacement as first described: search the line from its start after every replacement.
// Only used where that ends (a shorter replacement).
std::string RescanFromStart(std::string line, const std::string& find, const std::string& repl) {
    // Each pass takes out more than it puts in, so the matches must run out: with "ab" -> "" the
    // line "aabb" becomes "ab" and then empty.
    for (std::size_t p; (p = line.find(find)) != std::string::npos;) line.replace(p, find.size(), repl);
    return line;
}

// Start and End are byte offsets into the old text, End one past the last replaced byte. They are
// read only when Changed is set.
std::string Apply(const std::string& text, const TReplaceAllResult& r) {
    if (!r.Changed) return text;
    return text.substr(0, r.Start) + r.Text + text.substr(r.End);
}

// Replace All over a text of one line, which shows the rule within a line.
std::string ReplaceInLine(const std::string& line, const std::string& find, const std::string& repl) {
    return Apply(line, ReplaceAllLines(line, find, repl));
}

} // namespace

TEST(FindForward, WalksForwardCaseSensitiveWithoutWrap) {
    const std::string text = "abc ABC abc";
    struct Case { std::string what; std::size_t from; std::ptrdiff_t expected; };
    // A match at the starting offset counts: from 8 gives 8, while from 9 gives -1 because the
    // search does not go back to 0. An offset past the 11 bytes is allowed and finds nothing.
    for (const Case& c : std::vector<Case>{
             {"abc", 0, 0}, {"abc", 1, 8}, {"abc", 8, 8}, {"abc", 9, -1}, {"ABC", 0, 4},
             {"abc", 11, -1}, {"abc", 50, -1}, {"", 0, -1}, {"abc ABC abc!", 0, -1}}) {
        EXPECT_EQ(FindForward(text, c.what, c.from), c.expected) << c.what << " from " << c.from;
    }
}

TEST(FindForward, ComparesRawBytesIncludingNulAndBrokenCharacters) {
    // The s suffix keeps the bytes after the NUL. The broken character takes bytes 3 and 4, z is 5
    // and the whole あ takes 6 to 8, so the last search matches at 7, inside a character.
    const std::string text = "x\0y\xE3\x81z\xE3\x81\x82"s;
    EXPECT_EQ(FindForward(text, "\0y"s), 1);
    EXPECT_EQ(FindForward(text, "\xE3\x81"), 3);
    EXPECT_EQ(FindForward(text, "\xE3\x81", 4), 6);
    EXPECT_EQ(FindForward(text, "\x81\x82"), 7);
}

TEST(ReplaceAllLines, ALineHasEveryOccurrenceReplaced) {
    struct Case { std::string line, find, repl, expected; };
    for (const Case& c : std::vector<Case>{
             {"a     b", "  ", " ", "a b"},           // a run of spaces collapses to one
             {"  x    y  ", "  ", " ", " x y "},
             {"aaaa", "aa", "a", "a"},
             {"abab", "ab", "", ""},
             {"aabb", "ab", "", ""},                 // removing one brings the next about
             {"xyz", "q", "r", "xyz"},               // absent: unchanged
             {"abcabc", "abc", "X", "XX"},
             {"", "a", "b", ""},
             {"abc", "", "X", "abc"},                // nothing to find
             {"abc abc", "abc", "abcd", "abcd abcd"},
             {"\xE3\x81\x82\xE3\x81\x84", "\x81", "/", "\xE3/\x82\xE3/\x84"}}) {
        EXPECT_EQ(ReplaceInLine(c.line, c.find, c.repl), c.expected)
            << "'" << c.line << "' '" << c.find << "' -> '" << c.repl << "'";
    }
}

TEST(ReplaceAllLines, EndsWhereTheReplacementBringsTheFindTextBack) {
    struct Case { std::string line, find, repl, expected; };
    // Searching again from the start would give other results here or never end. In "aab" the
    // match at 1 gives "abb", which holds "ab" again at 0; one more replacement would make it
    // "bbb".
    for (const Case& c : std::vector<Case>{
             {"aaa", "a", "a", "aaa"},               // the same text
             {"a", "a", "ba", "ba"},                 // the replacement ends with it
             {"xax", "a", "ab", "xabx"},             // ... begins with it
             {"  ", " ", "  ", "    "},
             {"ab", "ab", "aab", "aab"},
             {"aab", "ab", "bb", "abb"},             // brought back at the join, not searched again
             {"abab", "ab", "ba", "baba"}}) {
        EXPECT_EQ(ReplaceInLine(c.line, c.find, c.repl), c.expected)
            << "'" << c.line << "' '" << c.find << "' -> '" << c.repl << "'";
    }
}

TEST(ReplaceAllLines, ShorterReplacementMatchesSearchingFromTheStartEachTime) {
    std::mt19937 rng(4);
    auto word = [&](std::size_t maxLen, std::size_t minLen) {
        std::string s(minLen + rng() % (maxLen - minLen + 1), 'a');
        for (char& ch : s) ch = "ab "[rng() % 3];
        return s;
    };
    for (int i = 0; i < 5000; ++i) {
        std::string find = word(4, 1);
        // find has at least one byte, so size() - 1 cannot wrap below zero, and repl is always the
        // shorter, as RescanFromStart needs.
        std::string repl = word(find.size() - 1, 0);
        std::string line = word(40, 0);
        std::string got = ReplaceInLine(line, find, repl);
        ASSERT_EQ(got, RescanFromStart(line, find, repl))
            << "'" << line << "' '" << find << "' -> '" << repl << "'";
        ASSERT_EQ(got.find(find), std::string::npos);
    }
}

TEST(ReplaceAllLines, LongReplacementsEndAndNeverGrowTheLineBeyondOnePass) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::string find(1 + rng() % 3, 'a'), line(rng() % 30, 'a');
        for (char& ch : find) ch = "ab"[rng() % 2];
        for (char& ch : line) ch = "ab"[rng() % 2];
        std::string repl = find + find.substr(0, rng() % (find.size() + 1));   // holds the find text
        std::string got = ReplaceInLine(line, find, repl);
        // At most line.size() / find.size() matches fit side by side, each adding the difference
        // in length: a line of 7 with find 2 and repl 3 may reach 7 + 3 * 1 = 10.
        ASSERT_LE(got.size(), line.size() + (line.size() / find.size()) * (repl.size() - find.size()));
    }
}

TEST(ReplaceAllLines, ReplacesLineByLineAndReportsTheSpanAndCaret) {
    const std::string text = "x\nfoo\ny\nfoo bar\nz";
    TReplaceAllResult r = ReplaceAllLines(text, "foo", "q");
    ASSERT_TRUE(r.Changed);
    // The span is 2 to 15. It goes past the last match, which ends at 11, to the end of that line
    // without its break, and takes in the unchanged y between.
    EXPECT_EQ(r.Start, 2u);
    EXPECT_EQ(r.End, text.find("\nz"));
    EXPECT_EQ(r.Text, "q\ny\nq bar");
    EXPECT_EQ(Apply(text, r), "x\nq\ny\nq bar\nz");
}

TEST(ReplaceAllLines, MatchesNeverSpanLinesOfAnyBreak) {
    struct Case { std::string text, find, repl, expected; };
    for (const Case& c : std::vector<Case>{
             {"a \n b", "  ", " ", "a \n b"},
             {"a \r\n b", "  ", " ", "a \r\n b"},
             {"a \r b", "  ", " ", "a \r b"},
             {"a  \r\n  b\r\n", "  ", " ", "a \r\n b\r\n"},
             {"ab\r\nab", "b\r", "X", "ab\r\nab"},
             {"aa\naa\n", "aa", "a", "a\na\n"},
             {"\n\n", "a", "b", "\n\n"},
             {"end  ", "  ", " ", "end "},
             {"abc", "", "x", "abc"}}) {
        EXPECT_EQ(Apply(c.text, ReplaceAllLines(c.text, c.find, c.repl)), c.expected);
    }
}

TEST(ReplaceAllLines, AbsentTextChangesNothing) {
    TReplaceAllResult r = ReplaceAllLines("one\ntwo\n", "three", "3");
    EXPECT_FALSE(r.Changed);
    EXPECT_TRUE(r.Text.empty());
}

TEST(ReplaceAllLines, EqualsReplacingEachLineOnItsOwn) {
    std::mt19937 rng(11);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        std::string expected;
        int lines = static_cast<int>(rng() % 6);
        for (int l = 0; l < lines; ++l) {
            std::string line(rng() % 8, 'a');
            for (char& ch : line) ch = "ab "[rng() % 3];
            const char* brk = std::vector<const char*>{"\n", "\r\n", "\r", ""}[rng() % 4];
            text += line + brk;
            expected += RescanFromStart(line, "a ", "b") + brk;
            // A line without a break must be the last. Otherwise "a" and a following " " would
            // join into "a " in text and be replaced there, but not in expected, which treats each
            // line alone.
            if (!*brk) break;
        }
        ASSERT_EQ(Apply(text, ReplaceAllLines(text, "a ", "b")), expected);
    }
}
