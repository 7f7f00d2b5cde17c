// The dialog service on the real desktop.
#pragma once

#include "base/DialogService.h"

#include <QStringList>

namespace tv {

class TQtDialogService : public TDialogService {
public:
    AnsiString BrowseForFolder(const AnsiString& Title) override;
    bool ExecuteFileDialog(TFileDialogRequest& Request) override;
    TModalResult MessageBox(const TMessageRequest& Request) override;
    bool ExecuteFilterDialog(TFilterDialogRequest& Request) override;
    void Beep() override;
    void ShellOpen(const AnsiString& FileOrAddress) override;
    void SetClipboardText(const AnsiString& Text) override;
    bool ClipboardHasText() override;
    AnsiString ClipboardText() override;
};

// "Text (*.txt)|*.txt|All (*.*)|*.*" as Qt's name filters: "Text (*.txt) (*.txt)",
// "All (*.*) (*)"; shown with their details hidden, they read as the captions.
QStringList QtNameFilters(const AnsiString& Filter);

} // namespace tv
