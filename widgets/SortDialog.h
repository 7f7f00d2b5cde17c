// The modal dialog in which the user chooses how the sort-by command orders the lines.
#pragma once

#include "base/DialogService.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;

namespace tv {

class TSortDialog : public QDialog {
public:
    // Shows Request's choice.
    TSortDialog(const TSortDialogRequest& Request, QWidget* Parent = nullptr);
    // The choice as it stands.
    TSortDialogRequest Request() const;

    QComboBox* KeyBox = nullptr;
    QCheckBox* DescendingBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

// Opens the dialog over Owner and waits for it; true, with Request set, on OK.
bool ExecuteSortDialog(QWidget* Owner, TSortDialogRequest& Request);

} // namespace tv
