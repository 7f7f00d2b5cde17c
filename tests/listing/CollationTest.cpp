#include "listing/Collation.h"
#include "listing/SortedStringList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace tv {
namespace {

std::vector<AnsiString> Sorted(const TCollation& Collation, const std::vector<AnsiString>& Lines) {
    std::vector<AnsiString> Result;
    for (std::uint32_t I : Collation.SortedOrder(Lines)) Result.push_back(Lines[I]);
    return Result;
}

TEST(Collation, CLocaleOrdersBytesWithLettersFoldedAsSortF) {
    for (const char* Name : {"", "C", "POSIX", "C.UTF-8", "C.utf8"}) {
        TCollation C(Name);
        // Folded to upper case: "_" (0x5F) and "[" sort after every letter; "é" goes by its
        // bytes, after "~".
        EXPECT_EQ(Sorted(C, {"b_x", "_a", "\xc3\xa9", "B", "a", "[z", "Ab", "~"}),
                  (std::vector<AnsiString>{"a", "Ab", "B", "b_x", "[z", "_a", "~", "\xc3\xa9"}))
            << Name;
    }
}

TEST(Collation, EqualLinesKeepTheirOrder) {
    TCollation C("C");
    const std::vector<AnsiString> Lines{"b", "B", "a", "b", "A"};
    EXPECT_EQ(Sorted(C, Lines), (std::vector<AnsiString>{"a", "A", "b", "B", "b"}));
    std::vector<AnsiString> Many;
    for (int I = 0; I < 50000; ++I) Many.push_back(I % 2 ? "X" : "x");
    const auto Order = C.SortedOrder(Many);
    for (size_t I = 0; I < Order.size(); ++I) ASSERT_EQ(Order[I], I);
}

TEST(Collation, LocaleCollationIgnoresCaseButNotAccents) {
    TCollation En("en_US.UTF-8");
    // By letters, not bytes: "été" goes with the e's, ahead of "f".
    ASSERT_LT(En.Compare("\xc3\xa9t\xc3\xa9", "f"), 0);
    EXPECT_EQ(En.Compare("abc", "ABC"), 0);
    EXPECT_LT(En.Compare("abc", "abd"), 0);
    EXPECT_NE(En.Compare("resume", "résumé"), 0);
    EXPECT_EQ(Sorted(En, {"b.txt", "C.txt", "a.txt", "B.TXT"}),
              (std::vector<AnsiString>{"a.txt", "b.txt", "B.TXT", "C.txt"}));
}

TEST(Collation, InvalidBytesAreNeverTakenForOtherLines) {
    for (const char* Name : {"C", "ja_JP.UTF-8"}) {
        TCollation C(Name);
        const AnsiString A("x\xff", 2), B("x\xfe", 2), D("x\xef\xbf\xbd", 4); // D: a real U+FFFD
        EXPECT_NE(C.Compare(A, B), 0) << Name;
        EXPECT_NE(C.Compare(A, D), 0) << Name;
        const auto Order = Sorted(C, {A, B, A, "x", D});
        EXPECT_EQ(Order.size(), 5u);
        EXPECT_EQ(std::count(Order.begin(), Order.end(), A), 2);
    }
}

TEST(Collation, LargeSortsMatchTheSmallOnes) {
    TCollation Ja("ja_JP.UTF-8");
    std::vector<AnsiString> Lines;
    for (int I = 0; I < 30000; ++I) Lines.push_back((I % 3 ? "名前" : "Name") + std::to_string((I * 7919) % 1000));
    const auto Order = Ja.SortedOrder(Lines);
    for (size_t I = 1; I < Order.size(); ++I) {
        const int R = Ja.Compare(Lines[Order[I - 1]], Lines[Order[I]]);
        ASSERT_LE(R, 0);
        if (R == 0) {
            ASSERT_LT(Order[I - 1], Order[I]);
        }
    }
}

// The order by definition, one pair at a time: for C, bytes with ASCII letters folded and
// a line that starts another first; otherwise the collation's Compare. Equal lines keep
// their order.
std::vector<std::uint32_t> ReferenceOrder(const AnsiString& LocaleName, const std::vector<std::string_view>& Lines) {
    const TCollation Collation(LocaleName);
    auto Fold = [](char C) { return C >= 'a' && C <= 'z' ? static_cast<unsigned char>(C - 'a' + 'A') : static_cast<unsigned char>(C); };
    std::vector<std::uint32_t> Order(Lines.size());
    for (size_t I = 0; I < Order.size(); ++I) Order[I] = static_cast<std::uint32_t>(I);
    std::stable_sort(Order.begin(), Order.end(), [&](std::uint32_t A, std::uint32_t B) {
        if (LocaleName != "C") return Collation.Compare(Lines[A], Lines[B]) < 0;
        return std::lexicographical_compare(Lines[A].begin(), Lines[A].end(), Lines[B].begin(), Lines[B].end(),
                                            [&](char X, char Y) { return Fold(X) < Fold(Y); });
    });
    return Order;
}

// Lines that meet the sort's corners: lengths around its eight- and sixteen-byte steps,
// a line that starts another, NUL bytes, bytes above 0x7F and invalid UTF-8, and lines
// equal but for letter case, whose order must be kept.
std::vector<AnsiString> AwkwardLines() {
    std::vector<AnsiString> Lines{"", "a", "A", "a", "_", "[", "~", "Z", "z", "ab", "aB", "Ab", "b", "",
                                  AnsiString("x\0y", 3), AnsiString("x\0", 2), "x", AnsiString("X\0", 2),
                                  "\xff", "\xfe", "\xc3\xa9", "e", "E", "\xc3\x89", "/home/user/file.TXT",
                                  "/home/user/file.txt", "/home/user/FILE.txt", "/home/user/file.txt"};
    for (size_t Length : {7, 8, 9, 15, 16, 17, 24, 31, 32, 33})
        for (const char* Tail : {"", "a", "B", "b"}) {
            Lines.push_back(AnsiString(Length, 'p') + Tail);
            Lines.push_back(AnsiString(Length, 'P') + Tail);
        }
    // Many lines from a few letters: long runs that agree on their first bytes.
    std::mt19937 Random(7);
    const AnsiString Letters[] = {"a", "A", "b", "/", AnsiString(1, '\0'), "\xc3\xa9", "\xff"};
    for (int I = 0; I < 3000; ++I) {
        AnsiString Line;
        const int Length = static_cast<int>(Random() % 40);
        for (int K = 0; K < Length; ++K) Line += Letters[Random() % 7];
        Lines.push_back(Line);
    }
    return Lines;
}

TEST(Collation, TwoThreadsGiveTheOrderOfOne) {
    const std::vector<AnsiString> Awkward = AwkwardLines();
    // All lines behind one long start as well: the first bytes tell none of them apart.
    const std::vector<AnsiString> Prefixed = [&] {
        std::vector<AnsiString> Result;
        for (const AnsiString& Line : Awkward) Result.push_back("/home/user/Documents/projects/2024/" + Line);
        return Result;
    }();
    for (const char* Name : {"C", "en_US.UTF-8", "ja_JP.UTF-8"}) {
        const TCollation Collation(Name);
        for (const auto* Table : {&Awkward, &Prefixed}) {
            const std::vector<std::string_view> Lines(Table->begin(), Table->end());
            const auto Expected = ReferenceOrder(Name, Lines);
            EXPECT_EQ(Collation.SortedOrder(Lines, 1), Expected) << Name;
            EXPECT_EQ(Collation.SortedOrder(Lines, 2), Expected) << Name;
        }
    }
}

TEST(Collation, ALongListOnTwoThreadsKeepsEqualLinesInOrder) {
    // Past the length where the sort splits on its own; every line has nine equals
    // that differ only in letter case.
    std::vector<AnsiString> Lines;
    for (int I = 0; I < 60000; ++I) {
        AnsiString Line = "/srv/Data/" + std::to_string((I * 7919) % 6000) + "/name.txt";
        if (I % 2) std::transform(Line.begin(), Line.end(), Line.begin(), [](char C) { return static_cast<char>(std::toupper(C)); });
        Lines.push_back(Line);
    }
    const std::vector<std::string_view> Views(Lines.begin(), Lines.end());
    const TCollation C("C");
    EXPECT_EQ(C.SortedOrder(Views), ReferenceOrder("C", Views));
}

TEST(Collation, UserLocaleComesFromLcAllThenLcCollateThenLang) {
    const auto Keep = [](const char* Name) {
        const char* Value = std::getenv(Name);
        return std::pair<AnsiString, bool>(Value ? Value : "", Value != nullptr);
    };
    const auto All = Keep("LC_ALL"), Collate = Keep("LC_COLLATE"), Lang = Keep("LANG");
    setenv("LANG", "ja_JP.UTF-8", 1);
    setenv("LC_COLLATE", "en_US.UTF-8", 1);
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(TCollation::UserCollationLocale(), "C");
    unsetenv("LC_ALL");
    EXPECT_EQ(TCollation::UserCollationLocale(), "en_US.UTF-8");
    setenv("LC_COLLATE", "", 1);
    EXPECT_EQ(TCollation::UserCollationLocale(), "ja_JP.UTF-8");
    for (const auto& [Name, Saved] : {std::pair{"LC_ALL", All}, {"LC_COLLATE", Collate}, {"LANG", Lang}}) {
        if (Saved.second) {
            setenv(Name, Saved.first.c_str(), 1);
        } else {
            unsetenv(Name);
        }
    }
}

// The list read as the sort command reads it.
std::vector<AnsiString> Held(const TSortedStringList& List) {
    std::vector<AnsiString> Result;
    for (int I = 0; I < List.Count(); ++I) Result.push_back(List.Strings(I));
    return Result;
}

TEST(SortedStringList, ClearedListSortsOnlyTheNextLines) {
    TSortedStringList List(TCollation("C"));
    List.AddLines("b\na\n");
    List.Clear();
    EXPECT_EQ(List.Count(), 0);
    List.AddLines("c\nA\n");
    EXPECT_EQ(Held(List), (std::vector<AnsiString>{"A", "c"}));
}

TEST(SortedStringList, LinesAreSplitAsTheEditorCountsThem) {
    TSortedStringList FromText(TCollation("C"));
    FromText.AddLines("b\r\na\rC\n\nB");
    EXPECT_EQ(Held(FromText), (std::vector<AnsiString>{"", "a", "b", "B", "C"}));
    // Items already held stay ahead of equal new ones.
    FromText.AddLines("A\nc\n");
    EXPECT_EQ(Held(FromText), (std::vector<AnsiString>{"", "a", "A", "b", "B", "C", "c"}));
    EXPECT_EQ(FromText.Item(2), "A");
    EXPECT_EQ(FromText.Strings(6), "c");
    EXPECT_THROW(FromText.Item(7), std::out_of_range);
    EXPECT_THROW(FromText.Strings(-1), std::out_of_range);
}

TEST(SortedStringList, WrittenLinesAreSortedWithoutEmptyOnes) {
    std::FILE* Out = std::tmpfile();
    ASSERT_NE(Out, nullptr);
    WriteSortedLines("b\n\nA\r\na\n\n", '\n', TCollation("C"), Out);
    std::rewind(Out);
    char Buffer[64] = {};
    const size_t Read = std::fread(Buffer, 1, sizeof Buffer, Out);
    std::fclose(Out);
    EXPECT_EQ(AnsiString(Buffer, Read), "A\na\nb\n");
}

} // namespace
} // namespace tv
