/*
 * Fills a form of labelled rows from a filter request and reads the widgets back into a new
 * request. The constructor installs a grid and creates the fields, partly through two row helpers
 * that look that grid up again; Request() later copies the widgets' state out. The texts travel as
 * typed in both directions: nothing here parses a size, a date or a depth. ExecuteFilterDialog
 * hands the dialog class and the request to the ExecuteRequestDialog template.
 */
#include "FilterDialog.h"

#include "RequestDialog.h"
#include "QtText.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <tuple>

namespace tv {

// Laid out as the find dialogs are: labelled rows on the left, the buttons in a column on
// the right, OK the default.
TFilterDialog::TFilterDialog(const TFilterDialogRequest& Request, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(Tr("FilterDialog", "絞り込み"));
    setSizeGripEnabled(false);
    // The grid becomes the dialog's layout before the first row is added: AddTextRow and
    // AddRangeRow fetch it with layout() and would get null without it.
    auto* Grid = new QGridLayout(this);
    Grid->setSizeConstraint(QLayout::SetFixedSize);

    auto* KindLabel = new QLabel(Tr("FilterDialog", "種類(&K):"), this);
    KindBox = new QComboBox(this);
    KindBox->addItems({Tr("FilterDialog", "すべて"), Tr("FilterDialog", "ファイルのみ"), Tr("FilterDialog", "フォルダーのみ")});
    // The items stand in TKind's order, so the enum value is the index: Folders is 2 and selects
    // the third item. Request() casts the index back, so a new kind needs its item at the same
    // place.
    KindBox->setCurrentIndex(static_cast<int>(Request.Kind));
    KindLabel->setBuddy(KindBox);
    Grid->addWidget(KindLabel, 0, 0);
    Grid->addWidget(KindBox, 0, 1, Qt::AlignLeft);
    NamesEdit = AddTextRow(Tr("FilterDialog", "名前(&N):"), 1, Request.Names);
    // A placeholder shows only while the field is empty and is not part of text(): a field left
    // empty comes back as an empty string, not as this sample.
    NamesEdit->setPlaceholderText(QStringLiteral("*.jpg;*.png"));
    ExcludesEdit = AddTextRow(Tr("FilterDialog", "除外(&X):"), 2, Request.Excludes);
    ExcludesEdit->setPlaceholderText(QStringLiteral(".git;node_modules"));
    // The depth is a short number; its note stands beside it.
    auto* DepthLabel = new QLabel(Tr("FilterDialog", "深さの上限(&D):"), this);
    DepthEdit = new QLineEdit(ToQString(Request.MaxDepth), this);
    DepthEdit->setMaximumWidth(60);
    DepthLabel->setBuddy(DepthEdit);
    auto* DepthRow = new QHBoxLayout;
    DepthRow->addWidget(DepthEdit);
    DepthRow->addWidget(new QLabel(Tr("FilterDialog", "(0 = 無制限)"), this));
    DepthRow->addStretch(1);
    Grid->addWidget(DepthLabel, 3, 0);
    Grid->addLayout(DepthRow, 3, 1);
    // The call creates both edits and stores them in the members passed by reference; these are
    // null until then, so the placeholders are set afterwards.
    AddRangeRow(Tr("FilterDialog", "サイズ(&S):"), 4, Request.MinSize, Tr("FilterDialog", "以上"), MinSizeEdit,
                Request.MaxSize, Tr("FilterDialog", "以下"), MaxSizeEdit);
    MinSizeEdit->setPlaceholderText(QStringLiteral("10k"));
    AddRangeRow(Tr("FilterDialog", "更新日時(&T):"), 5, Request.ChangedAfter, Tr("FilterDialog", "から"), AfterEdit,
                Request.ChangedBefore, Tr("FilterDialog", "まで"), BeforeEdit);
    AfterEdit->setPlaceholderText(QStringLiteral("2024-05-01"));
    BeforeEdit->setPlaceholderText(QStringLiteral("2d"));
    LongBox = new QCheckBox(Tr("FilterDialog", "サイズと更新日時を付ける"), this);
    LongBox->setChecked(Request.Long);
    Grid->addWidget(LongBox, 6, 1);
    OneFileSystemBox = new QCheckBox(Tr("FilterDialog", "同じファイルシステムの中だけ(&F)"), this);
    OneFileSystemBox->setChecked(Request.OneFileSystem);
    Grid->addWidget(OneFileSystemBox, 7, 1);
    FollowLinksBox = new QCheckBox(Tr("FilterDialog", "リンク先のフォルダーもたどる(&L)"), this);
    FollowLinksBox->setChecked(Request.FollowLinks);
    Grid->addWidget(FollowLinksBox, 8, 1);

    AddOkCancelColumn(*this, *Grid, Tr("FilterDialog", "キャンセル"), OkButton, CancelButton);
    Grid->setRowStretch(9, 1);
}

QLineEdit* TFilterDialog::AddTextRow(const QString& Label, int Row, const AnsiString& Text) {
    auto* Grid = static_cast<QGridLayout*>(layout());
    auto* Caption = new QLabel(Label, this);
    auto* Edit = new QLineEdit(ToQString(Text), this);
    Edit->setMinimumWidth(220);
    Caption->setBuddy(Edit);
    Grid->addWidget(Caption, Row, 0);
    Grid->addWidget(Edit, Row, 1);
    return Edit;
}

void TFilterDialog::AddRangeRow(const QString& Label, int Row, const AnsiString& First, const QString& FirstNote,
                                QLineEdit*& FirstEdit, const AnsiString& Second, const QString& SecondNote,
                                QLineEdit*& SecondEdit) {
    auto* Grid = static_cast<QGridLayout*>(layout());
    auto* Caption = new QLabel(Label, this);
    auto* Fields = new QHBoxLayout;
    // The list holds pointers, so that assigning through Edit reaches the caller's members: for
    // the size row the first pass sets MinSizeEdit, the second MaxSizeEdit.
    for (auto [Text, Note, Edit] : {std::tuple{&First, &FirstNote, &FirstEdit}, std::tuple{&Second, &SecondNote, &SecondEdit}}) {
        *Edit = new QLineEdit(ToQString(*Text), this);
        (*Edit)->setMaximumWidth(130);
        Fields->addWidget(*Edit);
        Fields->addWidget(new QLabel(*Note, this));
    }
    Fields->addStretch(1);
    // Has to follow the loop, which creates FirstEdit. The label's shortcut leads to the first of
    // the two fields.
    Caption->setBuddy(FirstEdit);
    Grid->addWidget(Caption, Row, 0);
    Grid->addLayout(Fields, Row, 1);
}

TFilterDialogRequest TFilterDialog::Request() const {
    // A field left out below would come back with its default instead of what the user entered, so
    // this list has to match the constructor's.
    TFilterDialogRequest Result;
    Result.Kind = static_cast<TFilterDialogRequest::TKind>(KindBox->currentIndex());
    Result.Names = FromQString(NamesEdit->text());
    Result.Excludes = FromQString(ExcludesEdit->text());
    Result.MaxDepth = FromQString(DepthEdit->text());
    Result.MinSize = FromQString(MinSizeEdit->text());
    Result.MaxSize = FromQString(MaxSizeEdit->text());
    Result.ChangedAfter = FromQString(AfterEdit->text());
    Result.ChangedBefore = FromQString(BeforeEdit->text());
    Result.Long = LongBox->isChecked();
    Result.OneFileSystem = OneFileSystemBox->isChecked();
    Result.FollowLinks = FollowLinksBox->isChecked();
    return Result;
}

bool ExecuteFilterDialog(QWidget* Owner, TFilterDialogRequest& Request) {
    return ExecuteRequestDialog<TFilterDialog>(Owner, Request);
}

} // namespace tv
