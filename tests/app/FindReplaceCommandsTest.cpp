/*
 * Drives the find and replace handlers of the main window and checks the selection, the text and
 * the "not found" message. Most tests put the search text into the dialog object and call the
 * handler directly, without showing the dialog; others open it and work with its edit fields and
 * buttons. Positions and lengths are counted in bytes. Find selects its match and the next search
 * goes on behind it, while Replace takes the first occurrence in the text wherever the caret
 * stands.
 */
#include "WindowFixture.h"

#include "platform/qt/FindDialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace tv;
using namespace tv::test;

namespace {

using TSel = std::pair<std::int64_t, std::int64_t>;
// Lets the tests write an expected selection inside EXPECT_EQ, where the comma of a bare braced
// pair would split the macro's arguments.
TSel Sel(std::int64_t Start, std::int64_t Length) { return {Start, Length}; }

class FindReplaceTest : public WindowTest {
protected:
    void SetText(const std::string& Text) {
        Form->Memo1->SetText(Text);
        // Clears the flag so that a later Modified() tells about the command under test, not about
        // this setup.
        Form->Memo1->SetModified(false);
    }
    void Select(std::int64_t Start, std::int64_t Length) {
        Form->Memo1->SetSelStart(Start);
        Form->Memo1->SetSelLength(Length);
    }
    std::pair<std::int64_t, std::int64_t> Selection() const {
        return {Form->Memo1->SelStart(), Form->Memo1->SelLength()};
    }
    void FindNext(const std::string& What) {
        Form->FindDialog1->SetFindText(What);
        Form->FindDialog1Find(Form.get());
    }
    void Replace(const std::string& What, const std::string& With, TFindOption Button) {
        Form->ReplaceDialog1->SetFindText(What);
        Form->ReplaceDialog1->SetReplaceText(With);
        TFindOptions Options = Form->ReplaceDialog1->Options();
        // Leaves exactly one of the two flags set, which is how the handler learns which button
        // was pressed. The other options stay as the form set them up.
        Options.Exclude(TFindOption::frReplace).Exclude(TFindOption::frReplaceAll).Include(Button);
        Form->ReplaceDialog1->SetOptions(Options);
        Form->ReplaceDialog1Replace(Form.get());
    }
    void ReplaceAll(const std::string& What, const std::string& With) {
        Replace(What, With, TFindOption::frReplaceAll);
    }
    std::string NotFound(const std::string& What) const { return "｢" + What + "｣ が見つかりません。"; }
};

} // namespace

TEST_F(FindReplaceTest, DialogsAreSetUpWithoutCaseWordOrDirection) {
    for (TFindDialog* Dialog : {static_cast<TFindDialog*>(Form->FindDialog1), static_cast<TFindDialog*>(Form->ReplaceDialog1)}) {
        const TFindOptions Options = Dialog->Options();
        for (TFindOption O : {TFindOption::frDown, TFindOption::frHideMatchCase, TFindOption::frHideWholeWord,
                              TFindOption::frHideUpDown, TFindOption::frDisableMatchCase, TFindOption::frDisableUpDown})
            EXPECT_TRUE(Options.Contains(O)) << static_cast<int>(O);
    }
}

TEST_F(FindReplaceTest, FindNextWalksCaseSensitiveAndDoesNotWrap) {
    SetText("abc ABC abc");
    // With nothing selected the search starts at the top, so the match is at 0 and not at 8. The
    // next search starts behind the selected match and passes over "ABC".
    Select(5, 0);   // the caret inside the second word
    FindNext("abc");
    EXPECT_EQ(Selection(), Sel(0, 3));
    FindNext("abc");
    EXPECT_EQ(Selection(), Sel(8, 3));
    EXPECT_TRUE(Service().Messages.empty());
    // Only the last "abc" is selected and nothing follows it. The search reports that and keeps
    // the selection instead of starting over.
    FindNext("abc");
    EXPECT_EQ(Service().Beeps, 1);
    ASSERT_EQ(Service().Messages.size(), 1u);
    EXPECT_EQ(LastMessage().Text, NotFound("abc"));
    EXPECT_EQ(LastMessage().Caption, "Torvane");
    EXPECT_EQ(LastMessage().Buttons, unsigned(mbOK));
    EXPECT_TRUE(LastMessage().ScreenCentred);
    EXPECT_EQ(Selection(), Sel(8, 3));
}

TEST_F(FindReplaceTest, FindNextGivesTheEditorTheFocusAndBytePositions) {
    SetText("\xE3\x81\x82\nx\xE3\x81\x84y\n");
    // A disabled button cannot take the focus, and the focus has to be away from the editor for
    // the last check to show that FindNext brings it back.
    Form->BitBtn1->setEnabled(true);
    Form->BitBtn1->setFocus();
    FindNext("\xE3\x81\x84y");
    // The first character takes bytes 0 to 2, the line end 3 and "x" 4, so the match starts at 5
    // and is 3 + 1 bytes long.
    EXPECT_EQ(Selection(), Sel(5, 4));
    EXPECT_EQ(Form->focusWidget(), Form->Memo1->Widget());
}

TEST_F(FindReplaceTest, NotFoundCases) {
    SetText("one two");
    Select(4, 3);   // the selection ends at the end of the text
    FindNext("two");
    EXPECT_EQ(LastMessage().Text, NotFound("two"));
    // An empty search text is reported as not found like any other.
    FindNext("");
    EXPECT_EQ(LastMessage().Text, NotFound(""));
    Form->ReplaceDialog1->SetFindText("TWO");
    Select(0, 0);
    Form->ReplaceDialog1Find(Form.get());
    EXPECT_EQ(LastMessage().Text, NotFound("TWO"));
    EXPECT_TRUE(LastMessage().ScreenCentred);
    EXPECT_EQ(Service().Beeps, 3);
    EXPECT_EQ(Selection(), Sel(0, 0));
}

TEST_F(FindReplaceTest, F3UsesTheTextLastEnteredInTheClosedFindDialog) {
    SetText("x needle y needle");
    Form->Find1Click(Form.get());
    QLineEdit* Edit = Form->FindDialog1->Window()->findChild<QLineEdit*>();
    // Typed into the edit field, not set through SetFindText, so the dialog has to keep what the
    // user entered after it closes.
    Edit->setText("needle");
    Form->FindDialog1->CloseDialog();
    Select(0, 0);
    Form->FindNext1->trigger();
    EXPECT_EQ(Selection(), Sel(2, 6));
    Form->FindNext1->trigger();
    EXPECT_EQ(Selection(), Sel(11, 6));
}

TEST_F(FindReplaceTest, OpeningAgainBringsTheDialogBackWithItsText) {
    Form->Find1Click(Form.get());
    QDialog* Window = Form->FindDialog1->Window();
    EXPECT_TRUE(Window->isVisible());
    Window->findChild<QLineEdit*>()->setText("kept");
    Form->Find1Click(Form.get());
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Form->FindDialog1->FindText(), "kept");
    Window->hide();
    Form->Replace1Click(Form.get());
    EXPECT_TRUE(Form->ReplaceDialog1->Showing());
    Form->Find1Click(Form.get());
    EXPECT_EQ(Form->FindDialog1->FindText(), "kept");
}

TEST_F(FindReplaceTest, DialogsOpenAtTheEditorsTopRightCorner) {
    Form->Find1Click(Form.get());
    const TPoint P = Form->FindDialog1->Position();
    QWidget* Editor = Form->Memo1->Widget();
    // Position() is relative to the main window, so the editor's left edge is mapped to it before
    // its width is added.
    EXPECT_EQ(P.X, Editor->mapTo(Form.get(), QPoint(0, 0)).x() + Editor->width());
    EXPECT_EQ(P.Y, Form->ToolBar1->height());
    Form->Replace1Click(Form.get());
    EXPECT_EQ(Form->ReplaceDialog1->Position(), P);
}

TEST_F(FindReplaceTest, ReplaceTakesTheFirstOccurrenceWhereverTheCaretIs) {
    SetText("abc abc\nabc");
    // The caret is at the very end, with no match behind it; the first "abc" is still the one
    // replaced.
    Select(11, 0);
    Replace("abc", "X", TFindOption::frReplace);
    EXPECT_EQ(Form->Memo1->Text(), "X abc\nabc");
    EXPECT_TRUE(Form->Memo1->Modified());
    Replace("abc", "X", TFindOption::frReplace);
    EXPECT_EQ(Form->Memo1->Text(), "X X\nabc");
    Replace("ABC", "X", TFindOption::frReplace);
    EXPECT_EQ(LastMessage().Text, NotFound("ABC"));
    EXPECT_EQ(Service().Beeps, 1);
    EXPECT_EQ(Form->Memo1->Text(), "X X\nabc");
}

TEST_F(FindReplaceTest, ReplaceComparesBytesAcrossCharacterBoundaries) {
    SetText("\xE3\x81\x82\xE3\x81\x84");   // あい
    // The search text is the last byte of the first character and the first byte of the second.
    // Matching whole characters would not find it.
    Replace("\x82\xE3", "--", TFindOption::frReplace);
    EXPECT_EQ(Form->Memo1->Text(), "\xE3\x81--\x81\x84");
}

TEST_F(FindReplaceTest, ReplaceAllLineByLine) {
    // Five spaces become one only if a line is searched again after each replacement; a single
    // pass would leave three.
    SetText("a     b\nc  d\n\nno run\ne  ");
    ReplaceAll("  ", " ");
    EXPECT_EQ(Form->Memo1->Text(), "a b\nc d\n\nno run\ne ");
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Service().Beeps, 0);
    // The new lines take 4, 4, 1 and 7 bytes, so the last starts at 16 and its two bytes end at
    // 18.
    EXPECT_EQ(Selection(), Sel(18, 0));   // end of the last line written
}

TEST_F(FindReplaceTest, ReplaceAllWithNothingToReplaceChangesNothing) {
    SetText("abc\ndef\n");
    Select(2, 1);
    ReplaceAll("xyz", "q");
    EXPECT_EQ(Form->Memo1->Text(), "abc\ndef\n");
    EXPECT_FALSE(Form->Memo1->Modified());
    // Unlike a single Replace, Replace All says nothing when there is no match.
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Selection(), Sel(2, 1));
}

TEST_F(FindReplaceTest, ReplaceAllEndsWhenTheReplacementBringsTheTextBack) {
    struct Case { std::string Text, Find, With, Expected; };
    // Every replacement here contains its search text, so repeating until no match is left would
    // never end. Each occurrence is replaced once: "aa" becomes "aaaa".
    for (const Case& C : std::vector<Case>{{"aa\na", "a", "aa", "aaaa\naa"},
                                           {"x\nx", "x", "x", "x\nx"},
                                           {"ab ab", "ab", "aab", "aab aab"},
                                           {"   \n", " ", "  ", "      \n"}}) {
        SetText(C.Text);
        ReplaceAll(C.Find, C.With);
        EXPECT_EQ(Form->Memo1->Text(), C.Expected) << C.Find << " -> " << C.With;
    }
}

TEST_F(FindReplaceTest, OneUndoTakesReplaceAllBack) {
    SetText("foo 1\nbar\nfoo 2\n");
    ReplaceAll("foo", "baz");
    EXPECT_EQ(Form->Memo1->Text(), "baz 1\nbar\nbaz 2\n");
    // Two lines were changed, yet a single undo has to restore both, so Replace All must form one
    // undo step.
    Form->Undo1Click(Form.get());
    EXPECT_EQ(Form->Memo1->Text(), "foo 1\nbar\nfoo 2\n");
}

TEST_F(FindReplaceTest, ReplaceDialogButtonsDriveTheHandlers) {
    SetText("one one");
    Form->Replace1Click(Form.get());
    QDialog* Window = Form->ReplaceDialog1->Window();
    // The tests rely on the order of the fields: the search text first, the replacement second.
    auto Edits = Window->findChildren<QLineEdit*>();
    ASSERT_EQ(Edits.size(), 2);
    Edits[0]->setText("one");
    Edits[1]->setText("1");
    auto Click = [&](const char* Caption) {
        for (QPushButton* B : Window->findChildren<QPushButton*>())
            if (B->text() == QString::fromUtf8(Caption)) B->click();
    };
    Click("次を検索(&F)");
    EXPECT_EQ(Selection(), Sel(0, 3));
    Click("置換(&R)");
    EXPECT_EQ(Form->Memo1->Text(), "1 one");
    Click("すべて置換(&A)");
    EXPECT_EQ(Form->Memo1->Text(), "1 1");
    // Both occurrences are gone by now, so a single Replace ends in the message.
    Click("置換(&R)");
    EXPECT_EQ(LastMessage().Text, NotFound("one"));
}
