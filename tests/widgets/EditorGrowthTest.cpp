// The editor with the program's own allocator, whose blocks can grow where they stand: apart
// from the other widget tests, since it replaces operator new.
#include "widgets/PlainTextEditor.h"
#include "base/HugePageBlocks.h"

#include <QMainWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace tv {
namespace {

// A text too long for the check of the process's first growth in place (a big file opened
// before any listing) grows by copying, and the lines appended to it are all there.
TEST(EditorGrowth, ATextLongBeforeTheFirstGrowthInPlaceKeepsEveryByte) {
    QMainWindow Window;
    TPlainTextEditor Edit(&Window);
    Window.setCentralWidget(Edit.Widget());
    AnsiString Expected;
    for (int I = 0; Expected.size() < (std::size_t{80} << 20); ++I) Expected += "/opened/file/line " + std::to_string(I) + "\n";
    Edit.SetText(Expected);
    for (int I = 0; I < 300000; ++I) {
        const AnsiString Line = "/listed/after/it " + std::to_string(I);
        Edit.Append(Line);
        Expected += Line + "\n";
    }
    EXPECT_TRUE(Edit.Bytes() == Expected) << "the text differs";
}

// A long listing moves its text once, out of Scintilla's first small buffer; after that
// each growth only adds room behind the text, a bounded amount at a time, so no growth
// costs more than a short one. A guess at the listing's size makes no room at once: the
// room would be cleared in one long stand-still.
TEST(EditorGrowth, ALongTextStaysWhereItStandsAndGrowsByBoundedSteps) {
    if (!TorvaneBigBlockCanGrow) GTEST_SKIP() << "built without the program's allocator";
    QMainWindow Window;
    TPlainTextEditor Edit(&Window);
    Window.setCentralWidget(Edit.Widget());
    constexpr std::int64_t Total = std::int64_t{72} << 20;
    constexpr std::int64_t MostSlack = std::int64_t{20} << 20;
    AnsiString Expected;
    Expected.reserve(static_cast<size_t>(Total) + 4096);
    std::set<const char*> Homes;
    std::int64_t Last = Edit.Allocated(), Growths = 0;
    for (int I = 0; static_cast<std::int64_t>(Expected.size()) < Total; ++I) {
        const AnsiString Line = "/srv/share/folder " + std::to_string(I % 977) + "/report-" + std::to_string(I) + ".txt";
        Edit.Append(Line);
        Expected += Line + "\n";
        if (Edit.Allocated() == Last) continue;
        Last = Edit.Allocated();
        ++Growths;
        Homes.insert(Edit.Bytes().data());
        EXPECT_LE(Edit.Allocated() - Edit.TextLength(), MostSlack) << "growth " << Growths;
        if (Growths == 2) {
            const std::int64_t Before = Edit.Allocated();
            Edit.Reserve(std::int64_t{1} << 30);
            EXPECT_EQ(Edit.Allocated(), Before) << "room made for a guess";
        }
    }
    EXPECT_GE(Growths, 4);
    EXPECT_EQ(Homes.size(), 1u) << "the text moved at a growth after its first";
    EXPECT_TRUE(Edit.Bytes() == Expected) << "the text differs";
    EXPECT_EQ(Edit.LineCount(), std::count(Expected.begin(), Expected.end(), '\n'));
}

// With big blocks as the program has them, the line index that a long listing grows keeps
// the block it leaves for its next growth while more lines are coming, and lets it go when
// they stop; appends of a command alone keep nothing. Either way every line is still there,
// where it starts.
TEST(EditorGrowth, TheLineIndexKeepsTheBlockItLeavesOnlyWhileMoreLinesAreComing) {
    if (!TorvaneBigBlockCanGrow || !BackBigBlocksWithHugePages()) GTEST_SKIP() << "built without the program's allocator";
    for (const bool Coming : {true, false}) {
        SCOPED_TRACE(Coming ? "while more lines are coming" : "appends of a command");
        QMainWindow Window;
        TPlainTextEditor Edit(&Window);
        Window.setCentralWidget(Edit.Widget());
        Edit.SetMoreLinesComing(Coming);
        AnsiString Expected;
        std::size_t MostKept = 0;
        // Short lines, so that the index (8 bytes a line) is big beside the text.
        constexpr int Lines = 2000000;
        const std::set<int> Probed = {0, 1, 524287, 524288, 1000000, 1500001, Lines - 1};
        std::vector<std::pair<int, std::int64_t>> Starts;
        for (int I = 0; I < Lines; ++I) {
            if (Probed.count(I)) Starts.emplace_back(I, static_cast<std::int64_t>(Expected.size()));
            const AnsiString Line = "/s/" + std::to_string(I);
            Edit.Append(Line);
            Expected += Line + "\n";
            if (I % 4096 == 0) MostKept = std::max(MostKept, KeptBigBlockBytes());
        }
        Edit.Flush();
        if (Coming) {
            EXPECT_GT(MostKept, std::size_t{4} << 20) << "no block of the index was kept";
        } else {
            EXPECT_EQ(MostKept, 0u);
        }
        EXPECT_EQ(Edit.LineCount(), Lines);
        EXPECT_TRUE(Edit.Bytes() == Expected) << "the text differs";
        // The index finds each line where it starts, and the byte before in the line before.
        for (const auto& [Line, Start] : Starts) {
            EXPECT_EQ(Edit.LineFromChar(Start), Line);
            EXPECT_EQ(Edit.LineFromChar(Start + 2), Line);
            if (Line > 0) {
                EXPECT_EQ(Edit.LineFromChar(Start - 1), Line - 1);
            }
        }
        Edit.SetMoreLinesComing(false);
        EXPECT_EQ(KeptBigBlockBytes(), 0u);
    }
    // An editor closed while lines are coming lets the block go as well.
    {
        TPlainTextEditor Edit(nullptr);
        Edit.SetMoreLinesComing(true);
        for (int I = 0; I < 1000000; ++I) Edit.Append("/c/" + std::to_string(I));
        Edit.Flush();
        EXPECT_GT(KeptBigBlockBytes(), 0u);
    }
    EXPECT_EQ(KeptBigBlockBytes(), 0u) << "closed while lines were coming";
}

} // namespace
} // namespace tv
