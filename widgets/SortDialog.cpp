/*
 * Turns a sort request into widgets and back. The constructor loads the request into the key box
 * and the check box, Request() reads them into a new value, and ExecuteSortDialog copies that
 * value to the caller only after OK, so Cancel leaves the caller's request untouched.
 */
#include "SortDialog.h"

#include "RequestDialog.h"
#include "Translation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tv {

// Laid out as the filter dialog is: the choice on the left, the buttons on the right.
TSortDialog::TSortDialog(const TSortDialogRequest& Request, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(Tr("SortDialog", "並べ替えの方法"));
    setSizeGripEnabled(false);
    auto* Grid = new QGridLayout(this);
    // The layout holds the dialog at the size its contents ask for, so longer translated texts
    // widen it.
    Grid->setSizeConstraint(QLayout::SetFixedSize);
    auto* KeyLabel = new QLabel(Tr("SortDialog", "キー(&K):"), this);
    KeyBox = new QComboBox(this);
    // In the order of TSortDialogRequest::TKey.
    KeyBox->addItems({Tr("SortDialog", "名前"), Tr("SortDialog", "自然順"), Tr("SortDialog", "サイズ"), Tr("SortDialog", "更新日時")});
    KeyBox->setCurrentIndex(static_cast<int>(Request.Key));
    KeyLabel->setBuddy(KeyBox);
    Grid->addWidget(KeyLabel, 0, 0);
    Grid->addWidget(KeyBox, 0, 1, Qt::AlignLeft);
    DescendingBox = new QCheckBox(Tr("SortDialog", "降順(&D)"), this);
    DescendingBox->setChecked(Request.Descending);
    Grid->addWidget(DescendingBox, 1, 1);
    AddOkCancelColumn(*this, *Grid, Tr("SortDialog", "キャンセル"), OkButton, CancelButton);
}

TSortDialogRequest TSortDialog::Request() const {
    TSortDialogRequest Result;
    // The index is cast straight back: the third entry, サイズ, is index 2 and becomes the key of
    // value 2.
    Result.Key = static_cast<TSortDialogRequest::TKey>(KeyBox->currentIndex());
    Result.Descending = DescendingBox->isChecked();
    return Result;
}

bool ExecuteSortDialog(QWidget* Owner, TSortDialogRequest& Request) {
    return ExecuteRequestDialog<TSortDialog>(Owner, Request);
}

} // namespace tv
