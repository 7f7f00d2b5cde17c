/*
 * Drives a real main window against an in-memory tree and a scripted dialog service, then checks
 * its text, menus, layout and messages. Make builds the window and returns once its start-up
 * listing is over; later commands that list in the background run inside Listed, which waits in
 * the same way, so the text can be compared at once. Dialog answers must be queued in
 * Scope.Service before the command that asks for them, and the requests, messages and clipboard
 * are read back from there. The window and its walks end before the file system they read.
 */
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/MemoryFileSystem.h"
#include "widgets/Application.h"
#include "widgets/QtText.h"
#include "widgets/ScintillaView.h"
#include "testing/ScriptedService.h"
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
    // Most expected texts below follow from this tree: /data gives three lines, /other one and
    // /empty none. The current directory is the root, so the argument notes.txt names /notes.txt.
    MainWindowTest() : Fs(TMemoryFileSystem::TProfile::Posix) {
        setenv("LC_ALL", "C.UTF-8", 1);
        Fs.AddFile("/data/a.txt");
        Fs.AddFile("/data/Sub/b.txt");
        Fs.AddFolder("/empty");
        Fs.AddFile("/other/x.txt");
        Fs.AddFile("/notes.txt");
        Fs.SetCurrentDirectory("/");
    }
    // This body runs before the members are destroyed, so the window is deleted and its stopped
    // walks are joined while Fs still exists. Form is null when a test has already let the window
    // go, and deleting null does nothing.
    ~MainWindowTest() override { test::DeleteWithItsWalks(Form); }

    // Call this once in a test: a second call would overwrite Form without deleting the first
    // window. The reference stays good until the fixture, or the window's own closing, deletes it.
    TMainWindow& Make(std::vector<AnsiString> Params = {}, bool Relative = false, bool Sort = false) {
        Form = new TMainWindow(TListingStart{.Paths = std::move(Params), .Listing = {.Relative = Relative}, .Sort = Sort}, Fs);
        EXPECT_TRUE(test::WaitForListing(*Form));
        return *Form;
    }
    // Runs a command that lists in the background and waits for its end.
    template <class F> void Listed(F&& Command) {
        // The command has to start its listing before it returns, because WaitForListing succeeds
        // at once when none is running. For the same reason a cancelled command passes through
        // here without a delay.
        Command();
        EXPECT_TRUE(test::WaitForListing(*Form));
    }

    AnsiString Text() const { return Form->Editor()->Text(); }

    test::TScriptedServiceScope Scope;
    TMemoryFileSystem Fs;
    // A QPointer turns null by itself when the window is destroyed, which is how the exit test
    // sees that the window was freed. It doesn't own the window, so the destructor above has to
    // delete it.
    QPointer<TMainWindow> Form;
};

TEST_F(MainWindowTest, StartsShowingAnEmptyTextInAbsoluteMode) {
    TMainWindow& F = Make();
    EXPECT_EQ(Str(F.windowTitle()), "Torvane");
    EXPECT_EQ(F.size(), QSize(400, 480));
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(Parts(F).CopyAllButton->isEnabled());
    EXPECT_EQ(Parts(F).StatusBar->PanelCount(), 2);
    EXPECT_EQ(Parts(F).StatusBar->PanelWidth(1), 50);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(1), "0 / 0");
    EXPECT_EQ(Parts(F).CaretBar->Max(), 0);
    EXPECT_EQ(Parts(F).CaretBar->Position(), 0);
    EXPECT_FALSE(F.RelativePaths());
    EXPECT_TRUE(Parts(F).AbsolutePathsAction->isChecked());
    EXPECT_FALSE(Parts(F).RelativePathsAction->isChecked());
    // QFont::family gives the name that was asked for, not the font that was found, so this holds
    // on a machine without that font. The name is spelled with full-width letters and must match
    // exactly.
    EXPECT_EQ(F.font().family(), QString::fromUtf8("ＭＳ Ｐゴシック"));
    EXPECT_EQ(F.font().pixelSize(), 12);
}

TEST_F(MainWindowTest, MenusCarryEveryCaptionHintAndShortcut) {
    TMainWindow& F = Make();
    struct TItem {
        QAction* Item;
        const char* Caption;
        const char* Hint;
        const char* Shortcut;
    };
    // The & in a caption marks the access key and is absent from the hint. Most hints are the
    // caption without it and without the dots, but the folder command's hint also says that
    // subfolders are included. Two Tools items, 絞り込み and 並べ替えの方法, are not in this table; their
    // captions are checked by the layout string further down.
    const TItem Items[] = {
        {Parts(F).NewAction, "新規(&N)", "新規", "Ctrl+N"},
        {Parts(F).OpenAction, "開く(&O)...", "開く", "Ctrl+O"},
        {Parts(F).SaveAction, "保存(&S)", "保存", "Ctrl+S"},
        {Parts(F).SaveAsAction, "別名で保存(&A)...", "別名で保存", "Ctrl+Alt+S"},
        {Parts(F).ExitAction, "終了(&X)", "終了", "Ctrl+Q"},
        {Parts(F).UndoAction, "元に戻す(&U)", "元に戻す", "Ctrl+Z"},
        {Parts(F).CutItem, "切り取り(&T)", "切り取り", "Ctrl+X"},
        {Parts(F).CopyItem, "コピー(&C)", "コピー", "Ctrl+C"},
        {Parts(F).PasteItem, "貼り付け(&P)", "貼り付け", "Ctrl+V"},
        {Parts(F).DeleteAction, "削除(&L)", "削除", "Del"},
        {Parts(F).FindAction, "検索(&F)...", "検索", "Ctrl+F"},
        {Parts(F).FindNextAction, "次を検索(&N)", "次を検索", "F3"},
        {Parts(F).ReplaceAction, "置換(&R)...", "置換", "Ctrl+H"},
        {Parts(F).SelectAllAction, "すべて選択(&A)", "すべて選択", "Ctrl+A"},
        {Parts(F).ListFolderAction, "フルパスの取得(&G)...", "フルパスの取得(サブフォルダ含む)", ""},
        {Parts(F).AbsolutePathsAction, "絶対パスの取得(&A)", "絶対パスの取得", ""},
        {Parts(F).RelativePathsAction, "相対パスの取得(&R)", "相対パスの取得", ""},
        {Parts(F).SortAction, "昇順に並べ替え(&S)", "昇順に並べ替え", ""},
        {Parts(F).UsersGuideAction, "ユーザーズガイド(&G)", "ユーザーズガイド", "F1"},
        {Parts(F).InformationAction, "インフォメーション(&I)...", "インフォメーション", ""},
    };
    for (const TItem& I : Items) {
        EXPECT_EQ(Str(I.Item->text()), I.Caption);
        EXPECT_EQ(Str(I.Item->statusTip()), I.Hint) << I.Caption;
        EXPECT_EQ(Str(I.Item->shortcut().toString()), I.Shortcut) << I.Caption;
    }
    const std::pair<QMenu*, const char*> Menus[] = {
        {Parts(F).FileMenu, "ファイル(&F)"}, {Parts(F).EditMenu, "編集(&E)"}, {Parts(F).ToolsMenu, "補助(&O)"}, {Parts(F).HelpMenu, "ヘルプ(&H)"}};
    const QList<QAction*> Bar = F.menuBar()->actions();
    // An assertion that stops the test, since the loop below indexes Bar up to 3.
    ASSERT_EQ(Bar.size(), 4);
    for (int I = 0; I < 4; ++I) {
        EXPECT_EQ(Bar[I], Menus[I].first->menuAction());
        EXPECT_EQ(Str(Menus[I].first->title()), Menus[I].second);
    }
    // Flattens a menu into one string, with | after each caption and -| for a separator, so a
    // single comparison covers captions, order and grouping.
    auto Layout = [](QMenu* Menu) {
        AnsiString Result;
        for (QAction* A : Menu->actions()) Result += A->isSeparator() ? AnsiString("-|") : Str(A->text()) + "|";
        return Result;
    };
    EXPECT_EQ(Layout(Parts(F).FileMenu), "新規(&N)|開く(&O)...|-|保存(&S)|別名で保存(&A)...|-|終了(&X)|");
    EXPECT_EQ(Layout(Parts(F).EditMenu), "元に戻す(&U)|-|切り取り(&T)|コピー(&C)|貼り付け(&P)|削除(&L)|-|検索(&F)...|"
                               "次を検索(&N)|置換(&R)...|-|すべて選択(&A)|");
    EXPECT_EQ(Layout(Parts(F).ToolsMenu), "フルパスの取得(&G)...|絞り込み(&F)...|-|絶対パスの取得(&A)|相対パスの取得(&R)|-|昇順に並べ替え(&S)|並べ替えの方法(&M)...|");
    EXPECT_EQ(Layout(Parts(F).HelpMenu), "ユーザーズガイド(&G)|-|インフォメーション(&I)...|");
}

TEST_F(MainWindowTest, ToolBarHoldsItsButtonsInOrder) {
    TMainWindow& F = Make();
    EXPECT_EQ(Parts(F).ToolBar->height(), 28);
    AnsiString Hints;
    for (QAction* Item : Parts(F).ToolBar->actions()) {
        // A separator's widget is not a QToolButton, so the cast gives null and the separator is
        // written as -| in the hints.
        auto* Button = qobject_cast<QToolButton*>(Parts(F).ToolBar->widgetForAction(Item));
        Hints += Button ? Str(Button->toolTip()) + "|" : AnsiString("-|");
        if (Button) {
            EXPECT_FALSE(Button->icon().isNull());
        }
    }
    EXPECT_EQ(Hints, "新規|開く|保存|-|切り取り|コピー|貼り付け|元に戻す|-|フルパスの取得(サブフォルダ含む)|昇順に並べ替え|");
    // The tool bar's button is tied to CutAction, while the Edit menu's entry is checked through
    // CutItem in the menu test.
    EXPECT_EQ(Parts(F).CutButton->defaultAction(), Parts(F).CutAction);
    EXPECT_EQ(Str(Parts(F).CopyAllButton->text()), "全コピー(&C)");
    EXPECT_EQ(Str(Parts(F).CopyAllButton->toolTip()), "クリップボードにコピー");
    EXPECT_EQ(Parts(F).CopyAllButton->size(), QSize(138, 22));
    EXPECT_EQ(Parts(F).CaretBar->height(), 14);
}

TEST_F(MainWindowTest, OpenAndSaveAsAskWithTheirTitlesFiltersAndTheDocumentName) {
    TMainWindow& F = Make();
    // One answer for each of the two dialogs. The requests are kept in the order they were made,
    // so index 0 belongs to Open and index 1 to Save As.
    Scope.Service.FileAnswers = {"", ""};
    Parts(F).OpenAction->trigger();
    Parts(F).SaveAsAction->trigger();
    ASSERT_EQ(Scope.Service.FileRequests.size(), 2u);
    const std::pair<const char*, const char*> Expected[] = {
        {"開く", "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"},
        {"保存", "テキストファイル (*.txt)|*.txt"},
    };
    for (std::size_t I = 0; I < 2; ++I) {
        const TFileDialogRequest& Request = Scope.Service.FileRequests[I];
        EXPECT_EQ(Request.Save, I == 1);
        EXPECT_EQ(Request.Title, Expected[I].first);
        EXPECT_EQ(Request.Filter, Expected[I].second);
        EXPECT_EQ(Request.DefaultExt, "txt");
        EXPECT_EQ(Request.FileName, "新規テキスト文書.txt");
    }
}

TEST_F(MainWindowTest, ArgumentsListFoldersThenFilesAsTyped) {
    TMainWindow& F = Make({"/data", "notes.txt", "missing", "/empty"});
    // A folder argument contributes its contents but not itself, so /empty adds no line, and
    // missing is passed over without one. A file argument keeps the spelling it was given:
    // notes.txt is not turned into /notes.txt.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\nnotes.txt\n");
    EXPECT_TRUE(Parts(F).CopyAllButton->isEnabled());
    EXPECT_TRUE(F.Editor()->Modified());
}

TEST_F(MainWindowTest, TrailingDelimiterAndRootAreListed) {
    // With these gone, /data is all that is left under the root, which keeps the expected listing
    // of / short.
    Fs.Remove("/other");
    Fs.Remove("/notes.txt");
    Fs.Remove("/empty");
    Make({"/data/"});
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    Form->Editor()->Clear();
    Form->UseRelativePaths();
    Scope.Service.FolderAnswers = {"/"};
    Listed([&] { Form->ListFolder(); });
    // Relative to the root, the lines begin with data and not with a delimiter. The first half
    // checks the opposite end: /data/ must not give a doubled delimiter.
    EXPECT_EQ(Text(), "data\ndata/a.txt\ndata/Sub\ndata/Sub/b.txt\n");
}

TEST_F(MainWindowTest, FolderBrowserListsInTheCurrentMode) {
    TMainWindow& F = Make();
    // The answers are used up in order by the three ListFolder calls; the middle one stands for a
    // cancelled dialog and must leave the text alone.
    Scope.Service.FolderAnswers = {"/data", "", "/data/"};
    Listed([&] { F.ListFolder(); });
    ASSERT_EQ(Scope.Service.FolderTitles.size(), 1u);
    EXPECT_EQ(Scope.Service.FolderTitles[0], "フルパスの取得(サブフォルダ含む)");
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    Listed([&] { F.ListFolder(); }); // cancelled
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n");
    F.UseRelativePaths();
    EXPECT_TRUE(Parts(F).RelativePathsAction->isChecked());
    EXPECT_FALSE(Parts(F).AbsolutePathsAction->isChecked());
    Listed([&] { F.ListFolder(); });
    // Changing the mode affects later listings only: the absolute lines stay as they were and the
    // relative ones are added below them.
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\na.txt\nSub\nSub/b.txt\n");
    F.UseAbsolutePaths();
    EXPECT_TRUE(Parts(F).AbsolutePathsAction->isChecked());
    EXPECT_FALSE(Parts(F).RelativePathsAction->isChecked());
}

TEST_F(MainWindowTest, RelativeStartUpListsRelativeLinesAndShowsTheMode) {
    TMainWindow& F = Make({"/data"}, true);
    EXPECT_EQ(Text(), "a.txt\nSub\nSub/b.txt\n");
    EXPECT_TRUE(Parts(F).RelativePathsAction->isChecked());
    EXPECT_FALSE(Parts(F).AbsolutePathsAction->isChecked());
}

// Choosing the item that is checked already keeps the mode, and its mark.
TEST_F(MainWindowTest, ThePathModeItemsSwitchTheModeAndShowIt) {
    TMainWindow& F = Make();
    for (QAction* Item : {Parts(F).RelativePathsAction, Parts(F).RelativePathsAction, Parts(F).AbsolutePathsAction, Parts(F).AbsolutePathsAction}) {
        Item->trigger();
        const bool Relative = Item == Parts(F).RelativePathsAction;
        EXPECT_EQ(F.RelativePaths(), Relative);
        EXPECT_EQ(Parts(F).RelativePathsAction->isChecked(), Relative);
        EXPECT_EQ(Parts(F).AbsolutePathsAction->isChecked(), !Relative);
    }
}

TEST_F(MainWindowTest, SortDropsEmptyLinesAndKeepsItsListForTheFolderCommand) {
    TMainWindow& F = Make();
    F.Editor()->SetText("b.txt\n\nC.txt\na.txt\nB.TXT\n");
    // The flag is cleared here so that the check after the sort shows that SortLines set it.
    F.Editor()->SetModified(false);
    F.SortLines();
    // Case is ignored in the order: b.txt and B.TXT stand together before C.txt, with b.txt first
    // as in the input. The empty line is left out of the editor, but the sorted list still holds
    // it at index 0, hence five strings for four lines.
    EXPECT_EQ(Text(), "a.txt\nb.txt\nB.TXT\nC.txt\n");
    EXPECT_TRUE(F.Editor()->Modified());
    ASSERT_EQ(F.SortedLines().Count(), 5);
    EXPECT_EQ(F.SortedLines().Strings(0), "");
    Scope.Service.FolderAnswers = {"/other"};
    Listed([&] { F.ListFolder(); });
    // After a sort, the folder command adds its own line and then the kept sorted list once more,
    // again without the empty string. The list itself does not take in /other/x.txt, so its count
    // stays 5.
    EXPECT_EQ(Text(), "a.txt\nb.txt\nB.TXT\nC.txt\n/other/x.txt\na.txt\nb.txt\nB.TXT\nC.txt\n");
    EXPECT_EQ(F.SortedLines().Count(), 5);
}

TEST_F(MainWindowTest, SortingAnEmptyEditorClearsTheModifiedFlag) {
    TMainWindow& F = Make();
    // The flag is set on an empty text to show that this case clears it, whereas sorting real
    // lines sets it.
    F.Editor()->SetModified(true);
    F.SortLines();
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(F.Editor()->Modified());
    EXPECT_EQ(F.SortedLines().Count(), 0);
    EXPECT_FALSE(Parts(F).CopyAllButton->isEnabled());
}

TEST_F(MainWindowTest, StartUpSortRunsAfterTheArguments) {
    // The folders are given in reverse order, so the /data lines can come first only if the sort
    // runs over the lines of both arguments.
    Make({"/other", "/data"}, false, true);
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n/other/x.txt\n");
}

TEST_F(MainWindowTest, DropsAreHandledInTheirOrder) {
    TMainWindow& F = Make();
    Listed([&] { F.ListDroppedPaths({"/notes.txt", "/missing", "/data", "/other/x.txt"}); });
    EXPECT_EQ(Text(), "/notes.txt\n/data/a.txt\n/data/Sub\n/data/Sub/b.txt\n/other/x.txt\n");
    F.Editor()->Clear();
    F.UseRelativePaths();
    Listed([&] { F.ListDroppedPaths({"/data/Sub/b.txt", "/other"}); });
    // In relative mode a dropped file is reduced to its bare name, so /data/Sub/b.txt becomes
    // b.txt, while a dropped folder's entries are relative to that folder.
    EXPECT_EQ(Text(), "b.txt\nx.txt\n");
}

TEST_F(MainWindowTest, ADropOnTheEditorCarriesExactBytes) {
    Fs.AddFile(AnsiString("/data/bad\xff.txt"));
    TMainWindow& F = Make();
    F.show();
    QMimeData Data;
    // %FF stands for the single byte 0xFF, which is not valid UTF-8. The dropped path must reach
    // the file system and the editor as that byte, without a replacement character from a text
    // conversion.
    Data.setData(QStringLiteral("text/uri-list"), "file:///data/bad%FF.txt\r\nfile:///other\r\n");
    QWidget* Target = F.Editor()->View()->viewport();
    // A drop goes to the widget that accepted the drag when it entered.
    QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Target, &Enter);
    EXPECT_TRUE(Enter.isAccepted());
    QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
    Listed([&] { QApplication::sendEvent(Target, &Drop); });
    EXPECT_EQ(Text(), AnsiString("/data/bad\xff.txt\n/other/x.txt\n"));
}

// Outside the editor the window itself takes the drop; a list of addresses that names no
// local file is not taken at all.
TEST_F(MainWindowTest, ADropOnTheWindowOutsideTheEditorIsListedToo) {
    TMainWindow& F = Make();
    for (const char* List : {"https://example.org/x\r\n", "file:///notes.txt\r\n"}) {
        QMimeData Data;
        Data.setData(QStringLiteral("text/uri-list"), List);
        QDragEnterEvent Enter(QPoint(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        // Clears the accepted flag first, so that acceptance seen below can come only from the
        // window's handling of the event.
        Enter.ignore();
        QApplication::sendEvent(&F, &Enter);
        EXPECT_EQ(Enter.isAccepted(), List[0] == 'f') << List;
        QDropEvent Drop(QPointF(10, 10), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent in both rounds, even after the drag was refused, so the final text also
        // shows that the web address adds no line.
        Listed([&] { QApplication::sendEvent(&F, &Drop); });
    }
    EXPECT_EQ(Text(), "/notes.txt\n");
}

TEST_F(MainWindowTest, ANameThatIsNotValidTextReachesTheEditorByteForByte) {
    Fs.AddFile(AnsiString("/odd/\x82\xa0\xfe.txt"));
    TMainWindow& F = Make({"/odd"});
    EXPECT_EQ(Text(), AnsiString("/odd/\x82\xa0\xfe.txt\n"));
    // The clipboard is checked as well as the editor, because copying is a further step at which
    // the bytes could be converted.
    Parts(F).CopyAllButton->click();
    EXPECT_EQ(Scope.Service.Clipboard, AnsiString("/odd/\x82\xa0\xfe.txt\n"));
}

TEST_F(MainWindowTest, CopyButtonFollowsTheTextAndCopiesAll) {
    TMainWindow& F = Make();
    F.Editor()->Append("one");
    EXPECT_TRUE(Parts(F).CopyAllButton->isEnabled());
    F.Editor()->SetSelStart(1);
    Parts(F).CopyAllButton->click();
    // Append ends the line itself, so the text is four bytes long. The click copies all of it
    // whatever was selected before, and leaves the whole text selected from 0.
    EXPECT_EQ(Scope.Service.Clipboard, "one\n");
    EXPECT_EQ(F.Editor()->SelStart(), 0);
    EXPECT_EQ(F.Editor()->SelLength(), 4);
    F.Editor()->Clear();
    EXPECT_FALSE(Parts(F).CopyAllButton->isEnabled());
    // A text of nothing but line ends still counts as text: the button depends on the length, not
    // on visible characters.
    F.Editor()->SetText("\n\n");
    EXPECT_TRUE(Parts(F).CopyAllButton->isEnabled());
}

TEST_F(MainWindowTest, StatusPanelZeroFollowsTheWidthAndTheHints) {
    TMainWindow& F = Make();
    F.show();
    F.resize(384, 480);
    // The new size reaches the child widgets through events, so geometry is read only after these
    // have been handled.
    QApplication::processEvents();
    ASSERT_EQ(Parts(F).StatusBar->width(), 384);
    EXPECT_EQ(Parts(F).StatusBar->PanelWidth(0), 242);
    Parts(F).NewAction->showStatusText(&F);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "新規");
    QEvent Enter(QEvent::Enter);
    QApplication::sendEvent(Parts(F).ListFolderButton, &Enter);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "フルパスの取得(サブフォルダ含む)");
    QEvent Leave(QEvent::Leave);
    QApplication::sendEvent(Parts(F).ListFolderButton, &Leave);
    EXPECT_EQ(Parts(F).StatusBar->PanelText(0), "");
}

TEST_F(MainWindowTest, WideningKeepsTheCopyButtonAtItsDistance) {
    TMainWindow& F = Make();
    F.show();
    QApplication::processEvents();
    // QRect::right is left + width - 1, so this is one more than the blank pixels. That does no
    // harm here, as the same measure is compared before and after.
    const int Gap = Parts(F).BottomPanel->width() - Parts(F).CopyAllButton->geometry().right();
    const int Bar = Parts(F).CaretBar->width();
    F.resize(600, 480);
    QApplication::processEvents();
    EXPECT_EQ(Parts(F).BottomPanel->width() - Parts(F).CopyAllButton->geometry().right(), Gap);
    EXPECT_EQ(Parts(F).CaretBar->width(), Bar + 200);
}

TEST_F(MainWindowTest, ProgressBarAndCopyButtonKeepTheirPlacesAndTheGapBetweenThem) {
    TMainWindow& F = Make();
    F.show();
    // 392 is the panel's width as designed; the others are the window widened.
    for (int Width : {392, 400, 600}) {
        F.resize(Width, 480);
        QApplication::processEvents();
        ASSERT_EQ(Parts(F).BottomPanel->width(), Width);
        const QRect Bar = Parts(F).CaretBar->geometry();
        const QRect Button = Parts(F).CopyAllButton->geometry();
        // The bar takes up the extra width and the button moves by it. At 600 the extra is 208:
        // the bar is 443 wide and ends before x = 451, the button starts at 458, which leaves 7,
        // and ends before 596, which leaves 4.
        EXPECT_EQ(Bar, QRect(8, 8, 235 + Width - 392, 14)) << Width;
        EXPECT_EQ(Button, QRect(250 + Width - 392, 4, 138, 22)) << Width;
        EXPECT_EQ(Button.left() - (Bar.right() + 1), 7) << Width;
        EXPECT_EQ(Width - (Button.right() + 1), 4) << Width;
    }
}

TEST_F(MainWindowTest, AnErrorEndsTheCommandInTheErrorBoxAndTheProgramGoesOn) {
    TMainWindow& F = Make();
    // Room for the first two lines, of 12 and 10 bytes with their line ends; the third needs 16
    // and would make 38. The listing stops there with one message, and the lines already added
    // stay.
    F.Editor()->SetCapacity(30);
    Scope.Service.FolderAnswers = {"/data", "/other"};
    Listed([&] { Parts(F).ListFolderAction->trigger(); });
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "RichEdit での行の挿入エラー.");
    EXPECT_EQ(Scope.Service.Messages[0].Caption, "Torvane");
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n");
    F.Editor()->SetCapacity(TPlainTextEditor::DefaultCapacity);
    Listed([&] { Parts(F).ListFolderAction->trigger(); });
    EXPECT_EQ(Text(), "/data/a.txt\n/data/Sub\n/other/x.txt\n");
    EXPECT_EQ(Scope.Service.Messages.size(), 1u);
}

TEST_F(MainWindowTest, ADropStopsAtTheItemThatFailed) {
    TMainWindow& F = Make({"/other"});
    // Twelve bytes are left: /notes.txt takes 11 with its line end, and the first line of /data
    // then finds one byte free. A single message shows that the last item is not tried after the
    // failure.
    F.Editor()->SetCapacity(F.Editor()->TextLength() + 12);
    Listed([&] { F.ListDroppedPaths({"/notes.txt", "/data", "/other"}); });
    EXPECT_EQ(Text(), "/other/x.txt\n/notes.txt\n");
    ASSERT_EQ(Scope.Service.Messages.size(), 1u);
    EXPECT_EQ(Scope.Service.Messages[0].Text, "RichEdit での行の挿入エラー.");
}

TEST_F(MainWindowTest, TheEditorHasTheFocusWhenFirstShown) {
    TMainWindow& F = Make({"/data"});
    F.show();
    QApplication::setActiveWindow(&F);
    QApplication::processEvents();
    EXPECT_EQ(F.focusWidget(), F.Editor()->Widget());
    // The caret stands after the lines listed at start-up, not at the top.
    EXPECT_EQ(F.Editor()->SelStart(), F.Editor()->TextLength());
}

TEST_F(MainWindowTest, ExitClosesAndFreesTheWindow) {
    TMainWindow& F = Make();
    F.show();
    Parts(F).ExitAction->trigger();
    EXPECT_FALSE(F.isVisible());
    // Closing hides the window at once, but its deletion is a posted event; sending the
    // DeferredDelete events by hand carries it out without a running event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Form.isNull());
}

} // namespace
} // namespace tv
