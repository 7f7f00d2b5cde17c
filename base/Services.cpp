/*
 * Keeps one process-wide set of service pointers, which a scope overlays when it starts and
 * restores whole when it ends.
 */
#include "Services.h"

namespace tv {

namespace {
TServices gServices;
}

const TServices& InstalledServices() { return gServices; }

// FPrevious copies the set before the body overwrites any member.
TServicesScope::TServicesScope(const TServices& Services) : FPrevious(gServices) {
    if (Services.Desktop) gServices.Desktop = Services.Desktop;
    if (Services.Palette) gServices.Palette = Services.Palette;
    if (Services.TextRenderer) gServices.TextRenderer = Services.TextRenderer;
    if (Services.Timers) gServices.Timers = Services.Timers;
    if (Services.Dialogs) gServices.Dialogs = Services.Dialogs;
}

TServicesScope::~TServicesScope() { gServices = FPrevious; }

} // namespace tv
