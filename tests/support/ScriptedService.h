// Gives each test a fresh scripted dialog service.
#pragma once

#include "platform/ScriptedDialogService.h"

namespace tv::test {

class TScriptedServiceScope {
public:
    TScriptedServiceScope() { SetDialogService(&Service); }
    ~TScriptedServiceScope() { SetDialogService(nullptr); }
    TScriptedServiceScope(const TScriptedServiceScope&) = delete;
    TScriptedServiceScope& operator=(const TScriptedServiceScope&) = delete;

    TScriptedDialogService Service;
};

} // namespace tv::test
