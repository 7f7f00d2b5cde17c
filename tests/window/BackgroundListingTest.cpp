// The window's listing in the background: the same text as the listing without a window,
// and the window's state while a listing runs, is stopped or is closed.
#include "GatedFileSystem.h"
#include "ListingWait.h"
#include "RecordingFileSystem.h"
#include "tests/cli/PrintedListing.h"
#include "RecordingFileSystem.h"
#include "window/MainWindow.h"
#include "cli/PrintListing.h"
#include "testing/MemoryFileSystem.h"
#include "widgets/ScintillaView.h"
#include "testing/ScriptedService.h"
#include "testing/TempFolder.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tv {
namespace {

AnsiString PrintedListing(IFileSystem& Fs, std::vector<AnsiString> Paths, bool Relative) {
    TCommandLine Options;
    Options.Print = true;
    Options.Relative = Relative;
    Options.Paths = std::move(Paths);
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
        Form = new TMainWindow(TCommandLine{.Relative = Relative, .Paths = std::move(Params)}, Fs);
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
            EXPECT_EQ(F.StatusBar->PanelText(1), std::to_string(F.Editor()->LineCount() + 1) + " / " +
                                                      std::to_string(F.Editor()->LineCount()));
            EXPECT_EQ(F.CaretBar->Max(), F.Editor()->LineCount());
            EXPECT_EQ(F.CaretBar->Position(), F.Editor()->LineCount());
            EXPECT_TRUE(F.CopyAllButton->isEnabled());
            delete Form.data();
        }
    }
}

// Both take their steps from the same arguments and run the one engine on them: they make
// the same reads of the file system in the same order, and the window's search component is
// the one that walked.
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
        EXPECT_EQ(F.FolderSearch, &F.BackgroundListing->Search());
        EXPECT_TRUE(F.FolderSearch->ListAsRead());
        EXPECT_EQ(F.FolderSearch->Directory(), "/work/b/");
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
        const bool Right = F.StatusBar->PanelText(1) == std::to_string(Count + 1) + " / " + std::to_string(Count) &&
                           F.CaretBar->Max() == Count && F.CaretBar->Position() == Count &&
                           F.CopyAllButton->isEnabled();
        ++Checked;
        if (!Right) ++Wrong;
    };
    F.ListDroppedPaths({T.Tree});
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(Checked, F.BackgroundListing->LinesListed());
    EXPECT_EQ(Wrong, 0);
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
        delete Form.data();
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
        for (QAction* Item : {F.NewAction, F.OpenAction, F.UndoAction, F.DeleteAction, F.ReplaceAction, F.ListFolderAction, F.AbsolutePathsAction, F.RelativePathsAction, F.SortAction})
            EXPECT_EQ(Item->isEnabled(), !Listing) << Item->text().toStdString();
        for (QToolButton* Button : {F.NewButton, F.OpenButton, F.UndoButton, F.ListFolderButton, F.SortButton})
            EXPECT_EQ(Button->isEnabled(), !Listing) << Button->toolTip().toStdString();
        EXPECT_EQ(F.Editor()->ReadOnly(), Listing);
        EXPECT_EQ(F.acceptDrops(), !Listing);
        EXPECT_EQ(F.StopButton->isHidden(), !Listing);
        EXPECT_EQ(F.StopAction->isEnabled(), Listing);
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
    EXPECT_EQ(F.StopButton->text().toStdString(), "中止");
    EXPECT_TRUE(test::WaitUntil([&] { return F.StatusBar->PanelText(0) == "一覧を作成中: 3 件 — /two"; }))
        << F.StatusBar->PanelText(0);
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
    EXPECT_EQ(F.StatusBar->PanelText(0), "");
    EXPECT_EQ(F.FolderSearch->Directory(), "/two");
}

TEST_F(HeldListingTest, StopKeepsThePrefixListedSoFar) {
    struct TWay {
        const char* Name;
        std::function<void(TMainWindow&)> Stop;
    };
    const TWay Ways[] = {
        {"stop control", [](TMainWindow& F) { F.StopButton->click(); }},
        {"Esc in the editor", [](TMainWindow& F) { QTest::keyClick(F.Editor()->View(), Qt::Key_Escape); }},
    };
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        TMainWindow& F = HeldInTheMiddle();
        Way.Stop(F);
        // Idle at once, while the walk still waits at the gate.
        ExpectListingControls(F, false);
        EXPECT_EQ(F.Editor()->Text(), OneLines);
        EXPECT_EQ(F.StatusBar->PanelText(0), "");
        Gated.Open();
        // The next listing waits for the stopped walk; nothing of that walk arrives.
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
    EXPECT_EQ(F.StatusBar->PanelText(1), "1 / 5");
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

} // namespace
} // namespace tv
