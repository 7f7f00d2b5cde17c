/*
 * Holds one process-wide dialog service pointer, never deleted here, to be set before
 * DialogService() is called.
 */
#include "DialogService.h"

namespace tv {

namespace {
TDialogService* GService = nullptr;
}

TDialogService& DialogService() {
    if (!GService) throw Exception("No dialog service installed");
    return *GService;
}

void SetDialogService(TDialogService* Service) { GService = Service; }

} // namespace tv
