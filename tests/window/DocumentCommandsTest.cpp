/*
 * Drives the document commands of the main window (New, Open, Save, Save As, closing and the end
 * of the session) and checks what each asks, writes and leaves behind. A test first queues the
 * answers for the dialogs and questions to come, then runs the command, which takes them from the
 * scripted service in place of a user. The service also records the requests, so a test can
 * compare them along with the editor's text, its modified flag, the document name and the bytes on
 * disk. Answers must be queued before the command that needs them, in the order the questions
 * come.
 */
#include "WindowFixture.h"
#include "window/MainWindowParts.h"

#include "text/TextFile.h"
#include "widgets/Application.h"
#include "widgets/ScintillaView.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using namespace tv;
using namespace tv::test;
using namespace std::string_literals;

namespace {

// The name of a document that has not been opened from a file. It appears in the save question and
// as the proposed name in the file dialogs.
const std::string DefaultName = "新規テキスト文書.txt";

// Name is put in as it stands: the default name for a new document, the full path for an opened
// one.
std::string SaveQuestion(const std::string& Name) {
    return "ファイル " + Name + " の内容が変更されています。\n\n変更を保存しますか？";
}

class DocumentTest : public WindowTest {
protected:
    std::string DocumentName() const { return Form->DocumentName(); }
    // Queues only the dialog's answer. With modified text the save question comes first, so a
    // caller must then queue a message answer as well.
    void OpenFile(const std::string& P) {
        Service().FileAnswers.push_back(P);
        Form->OpenDocument();
    }
    // Runs a command the way its menu item does: an error ends up in the error box.
    template <class F> void Run(F&& Fn) { Application().Guard(std::forward<F>(Fn)); }
    bool CloseWindow() { return Form->close(); }
};

} // namespace

TEST_F(DocumentTest, NewWithoutChangesAsksNothing) {
    Form->Editor()->Append("line");
    // Append marks the text as modified, so the flag is cleared by hand; otherwise New would ask
    // its save question.
    Form->Editor()->SetModified(false);
    Form->NewDocument();
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Service().Beeps, 0);
    EXPECT_EQ(Form->Editor()->Text(), "");
    EXPECT_EQ(DocumentName(), DefaultName);
    EXPECT_FALSE(Form->Editor()->Modified());
}

TEST_F(DocumentTest, TypingSetsTheModifiedFlagAndSavingClearsIt) {
    ASSERT_FALSE(Form->Editor()->Modified());
    Type("ab");
    EXPECT_EQ(Form->Editor()->Text(), "ab");
    EXPECT_TRUE(Form->Editor()->Modified());
    EXPECT_TRUE(Parts(*Form).CopyAllButton->isEnabled());
    // The document has no file yet, so even plain Save goes through the save dialog and needs an
    // answer.
    Service().FileAnswers.push_back(Path("typed.txt"));
    EXPECT_TRUE(Form->Save());
    EXPECT_FALSE(Form->Editor()->Modified());
    // Moving the caret is no change.
    QTest::keyClick(Form->Editor()->View(), Qt::Key_Left);
    EXPECT_FALSE(Form->Editor()->Modified());
}

// What Save and Save As return is what the close and save questions go by.
TEST_F(DocumentTest, SaveAndSaveAsSayWhetherTheTextWasWritten) {
    WriteFile(Path("x.txt"), "old");
    struct Case {
        const char* What;
        bool SaveAs;
        const char* File;               // the save dialog's answer; "" cancels it
        TModalResult Overwrite;         // the answer to the overwrite question, if asked
        bool Written;
    };
    // The cases run in this order on one window and build on each other: y.txt does not exist
    // before the second case, so no overwrite question comes there, while x.txt exists from the
    // start and brings one.
    const Case Cases[] = {
        {"Save of a new document, cancelled", false, "", mrNone, false},
        {"Save of a new document", false, "y.txt", mrNone, true},
        {"Save As over a file, declined", true, "x.txt", mrNo, false},
        {"Save As over a file, agreed", true, "x.txt", mrYes, true},
    };
    for (const Case& C : Cases) {
        // Typing sets the modified flag again after a case that saved. The text grows by one
        // letter per case, so the fourth writes "tttt" over "old" in x.txt.
        Type("t");
        Service().FileAnswers.push_back(*C.File ? Path(C.File) : "");
        if (C.Overwrite != mrNone) Service().MessageAnswers.push_back(C.Overwrite);
        EXPECT_EQ(C.SaveAs ? Form->SaveAs() : Form->Save(), C.Written) << C.What;
        EXPECT_EQ(Form->Editor()->Modified(), !C.Written) << C.What;
    }
    EXPECT_EQ(ReadFile(Path("x.txt")), Form->Editor()->Text());
    // A named document is saved without a dialog.
    OpenFile(Path("x.txt"));
    Type("u");
    // The dialogs so far, the one that opened x.txt included, are counted first, so that an equal
    // count after Save proves it showed none.
    const std::size_t Dialogs = Service().FileRequests.size();
    EXPECT_TRUE(Form->Save());
    EXPECT_EQ(Service().FileRequests.size(), Dialogs);
    EXPECT_EQ(ReadFile(Path("x.txt")), Form->Editor()->Text());
}

TEST_F(DocumentTest, SaveQuestionHasItsTextButtonsAndBeep) {
    Form->Editor()->Append("/home/a");   // a listed line sets the modified flag
    ASSERT_TRUE(Form->Editor()->Modified());
    Service().MessageAnswers.push_back(mrCancel);
    Form->NewDocument();
    ASSERT_EQ(Service().Messages.size(), 1u);
    const TMessageRequest& Question = Service().Messages[0];
    EXPECT_EQ(Question.Caption, "確認");
    EXPECT_EQ(Question.Text, SaveQuestion(DefaultName));
    EXPECT_EQ(Question.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Question.Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(Question.DefaultResult, mrYes);
    EXPECT_EQ(Question.EscapeResult, mrCancel);
    // The save question beeps once; the overwrite question, tested in OverwriteQuestion, does not
    // beep at all.
    EXPECT_EQ(Service().Beeps, 1);
    // Cancel: nothing changes.
    EXPECT_EQ(Form->Editor()->Text(), "/home/a\n");
    EXPECT_TRUE(Form->Editor()->Modified());
}

TEST_F(DocumentTest, NewAnsweredNoDropsTheChanges) {
    // An empty file gives the document a name without giving it text, so the question must show
    // the path and New must bring back the default name.
    WriteFile(Path("a.txt"), "");
    OpenFile(Path("a.txt"));
    Type("text");
    Service().MessageAnswers.push_back(mrNo);
    Form->NewDocument();
    EXPECT_EQ(LastMessage().Text, SaveQuestion(Path("a.txt")));
    EXPECT_EQ(Form->Editor()->Text(), "");
    EXPECT_EQ(DocumentName(), DefaultName);
    EXPECT_FALSE(Form->Editor()->Modified());
    EXPECT_TRUE(Service().FileRequests.size() == 1u);   // only the open dialog
}

TEST_F(DocumentTest, NewAnsweredYesSavesThenClears) {
    Type("keep me");
    Service().MessageAnswers.push_back(mrYes);
    // Yes leads on to the save dialog because the document is still unnamed. Only after the file
    // is written does New clear the text.
    Service().FileAnswers.push_back(Path("saved.txt"));
    Form->NewDocument();
    ASSERT_EQ(Service().FileRequests.size(), 1u);
    const TFileDialogRequest& Dialog = Service().FileRequests[0];
    EXPECT_TRUE(Dialog.Save);
    EXPECT_EQ(Dialog.Title, "保存");
    EXPECT_EQ(Dialog.Filter, "テキストファイル (*.txt)|*.txt");
    EXPECT_EQ(Dialog.DefaultExt, "txt");
    EXPECT_EQ(Dialog.FileName, DefaultName);
    EXPECT_EQ(ReadFile(Path("saved.txt")), "keep me");
    EXPECT_EQ(Form->Editor()->Text(), "");
    EXPECT_FALSE(Form->Editor()->Modified());
}

// Answering Yes and then cancelling the save (or declining the overwrite) must not lose the
// text: the command stops as after Cancel.
TEST_F(DocumentTest, NewAnsweredYesButNotSavedKeepsTheText) {
    WriteFile(Path("exists.txt"), "old");
    for (const char* Way : {"cancel", "decline"}) {
        // The text of the first pass is still there in the second, which types more into it. The
        // checks therefore ask only that some text is left, not which.
        Type("unsaved");
        Service().MessageAnswers.push_back(mrYes);
        if (std::string(Way) == "cancel") {
            Service().FileAnswers.push_back("");
        } else {
            Service().FileAnswers.push_back(Path("exists.txt"));
            // The second message answer is for the overwrite question: exists.txt is there, so Yes
            // to saving is followed by No to overwriting.
            Service().MessageAnswers.push_back(mrNo);
        }
        Form->NewDocument();
        EXPECT_NE(Form->Editor()->Text(), "") << Way;
        EXPECT_TRUE(Form->Editor()->Modified()) << Way;
        EXPECT_EQ(ReadFile(Path("exists.txt")), "old") << Way;
    }
}

TEST_F(DocumentTest, OpenLoadsBytesAndClearsTheFlag) {
    // The s suffix makes a string of all nine bytes; a plain literal would end at the zero byte
    // after "a". The byte FF is not valid UTF-8, so the test also shows that nothing is converted
    // on the way in or out.
    const std::string Data = "a\0b\n\xFF\xE3\x81\x82\n"s;
    WriteFile(Path("a.txt"), Data);
    OpenFile(Path("a.txt"));
    ASSERT_EQ(Service().FileRequests.size(), 1u);
    const TFileDialogRequest& Dialog = Service().FileRequests[0];
    EXPECT_FALSE(Dialog.Save);
    EXPECT_EQ(Dialog.Title, "開く");
    EXPECT_EQ(Dialog.Filter, "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*");
    EXPECT_EQ(Dialog.DefaultExt, "txt");
    EXPECT_EQ(Dialog.FileName, DefaultName);
    EXPECT_EQ(Form->Editor()->Text(), Data);
    EXPECT_FALSE(Form->Editor()->Modified());
    EXPECT_EQ(DocumentName(), Path("a.txt"));
    Form->Save();
    EXPECT_EQ(ReadFile(Path("a.txt")), Data);
}

TEST_F(DocumentTest, OpenAnsweredNoThenCancelledKeepsTheModifiedText) {
    Type("changed");
    // No gives up the changes only if a file is then opened. Cancelling the dialog afterwards
    // leaves the text, its flag and the name as they were.
    Service().MessageAnswers.push_back(mrNo);
    Service().FileAnswers.push_back("");
    Form->OpenDocument();
    EXPECT_EQ(Form->Editor()->Text(), "changed");
    EXPECT_TRUE(Form->Editor()->Modified());
    EXPECT_EQ(DocumentName(), DefaultName);
}

TEST_F(DocumentTest, OpenAnsweredCancelShowsNoDialog) {
    Type("changed");
    Service().MessageAnswers.push_back(mrCancel);
    Form->OpenDocument();
    EXPECT_TRUE(Service().FileRequests.empty());
}

TEST_F(DocumentTest, OpenOfAMissingFileReportsAndKeepsTheNameForSave) {
    Type("mine");
    // With the flag cleared, Open goes straight to its dialog, and the only message is the error.
    Form->Editor()->SetModified(false);
    Service().FileAnswers.push_back(Path("missing.txt"));
    Run([&] { Form->OpenDocument(); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("missing.txt") + " は開けません.");
    EXPECT_EQ(LastMessage().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Form->Editor()->Text(), "mine");
    EXPECT_FALSE(Form->Editor()->Modified());
    // The name changes even though the load failed and the old text stays. The Save below
    // therefore writes "mine" to the path that was missing and creates the file.
    EXPECT_EQ(DocumentName(), Path("missing.txt"));
    Form->Save();
    EXPECT_EQ(ReadFile(Path("missing.txt")), "mine");
}

TEST_F(DocumentTest, SaveOfANewDocumentAlwaysRunsSaveAs) {
    Type("one");
    Service().FileAnswers.push_back(Path("b.txt"));
    Form->Save();
    EXPECT_EQ(ReadFile(Path("b.txt")), "one");
    EXPECT_FALSE(Form->Editor()->Modified());
    // Saving a new document does not give it the chosen name. It stays unnamed, so the next Save
    // shows the dialog again instead of writing to b.txt.
    EXPECT_EQ(DocumentName(), DefaultName);
    Type(" two");
    Service().FileAnswers.push_back("");
    Form->Save();
    EXPECT_EQ(Service().FileRequests.size(), 2u);
    EXPECT_TRUE(Form->Editor()->Modified());
}

TEST_F(DocumentTest, SaveAfterSaveAsWritesTheOldName) {
    WriteFile(Path("a.txt"), "A");
    OpenFile(Path("a.txt"));
    // b.txt does not exist yet, so Save As asks nothing. It writes a copy there, and the document
    // keeps the name a.txt.
    Service().FileAnswers.push_back(Path("b.txt"));
    Form->SaveAs();
    EXPECT_EQ(Service().FileRequests.back().FileName, Path("a.txt"));
    EXPECT_EQ(ReadFile(Path("b.txt")), "A");
    // Puts the caret behind the "A", so that typing "+" gives "A+".
    Form->Editor()->SetSelStart(1);
    Type("+");
    Form->Save();
    EXPECT_EQ(ReadFile(Path("a.txt")), "A+");
    EXPECT_EQ(ReadFile(Path("b.txt")), "A");
    EXPECT_TRUE(Service().Messages.empty());
}

TEST_F(DocumentTest, OverwriteQuestion) {
    WriteFile(Path("x.txt"), "old");
    Type("new");
    Service().FileAnswers.push_back(Path("x.txt"));
    Service().MessageAnswers.push_back(mrNo);
    Form->SaveAs();
    const TMessageRequest Question = LastMessage();
    EXPECT_EQ(Question.Caption, "確認");
    EXPECT_EQ(Question.Text, Path("x.txt") + " は既に存在します。\n上書きしますか？");
    EXPECT_EQ(Question.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Question.Buttons, unsigned(mbYes | mbNo));
    // Escape counts as No here, so dismissing the question leaves the file alone.
    EXPECT_EQ(Question.EscapeResult, mrNo);
    EXPECT_EQ(Service().Beeps, 0);
    EXPECT_EQ(ReadFile(Path("x.txt")), "old");
    EXPECT_TRUE(Form->Editor()->Modified());

    Service().FileAnswers.push_back(Path("x.txt"));
    Service().MessageAnswers.push_back(mrYes);
    Form->SaveAs();
    EXPECT_EQ(ReadFile(Path("x.txt")), "new");
    EXPECT_FALSE(Form->Editor()->Modified());
}

TEST_F(DocumentTest, AFailedSaveKeepsTheOldFileAndTheFlag) {
    WriteFile(Path("a.txt"), "old");
    OpenFile(Path("a.txt"));
    Type("new ");
    // A folder where the file should be makes every write fail, even for root.
    const std::string Blocked = Path("blocked.txt");
    mkdir(Blocked.c_str(), 0755);
    Service().FileAnswers.push_back(Blocked);
    Service().MessageAnswers.push_back(mrYes);   // overwrite? (it exists)
    Run([&] { Form->SaveAs(); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Blocked + " を作成できません.");
    EXPECT_TRUE(Form->Editor()->Modified());
    // Nothing exists at this path, so no overwrite question comes and no message answer is queued;
    // the save fails because the parent folder is missing.
    Service().FileAnswers.push_back(Path("no/such/folder.txt"));
    Run([&] { Form->SaveAs(); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("no/such/folder.txt") + " を作成できません.");
    EXPECT_TRUE(Form->Editor()->Modified());
    EXPECT_EQ(ReadFile(Path("a.txt")), "old");
}

TEST_F(DocumentTest, ASaveErrorStopsNewAndOpen) {
    Type("precious");
    Service().MessageAnswers.push_back(mrYes);
    Service().FileAnswers.push_back(Path("no/such/a.txt"));
    Run([&] { Form->NewDocument(); });
    EXPECT_EQ(Form->Editor()->Text(), "precious");
    // The failed save left the text modified, so Open asks the same question again and needs its
    // own pair of answers.
    Service().MessageAnswers.push_back(mrYes);
    Service().FileAnswers.push_back(Path("no/such/a.txt"));
    Run([&] { Form->OpenDocument(); });
    EXPECT_EQ(Service().FileRequests.size(), 2u);   // two save dialogs, no open dialog
    EXPECT_TRUE(Service().FileRequests.back().Save);
    EXPECT_EQ(Form->Editor()->Text(), "precious");
}

TEST_F(DocumentTest, CloseQuestion) {
    // A null SaveAnswer means that no save dialog is expected, an empty one cancels the dialog,
    // and any other is the file name to save under.
    struct Case { TModalResult Answer; const char* SaveAnswer; bool Closes; const char* What; };
    for (const Case& C : std::vector<Case>{{mrCancel, nullptr, false, "cancel"},
                                           {mrNo, nullptr, true, "no"},
                                           {mrYes, "", false, "yes, save cancelled"},
                                           {mrYes, "closed.txt", true, "yes, saved"}}) {
        // Each case starts with a fresh window, since the one before may be closed or may still
        // hold modified text.
        Form = std::make_unique<TMainWindow>();
        Form->show();
        // Cleared so that the single message counted below belongs to this case alone.
        Service().Messages.clear();
        Type("text");
        Service().MessageAnswers.push_back(C.Answer);
        if (C.SaveAnswer) Service().FileAnswers.push_back(*C.SaveAnswer ? Path(C.SaveAnswer) : "");
        EXPECT_EQ(CloseWindow(), C.Closes) << C.What;
        EXPECT_EQ(Service().Messages.size(), 1u) << C.What;
        EXPECT_EQ(LastMessage().Text, SaveQuestion(DefaultName)) << C.What;
    }
    // Only the last case writes this file; the cancelled save before it leaves nothing on disk.
    EXPECT_EQ(ReadFile(Path("closed.txt")), "text");
}

TEST_F(DocumentTest, CloseWithoutChangesAsksNothingAndAFailedSaveKeepsTheWindow) {
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Service().Messages.empty());
    Form = std::make_unique<TMainWindow>();
    Form->show();
    WriteFile(Path("a.txt"), "old");
    OpenFile(Path("a.txt"));
    Type("x");
    std::filesystem::remove(Path("a.txt"));
    mkdir(Path("a.txt").c_str(), 0755);   // the file's place is taken by a folder
    Service().MessageAnswers.push_back(mrYes);
    // Close is called without Run: the error of the failed save has to reach the error box from
    // within the close itself, which then keeps the window open.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("a.txt") + " を作成できません.");
    EXPECT_TRUE(Form->isVisible());
}

// The first answer, Cancel, refuses the end of the session and leaves the text modified, so the
// second call asks again; No then lets the session end.
TEST_F(DocumentTest, SessionEndAsksTheCloseQuestion) {
    Type("text");
    Service().MessageAnswers.push_back(mrCancel);
    EXPECT_FALSE(Form->QuerySessionEnd());
    Service().MessageAnswers.push_back(mrNo);
    EXPECT_TRUE(Form->QuerySessionEnd());
    EXPECT_EQ(Service().Messages.size(), 2u);
    // Once the session may end, closing the window does not ask again.
    EXPECT_TRUE(Form->close());
    EXPECT_EQ(Service().Messages.size(), 2u);
}

TEST_F(DocumentTest, CrLfDocumentsKeepCrLf) {
    WriteFile(Path("dos.txt"), "a\r\nb\r\n");
    OpenFile(Path("dos.txt"));
    // The appended line takes the document's own line break, giving "a\r\nb\r\nc\r\n". Return at
    // position 1, just behind the "a", then adds one more "\r\n" there.
    Form->Editor()->Append("c");
    Form->Editor()->SetFocus();
    Form->Editor()->SetSelStart(1);
    QTest::keyClick(Form->Editor()->View(), Qt::Key_Return);
    Form->Save();
    EXPECT_EQ(ReadFile(Path("dos.txt")), "a\r\n\r\nb\r\nc\r\n");
    // The text was just saved, so New asks nothing. The new document is back to "\n" alone, both
    // for appended lines and for Return.
    Form->NewDocument();
    Form->Editor()->Append("d");
    QTest::keyClick(Form->Editor()->View(), Qt::Key_Return);
    EXPECT_EQ(Form->Editor()->Text(), "d\n\n");
}

// The width the editor's horizontal scroll bar spans, once the editor has drawn its text:
// Scintilla widens it while painting the longest line it has seen (and shows the bar a
// moment later), but never narrows it itself.
static long ScrollWidth(TMainWindow& Form) {
    Form.Editor()->Flush();
    // Grabbing the widget renders it into a pixmap and so forces the paint that updates the width.
    // The pixmap itself is not needed.
    Form.Editor()->Widget()->grab();
    return Form.Editor()->View()->Send(QsciScintillaBase::SCI_GETSCROLLWIDTH);
}

TEST_F(DocumentTest, ClearingOrReplacingTheTextDropsTheStaleHorizontalScrollBar) {
    const int View = Form->Editor()->View()->viewport()->width();
    ASSERT_LE(ScrollWidth(*Form), View);
    const std::string Long(600, 'x');
    struct Case {
        const char* Name;
        std::function<void()> Command;
    };
    const Case Cases[] = {
        {"New", [&] { Form->NewDocument(); }},
        {"Open", [&] {
             WriteFile(Path("short.txt"), "short\n");
             OpenFile(Path("short.txt"));
         }},
        {"text replaced", [&] { Form->Editor()->SetText("short\n"); }},
    };
    for (const Case& C : Cases) {
        // Each round widens the scroll range afresh, and the assertion below makes sure of it;
        // without that, a command that left the width alone could pass.
        Form->Editor()->Append(Long);
        // Appending set the flag, and New and Open would otherwise stop at the save question, for
        // which no answer is queued.
        Form->Editor()->SetModified(false);
        ASSERT_GT(ScrollWidth(*Form), View) << C.Name;
        C.Command();
        EXPECT_LE(ScrollWidth(*Form), View) << C.Name;
        EXPECT_FALSE(Form->Editor()->View()->horizontalScrollBar()->isVisible()) << C.Name;
    }
}
