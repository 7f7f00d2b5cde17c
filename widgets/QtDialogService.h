// The dialog service on the real desktop.
#pragma once

#include "base/DialogService.h"

#include <QStringList>

#include <string_view>

class QByteArray;
class QMimeData;

namespace tv {

class TQtDialogService : public TDialogService {
public:
    AnsiString BrowseForFolder(const AnsiString& Title) override;
    bool ExecuteFileDialog(TFileDialogRequest& Request) override;
    TModalResult MessageBox(const TMessageRequest& Request) override;
    bool ExecuteFilterDialog(TFilterDialogRequest& Request) override;
    bool ExecuteSortDialog(TSortDialogRequest& Request) override;
    void Beep() override;
    void ShellOpen(const AnsiString& FileOrAddress) override;
    void SetClipboardText(std::string_view Text) override;
    bool ClipboardHasText() override;
    AnsiString ClipboardText() override;
};

// Text for the clipboard or the X11 selection, its bytes copied once. Well-formed UTF-8 is
// offered as it is, and converted only for a reader that asks for Qt's own string; other
// bytes as text with replacement characters. The exact bytes are always there too, as
// text/plain;charset=utf-8.
// When Earlier was made here for the same bytes (select all, then copy: the X11 selection,
// then the clipboard), its bytes are shared rather than copied and checked once more.
QMimeData* PlainTextMimeData(std::string_view Text, const QMimeData* Earlier = nullptr);
// The bytes that Data offers as they are, when PlainTextMimeData made it of well-formed
// UTF-8; null otherwise.
const QByteArray* PlainTextBytes(const QMimeData* Data);

// "Text (*.txt)|*.txt|All (*.*)|*.*" as Qt's name filters: "Text (*.txt) (*.txt)",
// "All (*.*) (*)"; shown with their details hidden, they read as the captions.
QStringList QtNameFilters(const AnsiString& Filter);

} // namespace tv
