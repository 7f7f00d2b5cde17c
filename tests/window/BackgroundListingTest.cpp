// The window's listing in the background: the same text as the listing without a window,
// and the window's state while a listing runs, is stopped or is closed.
#include "GatedFileSystem.h"
#include "ListingWait.h"
#include "RecordingFileSystem.h"
#include "tests/cli/PrintedListing.h"
#include "RecordingFileSystem.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "cli/PrintListing.h"
#include "testing/MemoryFileSystem.h"
#include "widgets/Application.h"
#include "widgets/ScintillaView.h"
#include "testing/ScriptedService.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace tv {
namespace {

AnsiString PrintedListing(IFileSystem& Fs, std::vector<AnsiString> Paths, bool Relative) {
    TCommandLine Options;
    Options.Print = true;
    Options.Start.Listing.Relative = Relative;
    Options.Start.Paths = std::move(Paths);
    return test::PrintedListing(std::move(Options), Fs);
}

// Names that a line-based or text-based hand-over would get wrong, and a folder big
// enough to take several batches.
class AwkwardTree {
public:
    AwkwardTree() {
        for (const char* Name : {"/-lead dash/a b.txt", "/new\nline.txt", "/cr\rname", "/bad\xff.txt",
                                 "/ spaces .txt", "/-lead file.txt", "/deep/er/est/x", "/deep/twin/t",
                                 "/-lead dash/inner/i", "/deep/er/sibling/s"})
            Touch(Tree + Name);
        for (int I = 0; I < 3000; ++I) Touch(Tree + "/many/file " + std::to_string(I) + " with a longer name.txt");
        Touch(Other + "/y");
    }

    tv::test::TTempFolder Folder{"torvane-listing"};
    const std::string Root = Folder.Path(), Tree = Root + "/tree", Other = Root + "/other dir";

private:
    static void Touch(const std::string& Path) {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path).put('x');
    }
};

class BackgroundListingTest : public testing::Test {
protected:
    ~BackgroundListingTest() override { delete Form.data(); }

    TMainWindow& Make(IFileSystem& Fs, std::vector<AnsiString> Params = {}, bool Relative = false) {
        Form = new TMainWindow(TListingStart{.Paths = std::move(Params), .Listing = {.Relative = Relative}}, Fs);
        return *Form;
    }

    test::TScriptedServiceScope Scope;
    QPointer<TMainWindow> Form;
};

TEST_F(BackgroundListingTest, TheTextIsTheListingWithoutAWindowByteForByte) {
    AwkwardTree T;
    IFileSystem& Fs = DefaultFileSystem();
    const AnsiString File = T.Tree + "/-lead file.txt";
    for (const bool Relative : {false, true}) {
        SCOPED_TRACE(Relative ? "relative" : "absolute");
        {
            TMainWindow& F = Make(Fs, {T.Tree, File, T.Root + "/missing", T.Other}, Relative);
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Editor()->Text(), PrintedListing(Fs, {T.Tree, File, T.Other}, Relative)) << "arguments";
            delete Form.data();
        }
        {
            TMainWindow& F = Make(Fs, {}, Relative);
            Scope.Service.FolderAnswers = {T.Tree};
            F.ListFolder();
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Editor()->Text(), PrintedListing(Fs, {T.Tree}, Relative)) << "folder browser";
            delete Form.data();
        }
        {
            TMainWindow& F = Make(Fs, {}, Relative);
            F.ListDroppedPaths({T.Tree, T.Root + "/missing", T.Other});
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Editor()->Text(), PrintedListing(Fs, {T.Tree, T.Other}, Relative)) << "drop";
            EXPECT_GT(F.Editor()->LineCount(), 3000);
            // The per-line handlers ran to the last line.
            EXPECT_EQ(Parts(F).StatusBar->PanelText(1), std::to_string(F.Editor()->LineCount() + 1) + " / " +
                                                      std::to_string(F.Editor()->LineCount()));
            EXPECT_EQ(Parts(F).CaretBar->Max(), F.Editor()->LineCount());
            EXPECT_EQ(Parts(F).CaretBar->Position(), F.Editor()->LineCount());
            EXPECT_TRUE(Parts(F).CopyAllButton->isEnabled());
            delete Form.data();
        }
    }
}

// Both take their steps from the same arguments and run the one engine on them: they make
// the same reads of the file system in the same order, and the window knows the folder it
// searched last.
TEST_F(BackgroundListingTest, TheWindowAndPrintRunTheSameEngineOnTheSameSteps) {
    TMemoryFileSystem Memory(TMemoryFileSystem::TProfile::Posix);
    for (const char* Path : {"/work/a/x", "/work/a/sub/y", "/work/a/sub/deeper/z", "/work/b/w", "/work/note.txt"})
        Memory.AddFile(Path);
    Memory.SetCurrentDirectory("/work");
    const std::vector<AnsiString> Paths{"a", "note.txt", "/work/b/"};
    for (const bool Relative : {false, true}) {
        SCOPED_TRACE(Relative ? "relative" : "absolute");
        test::TRecordingFileSystem Printed(Memory), Windowed(Memory);
        const AnsiString Text = PrintedListing(Printed, Paths, Relative);
        TMainWindow& F = Make(Windowed, Paths, Relative);
        ASSERT_TRUE(test::WaitForListing(F));
        EXPECT_EQ(F.Editor()->Text(), Text);
        EXPECT_EQ(Windowed.Calls(), Printed.Calls());
        EXPECT_GT(Printed.Calls().size(), 8u);
        EXPECT_EQ(F.LastFolder(), "/work/b/");
        delete Form.data();
    }
}

// Each line's handlers leave the values that one append alone would: the caret line in the
// status text, the progress bar and the copy button, at every count of digits.
TEST_F(BackgroundListingTest, EveryLineLeavesItsOwnStatusAndProgress) {
    AwkwardTree T;
    TMainWindow& F = Make(DefaultFileSystem());
    const TNotifyEvent Handler = F.Editor()->OnSelectionChange;
    int Checked = 0, Wrong = 0;
    F.Editor()->OnSelectionChange = [&](TObject* Sender) {
        Handler(Sender);
        const int Count = F.Editor()->LineCount();
        const bool Right = Parts(F).StatusBar->PanelText(1) == std::to_string(Count + 1) + " / " + std::to_string(Count) &&
                           Parts(F).CaretBar->Max() == Count && Parts(F).CaretBar->Position() == Count &&
                           Parts(F).CopyAllButton->isEnabled();
        ++Checked;
        if (!Right) ++Wrong;
    };
    F.ListDroppedPaths({T.Tree});
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(Checked, F.BackgroundListing->LinesListed());
    EXPECT_EQ(Wrong, 0);
}

// After every run of lines handed over, the first one included, the status counts the lines
// handed to the editor.
TEST_F(BackgroundListingTest, TheStatusCountFollowsTheText) {
    AwkwardTree T;
    TMainWindow& F = Make(DefaultFileSystem());
    const auto Hook = F.BackgroundListing->OnHandOver;
    int Runs = 0;
    std::vector<AnsiString> Wrong;
    F.BackgroundListing->OnHandOver = [&](bool Begins) {
        Hook(Begins);
        if (Begins) return;
        ++Runs;
        const AnsiString Count = "一覧を作成中: " + std::to_string(F.BackgroundListing->LinesListed()) + " 件";
        const AnsiString Shown = Parts(F).StatusBar->PanelText(0);
        if (Shown.compare(0, Count.size(), Count) != 0) Wrong.push_back(Shown + " with " + Count);
    };
    F.ListDroppedPaths({T.Tree});
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_GT(Runs, 0);
    EXPECT_TRUE(Wrong.empty()) << Wrong.size() << " of " << Runs << " runs, first: " << Wrong.front();
}

// /one is listed, then the walk waits at /two until the test opens the gate.
class HeldListingTest : public BackgroundListingTest {
protected:
    HeldListingTest() : Memory(TMemoryFileSystem::TProfile::Posix), Gated(Memory, "/two") {
        for (const char* Path : {"/one/a", "/one/b", "/one/c", "/two/d", "/two/e", "/three/f"}) Memory.AddFile(Path);
        Memory.SetCurrentDirectory("/");
    }
    // The window and its walk go before the file systems that the walk reads.
    ~HeldListingTest() override {
        Gated.Open();
        test::DeleteWithItsWalks(Form);
    }

    // A drop of /one and /two, held in the middle with /one's lines in the editor.
    TMainWindow& HeldInTheMiddle() {
        TMainWindow& F = Make(Gated);
        F.ListDroppedPaths({"/one", "/two"});
        Gated.WaitUntilHeld();
        EXPECT_TRUE(test::WaitUntil([&] { return F.BackgroundListing->LinesListed() == 3; }));
        EXPECT_TRUE(F.Listing());
        return F;
    }

    // Every command that changes the text or starts a listing, and the stop control.
    static void ExpectListingControls(TMainWindow& F, bool Listing) {
        for (QAction* Item : {Parts(F).NewAction, Parts(F).OpenAction, Parts(F).UndoAction, Parts(F).DeleteAction, Parts(F).ReplaceAction, Parts(F).ListFolderAction, Parts(F).AbsolutePathsAction, Parts(F).RelativePathsAction, Parts(F).SortAction})
            EXPECT_EQ(Item->isEnabled(), !Listing) << Item->text().toStdString();
        for (QToolButton* Button : {Parts(F).NewButton, Parts(F).OpenButton, Parts(F).UndoButton, Parts(F).ListFolderButton, Parts(F).SortButton})
            EXPECT_EQ(Button->isEnabled(), !Listing) << Button->toolTip().toStdString();
        EXPECT_EQ(F.Editor()->ReadOnly(), Listing);
        EXPECT_EQ(F.acceptDrops(), !Listing);
        EXPECT_EQ(Parts(F).StopButton->isHidden(), !Listing);
        EXPECT_EQ(Parts(F).StopAction->isEnabled(), Listing);
        EXPECT_EQ(F.Listing(), Listing);
    }

    static constexpr const char* OneLines = "/one/a\n/one/b\n/one/c\n";
    TMemoryFileSystem Memory;
    test::TGatedFileSystem Gated;
};

TEST_F(HeldListingTest, WhileListingTheStatusSaysSoAndNothingChangesTheText) {
    TMainWindow& F = HeldInTheMiddle();
    EXPECT_EQ(F.Editor()->Text(), OneLines);
    ExpectListingControls(F, true);
    EXPECT_EQ(Parts(F).StopButton->text().toStdString(), "中止");
    EXPECT_TRUE(test::WaitUntil([&] { return Parts(F).StatusBar->PanelText(0) == "一覧を作成中: 3 件 — /two"; }))
        << Parts(F).StatusBar->PanelText(0);
    // Typing, a second listing, a drop and a sort are all refused while it runs.
    QTest::keyClicks(F.Editor()->View(), "typed");
    Scope.Service.FolderAnswers = {"/three"};
    F.ListFolder();
    F.ListDroppedPaths({"/three"});
    EXPECT_EQ(F.Editor()->Text(), OneLines);
    EXPECT_TRUE(Scope.Service.FolderTitles.empty());
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
    ExpectListingControls(F, false);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "");
    EXPECT_EQ(F.LastFolder(), "/two");
}

// While lines flow, the window repaints at a steady pace: a run that comes soon after the
// last repaint is held back. What is held is shown as soon as the listing ends or is
// stopped, not a moment later.
TEST_F(HeldListingTest, WhatARunHeldBackIsShownWhenTheListingEndsOrStops) {
    TMainWindow& F = Make(Gated);
    // Time stands still: every run after a stream's first is held back.
    F.ListingRepaints->SetClock([] { return TPacedRepaints::TTimePoint{}; });
    const auto Hook = F.BackgroundListing->OnHandOver;
    int HeldRuns = 0;
    F.BackgroundListing->OnHandOver = [&](bool Begins) {
        Hook(Begins);
        if (!Begins && F.ListingRepaints->Held()) ++HeldRuns;
    };

    F.ListDroppedPaths({"/one", "/two"});
    Gated.WaitUntilHeld();
    ASSERT_TRUE(test::WaitUntil([&] { return F.BackgroundListing->LinesListed() == 3; }));
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_GT(HeldRuns, 0) << "the lines after the gate came in a run of their own";
    EXPECT_FALSE(F.ListingRepaints->Held()) << "the end of the listing shows what was held";

    Gated.Rearm();
    F.ListDroppedPaths({"/one", "/two"});
    Gated.WaitUntilHeld();
    ASSERT_TRUE(test::WaitUntil([&] { return F.BackgroundListing->LinesListed() == 3; }));
    // A run with nothing in it, as the event loop may bring while the walk waits.
    F.BackgroundListing->OnHandOver(true);
    F.BackgroundListing->OnHandOver(false);
    ASSERT_TRUE(F.ListingRepaints->Held());
    F.StopListing();
    EXPECT_FALSE(F.ListingRepaints->Held()) << "Stop shows what was held";
}

// The start paths are walked while the window is still being made; the window shows that
// listing as any other, from the moment it is up to the end.
TEST_F(HeldListingTest, AWindowOpenedWithPathsShowsItsListingFromTheStart) {
    TMainWindow& F = Make(Gated, {"/one", "/two"});
    Gated.WaitUntilHeld();
    ASSERT_TRUE(test::WaitUntil([&] { return F.BackgroundListing->LinesListed() == 3; }));
    EXPECT_EQ(F.Editor()->Text(), OneLines);
    ExpectListingControls(F, true);
    EXPECT_TRUE(test::WaitUntil([&] { return Parts(F).StatusBar->PanelText(0) == "一覧を作成中: 3 件 — /two"; }))
        << Parts(F).StatusBar->PanelText(0);
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
    ExpectListingControls(F, false);
}

// A folder read that takes long (a share, a slow disk) holds back no line found before it,
// and the status bar names it, with the walk's own reads and with helpers'. /top/b/slow is
// found last, so no helper can be reading it while an earlier folder waits to be listed.
class SlowFolderTest : public BackgroundListingTest, public testing::WithParamInterface<unsigned> {
protected:
    SlowFolderTest() : Memory(TMemoryFileSystem::TProfile::Posix), Gated(Memory, "/top/b/slow") {
        for (const char* Path : {"/top/a/1", "/top/a/2", "/top/b/3", "/top/b/slow/4"}) Memory.AddFile(Path);
        Memory.SetCurrentDirectory("/");
    }
    ~SlowFolderTest() override {
        Gated.Open();
        test::DeleteWithItsWalks(Form);
    }

    TMemoryFileSystem Memory;
    test::TGatedFileSystem Gated;
};

TEST_P(SlowFolderTest, TheLinesFoundBeforeItAreShownWhileItIsRead) {
    Form = new TMainWindow(TListingStart{.Listing = {.Threads = GetParam()}}, Gated);
    TMainWindow& F = *Form;
    F.ListDroppedPaths({"/top"});
    Gated.WaitUntilHeld();
    const AnsiString Before = "/top/a\n/top/b\n/top/a/1\n/top/a/2\n/top/b/3\n/top/b/slow\n";
    EXPECT_TRUE(test::WaitUntil([&] { return F.Editor()->Text() == Before; }, 10000)) << F.Editor()->Text();
    EXPECT_TRUE(test::WaitUntil([&] { return Parts(F).StatusBar->PanelText(0) == "一覧を作成中: 6 件 — /top/b/slow"; }, 10000))
        << Parts(F).StatusBar->PanelText(0);
    EXPECT_TRUE(F.Listing());
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), Before + "/top/b/slow/4\n");
}

// One thread, one per core, and helpers whatever the machine has.
INSTANTIATE_TEST_SUITE_P(Threads, SlowFolderTest, testing::Values(1u, 0u, 3u));

TEST_F(HeldListingTest, StopKeepsThePrefixListedSoFar) {
    struct TWay {
        const char* Name;
        std::function<void(TMainWindow&)> Stop;
    };
    const TWay Ways[] = {
        {"stop control", [](TMainWindow& F) { Parts(F).StopButton->click(); }},
        {"Esc in the editor", [](TMainWindow& F) { QTest::keyClick(F.Editor()->View(), Qt::Key_Escape); }},
    };
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        TMainWindow& F = HeldInTheMiddle();
        Way.Stop(F);
        // Idle at once, while the walk still waits at the gate.
        ExpectListingControls(F, false);
        EXPECT_EQ(F.Editor()->Text(), OneLines);
        EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "");
        Gated.Open();
        // The next listing runs; nothing of the stopped walk arrives.
        F.ListDroppedPaths({"/three"});
        ASSERT_TRUE(test::WaitForListing(F));
        EXPECT_EQ(F.Editor()->Text(), AnsiString(OneLines) + "/three/f\n");
        delete Form.data();
        Gated.Rearm();
    }
}

TEST_F(HeldListingTest, TheUserSelectionAndCopyHoldWhileLinesArrive) {
    TMainWindow& F = HeldInTheMiddle();
    F.Editor()->SetSelStart(2);
    F.Editor()->SetSelLength(10);
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
    EXPECT_EQ(F.Editor()->SelStart(), 2);
    EXPECT_EQ(F.Editor()->SelText(), "ne/a\n/one/");
    EXPECT_EQ(F.CaretLine(), 0);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(1), "1 / 5");
}

TEST_F(HeldListingTest, ClosingAsksFirstThenStopsOrKeepsListing) {
    {
        TMainWindow& F = HeldInTheMiddle();
        Scope.Service.MessageAnswers = {mrCancel};
        EXPECT_FALSE(F.close());
        ASSERT_EQ(Scope.Service.Messages.size(), 1u);
        EXPECT_EQ(Scope.Service.Messages[0].Caption, "確認");
        EXPECT_TRUE(F.Listing());
        Gated.Open();
        ASSERT_TRUE(test::WaitForListing(F));
        EXPECT_EQ(F.Editor()->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
        delete Form.data();
    }
    Gated.Rearm();
    {
        TMainWindow& F = HeldInTheMiddle();
        F.show();
        Scope.Service.MessageAnswers = {mrNo};
        EXPECT_TRUE(F.close());
        EXPECT_EQ(Scope.Service.Messages.size(), 2u);
        EXPECT_FALSE(F.Listing());
        // The window goes while its walk still waits; the walk is ended and joined.
        Gated.Open();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(Form.isNull());
    }
}

// The fixture ends while the walk still waits at the gate: the window and its walk must go
// before the file systems that the walk reads.
TEST_F(HeldListingTest, ATestMayEndWhileTheWalkIsHeld) {
    // Enough behind the gate that the walk is still reading when the fixture goes.
    for (int I = 0; I < 20000; ++I) Memory.AddFile("/two/many/" + std::to_string(I));
    TMainWindow& F = HeldInTheMiddle();
    EXPECT_EQ(F.Editor()->Text(), OneLines);
}

TEST_F(HeldListingTest, TheWindowClosesWhileItsWalkIsBlocked) {
    test::TGateWatchdog Watchdog(Gated);
    TMainWindow& F = HeldInTheMiddle();
    F.show();
    Scope.Service.MessageAnswers = {mrNo};
    EXPECT_TRUE(F.close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.isNull());
    EXPECT_FALSE(Gated.Opened()) << "the window waited for its blocked walk";
}

TEST_F(HeldListingTest, AListingWhoseThreadCannotStartLeavesTheWindowIdle) {
    TMainWindow& F = Make(Gated);
    const TBackgroundListing::TThreadStart Start = F.BackgroundListing->StartThread;
    const std::system_error Refused(std::make_error_code(std::errc::resource_unavailable_try_again));
    F.BackgroundListing->StartThread = [&](std::function<void()>) -> std::thread { throw Refused; };
    EXPECT_FALSE(Application().Guard([&] { F.ListDroppedPaths({"/one"}); }));
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, AnsiString("一覧を作成するスレッドを開始できません: ") + Refused.what() + ".");
    ExpectListingControls(F, false);
    EXPECT_EQ(F.Editor()->Text(), "");
    // Once a thread can be had again, the next listing runs.
    F.BackgroundListing->StartThread = Start;
    F.ListDroppedPaths({"/one"});
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Editor()->Text(), OneLines);
}

// The listing object alone, on a file system in memory whose /two holds the walk until the
// test opens the gate.
class ListingObjectTest : public testing::Test {
protected:
    ListingObjectTest() : Memory(TMemoryFileSystem::TProfile::Posix), Gated(Memory, "/two") {
        for (const char* Path : {"/one/a", "/one/b", "/one/c", "/two/d", "/three/f"}) Memory.AddFile(Path);
        Memory.SetCurrentDirectory("/");
    }

    TBackgroundListing& Make(TBackgroundListing::TLineSink Sink = {}) {
        if (!Sink) Sink = [this](std::string_view Line) { Lines.append(Line).append("\n"); };
        Listing = std::make_unique<TBackgroundListing>(Gated, std::move(Sink));
        return *Listing;
    }
    static std::vector<TListingStep> Drop(std::initializer_list<const char*> Paths) {
        std::vector<TListingStep> Steps;
        for (const char* Path : Paths) Steps.push_back({TListingStep::TKind::Dropped, Path});
        return Steps;
    }
    bool WaitUntilIdle() {
        return test::WaitUntil([this] { return !Listing->Running(); });
    }

    TMemoryFileSystem Memory;
    test::TGatedFileSystem Gated;
    // Goes after the listing and before the file systems: every walk that the listing
    // stopped has read its last folder.
    struct TWalksJoined {
        test::TGatedFileSystem& Gated;
        ~TWalksJoined() {
            Gated.Open();
            TBackgroundListing::JoinStoppedWalks();
        }
    } WalksJoined{Gated};
    std::unique_ptr<TBackgroundListing> Listing;
    std::string Lines;
};

// With lines longer than a batch's share of the budget check, a stop posted at the first line
// handed over still runs within a budget's worth of lines, not after the whole queue.
TEST_F(ListingObjectTest, AStopPostedWhileLongLinesFlowRunsAtTheNextTurnOfTheEventLoop) {
    const std::string Long(390, 'x');
    constexpr int Count = 4000;
    for (int I = 0; I < Count; ++I) Memory.AddFile("/long/" + std::to_string(I) + Long);
    // Each line handed over takes a millisecond of the budget.
    std::chrono::steady_clock::time_point Now;
    int Handed = 0, AtPost = -1;
    TBackgroundListing& L = Make([&](std::string_view) {
        ++Handed;
        Now += std::chrono::milliseconds(1);
        if (AtPost >= 0) return;
        AtPost = Handed;
        QTimer::singleShot(0, Listing.get(), [this] { Listing->Stop(); });
    });
    L.SetClock([&] { return Now; });
    // Every line of /long is queued while the walk waits at /two.
    ASSERT_TRUE(L.Start(Drop({"/long", "/two"}), TListingOptions{}));
    Gated.WaitUntilHeld();
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_LT(Handed - AtPost, 256) << "of " << Count << " lines";
}

// A hand-over that runs out of time comes back only after the GUI thread's timers have had
// their turn, also while the walk keeps adding to the queue: its wake-ups, posted from its
// thread, kept the timers from their turn for as long as lines kept coming.
TEST_F(ListingObjectTest, TimersRunBetweenHandOversWhileTheWalkKeepsAdding) {
    const std::string Long(390, 'x');
    constexpr int Count = 20000; // twice what the queue holds
    for (int I = 0; I < Count; ++I) Memory.AddFile("/long/" + std::to_string(I) + Long);
    std::chrono::steady_clock::time_point Now;
    int Handed = 0;
    TBackgroundListing& L = Make([&](std::string_view) {
        ++Handed;
        Now += std::chrono::milliseconds(1);
    });
    L.SetClock([&] { return Now; });
    int HandOvers = 0, SinceTick = 0, MostSinceTick = 0;
    L.OnHandOver = [&](bool Begins) {
        if (!Begins) return;
        ++HandOvers;
        MostSinceTick = std::max(MostSinceTick, ++SinceTick);
    };
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&] { SinceTick = 0; });
    Tick.start(0);
    // The walk fills the queue while the listing is paused, then waits for room.
    L.SetPaused(true);
    ASSERT_TRUE(L.Start(Drop({"/long"}), TListingOptions{}));
    QCoreApplication::processEvents();
    L.SetPaused(false);
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Handed, Count);
    EXPECT_GT(HandOvers, Count / 100);
    EXPECT_LE(MostSinceTick, 2) << "hand-overs in a row without a turn of the timers, of " << HandOvers;
}

TEST_F(ListingObjectTest, ANewListingRunsWhileAStoppedWalkIsBlocked) {
    test::TGateWatchdog Watchdog(Gated);
    TBackgroundListing& L = Make();
    ASSERT_TRUE(L.Start(Drop({"/one", "/two"}), TListingOptions{}));
    Gated.WaitUntilHeld();
    ASSERT_TRUE(test::WaitUntil([&] { return Lines == "/one/a\n/one/b\n/one/c\n"; }));
    L.Stop();
    Lines.clear();
    ASSERT_TRUE(L.Start(Drop({"/three"}), TListingOptions{}));
    ASSERT_TRUE(WaitUntilIdle());
    EXPECT_EQ(Lines, "/three/f\n");
    EXPECT_FALSE(Gated.Opened()) << "the new listing waited for the blocked walk";
    // Released, the stopped walk ends without a word to the listing.
    Gated.Open();
    EXPECT_TRUE(TBackgroundListing::JoinStoppedWalks());
    QCoreApplication::processEvents();
    EXPECT_EQ(Lines, "/three/f\n");
}

TEST_F(ListingObjectTest, DestroyingTheListingWhileItsWalkIsBlockedReturns) {
    test::TGateWatchdog Watchdog(Gated);
    // Enough behind the gate that the walk goes on reading after the listing has gone.
    for (int I = 0; I < 2000; ++I) Memory.AddFile("/two/many/" + std::to_string(I));
    ASSERT_TRUE(Make().Start(Drop({"/one", "/two", "/three"}), TListingOptions{}));
    Gated.WaitUntilHeld();
    Listing.reset();
    EXPECT_FALSE(Gated.Opened()) << "the listing waited for its blocked walk";
    Gated.Open();
    EXPECT_TRUE(TBackgroundListing::JoinStoppedWalks());
    QCoreApplication::processEvents();
}

// Stop from inside any of the listing's own calls ends it once: one finished signal, no
// line after the stop, no Then, and the next listing runs as usual.
TEST_F(ListingObjectTest, StopFromAnyCallbackEndsTheListingOnce) {
    struct TWay {
        const char* Name;
        bool InSink;
        int HookCall; // the OnHandOver call that stops: 0 for none
    };
    const TWay Ways[] = {{"the sink, at the first line", true, 0},
                         {"the hand-over hook, as the first run begins", false, 1},
                         {"the hand-over hook, as the first run ends", false, 2}};
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        int HookCalls = 0, AfterStop = 0, ThenRan = 0;
        bool Armed = true, Stopped = false;
        TBackgroundListing& L = Make([&](std::string_view Line) {
            if (Stopped) ++AfterStop;
            Lines.append(Line).append("\n");
            if (Way.InSink && Armed) {
                Armed = false;
                Stopped = true;
                Listing->Stop();
            }
        });
        L.OnHandOver = [&](bool) {
            if (++HookCalls != Way.HookCall) return;
            Stopped = true;
            Listing->Stop();
        };
        // The walk has ended before the first hand-over, so that a listing that went on
        // after the stop would finish in the same turn.
        std::mutex Mutex;
        std::condition_variable Changed;
        bool Walked = false;
        L.StartThread = [&](std::function<void()> Walk) {
            return std::thread([&, Walk = std::move(Walk)] {
                Walk();
                std::lock_guard Lock(Mutex);
                Walked = true;
                Changed.notify_all();
            });
        };
        QSignalSpy Finished(&L, &TBackgroundListing::finished);
        Lines.clear();
        ASSERT_TRUE(L.Start(Drop({"/one", "/three"}), TListingOptions{}, [&] { ++ThenRan; }));
        {
            std::unique_lock Lock(Mutex);
            Changed.wait(Lock, [&] { return Walked; });
        }
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_TRUE(Stopped);
        EXPECT_EQ(AfterStop, 0);
        L.OnHandOver = nullptr;
        Armed = Stopped = false;
        Lines.clear();
        ASSERT_TRUE(L.Start(Drop({"/three"}), TListingOptions{}, [&] { ++ThenRan; }));
        ASSERT_TRUE(WaitUntilIdle());
        EXPECT_EQ(Lines, "/three/f\n");
        EXPECT_EQ(Finished.count(), 2);
        EXPECT_EQ(ThenRan, 1);
        Listing.reset();
    }
}

} // namespace
} // namespace tv
