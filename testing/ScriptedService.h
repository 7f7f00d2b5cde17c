// Gives each test a fresh scripted dialog service.
#pragma once

#include "testing/ScriptedDialogService.h"
#include "base/Services.h"

namespace tv::test {

class TScriptedServiceScope {
public:
    TScriptedServiceScope() = default;
    TScriptedServiceScope(const TScriptedServiceScope&) = delete;
    TScriptedServiceScope& operator=(const TScriptedServiceScope&) = delete;

    TScriptedDialogService Service;

private:
    TServicesScope FInstalled{{.Dialogs = &Service}};
};

} // namespace tv::test
