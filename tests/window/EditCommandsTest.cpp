/*
 * Checks the main window's edit commands against a form whose clipboard, beeps and opened
 * documents are recorded by a service that the tests read back. A test puts text in the editor,
 * sets a selection, calls a command or sends a key, then compares the editor text, the status
 * panel, the progress bar or the service's record. Tests that send Alt or Del keys first make the
 * form active and focus the editor. The path and address tests need no window and call the
 * building functions directly, setting or clearing the environment variable themselves so that an
 * inherited value cannot change the result.
 */
#include "WindowFixture.h"
#include "window/MainWindowParts.h"

#include "widgets/ScintillaView.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <fstream>

using namespace tv;
using namespace tv::test;

namespace {

class EditTest : public WindowTest {
protected:
    void SetText(const std::string& Text) { Form->Editor()->SetText(Text); }
    // Turns two positions into a start and a length: Select(5, 11) sets start 5 and length 6, and
    // equal positions leave a bare caret. The start is set first because the length is counted
    // from it.
    void Select(std::int64_t Anchor, std::int64_t Caret) {
        Form->Editor()->SetSelStart(Anchor);
        Form->Editor()->SetSelLength(Caret - Anchor);
    }
    // Panel 1 holds the caret's line counted from 1, then the line count, in which an empty line
    // after the last break is left out.
    std::string Status() const { return Parts(*Form).StatusBar->PanelText(1); }
    // The bar's maximum is the panel's second number and its position is the caret line counted
    // from 0, so "5 / 10" goes with ExpectBar(10, 4).
    void ExpectBar(int Max, int Position) const {
        EXPECT_EQ(Parts(*Form).CaretBar->Max(), Max);
        EXPECT_EQ(Parts(*Form).CaretBar->Position(), Position);
        EXPECT_EQ(Parts(*Form).CaretBar->Min(), 0);
    }
};

} // namespace

TEST_F(EditTest, StatusAndProgressFollowTheCaret) {
    EXPECT_EQ(Status(), "0 / 0");   // until the first selection change
    Form->NewDocument();
    EXPECT_EQ(Status(), "1 / 0");
    ExpectBar(0, 0);

    // Three breaks make 14 characters and a fourth, empty line. The caret can stand there, so the
    // panel may read "4 / 3" with the first number above the second.
    SetText("one\ntwo\nthree\n");
    Select(0, 0);
    EXPECT_EQ(Status(), "1 / 3");
    ExpectBar(3, 0);
    Select(14, 14);   // after the last line break
    EXPECT_EQ(Status(), "4 / 3");
    ExpectBar(3, 3);
    EXPECT_EQ(Form->CaretLine(), 3);

    SetText("one\ntwo\nthree");
    Select(13, 13);
    EXPECT_EQ(Status(), "3 / 3");
}

TEST_F(EditTest, TheCaretPanelWidensSoThatBothNumbersShowWhole) {
    TStatusBar& Bar = *Parts(*Form).StatusBar;
    // A text of N bare line breaks gives the count N, so the two rounds need room for "1 / 5000"
    // and then for the longer "1 / 757054".
    for (std::size_t Lines : {std::size_t(5000), std::size_t(757054)}) {
        SetText(std::string(Lines, '\n'));
        Select(0, 0);
        const QString Text = QString::fromUtf8(Status());
        EXPECT_EQ(Status(), "1 / " + std::to_string(Lines));
        // The box leaves 2 pixels to the next panel, the text 3 to its left and 2 to its right line.
        EXPECT_GE(Bar.PanelRect(1).width() - 7, Bar.fontMetrics().horizontalAdvance(Text)) << Lines;
        // Widening must not push the panel past the right edge of the bar, where its end would be
        // cut off.
        EXPECT_LE(Bar.PanelRect(1).right(), Bar.width() - 1) << Lines;
    }
    // A short text takes the panel back to its width of 50, so the widening does not outlast the
    // long numbers.
    SetText("a\n");
    EXPECT_EQ(Bar.PanelWidth(1), 50);
}

TEST_F(EditTest, ASelectionCountsFromItsUpperEnd) {
    std::string Text;
    for (int I = 1; I <= 10; ++I) Text += "line " + std::to_string(I) + "\n";
    SetText(Text);
    const auto Line5 = static_cast<std::int64_t>(Text.find("line 5"));
    // Both ends lie inside their lines, so the status has to come from the line holding the
    // position and not from a line start.
    const std::int64_t MiddleOf5 = Line5 + 3;
    const std::int64_t In9 = static_cast<std::int64_t>(Text.find("line 9")) + 2;
    Select(MiddleOf5, In9);
    EXPECT_EQ(Status(), "5 / 10");
    // Made upwards with the keyboard: the caret ends on line 5, the anchor stays on line 9.
    Form->Editor()->SetFocus();
    Select(In9, In9);
    for (int I = 0; I < 4; ++I) QTest::keyClick(Form->Editor()->View(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(Form->Editor()->SelLength(), In9 - Line5 - 2);
    EXPECT_EQ(Status(), "5 / 10");
    ExpectBar(10, 4);
}

TEST_F(EditTest, AppendedLinesLeaveTheCaretAtTheEnd) {
    // No selection is set here: appending alone must move the caret and refresh the panel and the
    // bar. Three appended lines end in three breaks, which puts the caret on the empty fourth
    // line.
    for (const char* Line : {"/a", "/a/b", "/a/c"}) Form->Editor()->Append(Line);
    EXPECT_EQ(Status(), "4 / 3");
    ExpectBar(3, 3);
}

TEST_F(EditTest, DeleteRemovesOnlyASelection) {
    SetText("abcdef");
    // A bare caret gives the command nothing to remove, so the "c" after it stays. With 1 to 3
    // selected, "bc" goes and "adef" is left.
    Select(2, 2);
    Form->DeleteSelection();
    EXPECT_EQ(Form->Editor()->Text(), "abcdef");
    Select(1, 3);
    Form->DeleteSelection();
    EXPECT_EQ(Form->Editor()->Text(), "adef");
}

TEST_F(EditTest, TheDelKeyRunsTheDeleteCommandInTheEditor) {
    SetText("abcdef");
    // Key events depend on the focus, so the form is made the active window before the editor is
    // focused.
    QApplication::setActiveWindow(Form.get());
    Form->Editor()->SetFocus();
    Select(2, 2);
    // Del follows the same rule as DeleteSelection: with a bare caret the character to the right
    // stays, unlike in a plain text field.
    QTest::keyClick(Form->Editor()->Widget(), Qt::Key_Delete);
    EXPECT_EQ(Form->Editor()->Text(), "abcdef");
    Select(0, 2);
    QTest::keyClick(Form->Editor()->Widget(), Qt::Key_Delete);
    EXPECT_EQ(Form->Editor()->Text(), "cdef");
}

TEST_F(EditTest, AltWithALetterThatIsNoMenuKeyTypesNothing) {
    QApplication::setActiveWindow(Form.get());
    Form->Editor()->SetFocus();
    for (Qt::Key Key : {Qt::Key_R, Qt::Key_X, Qt::Key_Z, Qt::Key_1, Qt::Key_Space}) {
        // Text and selection are set anew for each key. The whole word is selected because a typed
        // letter would replace it, which makes a slip show in both the text and the length.
        SetText("selected");
        Select(0, 8);
        // Read before the key is sent, so that the check asks for exactly one more beep per key
        // whatever the earlier rounds added.
        const int Beeps = Service().Beeps;
        QTest::keyClick(Form->Editor()->View(), Key, Qt::AltModifier);
        EXPECT_EQ(Form->Editor()->Text(), "selected") << Key;
        EXPECT_EQ(Form->Editor()->SelLength(), 8) << Key;
        EXPECT_EQ(Service().Beeps, Beeps + 1) << Key;
    }
    // Without Alt the letter is typed as ever.
    QTest::keyClick(Form->Editor()->View(), Qt::Key_R);
    EXPECT_EQ(Form->Editor()->Text(), "r");
}

TEST_F(EditTest, AltKeysOfTheMenusAndTheCopyButtonStillWork) {
    QApplication::setActiveWindow(Form.get());
    SetText("copied\n");
    Form->Editor()->SetFocus();
    // A disabled button would not react to its Alt key, so the test stops here if the text has not
    // enabled it.
    ASSERT_TRUE(Parts(*Form).CopyAllButton->isEnabled());
    QTest::keyClick(Form->Editor()->View(), Qt::Key_C, Qt::AltModifier);
    // The button shows itself pressed and clicks a moment later.
    EXPECT_TRUE(Parts(*Form).CopyAllButton->isDown());
    // The click comes from a timer, so the event loop has to run until the clipboard is filled;
    // checking at once would find it empty.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Service().Clipboard.empty(); }));
    EXPECT_EQ(Service().Clipboard, "copied\n");
    Form->Editor()->SetFocus();
    QTest::keyClick(Form->Editor()->View(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(Parts(*Form).FileMenu->isVisible());
    // The open menu would otherwise keep taking the keyboard input after this check.
    Parts(*Form).FileMenu->close();
    EXPECT_EQ(Form->Editor()->Text(), "copied\n");
    EXPECT_EQ(Service().Beeps, 0);
}

TEST_F(EditTest, SelectAllAndUndo) {
    SetText("some text");
    Form->SelectAll();
    EXPECT_EQ(Form->Editor()->SelStart(), 0);
    EXPECT_EQ(Form->Editor()->SelLength(), 9);
    Form->DeleteSelection();
    EXPECT_EQ(Form->Editor()->Text(), "");
    // The deletion is the one step that can be undone. Setting the text leaves no step behind, so
    // the second Undo must not empty the editor.
    Form->Undo();
    EXPECT_EQ(Form->Editor()->Text(), "some text");
    Form->Undo();   // nothing left to undo: nothing happens
    EXPECT_EQ(Form->Editor()->Text(), "some text");
}

TEST_F(EditTest, EditActionsFollowFocusSelectionAndClipboard) {
    SetText("text");
    Form->Editor()->SetFocus();
    Select(0, 0);
    Form->UpdateEditActions();
    EXPECT_FALSE(Parts(*Form).CutAction->isEnabled());
    EXPECT_FALSE(Parts(*Form).CopyAction->isEnabled());
    // The editor has the focus here, so it is the empty clipboard that turns Paste off, while Cut
    // and Copy are off for want of a selection.
    EXPECT_FALSE(Parts(*Form).PasteAction->isEnabled());
    Service().SetClipboardText("clip");
    Select(0, 2);
    Form->UpdateEditActions();
    EXPECT_TRUE(Parts(*Form).CutAction->isEnabled());
    EXPECT_TRUE(Parts(*Form).CopyAction->isEnabled());
    EXPECT_TRUE(Parts(*Form).PasteAction->isEnabled());
    // The separate Cut item has to follow the action's state.
    EXPECT_EQ(Parts(*Form).CutItem->isEnabled(), true);
    // The copy button takes the focus when clicked: all three are off until the editor has it again.
    Parts(*Form).CopyAllButton->setFocus();
    Form->UpdateEditActions();
    EXPECT_FALSE(Parts(*Form).CutAction->isEnabled());
    EXPECT_FALSE(Parts(*Form).CopyAction->isEnabled());
    EXPECT_FALSE(Parts(*Form).PasteAction->isEnabled());
    Form->Editor()->SetFocus();
    Form->UpdateEditActions();
    EXPECT_TRUE(Parts(*Form).CopyAction->isEnabled());
}

TEST_F(EditTest, CutCopyPasteUseTheClipboard) {
    SetText("hello world");
    Form->Editor()->SetFocus();
    Select(0, 5);
    Form->Copy();
    EXPECT_EQ(Service().Clipboard, "hello");
    // Takes the rest of the text, " world" with its leading blank. Cut leaves "hello", and pasting
    // at 0 puts the blank first.
    Select(5, 11);
    Form->Cut();
    EXPECT_EQ(Service().Clipboard, " world");
    EXPECT_EQ(Form->Editor()->Text(), "hello");
    Select(0, 0);
    Form->Paste();
    EXPECT_EQ(Form->Editor()->Text(), " worldhello");
}

TEST_F(EditTest, UsersGuideIsOpenedBesideTheProgram) {
    Form->OpenUsersGuide();
    ASSERT_EQ(Service().Opened.size(), 1u);
    // The folder already ends in a separator, so the name is joined without another one.
    EXPECT_EQ(Form->AppDir().back(), '/');
    EXPECT_EQ(Service().Opened[0], Form->AppDir() + "Readme.txt");
    EXPECT_EQ(Service().Opened[0].find("//"), std::string::npos) << Service().Opened[0];
}

// A separator is added just where the folder lacks one; an empty folder gives the bare name, since
// a leading "/" would point to the root.
TEST(UsersGuidePath, JoinsTheFolderAndTheNameWithOneSeparator) {
    const std::pair<const char*, const char*> Cases[] = {
        {"/opt/torvane/", "/opt/torvane/Readme.txt"},
        {"/opt/torvane", "/opt/torvane/Readme.txt"},
        {"/", "/Readme.txt"},
        {"./", "./Readme.txt"},
        {"", "Readme.txt"},
    };
    for (const auto& [Folder, Path] : Cases) EXPECT_EQ(UsersGuidePath(Folder), Path) << Folder;
}

TEST(InformationAddress, NameWithoutExtension) {
    unsetenv("TORVANE_INFO_URL");
    const std::string Base = InformationBaseAddress();
    EXPECT_EQ(Base.back(), '/');
    EXPECT_TRUE(Base.find(".example.") != std::string::npos) << Base;
    // Only the last extension is dropped, so "a.b.exe" gives "a.b", and a dot in a folder name, as
    // in "/x.y/prog", does not count.
    struct Case { const char* Program; const char* Name; };
    for (const Case& C : std::vector<Case>{{"/opt/tools/tool.exe", "tool"},
                                           {"/opt/a.b.exe", "a.b"},
                                           {"/usr/bin/torvane", "torvane"},
                                           {"/x.y/prog", "prog"}}) {
        EXPECT_EQ(InformationAddress(C.Program), Base + "info.php?pf=w&sn=" + C.Name) << C.Program;
    }
}

TEST(InformationAddress, EnvironmentMayNameAnotherWebAddressOnly) {
    setenv("TORVANE_INFO_URL", "https://info.example.org/torvane/", 1);
    EXPECT_EQ(InformationAddress("/bin/t"), "https://info.example.org/torvane/info.php?pf=w&sn=t");
    setenv("TORVANE_INFO_URL", "file:///etc/", 1);
    EXPECT_EQ(InformationBaseAddress().rfind("https://", 0), 0u);
    setenv("TORVANE_INFO_URL", "", 1);
    EXPECT_EQ(InformationBaseAddress().rfind("https://", 0), 0u);
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("TORVANE_INFO_URL");
}

TEST_F(EditTest, InformationOpensTheAddressForThisProgram) {
    unsetenv("TORVANE_INFO_URL");
    Form->OpenInformation();
    ASSERT_EQ(Service().Opened.size(), 1u);
    // The name is this program file's, however the build names it.
    const QString Name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(Service().Opened[0], InformationBaseAddress() + "info.php?pf=w&sn=" + Name.toStdString());
}

// The guide names every menu command with its key, as the menus show them.
TEST_F(EditTest, UsersGuideNamesEveryMenuCommandAndKey) {
    std::ifstream In(TORVANE_SOURCE_DIR "/resources/Readme.txt", std::ios::binary);
    const std::string Guide(std::istreambuf_iterator<char>(In), {});
    // A file that cannot be opened reads as empty, so this stops the test before the searches fail
    // one by one.
    ASSERT_FALSE(Guide.empty());
    // Decoding replaces invalid bytes, so a text that is not valid UTF-8 does not come back the
    // same after the round trip.
    EXPECT_TRUE(QString::fromUtf8(Guide.data(), static_cast<qsizetype>(Guide.size())).toUtf8() ==
                QByteArray(Guide.data(), static_cast<qsizetype>(Guide.size())));   // valid UTF-8
    for (QMenu* Menu : {Parts(*Form).FileMenu, Parts(*Form).EditMenu, Parts(*Form).ToolsMenu, Parts(*Form).HelpMenu}) {
        for (QAction* Item : Menu->actions()) {
            if (Item->isSeparator()) continue;
            // "開く(&O)..." is written "開く(O)..." in the guide, its key on the same line.
            QString Caption = Item->text();
            Caption.remove(QLatin1Char('&'));
            const std::size_t At = Guide.find(Caption.toStdString());
            ASSERT_NE(At, std::string::npos) << Caption.toStdString();
            // Cuts the guide's line from the caption to the next break, so a key named on another
            // line does not count. An item without a shortcut has an empty key, which is found in
            // every line.
            const std::string Line = Guide.substr(At, Guide.find('\n', At) - At);
            const QString Key = Item->shortcut().toString(QKeySequence::PortableText);
            EXPECT_NE(Line.find(Key.toStdString()), std::string::npos) << Line << " / " << Key.toStdString();
        }
    }
    for (const char* Text : {"torvane --print [オプション ...] [--] パス ...", "TORVANE_INFO_URL", "Readme.txt",
                             "-p, --print", "-r, --relative", "-s, --sort", "-0, --null", "-t, --type f|d",
                             "-n, --name", "-h, --help", "-V, --version", "--screenshot FILE"})
        EXPECT_NE(Guide.find(Text), std::string::npos) << Text;
}
