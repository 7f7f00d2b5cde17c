// The modal dialog in which the user chooses what a listing leaves out.
#pragma once

#include "FilterDialogRequest.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace tv {

class TFilterDialog : public QDialog {
public:
    // Shows Request's fields.
    TFilterDialog(const TFilterDialogRequest& Request, QWidget* Parent = nullptr);
    // The fields as they stand.
    TFilterDialogRequest Request() const;

    QComboBox* KindBox = nullptr;
    QLineEdit* NamesEdit = nullptr;
    QLineEdit* ExcludesEdit = nullptr;
    QLineEdit* DepthEdit = nullptr;
    QCheckBox* LongBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QLineEdit* AddTextRow(const QString& Label, int Row, const AnsiString& Text);
};

// Opens the dialog over Owner and waits for it; true, with Request set, on OK.
bool ExecuteFilterDialog(QWidget* Owner, TFilterDialogRequest& Request);

} // namespace tv
