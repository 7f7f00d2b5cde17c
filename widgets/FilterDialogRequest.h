// The window's filter dialog as the window asks for it, without Qt, so that tests can answer it.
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
};

// What a dialog service that serves the window also opens.
class TFilterDialogService {
public:
    virtual ~TFilterDialogService() = default;
    // The filter dialog, opened on Request; true with Request set to the fields when
    // confirmed, false (Request left alone) when cancelled.
    virtual bool ExecuteFilterDialog(TFilterDialogRequest& Request) = 0;
};

// The installed dialog service's filter dialog. Throws when that service has none.
inline TFilterDialogService& FilterDialogService() {
    if (auto* Service = dynamic_cast<TFilterDialogService*>(&DialogService())) return *Service;
    throw std::logic_error("the installed dialog service has no filter dialog");
}

} // namespace tv
