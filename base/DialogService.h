// What the program asks of the desktop (its modal dialogs, the bell, opening a file with its
// handler, and the clipboard), behind one replaceable service.
#pragma once

#include "SysUtils.h"

#include <string_view>

namespace tv {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TMessageRequest {
    AnsiString Caption;
    AnsiString Text;
    TMsgDlgType Type = TMsgDlgType::mtCustom;
    TMsgDlgButtons Buttons = mbOK;
    TModalResult DefaultResult = mrOk;
    // What Esc or the close box answers.
    TModalResult EscapeResult = mrOk;
    // Placed in the middle of the screen rather than over the window that raised it.
    bool ScreenCentred = false;
};

struct TFileDialogRequest {
    bool Save = false;
    AnsiString Title;
    // "Text (*.txt)|*.txt|All (*.*)|*.*": description and pattern pairs.
    AnsiString Filter;
    int FilterIndex = 1;
    AnsiString DefaultExt;
    // In: the initial choice; out: the chosen full path.
    AnsiString FileName;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;

    // The chosen folder's path, or "" when cancelled.
    virtual AnsiString BrowseForFolder(const AnsiString& Title) = 0;
    // True and Request.FileName set to the choice when confirmed; false leaves it alone.
    virtual bool ExecuteFileDialog(TFileDialogRequest& Request) = 0;
    virtual TModalResult MessageBox(const TMessageRequest& Request) = 0;
    virtual void Beep() = 0;
    // Opens a file or an address with the desktop's handler; the outcome is not reported.
    virtual void ShellOpen(const AnsiString& FileOrAddress) = 0;
    virtual void SetClipboardText(std::string_view Text) = 0;
    virtual bool ClipboardHasText() = 0;
    virtual AnsiString ClipboardText() = 0;
};

// The installed service (see Services.h): the desktop one in the program, a scripted one in
// tests. Throws when none is installed.
TDialogService& DialogService();

} // namespace tv
