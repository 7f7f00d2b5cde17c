/*
 * Drives the main window over an in-memory Posix file system and a scripted service that answers
 * the dialogs and records messages and the clipboard, then checks what the user would see. The
 * fixture fills the file system, Make builds the window and waits for its start-up listing, and
 * Listed waits in the same way after a later command. Dialog answers must be queued before the
 * command that asks for them. Listings are added to the text already in Memo1, so expected texts
 * grow from step to step unless a test clears the editor.
 */
#include "app/MainWindow1.h"
#include "platform/MemoryFileSystem.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScintillaView.h"
#include "support/ScriptedService.h"
#include "ListingWait.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

AnsiString Str(const QString& Text) { return FromQString(Text); }

class MainWindowTest : public testing::Test {
protected:
    MainWindowTest() : Fs(TMemoryFileSystem::TProfile::Posix) {
        // LC_ALL outranks the other locale variables, and the last argument replaces a value
        // already set, so the expected sort orders do not hang on the machine's own locale.
        setenv("LC_ALL", "C.UTF-8", 1);
        Fs.AddFile("/data/a.txt");
        Fs.AddFile("/data/Sub/b.txt");
        Fs.AddFolder("/empty");
        Fs.AddFile("/other/x.txt");
        Fs.AddFile("/notes.txt");
        // Makes a bare "notes.txt" among the arguments mean /notes.txt.
        Fs.SetCurrentDirectory("/");
    }
    // This body runs before the members are destroyed, so the window goes while Fs and Scope still
    // exist. If a test has already freed the window, the QPointer is null and the delete does
    // nothing.
    ~MainWindowTest() override { delete Form.data(); }

    // Form only watches the window and does not own it. Call this once in a test: a second call
    // would drop the pointer to the first window without deleting it.
    TMainForm1& Make(std::vector<AnsiString> Params = {}, bool Relative = false, bool Sort = false) {
        Form = new TMainForm1(TStartOptions{std::move(Params), Relative, Sort}, Fs);
        EXPECT_TRUE(test::WaitForListing(*Form));
        return *Form;
    }
    // Runs a command that lists in the background and waits for its end.
    template <class F> void Listed(F&& Command) {
        // Form is used again after the command, so the command must not free the window.
        Command();
        EXPECT_TRUE(test::WaitForListing(*Form));
    }

    AnsiString Text() const { return Form->Memo1->Text(); }

    // Declared first, so it is in place before the window is built and is destroyed after the
    // other members.
    test::TScriptedServiceScope Scope;
    TMemoryFileSystem Fs;
    QPointer<TMainForm1> Form;
};

TEST_F(MainWindowTest, StartsInTheStateOfItsComposition) {
    TMainForm1& F = Make();
    EXPECT_EQ(Str(F.windowTitle()), "Torvane");
    EXPECT_EQ(F.size(), QSize(400, 480));
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(F.BitBtn1->isEnabled());
    EXPECT_EQ(F.StatusBar1->PanelCount(), 2);
    EXPECT_EQ(F.StatusBar1->PanelWidth(1), 50);
    EXPECT_EQ(F.StatusBar1->PanelText(1), "0 / 0");
    EXPECT_EQ(F.ProgressBar1->Max(), 0);
    EXPECT_EQ(F.ProgressBar1->Position(), 0);
    EXPECT_TRUE(F.N8->isChecked());
    EXPECT_FALSE(F.N9->isChecked());
    EXPECT_EQ(F.ListBox1->Count(), 0);
    EXPECT_EQ(F.OpenDialog1->FileName(), "新規テキスト文書.txt");
    EXPECT_EQ(F.SaveDialog1->FileName(), "");
    EXPECT_TRUE(F.SearchFile1->Recursive());
    EXPECT_EQ(F.SearchFile1->Directory(), "");
    EXPECT_FALSE(F.Memo1->Modified());
    // The folder ends in its delimiter, so a file name can be put straight after it.
    EXPECT_EQ(F.AppDir().back(), '/');
    EXPECT_EQ(F.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(F.font().pixelSize(), 12);
}

TEST_F(MainWindowTest, MenusCarryEveryCaptionHintAndShortcut) {
    TMainForm1& F = Make();
    struct TItem {
        QAction* Item;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
    };
    const TItem Items[] = {
        {F.N3, "新規(&N)", "新規", "Ctrl+N"},
        {F.Open1, "開く(&O)...", "開く", "Ctrl+O"},
        {F.Save1, "保存(&S)", "保存", "Ctrl+S"},
        {F.A1, "別名で保存(&A)...", "別名で保存", "Ctrl+Alt+S"},
        {F.Exit1, "終了(&X)", "終了", "Ctrl+Q"},
        {F.Undo1, "元に戻す(&U)", "元に戻す", "Ctrl+Z"},
        {F.Cut1, "切り取り(&T)", "切り取り", "Ctrl+X"},
        {F.Copy1, "コピー(&C)", "コピー", "Ctrl+C"},
        {F.Paste1, "貼り付け(&P)", "貼り付け", "Ctrl+V"},
        {F.L1, "削除(&L)", "削除", "Del"},
        {F.Find1, "検索(&F)...", "検索", "Ctrl+F"},
        {F.FindNext1, "次を検索(&N)", "次を検索", "F3"},
        {F.Replace1, "置換(&R)...", "置換", "Ctrl+H"},
        {F.SelectAll1, "すべて選択(&A)", "すべて選択", "Ctrl+A"},
        {F.G1, "フルパスの取得(&G)...", "フルパスの取得(サブフォルダ含む)", ""},
        {F.N8, "絶対パスの取得(&A)", "絶対パスの取得", ""},
        {F.N9, "相対パスの取得(&R)", "相対パスの取得", ""},
        {F.S2, "昇順に並べ替え(&S)", "昇順に並べ替え", ""},
        {F.G2, "ユーザーズガイド(&G)", "ユーザーズガイド", "F1"},
        {F.A2, "インフォメーション(&I)...", "インフォメーション", ""},
    };
    for (const TItem& I : Items) {
        EXPECT_EQ(Str(I.Item->text()), I.Caption);
        EXPECT_EQ(Str(I.Item->statusTip()), I.Hint) << I.Caption;
        // An action without a shortcut has an empty key sequence, which turns into an empty
        // string; that is how the rows with "" pass.
        EXPECT_EQ(Str(I.Item->shortcut().toString()), I.Shortcut) << I.Caption;
    }
    const std::pair<QMenu*, const char*> Menus[] = {
        {F.File1, "ファイル(&F)"}, {F.Edit2, "編集(&E)"}, {F.O1, "補助(&O)"}, {F.Help1, "ヘルプ(&H)"}};
    const QList<QAction*> Bar = F.menuBar()->actions();
    // An assertion and not an expectation, because the loop below indexes Bar up to 3.
    ASSERT_EQ(Bar.size(), 4);
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Bar[I], Menus[I].first->menuAction());
        EXPECT_EQ(Str(Menus[I].first->title()), Menus[I].second);
    }
    // Writes a menu as one string, a "|" after each entry and "-" for a separator, so that a
    // single comparison covers order, grouping and entries too many or too few.
    auto Layout = [](QMenu* Menu) {
        AnsiString Result;
        for (QAction* A : Menu->actions()) Result += A->isSeparator() ? AnsiString("-|") : Str(A->text()) + "|";
        return Result;
    };
    EXPECT_EQ(Layout(F.File1), "新規(&N)|開く(&O)...|-|保存(&S)|別名で保存(&A)...|-|終了(&X)|");
    EXPECT_EQ(Layout(F.Edit2), "元に戻す(&U)|-|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除(&L)|-|検索(&F)...|"
                               "次を検索(&N)|置換(&R)...|-|すべて選択(&A)|");
    EXPECT_EQ(Layout(F.O1), "フルパスの取得(&G)...|-|絶対パスの取得(&A)|相対パスの取得(&R)|-|昇順に並べ替え(&S)|");
    EXPECT_EQ(Layout(F.Help1), "ユーザーズガイド(&G)|-|インフォメーション(&I)...|");
}

TEST_F(MainWindowTest, ToolBarHoldsItsButtonsInOrder) {
    TMainForm1& F = Make();
    EXPECT_EQ(F.ToolBar1->height(), 28);
    AnsiString Hints;
    for (QAction* Item : F.ToolBar1->actions()) {
        // The widget of a separator is not a QToolButton, so the cast gives null and the separator
        // comes out as "-".
        auto* Button = qobject_cast<QToolButton*>(F.ToolBar1->widgetForAction(Item));
        Hints += Button ? Str(Button->toolTip()) + "|" : AnsiString("-|");
        if (Button) {
            EXPECT_FALSE(Button->icon().isNull());
        }
    }
    EXPECT_EQ(Hints, "新規|開く|保存|-|切り取り|コピー|貼り付け|元に戻す|-|フルパスの取得(サブフォルダ含む)|昇順に並べ替え|");
    EXPECT_EQ(F.ToolButton3->defaultAction(), F.EditCut1);
    EXPECT_EQ(Str(F.BitBtn1->text()), "全コピー(&C)");
    EXPECT_EQ(Str(F.BitBtn1->toolTip()), "クリップボードにコピー");
    EXPECT_EQ(F.BitBtn1->size(), QSize(138, 22));
    EXPECT_EQ(F.ProgressBar1->height(), 14);
}

TEST_F(MainWindowTest, DialogsAreSetAsTheDocumentCommandsNeedThem) {
    TMainForm1& F = Make();
    EXPECT_EQ(F.OpenDialog1->Title(), "開く");
    EXPECT_EQ(F.OpenDialog1->Filter(), "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(F.OpenDialog1->DefaultExt(), "txt");
    EXPECT_EQ(F.SaveDialog1->Title(), "保存");
    EXPECT_EQ(F.SaveDialog1->Filter(), "テキストファイル (*.txt)|*.txt");
    EXPECT_EQ(F.SaveDialog1->DefaultExt(), "txt");
}

TEST_F(MainWindowTest, ArgumentsListFoldersThenFilesAsTyped) {
    TMainForm1& F = Make({"/data", "notes.txt", "missing", "/empty"});
    // "missing" leaves no line and no error, and /empty has no entries to list. The file argument
    // keeps the form in which it was typed and is not expanded to /notes.txt.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\nnotes.txt\n");
    EXPECT_TRUE(F.BitBtn1->isEnabled());
    EXPECT_TRUE(F.Memo1->Modified());
}

TEST_F(MainWindowTest, TrailingDelimiterAndRootAreListed) {
    // Leaves /data as the only entry of the root, which keeps the second listing below short.
    Fs.Remove("/other");
    Fs.Remove("/notes.txt");
    Fs.Remove("/empty");
    Make({"/data/"});
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    Form->Memo1->Clear();
    Form->N9Click(nullptr);
    Form->SearchFile1->SetDirectory("/");
    // Called without Listed and compared straight after, so the lines must be in the editor by the
    // time Search returns.
    Form->SearchFile1->Search();
    // For the root the part taken out is just "/", so /data/a.txt becomes data/a.txt and its inner
    // delimiter stays.
    EXPECT_EQ(Text(), "data\ndata/a.txt\ndata/Sub\ndata/Sub/b.txt\n");
}

TEST_F(MainWindowTest, FolderBrowserListsInTheCurrentMode) {
    TMainForm1& F = Make();
    // One answer is used up by each G1Click, in this order; the empty one stands for a cancelled
    // dialog.
    Scope.Service.FolderAnswers = {"/data", "", "/data/"};
    Listed([&] { F.G1Click(nullptr); });
    ASSERT_EQ(Scope.Service.FolderTitles.size(), 1u);
    EXPECT_EQ(Scope.Service.FolderTitles[0], "フルパスの取得(サブフォルダ含む)");
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    Listed([&] { F.G1Click(nullptr); }); // cancelled
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    F.N9Click(nullptr);
    EXPECT_TRUE(F.N9->isChecked());
    EXPECT_FALSE(F.N8->isChecked());
    Listed([&] { F.G1Click(nullptr); });
    // The mode counts when the command runs: the three absolute lines stay as they were and only
    // the new ones are relative. The answer "/data/" gives the same lines as "/data" would.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\na.txt\nSub\nSub/b.txt\n");
    F.N8Click(nullptr);
    EXPECT_TRUE(F.N8->isChecked());
    EXPECT_FALSE(F.N9->isChecked());
}

TEST_F(MainWindowTest, RelativeStartUpListsRelativeLines) {
    Make({"/data"}, true);
    EXPECT_EQ(Text(), "a.txt\nSub\nSub/b.txt\n");
}

TEST_F(MainWindowTest, SortDropsEmptyLinesAndKeepsItsListForTheFolderCommand) {
    TMainForm1& F = Make();
    F.Memo1->SetText("b.txt\n\nC.txt\na.txt\nB.TXT\n");
    // Cleared so that the check after the sort shows that sorting itself sets the flag.
    F.Memo1->SetModified(false);
    F.S2Click(nullptr);
    // Letter case does not separate the names: both spellings of b.txt come before C.txt, where a
    // plain byte order would put the capitals first.
    EXPECT_EQ(Text(), "a.txt\nb.txt\nB.TXT\nC.txt\n");
    EXPECT_TRUE(F.Memo1->Modified());
    // The list box still holds all five lines, the empty one sorted to the top; that one is left
    // out only when the lines go back to the editor.
    ASSERT_EQ(F.ListBox1->Count(), 5);
    EXPECT_EQ(F.ListBox1->Strings(0), "");
    Scope.Service.FolderAnswers = {"/other"};
    Listed([&] { F.G1Click(nullptr); });
    // The folder command adds its own line and then the kept list once more without its empty
    // line: 4 + 1 + 4 = 9 lines. A change to when ListBox1 is cleared would show here.
    EXPECT_EQ(Text(), "a.txt\nb.txt\nB.TXT\nC.txt\n/other/x.txt\na.txt\nb.txt\nB.TXT\nC.txt\n");
    EXPECT_EQ(F.ListBox1->Count(), 5);
}

TEST_F(MainWindowTest, SortingAnEmptyEditorClearsTheModifiedFlag) {
    TMainForm1& F = Make();
    // Set first, so that the check below proves the sort resets it and does not merely leave it
    // alone.
    F.Memo1->SetModified(true);
    F.S2Click(nullptr);
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(F.Memo1->Modified());
    EXPECT_EQ(F.ListBox1->Count(), 0);
    EXPECT_FALSE(F.BitBtn1->isEnabled());
}

TEST_F(MainWindowTest, StartUpSortRunsAfterTheArguments) {
    Make({"/other", "/data"}, false, true);
    // The sort covers the lines of both folders together: /other was typed first but ends up last.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n/other/x.txt\n");
}

TEST_F(MainWindowTest, DropsAreHandledInTheirOrder) {
    TMainForm1& F = Make();
    Listed([&] { F.WMDropFiles({"/notes.txt", "/missing", "/data", "/other/x.txt"}); });
    // A dropped file gives its own path, a folder gives its entries, and a path that does not
    // exist is passed over without stopping the rest.
    EXPECT_EQ(Text(), "/notes.txt\n/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n/other/x.txt\n");
    F.Memo1->Clear();
    F.N9Click(nullptr);
    Listed([&] { F.WMDropFiles({"/data/Sub/b.txt", "/other"}); });
    // In relative mode a dropped file has no folder to be relative to, so its bare name is used,
    // while the entries of /other lose the path of that folder.
    EXPECT_EQ(Text(), "b.txt\nx.txt\n");
}

TEST_F(MainWindowTest, ADropOnTheEditorCarriesExactBytes) {
    // The byte 0xFF cannot occur in valid UTF-8, so a detour through QString that decodes it as
    // UTF-8 would lose it.
    Fs.AddFile(AnsiString("/data/bad\xff.txt"));
    TMainForm1& F = Make();
    F.show();
    QMimeData Data;
    // Set as raw bytes in the uri-list form, one address a line with CR LF; %FF stands for the
    // single byte 0xFF.
    Data.setData(QStringLiteral("text/uri-list"), "file:///data/bad%FF.txt\r\nfile:///other\r\n");
    QWidget* Target = F.Memo1->View()->viewport();
    // A drop goes to the widget that accepted the drag when it entered.
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers at once, but the folder in the drop is listed in the background, hence
    // the wait.
    Listed([&] { QApplication::sendEvent(Target, &Drop); });
    EXPECT_EQ(Text(), AnsiString("/data/bad\xff.txt\n/other/x.txt\n"));
}

TEST_F(MainWindowTest, ANameThatIsNotValidTextReachesTheEditorByteForByte) {
    // 0x82 cannot begin a UTF-8 sequence, so this name is invalid from its first byte.
    Fs.AddFile(AnsiString("/odd/\x82\xa0\xfe.txt"));
    Make({"/odd"});
    EXPECT_EQ(Text(), AnsiString("/odd/\x82\xa0\xfe.txt\n"));
    EXPECT_EQ(Form->Memo1->Line(0), AnsiString("/odd/\x82\xa0\xfe.txt"));
}

TEST_F(MainWindowTest, CopyButtonFollowsTheTextAndCopiesAll) {
    TMainForm1& F = Make();
    F.Memo1->Append("one");
    EXPECT_TRUE(F.BitBtn1->isEnabled());
    // Puts the caret inside the text, so the checks below show that the button takes the whole
    // text and leaves it selected from 0 over its 4 characters, line end included.
    F.Memo1->SetSelStart(1);
    F.BitBtn1->click();
    EXPECT_EQ(Scope.Service.Clipboard, "one\n");
    EXPECT_EQ(F.Memo1->SelStart(), 0);
    EXPECT_EQ(F.Memo1->SelLength(), 4);
    F.Memo1->Clear();
    EXPECT_FALSE(F.BitBtn1->isEnabled());
    F.Memo1->SetText("\n\n");
    // Two bare line ends already count as text, so the button is on; only a text of length zero
    // turns it off.
    EXPECT_TRUE(F.BitBtn1->isEnabled());
}

TEST_F(MainWindowTest, StatusPanelZeroFollowsTheWidthAndTheHints) {
    TMainForm1& F = Make();
    F.show();
    F.resize(384, 480);
    QApplication::processEvents();
    // The panel width expected next holds for this bar width only, so the test stops here if the
    // resize did not take effect.
    ASSERT_EQ(F.StatusBar1->width(), 384);
    EXPECT_EQ(F.StatusBar1->PanelWidth(0), 242);
    // Sends the hint to the window as a status tip event, the way a menu does when an item is
    // highlighted.
    F.N3->showStatusText(&F);
    EXPECT_EQ(F.StatusBar1->PanelText(0), "新規");
    // Enter and Leave go straight to the button, so the test does not depend on where the real
    // pointer is.
    QEvent Enter(QEvent::Enter);
    QApplication::sendEvent(F.ToolButton1, &Enter);
    EXPECT_EQ(F.StatusBar1->PanelText(0), "フルパスの取得(サブフォルダ含む)");
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(F.ToolButton1, &Leave);
    EXPECT_EQ(F.StatusBar1->PanelText(0), "");
}

TEST_F(MainWindowTest, WideningKeepsTheCopyButtonAtItsDistance) {
    TMainForm1& F = Make();
    F.show();
    QApplication::processEvents();
    // QRect::right() is the last pixel inside, so Gap is one more than the free space. That does
    // no harm, as it is compared only with a value taken in the same way.
    const int Gap = F.Panel2->width() - F.BitBtn1->geometry().right();
    const int Bar = F.ProgressBar1->width();
    F.resize(600, 480);
    QApplication::processEvents();
    EXPECT_EQ(F.Panel2->width() - F.BitBtn1->geometry().right(), Gap);
    // The window starts 400 wide, so the bar takes up the whole 200 that were added.
    EXPECT_EQ(F.ProgressBar1->width(), Bar + 200);
}

TEST_F(MainWindowTest, ProgressBarAndCopyButtonKeepTheirPlacesAndTheGapBetweenThem) {
    TMainForm1& F = Make();
    F.show();
    // 392 is the panel's width as designed; the others are the window widened.
    for (int Width : {392, 400, 600}) {
        F.resize(Width, 480);
        QApplication::processEvents();
        ASSERT_EQ(F.Panel2->width(), Width);
        const QRect Bar = F.ProgressBar1->geometry();
        const QRect Button = F.BitBtn1->geometry();
        // At width 400 the bar is 243 wide and ends at 251, the button starts at 258 and ends at
        // 396: a gap of 7 between them and 4 at the right. Both sides shift by the same 8 over the
        // designed 392.
        EXPECT_EQ(Bar, QRect(8, 8, 235 + Width - 392, 14)) << Width;
        EXPECT_EQ(Button, QRect(250 + Width - 392, 4, 138, 22)) << Width;
        EXPECT_EQ(Button.left() - (Bar.right() + 1), 7) << Width;
        EXPECT_EQ(Width - (Button.right() + 1), 4) << Width;
    }
}

TEST_F(MainWindowTest, AnErrorEndsTheCommandInTheErrorBoxAndTheProgramGoesOn) {
    TMainForm1& F = Make();
    // Room for the first two lines, 12 + 10 = 22 characters with their line ends; the third needs
    // 16 more and passes 30.
    F.Memo1->SetCapacity(30);
    Scope.Service.FolderAnswers = {"/data", "/other"};
    Listed([&] { F.G1->trigger(); });
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "RichEdit での行の挿入エラー.");
    EXPECT_EQ(Scope.Service.Messages[0].Caption, "Torvane");
    // The lines added before the error stay; nothing is rolled back, and the line that failed is
    // not cut to fit.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n");
    F.Memo1->SetCapacity(TRichEdit::DefaultCapacity);
    Listed([&] { F.G1->trigger(); });
    // The second command uses the next answer and adds to what the failed one left behind.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/other/x.txt\n");
    EXPECT_EQ(Scope.Service.Messages.size(), 1u);
}

TEST_F(MainWindowTest, ADropStopsAtTheItemThatFailed) {
    TMainForm1& F = Make({"/other"});
    // Leaves room for "/notes.txt" with its line end, 11 characters, but not for the 12 of
    // "/data/a.txt" after it.
    F.Memo1->SetCapacity(F.Memo1->TextLength() + 12);
    Listed([&] { F.WMDropFiles({"/notes.txt", "/data", "/other"}); });
    EXPECT_EQ(Text(), "/other/x.txt\n/notes.txt\n");
    // The line of /other would need 13 characters and would fail too, so a single message shows
    // that it was not tried.
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "RichEdit での行の挿入エラー.");
}

TEST_F(MainWindowTest, TheEditorHasTheFocusWhenFirstShown) {
    TMainForm1& F = Make({"/data"});
    F.show();
    // A widget has the keyboard focus only while its window is the active one.
    QApplication::setActiveWindow(&F);
    QApplication::processEvents();
    EXPECT_TRUE(F.Memo1->Focused());
    // After a start-up listing the caret stands behind the last line.
    EXPECT_EQ(F.Memo1->SelStart(), F.Memo1->TextLength());
}

TEST_F(MainWindowTest, ExitClosesAndFreesTheWindow) {
    TMainForm1& F = Make();
    F.show();
    F.Exit1->trigger();
    EXPECT_FALSE(F.isVisible());
    // Closing only posts the deletion. No event loop runs here to carry it out, so the posted
    // event is sent by its type; F must not be used after this.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.isNull());
}

} // namespace
} // namespace tv
