// The modal dialog in which the user chooses what a listing leaves out.
#pragma once

#include "WindowDialogRequests.h"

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
    QLineEdit* MinSizeEdit = nullptr;
    QLineEdit* MaxSizeEdit = nullptr;
    QLineEdit* AfterEdit = nullptr;
    QLineEdit* BeforeEdit = nullptr;
    QCheckBox* LongBox = nullptr;
    QCheckBox* OneFileSystemBox = nullptr;
    QCheckBox* FollowLinksBox = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    QLineEdit* AddTextRow(const QString& Label, int Row, const AnsiString& Text);
    // A labelled row of two short fields, each followed by its note: "from ... to ...".
    void AddRangeRow(const QString& Label, int Row, const AnsiString& First, const QString& FirstNote,
                     QLineEdit*& FirstEdit, const AnsiString& Second, const QString& SecondNote,
                     QLineEdit*& SecondEdit);
};

// Opens the dialog over Owner and waits for it; true, with Request set, on OK.
bool ExecuteFilterDialog(QWidget* Owner, TFilterDialogRequest& Request);

} // namespace tv
