// The window's listing in the background: the same text as the listing without a window,
// and the window's state while a listing runs, is stopped or is closed.
#include "GatedFileSystem.h"
#include "ListingWait.h"
#include "app/MainWindow1.h"
#include "app/PrintListing.h"
#include "platform/MemoryFileSystem.h"
#include "platform/qt/ScintillaView.h"
#include "support/ScriptedService.h"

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
    char* Buffer = nullptr;
    size_t Size = 0;
    std::FILE* Out = open_memstream(&Buffer, &Size);
    PrintListing(Options, Fs, Out);
    std::fclose(Out);
    AnsiString Text(Buffer, Size);
    std::free(Buffer);
    return Text;
}

// Names that a line-based or text-based hand-over would get wrong, and a folder big
// enough to take several batches.
class AwkwardTree {
public:
    AwkwardTree() {
        char Pattern[] = "/tmp/torvane-listing-XXXXXX";
        Root = mkdtemp(Pattern);
        Tree = Root + "/tree";
        Other = Root + "/other dir";
        for (const char* Name : {"/-lead dash/a b.txt", "/new\nline.txt", "/cr\rname", "/bad\xff.txt",
                                 "/ spaces .txt", "/-lead file.txt", "/deep/er/est/x"})
            Touch(Tree + Name);
        for (int I = 0; I < 3000; ++I) Touch(Tree + "/many/file " + std::to_string(I) + " with a longer name.txt");
        Touch(Other + "/y");
    }
    ~AwkwardTree() { std::filesystem::remove_all(Root); }

    std::string Root, Tree, Other;

private:
    static void Touch(const std::string& Path) {
        std::filesystem::create_directories(std::filesystem::path(Path).parent_path());
        std::ofstream(Path).put('x');
    }
};

class BackgroundListingTest : public testing::Test {
protected:
    ~BackgroundListingTest() override { delete Form.data(); }

    TMainForm1& Make(IFileSystem& Fs, std::vector<AnsiString> Params = {}, bool Relative = false) {
        Form = new TMainForm1(TStartOptions{std::move(Params), Relative, false}, Fs);
        return *Form;
    }

    test::TScriptedServiceScope Scope;
    QPointer<TMainForm1> Form;
};

TEST_F(BackgroundListingTest, TheTextIsTheListingWithoutAWindowByteForByte) {
    AwkwardTree T;
    IFileSystem& Fs = DefaultFileSystem();
    const AnsiString File = T.Tree + "/-lead file.txt";
    for (const bool Relative : {false, true}) {
        SCOPED_TRACE(Relative ? "relative" : "absolute");
        {
            TMainForm1& F = Make(Fs, {T.Tree, File, T.Root + "/missing", T.Other}, Relative);
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Memo1->Text(), PrintedListing(Fs, {T.Tree, File, T.Other}, Relative)) << "arguments";
            delete Form.data();
        }
        {
            TMainForm1& F = Make(Fs, {}, Relative);
            Scope.Service.FolderAnswers = {T.Tree};
            F.G1Click(nullptr);
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Memo1->Text(), PrintedListing(Fs, {T.Tree}, Relative)) << "folder browser";
            delete Form.data();
        }
        {
            TMainForm1& F = Make(Fs, {}, Relative);
            F.WMDropFiles({T.Tree, T.Root + "/missing", T.Other});
            ASSERT_TRUE(test::WaitForListing(F));
            EXPECT_EQ(F.Memo1->Text(), PrintedListing(Fs, {T.Tree, T.Other}, Relative)) << "drop";
            EXPECT_GT(F.Memo1->LineCount(), 3000);
            // The per-line handlers ran to the last line.
            EXPECT_EQ(F.StatusBar1->PanelText(1), std::to_string(F.Memo1->LineCount() + 1) + " / " +
                                                      std::to_string(F.Memo1->LineCount()));
            EXPECT_EQ(F.ProgressBar1->Max(), F.Memo1->LineCount());
            EXPECT_EQ(F.ProgressBar1->Position(), F.Memo1->LineCount());
            EXPECT_TRUE(F.BitBtn1->isEnabled());
            delete Form.data();
        }
    }
}

// Each line's handlers leave the values that one append alone would: the caret line in the
// status text, the progress bar and the copy button, at every count of digits.
TEST_F(BackgroundListingTest, EveryLineLeavesItsOwnStatusAndProgress) {
    AwkwardTree T;
    TMainForm1& F = Make(DefaultFileSystem());
    const TNotifyEvent Handler = F.Memo1->OnSelectionChange;
    int Checked = 0, Wrong = 0;
    F.Memo1->OnSelectionChange = [&](TObject* Sender) {
        Handler(Sender);
        const int Count = F.Memo1->LineCount();
        const bool Right = F.StatusBar1->PanelText(1) == std::to_string(Count + 1) + " / " + std::to_string(Count) &&
                           F.ProgressBar1->Max() == Count && F.ProgressBar1->Position() == Count &&
                           F.BitBtn1->isEnabled();
        ++Checked;
        if (!Right) ++Wrong;
    };
    F.WMDropFiles({T.Tree});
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

    // A drop of /one and /two, held in the middle with /one's lines in the editor.
    TMainForm1& HeldInTheMiddle() {
        TMainForm1& F = Make(Gated);
        F.WMDropFiles({"/one", "/two"});
        Gated.WaitUntilHeld();
        EXPECT_TRUE(test::WaitUntil([&] { return F.BackgroundListing->LinesListed() == 3; }));
        EXPECT_TRUE(F.Listing());
        return F;
    }

    // Every command that changes the text or starts a listing, and the stop control.
    static void ExpectListingControls(TMainForm1& F, bool Listing) {
        for (QAction* Item : {F.N3, F.Open1, F.Undo1, F.L1, F.Replace1, F.G1, F.N8, F.N9, F.S2})
            EXPECT_EQ(Item->isEnabled(), !Listing) << Item->text().toStdString();
        for (QToolButton* Button : {F.ToolButton2, F.ToolButton12, F.ToolButton7, F.ToolButton1, F.ToolButton10})
            EXPECT_EQ(Button->isEnabled(), !Listing) << Button->toolTip().toStdString();
        EXPECT_EQ(F.Memo1->ReadOnly(), Listing);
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
    TMainForm1& F = HeldInTheMiddle();
    EXPECT_EQ(F.Memo1->Text(), OneLines);
    ExpectListingControls(F, true);
    EXPECT_EQ(F.StopButton->text().toStdString(), "中止");
    EXPECT_TRUE(test::WaitUntil([&] { return F.StatusBar1->PanelText(0) == "一覧を作成中: 3 件 — /two"; }))
        << F.StatusBar1->PanelText(0);
    // Typing, a second listing, a drop and a sort are all refused while it runs.
    QTest::keyClicks(F.Memo1->View(), "typed");
    Scope.Service.FolderAnswers = {"/three"};
    F.G1Click(nullptr);
    F.WMDropFiles({"/three"});
    EXPECT_EQ(F.Memo1->Text(), OneLines);
    EXPECT_TRUE(Scope.Service.FolderTitles.empty());
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Memo1->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
    ExpectListingControls(F, false);
    EXPECT_EQ(F.StatusBar1->PanelText(0), "");
    EXPECT_EQ(F.SearchFile1->Directory(), "/two");
}

TEST_F(HeldListingTest, StopKeepsThePrefixListedSoFar) {
    struct TWay {
        const char* Name;
        std::function<void(TMainForm1&)> Stop;
    };
    const TWay Ways[] = {
        {"stop control", [](TMainForm1& F) { F.StopButton->click(); }},
        {"Esc in the editor", [](TMainForm1& F) { QTest::keyClick(F.Memo1->View(), Qt::Key_Escape); }},
    };
    for (const TWay& Way : Ways) {
        SCOPED_TRACE(Way.Name);
        TMainForm1& F = HeldInTheMiddle();
        Way.Stop(F);
        // Idle at once, while the walk still waits at the gate.
        ExpectListingControls(F, false);
        EXPECT_EQ(F.Memo1->Text(), OneLines);
        EXPECT_EQ(F.StatusBar1->PanelText(0), "");
        Gated.Open();
        // The next listing waits for the stopped walk; nothing of that walk arrives.
        F.WMDropFiles({"/three"});
        ASSERT_TRUE(test::WaitForListing(F));
        EXPECT_EQ(F.Memo1->Text(), AnsiString(OneLines) + "/three/f\n");
        delete Form.data();
        Gated.Rearm();
    }
}

TEST_F(HeldListingTest, TheUserSelectionAndCopyHoldWhileLinesArrive) {
    TMainForm1& F = HeldInTheMiddle();
    F.Memo1->SetSelStart(2);
    F.Memo1->SetSelLength(10);
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
    EXPECT_EQ(F.Memo1->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
    EXPECT_EQ(F.Memo1->SelStart(), 2);
    EXPECT_EQ(F.Memo1->SelText(), "ne/a\n/one/");
    EXPECT_EQ(F.CaretLine(), 0);
    EXPECT_EQ(F.StatusBar1->PanelText(1), "1 / 5");
}

TEST_F(HeldListingTest, ClosingAsksFirstThenStopsOrKeepsListing) {
    {
        TMainForm1& F = HeldInTheMiddle();
        Scope.Service.MessageAnswers = {mrCancel};
        EXPECT_FALSE(F.close());
        ASSERT_EQ(Scope.Service.Messages.size(), 1u);
        EXPECT_EQ(Scope.Service.Messages[0].Caption, "確認");
        EXPECT_TRUE(F.Listing());
        Gated.Open();
        ASSERT_TRUE(test::WaitForListing(F));
        EXPECT_EQ(F.Memo1->Text(), "/one/a\n/one/b\n/one/c\n/two/d\n/two/e\n");
        delete Form.data();
    }
    Gated.Rearm();
    {
        TMainForm1& F = HeldInTheMiddle();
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

} // namespace
} // namespace tv
