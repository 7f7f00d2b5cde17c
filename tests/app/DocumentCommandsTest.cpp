/*
 * Drives the main window's New, Open, Save, Save As and close handlers with scripted dialog
 * answers, then checks the text, the modified flag, the document name and the files on disk.
 * Answers go into MessageAnswers and FileAnswers before the handler is called, in the order the
 * dialogs will ask for them; an empty file answer stands for a cancelled dialog. What was asked is
 * read back from Messages, FileRequests and Beeps. The document name is the open dialog's file
 * name: Save writes to it, and Save As leaves it as it was.
 */
#include "WindowFixture.h"

#include "platform/TextFile.h"
#include "platform/qt/Application.h"
#include "platform/qt/ScintillaView.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <functional>

#include <sys/stat.h>

using namespace tv;
using namespace tv::test;
using namespace std::string_literals;

namespace {

// The name of a document that was not opened from a file. Save does not write to it but runs Save
// As, which offers it as the file name.
const std::string DefaultName = "新規テキスト文書.txt";

std::string SaveQuestion(const std::string& Name) {
    return "ファイル " + Name + " の内容が変更されています。\n\n変更を保存しますか？";
}

class DocumentTest : public WindowTest {
protected:
    std::string DocumentName() const { return Form->OpenDialog1->FileName(); }
    // Queues the answer first, because Open1Click asks for the file before it returns. With
    // modified text the save question comes earlier still and needs its own entry in
    // MessageAnswers.
    void OpenFile(const std::string& P) {
        Service().FileAnswers.push_back(P);
        Form->Open1Click(Form.get());
    }
    // Runs a command the way its menu item does: an error ends up in the error box.
    template <class F> void Run(F&& Fn) { Application().Guard(std::forward<F>(Fn)); }
    // False means that the window refused to close.
    bool CloseWindow() { return Form->close(); }
};

} // namespace

TEST_F(DocumentTest, NewWithoutChangesAsksNothing) {
    Form->Memo1->Append("line");
    // Append can set the modified flag, and with the flag set New would ask its question.
    Form->Memo1->SetModified(false);
    Form->N3Click(Form.get());
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Service().Beeps, 0);
    EXPECT_EQ(Form->Memo1->Text(), "");
    EXPECT_EQ(DocumentName(), DefaultName);
    EXPECT_FALSE(Form->Memo1->Modified());
}

TEST_F(DocumentTest, SaveQuestionHasItsTextButtonsAndBeep) {
    Form->Memo1->Append("/home/a");   // a listed line sets the modified flag
    ASSERT_TRUE(Form->Memo1->Modified());
    Service().MessageAnswers.push_back(mrCancel);
    Form->N3Click(Form.get());
    ASSERT_EQ(Service().Messages.size(), 1u);
    const TMessageRequest& Question = Service().Messages[0];
    EXPECT_EQ(Question.Caption, "確認");
    EXPECT_EQ(Question.Text, SaveQuestion(DefaultName));
    EXPECT_EQ(Question.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Question.Buttons, unsigned(mbYes | mbNo | mbCancel));
    EXPECT_EQ(Question.DefaultResult, mrYes);
    EXPECT_EQ(Question.EscapeResult, mrCancel);
    EXPECT_EQ(Service().Beeps, 1);
    // Cancel: nothing changes.
    EXPECT_EQ(Form->Memo1->Text(), "/home/a\n");
    EXPECT_TRUE(Form->Memo1->Modified());
}

TEST_F(DocumentTest, NewAnsweredNoDropsTheChanges) {
    WriteFile(Path("a.txt"), "");
    OpenFile(Path("a.txt"));
    Type("text");
    Service().MessageAnswers.push_back(mrNo);
    Form->N3Click(Form.get());
    EXPECT_EQ(LastMessage().Text, SaveQuestion(Path("a.txt")));
    EXPECT_EQ(Form->Memo1->Text(), "");
    EXPECT_EQ(DocumentName(), DefaultName);
    EXPECT_FALSE(Form->Memo1->Modified());
    // Answering No goes straight on to the new document, without a save dialog.
    EXPECT_TRUE(Service().FileRequests.size() == 1u);   // only the open dialog
}

TEST_F(DocumentTest, NewAnsweredYesSavesThenClears) {
    Type("keep me");
    // Two answers are needed: Yes to the question, then a file name, since the document still has
    // its default name and saving it means Save As.
    Service().MessageAnswers.push_back(mrYes);
    Service().FileAnswers.push_back(Path("saved.txt"));
    Form->N3Click(Form.get());
    ASSERT_EQ(Service().FileRequests.size(), 1u);
    const TFileDialogRequest& Dialog = Service().FileRequests[0];
    EXPECT_TRUE(Dialog.Save);
    EXPECT_EQ(Dialog.Title, "保存");
    EXPECT_EQ(Dialog.Filter, "テキストファイル (*.txt)|*.txt");
    EXPECT_EQ(Dialog.DefaultExt, "txt");
    EXPECT_EQ(Dialog.FileName, DefaultName);
    EXPECT_EQ(ReadFile(Path("saved.txt")), "keep me");
    EXPECT_EQ(Form->Memo1->Text(), "");
    EXPECT_FALSE(Form->Memo1->Modified());
}

// Answering Yes and then cancelling the save (or declining the overwrite) must not lose the
// text: the command stops as after Cancel.
TEST_F(DocumentTest, NewAnsweredYesButNotSavedKeepsTheText) {
    WriteFile(Path("exists.txt"), "old");
    for (const char* Way : {"cancel", "decline"}) {
        // The text of the first round is still there in the second, so this adds to it. That is
        // why the check below asks only for text that is not empty.
        Type("unsaved");
        Service().MessageAnswers.push_back(mrYes);
        if (std::string(Way) == "cancel") {
            Service().FileAnswers.push_back("");
        } else {
            Service().FileAnswers.push_back(Path("exists.txt"));
            // Second in the queue: Yes answers the save question, this No the overwrite question
            // for exists.txt.
            Service().MessageAnswers.push_back(mrNo);
        }
        Form->N3Click(Form.get());
        EXPECT_NE(Form->Memo1->Text(), "") << Way;
        EXPECT_TRUE(Form->Memo1->Modified()) << Way;
        EXPECT_EQ(ReadFile(Path("exists.txt")), "old") << Way;
    }
}

TEST_F(DocumentTest, OpenLoadsBytesAndClearsTheFlag) {
    // Holds a NUL, a byte that is invalid in UTF-8 and a three-byte character. The s suffix keeps
    // the whole literal; taken as a C string it would end after "a".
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
    EXPECT_EQ(Form->Memo1->Text(), Data);
    EXPECT_FALSE(Form->Memo1->Modified());
    EXPECT_EQ(DocumentName(), Path("a.txt"));
    // The document now has a real name, so Save needs no file answer, and the file must still hold
    // the same bytes.
    Form->Save1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("a.txt")), Data);
}

TEST_F(DocumentTest, OpenAnsweredNoThenCancelledKeepsTheModifiedText) {
    Type("changed");
    // No only lets Open go on to its dialog. The text is replaced once a file has been chosen, so
    // cancelling there still leaves both the text and its flag.
    Service().MessageAnswers.push_back(mrNo);
    Service().FileAnswers.push_back("");
    Form->Open1Click(Form.get());
    EXPECT_EQ(Form->Memo1->Text(), "changed");
    EXPECT_TRUE(Form->Memo1->Modified());
    EXPECT_EQ(DocumentName(), DefaultName);
}

TEST_F(DocumentTest, OpenAnsweredCancelShowsNoDialog) {
    Type("changed");
    Service().MessageAnswers.push_back(mrCancel);
    Form->Open1Click(Form.get());
    EXPECT_TRUE(Service().FileRequests.empty());
}

TEST_F(DocumentTest, OpenOfAMissingFileReportsAndKeepsTheNameForSave) {
    Type("mine");
    // Without the flag there is no save question, so the only message is the error.
    Form->Memo1->SetModified(false);
    Service().FileAnswers.push_back(Path("missing.txt"));
    Run([&] { Form->Open1Click(Form.get()); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("missing.txt") + " は開けません.");
    EXPECT_EQ(LastMessage().Type, TMsgDlgType::mtError);
    EXPECT_EQ(Form->Memo1->Text(), "mine");
    EXPECT_FALSE(Form->Memo1->Modified());
    EXPECT_EQ(DocumentName(), Path("missing.txt"));
    // The name was taken over although the load failed, so Save asks nothing and creates
    // missing.txt with the text that stayed in the editor.
    Form->Save1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("missing.txt")), "mine");
}

TEST_F(DocumentTest, SaveOfANewDocumentAlwaysRunsSaveAs) {
    Type("one");
    Service().FileAnswers.push_back(Path("b.txt"));
    Form->Save1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("b.txt")), "one");
    EXPECT_FALSE(Form->Memo1->Modified());
    // Saving under b.txt does not rename the document, so the next Save opens the dialog again.
    // The empty answer cancels it, and " two" stays unsaved.
    EXPECT_EQ(DocumentName(), DefaultName);
    Type(" two");
    Service().FileAnswers.push_back("");
    Form->Save1Click(Form.get());
    EXPECT_EQ(Service().FileRequests.size(), 2u);
    EXPECT_TRUE(Form->Memo1->Modified());
}

TEST_F(DocumentTest, SaveAfterSaveAsWritesTheOldName) {
    WriteFile(Path("a.txt"), "A");
    OpenFile(Path("a.txt"));
    Service().FileAnswers.push_back(Path("b.txt"));
    Form->A1Click(Form.get());
    EXPECT_EQ(Service().FileRequests.back().FileName, Path("a.txt"));
    EXPECT_EQ(ReadFile(Path("b.txt")), "A");
    // Puts the caret behind the "A", so that typing gives "A+".
    Form->Memo1->SetSelStart(1);
    Type("+");
    Form->Save1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("a.txt")), "A+");
    EXPECT_EQ(ReadFile(Path("b.txt")), "A");
    // No overwrite question came up: b.txt did not exist yet, and Save writes the document's own
    // file without asking.
    EXPECT_TRUE(Service().Messages.empty());
}

TEST_F(DocumentTest, OverwriteQuestion) {
    WriteFile(Path("x.txt"), "old");
    Type("new");
    Service().FileAnswers.push_back(Path("x.txt"));
    Service().MessageAnswers.push_back(mrNo);
    Form->A1Click(Form.get());
    const TMessageRequest Question = LastMessage();
    EXPECT_EQ(Question.Caption, "確認");
    EXPECT_EQ(Question.Text, Path("x.txt") + " は既に存在します。\n上書きしますか？");
    EXPECT_EQ(Question.Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Question.Buttons, unsigned(mbYes | mbNo));
    // Escape counts as No, so dismissing the question cannot overwrite the file.
    EXPECT_EQ(Question.EscapeResult, mrNo);
    // Unlike the save question, this one comes without a beep.
    EXPECT_EQ(Service().Beeps, 0);
    EXPECT_EQ(ReadFile(Path("x.txt")), "old");
    EXPECT_TRUE(Form->Memo1->Modified());

    Service().FileAnswers.push_back(Path("x.txt"));
    Service().MessageAnswers.push_back(mrYes);
    Form->A1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("x.txt")), "new");
    EXPECT_FALSE(Form->Memo1->Modified());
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
    Run([&] { Form->A1Click(Form.get()); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Blocked + " を作成できません.");
    EXPECT_TRUE(Form->Memo1->Modified());
    // Nothing exists at this path, so no overwrite question comes and only the file name is
    // queued. The write fails because the parent folder is missing.
    Service().FileAnswers.push_back(Path("no/such/folder.txt"));
    Run([&] { Form->A1Click(Form.get()); });
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("no/such/folder.txt") + " を作成できません.");
    EXPECT_TRUE(Form->Memo1->Modified());
    // Both failures hit other paths; the document's own file was not touched.
    EXPECT_EQ(ReadFile(Path("a.txt")), "old");
}

TEST_F(DocumentTest, ASaveErrorStopsNewAndOpen) {
    Type("precious");
    Service().MessageAnswers.push_back(mrYes);
    Service().FileAnswers.push_back(Path("no/such/a.txt"));
    // The save error has to end the whole command. If New went on after it, the text would be
    // cleared without a copy on disk.
    Run([&] { Form->N3Click(Form.get()); });
    EXPECT_EQ(Form->Memo1->Text(), "precious");
    // The failed save left the modified flag set, so Open asks the same question again.
    Service().MessageAnswers.push_back(mrYes);
    Service().FileAnswers.push_back(Path("no/such/a.txt"));
    Run([&] { Form->Open1Click(Form.get()); });
    EXPECT_EQ(Service().FileRequests.size(), 2u);   // two save dialogs, no open dialog
    EXPECT_TRUE(Service().FileRequests.back().Save);
    EXPECT_EQ(Form->Memo1->Text(), "precious");
}

TEST_F(DocumentTest, CloseQuestion) {
    // SaveAnswer is null where no save dialog should appear, "" where the dialog is cancelled, and
    // otherwise a file name inside the test folder.
    struct Case { TModalResult Answer; const char* SaveAnswer; bool Closes; const char* What; };
    for (const Case& C : std::vector<Case>{{mrCancel, nullptr, false, "cancel"},
                                           {mrNo, nullptr, true, "no"},
                                           {mrYes, "", false, "yes, save cancelled"},
                                           {mrYes, "closed.txt", true, "yes, saved"}}) {
        // Each round needs its own window, since the one before may have been closed.
        Form = std::make_unique<TMainForm1>();
        Form->show();
        // The checks below expect one question in each round, so those of earlier rounds must go.
        Service().Messages.clear();
        Type("text");
        Service().MessageAnswers.push_back(C.Answer);
        if (C.SaveAnswer) Service().FileAnswers.push_back(*C.SaveAnswer ? Path(C.SaveAnswer) : "");
        EXPECT_EQ(CloseWindow(), C.Closes) << C.What;
        EXPECT_EQ(Service().Messages.size(), 1u) << C.What;
        EXPECT_EQ(LastMessage().Text, SaveQuestion(DefaultName)) << C.What;
    }
    EXPECT_EQ(ReadFile(Path("closed.txt")), "text");
}

TEST_F(DocumentTest, CloseWithoutChangesAsksNothingAndAFailedSaveKeepsTheWindow) {
    EXPECT_TRUE(Form->close());
    EXPECT_TRUE(Service().Messages.empty());
    Form = std::make_unique<TMainForm1>();
    Form->show();
    WriteFile(Path("a.txt"), "old");
    OpenFile(Path("a.txt"));
    Type("x");
    // The document keeps its name, so the save on closing goes straight to this path and fails
    // there. No file answer is queued because no dialog is due.
    std::filesystem::remove(Path("a.txt"));
    mkdir(Path("a.txt").c_str(), 0755);   // the file's place is taken by a folder
    Service().MessageAnswers.push_back(mrYes);
    // Called without Run: closing itself has to show the error and then refuse, or the unsaved
    // text would go with the window.
    EXPECT_FALSE(Form->close());
    EXPECT_EQ(LastMessage().Text, "ファイル " + Path("a.txt") + " を作成できません.");
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(DocumentTest, SessionEndAsksTheCloseQuestion) {
    Type("text");
    Service().MessageAnswers.push_back(mrCancel);
    EXPECT_FALSE(Form->QuerySessionEnd());
    // The refused attempt settles nothing, so the second one asks again.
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
    // Append ends the line the way the loaded file does, giving "c\r\n".
    Form->Memo1->Append("c");
    Form->Memo1->SetFocus();
    // Caret between "a" and its line end: Return inserts "\r\n" there, which leaves an empty
    // second line.
    Form->Memo1->SetSelStart(1);
    QTest::keyClick(Form->Memo1->View(), Qt::Key_Return);
    Form->Save1Click(Form.get());
    EXPECT_EQ(ReadFile(Path("dos.txt")), "a\r\n\r\nb\r\nc\r\n");
    // The text was just saved, so New asks nothing. It also goes back to "\n" line ends, as the
    // appended line and the Return below show.
    Form->N3Click(Form.get());
    Form->Memo1->Append("d");
    QTest::keyClick(Form->Memo1->View(), Qt::Key_Return);
    EXPECT_EQ(Form->Memo1->Text(), "d\n\n");
}

// The width the editor's horizontal scroll bar spans, once the editor has drawn its text:
// Scintilla widens it while painting the longest line it has seen (and shows the bar a
// moment later), but never narrows it itself.
static long ScrollWidth(TMainForm1& Form) {
    // The order matters: grab() makes the widget paint itself, and only after that painting does
    // the reported width take in the longest line.
    Form.Memo1->Flush();
    Form.Memo1->Widget()->grab();
    return Form.Memo1->View()->Send(QsciScintillaBase::SCI_GETSCROLLWIDTH);
}

TEST_F(DocumentTest, ClearingOrReplacingTheTextDropsTheStaleHorizontalScrollBar) {
    // The text area's own width; a scroll width no larger than this leaves nothing to scroll to.
    const int View = Form->Memo1->View()->viewport()->width();
    ASSERT_LE(ScrollWidth(*Form), View);
    // Must be wider than the text area for the test to mean anything, which each round asserts
    // before it runs its command.
    const std::string Long(600, 'x');
    struct Case {
        const char* Name;
        std::function<void()> Command;
    };
    const Case Cases[] = {
        {"New", [&] { Form->N3Click(Form.get()); }},
        {"Open", [&] {
             WriteFile(Path("short.txt"), "short\n");
             OpenFile(Path("short.txt"));
         }},
        {"text replaced", [&] { Form->Memo1->SetText("short\n"); }},
    };
    for (const Case& C : Cases) {
        Form->Memo1->Append(Long);
        // New and Open would otherwise ask to save, and no answer is queued for that.
        Form->Memo1->SetModified(false);
        ASSERT_GT(ScrollWidth(*Form), View) << C.Name;
        C.Command();
        EXPECT_LE(ScrollWidth(*Form), View) << C.Name;
        EXPECT_FALSE(Form->Memo1->View()->horizontalScrollBar()->isVisible()) << C.Name;
    }
}
