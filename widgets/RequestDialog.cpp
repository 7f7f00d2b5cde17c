/*
 * Builds the OK and Cancel buttons and wires them to accept and reject, whose result codes end the
 * exec() that ExecuteRequestDialog waits on.
 */
#include "RequestDialog.h"

#include <QGridLayout>
#include <QPushButton>

namespace tv {

void AddOkCancelColumn(QDialog& Dialog, QGridLayout& Grid, const QString& CancelText, QPushButton*& Ok,
                       QPushButton*& Cancel) {
    // The dialog is the parent and owns both buttons, so callers must not delete them.
    Ok = new QPushButton(QStringLiteral("OK"), &Dialog);
    Ok->setDefault(true);
    Cancel = new QPushButton(CancelText, &Dialog);
    Grid.addWidget(Ok, 0, 2);
    Grid.addWidget(Cancel, 1, 2);
    QObject::connect(Ok, &QPushButton::clicked, &Dialog, &QDialog::accept);
    QObject::connect(Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
}

} // namespace tv
