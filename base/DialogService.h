// Everything modal the program asks of the desktop, behind one replaceable service.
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

// The listing filter as its dialog shows it: the texts as the user typed them.
struct TFilterDialogRequest {
    enum class TKind { All, Files, Folders };
    TKind Kind = TKind::All;
    // Patterns separated by ";".
    AnsiString Names;
    AnsiString Excludes;
    // A whole number; "0" means no limit.
    AnsiString MaxDepth = "0";
    bool Long = false;
    // Files of at least and at most this size ("1000", "10k", "2mi"); empty for no limit.
    AnsiString MinSize;
    AnsiString MaxSize;
    // Entries last modified after and before this (a span back from now such as "2d", or a
    // local date "YYYY-MM-DD [HH:MM:SS]"); empty for no limit.
    AnsiString ChangedAfter;
    AnsiString ChangedBefore;
    // Folders on another file system than the folder listed are not read; links to folders
    // are followed.
    bool OneFileSystem = false;
    bool FollowLinks = false;
};

// The order the sort-by command puts the lines in, as its dialog shows it.
struct TSortDialogRequest {
    enum class TKey { Name, Natural, Size, Time };
    TKey Key = TKey::Name;
    bool Descending = false;
};

class TDialogService {
public:
    virtual ~TDialogService() = default;

    // The chosen folder's path, or "" when cancelled.
    virtual AnsiString BrowseForFolder(const AnsiString& Title) = 0;
    // True and Request.FileName set to the choice when confirmed; false leaves it alone.
    virtual bool ExecuteFileDialog(TFileDialogRequest& Request) = 0;
    virtual TModalResult MessageBox(const TMessageRequest& Request) = 0;
    // The filter dialog, opened on Request; true with Request set to the fields when
    // confirmed, false (Request left alone) when cancelled.
    virtual bool ExecuteFilterDialog(TFilterDialogRequest& Request) = 0;
    // The sort-by dialog, opened on Request; true with Request set when confirmed.
    virtual bool ExecuteSortDialog(TSortDialogRequest& Request) = 0;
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
