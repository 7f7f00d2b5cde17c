// main() for tests of real widgets: offscreen, with the scripted dialog service installed.
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"
#include "widgets/Application.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    // Test discovery runs this binary at build time, outside the test environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static std::string Runtime = "/tmp/torvane-tests-" + std::to_string(getuid());
        mkdir(Runtime.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
    }
    // Qt's file dialogs keep their state in the user's configuration: each run starts from
    // a configuration of its own, so no earlier run or real use changes what a test sees.
    char Config[] = "/tmp/torvane-tests-config-XXXXXX";
    if (mkdtemp(Config)) setenv("XDG_CONFIG_HOME", Config, 1);
    testing::InitGoogleTest(&argc, argv);
    tv::TQtApplication App(argc, argv);
    tv::InstallFontSubstitutes();
    tv::Application().SetTitle("Torvane");
    tv::TScriptedDialogService Service;
    int Result = 0;
    {
        tv::TServicesScope Installed({.Dialogs = &Service});
        Result = RUN_ALL_TESTS();
    }
    std::filesystem::remove_all(Config);
    return Result;
}
