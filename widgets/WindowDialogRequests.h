// The window's own dialogs as the window asks for them, without Qt, so that tests can answer them.
#pragma once

#include "base/DialogService.h"
#include "base/SysUtils.h"

#include <stdexcept>

namespace tv {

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

// What a dialog service that serves the window also opens.
class TWindowDialogService {
public:
    virtual ~TWindowDialogService() = default;
    // The filter dialog, opened on Request; true with Request set to the fields when
    // confirmed, false (Request left alone) when cancelled.
    virtual bool ExecuteFilterDialog(TFilterDialogRequest& Request) = 0;
    // The sort-by dialog, opened on Request; true with Request set when confirmed.
    virtual bool ExecuteSortDialog(TSortDialogRequest& Request) = 0;
};

// The installed dialog service's window dialogs. Throws when that service has none.
inline TWindowDialogService& WindowDialogService() {
    if (auto* Service = dynamic_cast<TWindowDialogService*>(&DialogService())) return *Service;
    throw std::logic_error("the installed dialog service has no window dialogs");
}

} // namespace tv
