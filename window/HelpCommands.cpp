// Help and information: the user's guide beside the program file and the information page.
#include "MainWindow.h"

#include "base/DialogService.h"
#include "fs/CodePage.h"
#include "widgets/Translation.h"

#include <cstdlib>

namespace tv {

AnsiString UsersGuidePath(const AnsiString& Folder) {
    // Each language's guide has a name of its own beside the program file.
    const AnsiString Guide = TrBytes("MainWindow", "Readme.txt", "the file name of the user's guide in this language");
    if (Folder.empty()) return Guide;
    return IncludeTrailingDelimiter(SystemCodePage(), Folder, '/') + Guide;
}

void TMainWindow::OpenUsersGuide() {
    DialogService().ShellOpen(UsersGuidePath(FAppDir));
}

AnsiString InformationAddress(const AnsiString& ProgramPath) {
    AnsiString Name = ProgramPath.substr(ProgramPath.rfind('/') + 1);
    const std::size_t Dot = Name.rfind('.');
    if (Dot != AnsiString::npos) Name.erase(Dot);
    return InformationBaseAddress() + "info.php?pf=w&sn=" + Name;
}

// The build's address (TORVANE_INFO_URL in window/CMakeLists.txt) unless the environment
// variable of that name names another web address; anything that is not http or https is
// ignored, so the variable can only choose a web page.
AnsiString InformationBaseAddress() {
    const char* Override = std::getenv("TORVANE_INFO_URL");
    if (Override) {
        const AnsiString Value = Override;
        if (Value.rfind("https://", 0) == 0 || Value.rfind("http://", 0) == 0) return Value;
    }
    return TORVANE_INFO_URL;
}

void TMainWindow::OpenInformation() {
    DialogService().ShellOpen(InformationAddress(ProgramPath()));
}

} // namespace tv
