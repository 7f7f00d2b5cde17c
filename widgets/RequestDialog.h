// What the window's request dialogs share: OK and Cancel in a column on the right, and a
// modal run that hands the request back on OK.
#pragma once

#include <QDialog>

class QGridLayout;
class QPushButton;
class QString;

namespace tv {

// Puts OK (the default) and Cancel at the top of Grid's third column, wired to Dialog.
void AddOkCancelColumn(QDialog& Dialog, QGridLayout& Grid, const QString& CancelText, QPushButton*& Ok,
                       QPushButton*& Cancel);

// Opens a TDialog over Owner on Request and waits for it; true, with Request set, on OK.
template <class TDialog, class TRequest>
bool ExecuteRequestDialog(QWidget* Owner, TRequest& Request) {
    TDialog Dialog(Request, Owner);
    if (Dialog.exec() != QDialog::Accepted) return false;
    Request = Dialog.Request();
    return true;
}

} // namespace tv
