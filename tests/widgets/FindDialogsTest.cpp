/*
 * Drives the find and replace dialogs through their real widgets: it looks up buttons by caption
 * and edits by position, sends keys and clicks, and compares the result with the dialog object's
 * texts, options and events. The window is reached through Window(), while Execute shows it and
 * returns at once, so a test can go on working with the open dialog. Texts are limited in UTF-8
 * bytes, not in characters.
 */
#include "widgets/FindDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace tv;

namespace {

// The caption must match in full, with its & mark. Without a match the result is null, so a
// changed caption must be changed in the tests as well.
QPushButton* Button(QDialog* dialog, const QString& caption) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

QStringList Labels(QDialog* dialog) {
    QStringList texts;
    for (QLabel* l : dialog->findChildren<QLabel*>()) texts << l->text();
    return texts;
}

// Index 0 is the text to find and 1 the replacement, in the order in which Qt lists the children.
QLineEdit* Edit(QDialog* dialog, int index) {
    auto edits = dialog->findChildren<QLineEdit*>();
    return index < edits.size() ? edits[index] : nullptr;
}

std::string Repeat(const std::string& s, int n) {
    std::string r;
    while (n-- > 0) r += s;
    return r;
}

const std::string A = "\xE3\x81\x82";   // あ, three bytes

} // namespace

TEST(FindDialog, ShowsOnlyTheTextToFindInJapanese) {
    TFindDialog dialog;
    QDialog* w = dialog.Window();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("検索"));
    EXPECT_EQ(Labels(w), QStringList{QString::fromUtf8("検索する文字列(&N):")});
    EXPECT_NE(Button(w, QString::fromUtf8("次を検索(&F)")), nullptr);
    EXPECT_NE(Button(w, QString::fromUtf8("キャンセル")), nullptr);
    EXPECT_EQ(w->findChildren<QPushButton*>().size(), 2);
    EXPECT_EQ(w->findChildren<QLineEdit*>().size(), 1);
    EXPECT_TRUE(w->findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(w->findChildren<QRadioButton*>().isEmpty());
    EXPECT_TRUE(w->findChildren<QGroupBox*>().isEmpty());
    EXPECT_FALSE(w->isModal());
}

TEST(ReplaceDialog, ShowsTwoTextsAndFourButtons) {
    TReplaceDialog dialog;
    QDialog* w = dialog.Window();
    EXPECT_EQ(w->windowTitle(), QString::fromUtf8("置換"));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Labels(w), (QStringList{QString::fromUtf8("検索する文字列(&N):"), QString::fromUtf8("置換後の文字列(&P):")}));
    for (const char* caption : {"次を検索(&F)", "置換(&R)", "すべて置換(&A)", "キャンセル"})
        EXPECT_NE(Button(w, QString::fromUtf8(caption)), nullptr) << caption;
    EXPECT_EQ(w->findChildren<QPushButton*>().size(), 4);
    EXPECT_TRUE(w->findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(w->findChildren<QRadioButton*>().isEmpty());
}

TEST(FindDialog, TextsAreCutToWholeCharactersWithin255Bytes) {
    struct Case { std::string in, out; };
    // The limit is 255 bytes and never splits a character: 86 times あ is 258 bytes and is cut to
    // 85, exactly 255. With an "a" in front, 85 of them would need 256, so 84 remain and the text
    // has 253. A line break ends the text, and the CR of a CR LF goes with it.
    for (const Case& c : std::vector<Case>{{std::string(300, 'a'), std::string(255, 'a')},
                                           {std::string(255, 'a'), std::string(255, 'a')},
                                           {Repeat(A, 86), Repeat(A, 85)},
                                           {"a" + Repeat(A, 85), "a" + Repeat(A, 84)},
                                           {"ab\ncd", "ab"},
                                           {"ab\r\ncd", "ab"},
                                           {"", ""}}) {
        EXPECT_EQ(LimitFindText(c.in), c.out);
        TReplaceDialog dialog;
        dialog.SetFindText(c.in);
        dialog.SetReplaceText(c.in);
        EXPECT_EQ(dialog.FindText(), c.out);
        EXPECT_EQ(dialog.ReplaceText(), c.out);
        // The texts are read before and after this call, as they must be the same whether or not
        // the window has been asked for.
        dialog.Window();
        EXPECT_EQ(dialog.FindText(), c.out);
    }
}

TEST(FindDialog, TypingAndPastingStopAtTheLimit) {
    TReplaceDialog dialog;
    dialog.Execute();
    QLineEdit* find = Edit(dialog.Window(), 0);
    // 84 times あ is 252 bytes, which leaves room for "xyz" and nothing more. The あ sent next would
    // make 258 and is refused as a whole.
    find->setText(QString::fromUtf8(Repeat(A, 84).c_str()));
    find->end(false);
    QTest::keyClicks(find, "xyz");
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8("あ"));
    QApplication::sendEvent(find, &press);
    EXPECT_EQ(dialog.FindText(), Repeat(A, 84) + "xyz");
    find->clear();
    // Inserted text that is too long is cut at the limit rather than refused.
    find->insert(QString(400, QChar(u'b')));   // as a paste does
    EXPECT_EQ(dialog.FindText(), std::string(255, 'b'));
    QLineEdit* replace = Edit(dialog.Window(), 1);
    QTest::keyClicks(replace, "new");
    EXPECT_EQ(dialog.ReplaceText(), "new");
}

TEST(FindDialog, ButtonsNeedATextToFind) {
    TReplaceDialog dialog;
    QDialog* w = dialog.Window();
    for (const char* caption : {"次を検索(&F)", "置換(&R)", "すべて置換(&A)"})
        EXPECT_FALSE(Button(w, QString::fromUtf8(caption))->isEnabled()) << caption;
    // Only the text to find matters: the replacement is still empty here, and replacing with
    // nothing is allowed.
    QTest::keyClicks(Edit(w, 0), "a");
    for (const char* caption : {"次を検索(&F)", "置換(&R)", "すべて置換(&A)"})
        EXPECT_TRUE(Button(w, QString::fromUtf8(caption))->isEnabled()) << caption;
    EXPECT_TRUE(Button(w, QString::fromUtf8("キャンセル"))->isEnabled());
}

TEST(ReplaceDialog, EachButtonRaisesItsEventWithOnlyItsOption) {
    TReplaceDialog dialog;
    dialog.SetOptions({TFindOption::frDown, TFindOption::frHideMatchCase});
    std::vector<std::string> events;
    std::vector<TFindOptions> options;
    dialog.OnFind = [&](TObject* sender) {
        EXPECT_EQ(sender, &dialog);
        events.push_back("find");
        options.push_back(dialog.Options());
    };
    dialog.OnReplace = [&](TObject* sender) {
        EXPECT_EQ(sender, &dialog);
        events.push_back("replace");
        options.push_back(dialog.Options());
    };
    // Without a text to find the buttons are disabled and the clicks below would raise nothing.
    dialog.SetFindText("x");
    dialog.Execute();
    QDialog* w = dialog.Window();
    for (const char* caption : {"置換(&R)", "すべて置換(&A)", "次を検索(&F)", "置換(&R)"})
        QTest::mouseClick(Button(w, QString::fromUtf8(caption)), Qt::LeftButton);
    // Replace and Replace All raise the same event, so a handler can tell them apart only by the
    // option. Replace is clicked again at the end to show that the options of the clicks in
    // between are gone. The sizes must agree before options is indexed.
    ASSERT_EQ(events, (std::vector<std::string>{"replace", "replace", "find", "replace"}));
    const TFindOptions base{TFindOption::frDown, TFindOption::frHideMatchCase};
    EXPECT_EQ(options[0], base + TFindOptions{TFindOption::frReplace});
    EXPECT_EQ(options[1], base + TFindOptions{TFindOption::frReplaceAll});
    EXPECT_EQ(options[2], base + TFindOptions{TFindOption::frFindNext});
    EXPECT_EQ(options[3], base + TFindOptions{TFindOption::frReplace});
}

TEST(FindDialog, EnterFindsNextAndEscapeClosesKeepingTheText) {
    TFindDialog dialog;
    int finds = 0;
    dialog.OnFind = [&](TObject*) { ++finds; };
    dialog.Execute();
    QTest::keyClicks(Edit(dialog.Window(), 0), "abc");
    // Return acts as the find button and leaves the dialog open. Escape and the cancel button only
    // close it, so finds stays at 1 to the end.
    QTest::keyClick(Edit(dialog.Window(), 0), Qt::Key_Return);
    EXPECT_EQ(finds, 1);
    EXPECT_TRUE(dialog.Showing());
    QTest::keyClick(Edit(dialog.Window(), 0), Qt::Key_Escape);
    EXPECT_FALSE(dialog.Showing());
    EXPECT_EQ(dialog.FindText(), "abc");
    dialog.Execute();
    EXPECT_TRUE(dialog.Showing());
    EXPECT_EQ(Edit(dialog.Window(), 0)->text(), "abc");
    QTest::mouseClick(Button(dialog.Window(), QString::fromUtf8("キャンセル")), Qt::LeftButton);
    EXPECT_FALSE(dialog.Showing());
    EXPECT_EQ(finds, 1);
}

TEST(FindDialog, OpensAtItsPositionAndMovesOnlyWhenThePositionChanged) {
    TFindDialog dialog;
    dialog.SetPosition({120, 80});
    dialog.Execute();
    QDialog* w = dialog.Window();
    EXPECT_EQ(w->pos(), QPoint(120, 80));
    w->move(300, 200);   // the user moves it
    // Setting the position it already has must not pull the window back from where the user put
    // it; 140, 90 is a new position and does move it. After closing, the stored position applies
    // again even though it has not changed, so the move to 10, 10 is lost.
    dialog.SetPosition({120, 80});
    dialog.Execute();
    EXPECT_EQ(w->pos(), QPoint(300, 200));
    dialog.SetPosition({140, 90});
    dialog.Execute();
    EXPECT_EQ(w->pos(), QPoint(140, 90));
    dialog.CloseDialog();
    w->move(10, 10);
    dialog.Execute();   // opening again places it at its position
    EXPECT_EQ(w->pos(), QPoint(140, 90));
}
