// The filter dialog itself: its fields start from the request and give it back, its keys and
// tab order are the find dialogs' way, and Esc cancels.
#include "widgets/FilterDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tv {
namespace {

TFilterDialogRequest Sample() {
    TFilterDialogRequest Request;
    Request.Kind = TFilterDialogRequest::TKind::Folders;
    Request.Names = "*.jpg;*.png";
    Request.Excludes = ".git;node_modules";
    Request.MaxDepth = "3";
    Request.Long = true;
    Request.MinSize = "10k";
    Request.ChangedBefore = "2024-05-01";
    Request.FollowLinks = true;
    return Request;
}

// Fields that are not touched must come back as they went in, here MinSize, ChangedBefore and
// Excludes, next to the edited ones.
TEST(FilterDialog, FieldsComeFromTheRequestAndGoBackAsEdited) {
    TFilterDialog Dialog(Sample());
    EXPECT_EQ(Dialog.windowTitle(), QString::fromUtf8("絞り込み"));
    EXPECT_EQ(Dialog.KindBox->currentText(), QString::fromUtf8("フォルダーのみ"));
    EXPECT_EQ(Dialog.LongBox->text(), QString::fromUtf8("サイズと更新日時を付ける"));
    EXPECT_TRUE(Dialog.OkButton->isDefault());
    Dialog.KindBox->setCurrentIndex(1);
    Dialog.NamesEdit->setText(QString::fromUtf8("写真*"));
    // The depth is handed back as typed, even when it is no number; whoever takes the request has
    // to deal with such text.
    Dialog.DepthEdit->setText("x");
    Dialog.LongBox->setChecked(false);
    Dialog.MaxSizeEdit->setText("2mi");
    Dialog.AfterEdit->setText("3d");
    const TFilterDialogRequest Edited = Dialog.Request();
    EXPECT_EQ(Edited.MinSize, "10k");
    EXPECT_EQ(Edited.MaxSize, "2mi");
    EXPECT_EQ(Edited.ChangedAfter, "3d");
    EXPECT_EQ(Edited.ChangedBefore, "2024-05-01");
    EXPECT_EQ(Edited.Kind, TFilterDialogRequest::TKind::Files);
    EXPECT_EQ(Edited.Names, "写真*");
    EXPECT_EQ(Edited.Excludes, ".git;node_modules");
    EXPECT_EQ(Edited.MaxDepth, "x");
    EXPECT_FALSE(Edited.Long);
}

TEST(FilterDialog, TheFileSystemAndLinkBoxesComeFromTheRequestAndGoBack) {
    TFilterDialog Dialog(Sample());
    EXPECT_EQ(Dialog.OneFileSystemBox->text(), QString::fromUtf8("同じファイルシステムの中だけ(&F)"));
    EXPECT_EQ(Dialog.FollowLinksBox->text(), QString::fromUtf8("リンク先のフォルダーもたどる(&L)"));
    // The two boxes start with opposite values and are both flipped, so a mix-up between them
    // would show in either direction.
    EXPECT_FALSE(Dialog.OneFileSystemBox->isChecked());
    EXPECT_TRUE(Dialog.FollowLinksBox->isChecked());
    Dialog.OneFileSystemBox->setChecked(true);
    Dialog.FollowLinksBox->setChecked(false);
    const TFilterDialogRequest Edited = Dialog.Request();
    EXPECT_TRUE(Edited.OneFileSystem);
    EXPECT_FALSE(Edited.FollowLinks);
}

TEST(FilterDialog, EveryFieldHasItsKeyAndTabGoesDownThenToTheButtons) {
    TFilterDialog Dialog(Sample());
    int Buddies = 0;
    // A label's & key moves the focus to its buddy, so a buddy without that mark in the label
    // would have no key. Six labels serve the eight input fields, which leaves at least two fields
    // without a label key of their own; the check boxes carry theirs in their own text.
    for (QLabel* Label : Dialog.findChildren<QLabel*>())
        if (Label->buddy()) {
            EXPECT_TRUE(Label->text().contains('&')) << Label->text().toStdString();
            ++Buddies;
        }
    EXPECT_EQ(Buddies, 6);
    const QWidget* Order[] = {Dialog.KindBox,     Dialog.NamesEdit,   Dialog.ExcludesEdit, Dialog.DepthEdit,
                              Dialog.MinSizeEdit, Dialog.MaxSizeEdit, Dialog.AfterEdit,    Dialog.BeforeEdit,
                              Dialog.LongBox,     Dialog.OneFileSystemBox, Dialog.FollowLinksBox,
                              Dialog.OkButton,    Dialog.CancelButton};
    // What Tab reaches next: labels and the like take no focus.
    auto NextByTab = [](const QWidget* From) {
        // The focus chain is a ring of all the window's widgets, including those Tab skips. The
        // policy is tested as a bit because StrongFocus and WheelFocus contain TabFocus too.
        QWidget* Next = From->nextInFocusChain();
        while (!(Next->focusPolicy() & Qt::TabFocus)) Next = Next->nextInFocusChain();
        return Next;
    };
    for (std::size_t I = 0; I + 1 < std::size(Order); ++I) EXPECT_EQ(NextByTab(Order[I]), Order[I + 1]) << I;
}

TEST(FilterDialog, EscCancelsAndLeavesTheRequestAlone) {
    TFilterDialogRequest Request = Sample();
    // ExecuteFilterDialog does not return until the dialog closes, so the keys must be queued
    // beforehand. The timer fires inside the dialog's own event loop, when it is the active modal
    // widget.
    QTimer::singleShot(0, [] {
        QWidget* Dialog = QApplication::activeModalWidget();
        ASSERT_NE(Dialog, nullptr);
        // The edit comes before Esc so that a cancelled dialog has something to lose: Names must
        // still be the sample's afterwards.
        static_cast<TFilterDialog*>(Dialog)->NamesEdit->setText("changed");
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(ExecuteFilterDialog(nullptr, Request));
    EXPECT_EQ(Request.Names, "*.jpg;*.png");
    QTimer::singleShot(0, [] {
        auto* Dialog = static_cast<TFilterDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Dialog->ExcludesEdit->setText(".svn");
        // Return in an edit field presses the default button, which is OK, so this dialog is
        // accepted and its edit reaches Request.
        QTest::keyClick(Dialog->DepthEdit, Qt::Key_Return);
    });
    EXPECT_TRUE(ExecuteFilterDialog(nullptr, Request));
    EXPECT_EQ(Request.Excludes, ".svn");
}

} // namespace
} // namespace tv
