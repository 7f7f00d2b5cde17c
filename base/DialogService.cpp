/*
 * Looks up the installed dialog service afresh on each call, so a replacement is picked up.
 */
#include "DialogService.h"

#include "Services.h"

namespace tv {

TDialogService& DialogService() {
    TDialogService* installed = InstalledServices().Dialogs;
    if (!installed) throw Exception("No dialog service installed");
    return *installed;
}

} // namespace tv
