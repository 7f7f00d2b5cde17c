/*
 * Checks the string list in its plain and sorted states, and its conversion from and to text.
 * Comparison ignores case unless told otherwise, and this also decides what counts as a duplicate
 * in a sorted list. The order of calls matters: sorting and the duplicate rule are set before Add
 * where duplicates are tested, while the custom comparison is set first and the filled list sorted
 * afterwards.
 */
#include "text/StringList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::string> Items(const tv::TStringList& list) { return {list.begin(), list.end()}; }

TEST(StringList, PlainListKeepsOrderAndDuplicates) {
    tv::TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("b"), 2);
    list.Insert(1, "c");
    EXPECT_EQ(Items(list), (std::vector<std::string>{"b", "c", "a", "b"}));
    list.Delete(0);
    EXPECT_EQ(list.Strings(0), "c");
    EXPECT_EQ(list.IndexOf("B"), 2); // case ignored by default
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("B"), -1);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringList, IndexOutOfRangeRaises) {
    tv::TStringList list;
    list.Add("x");
    EXPECT_THROW(list.Strings(1), tv::EStringListError);
    EXPECT_THROW(list.Strings(-1), tv::EStringListError);
    EXPECT_THROW(list.Delete(1), tv::EStringListError);
    // With one item, Insert takes positions 0 and 1; 2 would leave a gap.
    EXPECT_THROW(list.Insert(2, "y"), tv::EStringListError);
    list.Insert(1, "y"); // one past the end appends
    EXPECT_EQ(list.Strings(1), "y");
}

TEST(StringList, SortedDuplicates) {
    struct Case {
        tv::TDuplicates dup;
        std::vector<std::string> expected;
    };
    // The last string added, "b", equals "B" when case is ignored. dupIgnore drops it and keeps
    // the earlier "B"; dupAccept places it after its equal.
    const Case cases[] = {
        {tv::TDuplicates::dupIgnore, {"a", "B", "c"}},
        {tv::TDuplicates::dupAccept, {"a", "B", "b", "c"}},
    };
    for (const Case& c : cases) {
        tv::TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.dup);
        for (const char* s : {"c", "B", "a", "b"}) list.Add(s);
        EXPECT_EQ(Items(list), c.expected);
    }
    tv::TStringList strict;
    strict.SetSorted(true);
    strict.SetDuplicates(tv::TDuplicates::dupError);
    strict.Add("x");
    EXPECT_THROW(strict.Add("X"), tv::EStringListError);
    // "a" is no duplicate and would even belong at 0, so the error comes from inserting by
    // position into a sorted list.
    EXPECT_THROW(strict.Insert(0, "a"), tv::EStringListError);
}

TEST(StringList, CustomCompareAndFind) {
    tv::TStringList list;
    // Only length counts, so strings of equal length are equal to the list.
    list.SetCompare([](const std::string& a, const std::string& b) {
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    });
    for (const char* s : {"ccc", "a", "bb"}) list.Add(s);
    list.SetSorted(true);
    EXPECT_EQ(Items(list), (std::vector<std::string>{"a", "bb", "ccc"}));
    int index = -1;
    // "zz" matches "bb" by length and gives its index. A miss gives the place where the string
    // would go: 3, the end, for four letters.
    EXPECT_TRUE(list.Find("zz", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.Find("zzzz", index));
    EXPECT_EQ(index, 3);
}

TEST(StringList, Text) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // A final break ends the last line and does not start an empty one, so "\n\n" is two empty
    // lines, not three.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\n\n", {"", ""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
    };
    for (const Case& c : cases) {
        tv::TStringList list;
        list.SetText(c.text);
        EXPECT_EQ(Items(list), c.lines) << c.text;
    }
    tv::TStringList list;
    list.Add("x");
    list.Add("");
    // Each item gets its own line end, the last one too, so the empty item adds a second "\n".
    EXPECT_EQ(list.Text(), "x\n\n");
}

} // namespace
