/*
 * Checks the find and replace commands through the form's two dialogs, which hold the search text,
 * the replacement and the options between calls. The helpers fill a dialog and call the form's
 * handler directly; other tests open the dialogs and use their fields and buttons. Results are
 * read from the editor's text and selection, and failures from the beeps and messages that the
 * service records. Positions and lengths are counted in bytes of UTF-8 text.
 */
#include "WindowFixture.h"
#include "window/MainWindowParts.h"

#include "widgets/FindDialogs.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>

using namespace tv;
using namespace tv::test;

namespace {

using TSel = std::pair<std::int64_t, std::int64_t>;
// Makes the expected pair by a call, because the comma of a braced pair would split the arguments
// of the EXPECT_EQ macro.
TSel Sel(std::int64_t Start, std::int64_t Length) { return {Start, Length}; }

class FindReplaceTest : public WindowTest {
protected:
    // Clears the modified mark after loading, so that a mark seen later comes from the command
    // under test.
    void SetText(const std::string& Text) {
        Form->Editor()->SetText(Text);
        Form->Editor()->SetModified(false);
    }
    // The second argument is a length here, not an end position: Select(4, 3) covers 4 to 7.
    void Select(std::int64_t Start, std::int64_t Length) {
        Form->Editor()->SetSelStart(Start);
        Form->Editor()->SetSelLength(Length);
    }
    std::pair<std::int64_t, std::int64_t> Selection() const {
        return {Form->Editor()->SelStart(), Form->Editor()->SelLength()};
    }
    void FindNext(const std::string& What) {
        Parts(*Form).FindDialog->SetFindText(What);
        Form->FindNext();
    }
    // The dialog keeps its options from one call to the next, so both button flags are taken out
    // before the wanted one goes in. Otherwise a Replace after a ReplaceAll would carry both.
    void Replace(const std::string& What, const std::string& With, TFindOption Button) {
        Parts(*Form).ReplaceDialog->SetFindText(What);
        Parts(*Form).ReplaceDialog->SetReplaceText(With);
        TFindOptions Options = Parts(*Form).ReplaceDialog->Options();
        Options.Exclude(TFindOption::frReplace).Exclude(TFindOption::frReplaceAll).Include(Button);
        Parts(*Form).ReplaceDialog->SetOptions(Options);
        Form->ReplaceFromDialog();
    }
    void ReplaceAll(const std::string& What, const std::string& With) {
        Replace(What, With, TFindOption::frReplaceAll);
    }
    std::string NotFound(const std::string& What) const { return "｢" + What + "｣ が見つかりません。"; }
};

} // namespace

TEST_F(FindReplaceTest, DialogsAreSetUpWithoutCaseWordOrDirection) {
    // The cast gives both list entries the same pointer type, which the loop over a braced list
    // needs.
    for (TFindDialog* Dialog : {Parts(*Form).FindDialog.get(), static_cast<TFindDialog*>(Parts(*Form).ReplaceDialog.get())}) {
        const TFindOptions Options = Dialog->Options();
        for (TFindOption O : {TFindOption::frDown, TFindOption::frHideMatchCase, TFindOption::frHideWholeWord,
                              TFindOption::frHideUpDown, TFindOption::frDisableMatchCase, TFindOption::frDisableUpDown})
            EXPECT_TRUE(Options.Contains(O)) << static_cast<int>(O);
    }
}

TEST_F(FindReplaceTest, FindNextWalksCaseSensitiveAndDoesNotWrap) {
    SetText("abc ABC abc");
    // With nothing selected, the match at 0 is expected and not the one at 8 behind the caret.
    // Once 0 to 3 is selected, the search goes on after it, passes "ABC" because of its case and
    // takes 8.
    Select(5, 0);   // the caret inside the second word
    FindNext("abc");
    EXPECT_EQ(Selection(), Sel(0, 3));
    FindNext("abc");
    EXPECT_EQ(Selection(), Sel(8, 3));
    EXPECT_TRUE(Service().Messages.empty());
    FindNext("abc");
    EXPECT_EQ(Service().Beeps, 1);
    ASSERT_EQ(Service().Messages.size(), 1u);
    EXPECT_EQ(LastMessage().Text, NotFound("abc"));
    EXPECT_EQ(LastMessage().Caption, "Torvane");
    EXPECT_EQ(LastMessage().Buttons, unsigned(mbOK));
    EXPECT_TRUE(LastMessage().ScreenCentred);
    // A failed search leaves the last match selected.
    EXPECT_EQ(Selection(), Sel(8, 3));
}

TEST_F(FindReplaceTest, FindNextGivesTheEditorTheFocusAndBytePositions) {
    // The first character takes bytes 0 to 2, the break 3 and "x" 4, so the match starts at 5. It
    // is a three-byte character and "y", 4 bytes together.
    SetText("\xE3\x81\x82\nx\xE3\x81\x84y\n");
    // A disabled button cannot take the focus, and the editor must have lost it for the check
    // below to mean something.
    Parts(*Form).CopyAllButton->setEnabled(true);
    Parts(*Form).CopyAllButton->setFocus();
    FindNext("\xE3\x81\x84y");
    EXPECT_EQ(Selection(), Sel(5, 4));
    EXPECT_EQ(Form->focusWidget(), Form->Editor()->Widget());
}

TEST_F(FindReplaceTest, NotFoundCases) {
    SetText("one two");
    // The selected word itself is not found again, as the search starts behind it and does not
    // return to the top.
    Select(4, 3);   // the selection ends at the end of the text
    FindNext("two");
    EXPECT_EQ(LastMessage().Text, NotFound("two"));
    // An empty search text counts as not found and is reported with empty brackets.
    FindNext("");
    EXPECT_EQ(LastMessage().Text, NotFound(""));
    Parts(*Form).ReplaceDialog->SetFindText("TWO");
    Select(0, 0);
    // Uses the replace dialog's text but the same case rule, so "TWO" does not match "two". The
    // beeps then number three, one for each failed search.
    Form->FindNextForReplace();
    EXPECT_EQ(LastMessage().Text, NotFound("TWO"));
    EXPECT_TRUE(LastMessage().ScreenCentred);
    EXPECT_EQ(Service().Beeps, 3);
    EXPECT_EQ(Selection(), Sel(0, 0));
}

TEST_F(FindReplaceTest, F3UsesTheTextLastEnteredInTheClosedFindDialog) {
    SetText("x needle y needle");
    Form->Find();
    QLineEdit* Edit = Parts(*Form).FindDialog->Window()->findChild<QLineEdit*>();
    // Typed straight into the field, without the dialog's own search button, so closing must not
    // lose it.
    Edit->setText("needle");
    Parts(*Form).FindDialog->CloseDialog();
    Select(0, 0);
    Parts(*Form).FindNextAction->trigger();
    EXPECT_EQ(Selection(), Sel(2, 6));
    Parts(*Form).FindNextAction->trigger();
    EXPECT_EQ(Selection(), Sel(11, 6));
}

TEST_F(FindReplaceTest, OpeningAgainBringsTheDialogBackWithItsText) {
    Form->Find();
    QDialog* Window = Parts(*Form).FindDialog->Window();
    EXPECT_TRUE(Window->isVisible());
    Window->findChild<QLineEdit*>()->setText("kept");
    // A second call while the dialog is open must neither close it nor clear the field.
    Form->Find();
    EXPECT_TRUE(Window->isVisible());
    EXPECT_EQ(Parts(*Form).FindDialog->FindText(), "kept");
    Window->hide();
    Form->Replace();
    EXPECT_TRUE(Parts(*Form).ReplaceDialog->Showing());
    Form->Find();
    EXPECT_EQ(Parts(*Form).FindDialog->FindText(), "kept");
}

TEST_F(FindReplaceTest, DialogsOpenAtTheEditorsTopRightCorner) {
    Form->Find();
    const TPoint P = Parts(*Form).FindDialog->Position();
    QWidget* Editor = Form->Editor()->Widget();
    // The corner is worked out in the form's coordinates: the editor's left edge plus its width,
    // and the height of the tool bar.
    EXPECT_EQ(P.X, Editor->mapTo(Form.get(), QPoint(0, 0)).x() + Editor->width());
    EXPECT_EQ(P.Y, Parts(*Form).ToolBar->height());
    Form->Replace();
    EXPECT_EQ(Parts(*Form).ReplaceDialog->Position(), P);
}

TEST_F(FindReplaceTest, ReplaceTakesTheFirstOccurrenceWhereverTheCaretIs) {
    SetText("abc abc\nabc");
    // The caret stands at the end of the 11 bytes, yet the first "abc" is replaced; the next call
    // takes the one that is then first.
    Select(11, 0);
    Replace("abc", "X", TFindOption::frReplace);
    EXPECT_EQ(Form->Editor()->Text(), "X abc\nabc");
    EXPECT_TRUE(Form->Editor()->Modified());
    Replace("abc", "X", TFindOption::frReplace);
    EXPECT_EQ(Form->Editor()->Text(), "X X\nabc");
    Replace("ABC", "X", TFindOption::frReplace);
    EXPECT_EQ(LastMessage().Text, NotFound("ABC"));
    EXPECT_EQ(Service().Beeps, 1);
    EXPECT_EQ(Form->Editor()->Text(), "X X\nabc");
}

TEST_F(FindReplaceTest, ReplaceComparesBytesAcrossCharacterBoundaries) {
    SetText("\xE3\x81\x82\xE3\x81\x84");   // あい
    // The search bytes are the end of one character and the start of the next, so a comparison by
    // characters would not find them.
    Replace("\x82\xE3", "--", TFindOption::frReplace);
    EXPECT_EQ(Form->Editor()->Text(), "\xE3\x81--\x81\x84");
}

TEST_F(FindReplaceTest, ReplaceAllLineByLine) {
    SetText("a     b\nc  d\n\nno run\ne  ");
    // Five blanks hold two pairs, so one pass would leave three; the single blank expected here
    // needs the line to be searched again until no pair is left. Line breaks stay untouched.
    ReplaceAll("  ", " ");
    EXPECT_EQ(Form->Editor()->Text(), "a b\nc d\n\nno run\ne ");
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Service().Beeps, 0);
    EXPECT_EQ(Selection(), Sel(18, 0));   // end of the last line written
}

TEST_F(FindReplaceTest, ReplaceAllWithNothingToReplaceChangesNothing) {
    SetText("abc\ndef\n");
    Select(2, 1);
    // Unlike a single Replace, this neither reports a missing text nor moves the selection, and
    // the text must not count as modified.
    ReplaceAll("xyz", "q");
    EXPECT_EQ(Form->Editor()->Text(), "abc\ndef\n");
    EXPECT_FALSE(Form->Editor()->Modified());
    EXPECT_TRUE(Service().Messages.empty());
    EXPECT_EQ(Selection(), Sel(2, 1));
}

TEST_F(FindReplaceTest, ReplaceAllEndsWhenTheReplacementBringsTheTextBack) {
    struct Case { std::string Text, Find, With, Expected; };
    // Here the replacement contains the search text, so repeating until nothing matches would not
    // end. Each occurrence is replaced once: "aa" becomes "aaaa", and three blanks become six.
    for (const Case& C : std::vector<Case>{{"aa\na", "a", "aa", "aaaa\naa"},
                                           {"x\nx", "x", "x", "x\nx"},
                                           {"ab ab", "ab", "aab", "aab aab"},
                                           {"   \n", " ", "  ", "      \n"}}) {
        SetText(C.Text);
        ReplaceAll(C.Find, C.With);
        EXPECT_EQ(Form->Editor()->Text(), C.Expected) << C.Find << " -> " << C.With;
    }
}

TEST_F(FindReplaceTest, OneUndoTakesReplaceAllBack) {
    SetText("foo 1\nbar\nfoo 2\n");
    ReplaceAll("foo", "baz");
    EXPECT_EQ(Form->Editor()->Text(), "baz 1\nbar\nbaz 2\n");
    // Two lines were changed, but they must form a single undo step.
    Form->Undo();
    EXPECT_EQ(Form->Editor()->Text(), "foo 1\nbar\nfoo 2\n");
}

TEST_F(FindReplaceTest, ReplaceDialogButtonsDriveTheHandlers) {
    SetText("one one");
    Form->Replace();
    QDialog* Window = Parts(*Form).ReplaceDialog->Window();
    auto Edits = Window->findChildren<QLineEdit*>();
    ASSERT_EQ(Edits.size(), 2);
    // The fields come in the order search text, then replacement.
    Edits[0]->setText("one");
    Edits[1]->setText("1");
    auto Click = [&](const char* Caption) {
        for (QPushButton* B : Window->findChildren<QPushButton*>())
            if (B->text() == QString::fromUtf8(Caption)) B->click();
    };
    // Find selects the first "one", Replace turns it into "1", and Replace All takes the second.
    // The last Replace then finds nothing and reports it.
    Click("次を検索(&F)");
    EXPECT_EQ(Selection(), Sel(0, 3));
    Click("置換(&R)");
    EXPECT_EQ(Form->Editor()->Text(), "1 one");
    Click("すべて置換(&A)");
    EXPECT_EQ(Form->Editor()->Text(), "1 1");
    Click("置換(&R)");
    EXPECT_EQ(LastMessage().Text, NotFound("one"));
}
