/*
 * Checks how TCollation orders lines and how TSortedStringList keeps its items in that order. Two
 * ways of comparing are covered: bytes with letters folded, for the C family of names, and the
 * locale's own rules for names such as en_US.UTF-8. In both, lines that compare equal have to stay
 * in input order, which is what makes the expected lists exact.
 */
#include "app/Collation.h"
#include "app/SortedStringList.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
        EXPECT_TRUE(C.ByteOrder()) << Name;
        // Folded to upper case: "_" (0x5F) and "[" sort after every letter.
        EXPECT_EQ(Sorted(C, {"b_x", "_a", "B", "a", "[z", "Ab", "~"}),
                  (std::vector<AnsiString>{"a", "Ab", "B", "b_x", "[z", "_a", "~"}))
            << Name;
    }
}

TEST(Collation, EqualLinesKeepTheirOrder) {
    TCollation C("C");
    const std::vector<AnsiString> Lines{"b", "B", "a", "b", "A"};
    // As positions this is 2, 4, 0, 1, 3: both spellings of a, then the three of b, each group as
    // it came in.
    EXPECT_EQ(Sorted(C, Lines), (std::vector<AnsiString>{"a", "A", "b", "B", "b"}));
    std::vector<AnsiString> Many;
    for (int I = 0; I < 50000; ++I) Many.push_back(I % 2 ? "X" : "x");
    const auto Order = C.SortedOrder(Many);
    for (size_t I = 0; I < Order.size(); ++I) ASSERT_EQ(Order[I], I);
}

TEST(Collation, LocaleCollationIgnoresCaseButNotAccents) {
    TCollation En("en_US.UTF-8");
    ASSERT_FALSE(En.ByteOrder());
    EXPECT_EQ(En.Compare("abc", "ABC"), 0);
    EXPECT_LT(En.Compare("abc", "abd"), 0);
    EXPECT_NE(En.Compare("resume", "résumé"), 0);
    // b.txt and B.TXT compare equal, so position 0 comes before position 3.
    EXPECT_EQ(Sorted(En, {"b.txt", "C.txt", "a.txt", "B.TXT"}),
              (std::vector<AnsiString>{"a.txt", "b.txt", "B.TXT", "C.txt"}));
}

TEST(Collation, InvalidBytesAreNeverTakenForOtherLines) {
    for (const char* Name : {"C", "ja_JP.UTF-8"}) {
        TCollation C(Name);
        // The bytes 0xFF and 0xFE occur in no valid UTF-8, and decoders commonly turn each into
        // U+FFFD. A comparison made after such decoding would call A, B and D equal.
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
    // 7919 and 1000 share no factor, so the 30000 lines hold 2000 different strings, each 10 or 20
    // times, and ties are plentiful.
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

TEST(Collation, UserLocaleComesFromLcAllThenLcCollateThenLang) {
    // Keeps "unset" apart from "empty", and copies the value, since a later setenv may invalidate
    // getenv's pointer.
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
    // LC_ALL is still unset here, so an empty LC_COLLATE has to count as unset for LANG to win.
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

TEST(SortedStringList, AddingInTurnEqualsAddingAtOnce) {
    const std::vector<AnsiString> First{"b", "", "C", "a"};
    const std::vector<AnsiString> Second{"B", "a", "", "c"};
    TSortedStringList OneByOne(TCollation("C")), AtOnce(TCollation("C"));
    for (const auto* Batch : {&First, &Second}) {
        for (const AnsiString& S : *Batch) OneByOne.Add(S);
        AtOnce.AddStrings(*Batch);
    }
    EXPECT_EQ(OneByOne.Items(), AtOnce.Items());
    // Equal items stand oldest first: b from the first batch before B from the second, C before c.
    // Duplicates, empty strings included, stay.
    EXPECT_EQ(AtOnce.Items(), (std::vector<AnsiString>{"", "", "a", "a", "b", "B", "C", "c"}));
    AtOnce.Clear();
    EXPECT_EQ(AtOnce.Count(), 0);
}

} // namespace
} // namespace tv
