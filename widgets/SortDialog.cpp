#include "SortDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tv {

namespace {

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

} // namespace

// Laid out as the filter dialog is: the choice on the left, the buttons on the right.
TSortDialog::TSortDialog(const TSortDialogRequest& Request, QWidget* Parent) : QDialog(Parent) {
    setWindowTitle(Q("並べ替えの方法"));
    setSizeGripEnabled(false);
    auto* Grid = new QGridLayout(this);
    Grid->setSizeConstraint(QLayout::SetFixedSize);
    auto* KeyLabel = new QLabel(Q("キー(&K):"), this);
    KeyBox = new QComboBox(this);
    // In the order of TSortDialogRequest::TKey.
    KeyBox->addItems({Q("名前"), Q("自然順"), Q("サイズ"), Q("更新日時")});
    KeyBox->setCurrentIndex(static_cast<int>(Request.Key));
    KeyLabel->setBuddy(KeyBox);
    Grid->addWidget(KeyLabel, 0, 0);
    Grid->addWidget(KeyBox, 0, 1, Qt::AlignLeft);
    DescendingBox = new QCheckBox(Q("降順(&D)"), this);
    DescendingBox->setChecked(Request.Descending);
    Grid->addWidget(DescendingBox, 1, 1);
    OkButton = new QPushButton(Q("OK"), this);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(Q("キャンセル"), this);
    Grid->addWidget(OkButton, 0, 2);
    Grid->addWidget(CancelButton, 1, 2);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

TSortDialogRequest TSortDialog::Request() const {
    TSortDialogRequest Result;
    Result.Key = static_cast<TSortDialogRequest::TKey>(KeyBox->currentIndex());
    Result.Descending = DescendingBox->isChecked();
    return Result;
}

bool ExecuteSortDialog(QWidget* Owner, TSortDialogRequest& Request) {
    TSortDialog Dialog(Request, Owner);
    if (Dialog.exec() != QDialog::Accepted) return false;
    Request = Dialog.Request();
    return true;
}

} // namespace tv
