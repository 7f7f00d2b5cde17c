// The entry point: the command line and the listing without a window. The window is loaded
// from its module only when one opens.
#include "CommandLine.h"
#include "Display.h"
#include "PrintListing.h"
#include "base/HugePageBlocks.h"
#include "base/ProgramFile.h"
#include "listing/WindowModule.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <langinfo.h>
#include <strings.h>

namespace {

// Name patterns match whole characters: the window's toolkit insists on a UTF-8 character
// type, so the listing without a window does too, and both match the same names.
void UseCharacterTypeOfTheWindow() {
    std::setlocale(LC_CTYPE, "");
    const char* Codeset = nl_langinfo(CODESET);
    if (strcasecmp(Codeset, "UTF-8") != 0 && strcasecmp(Codeset, "utf8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

int RunWindow(const tv::TListingStart& Start, char* Program) {
    const tv::AnsiString Module = tv::ProgramFolder() + tv::kWindowModuleFile;
    // The toolkit is never unloaded: the process ends when the window does.
    void* Handle = dlopen(Module.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto* Run = Handle ? reinterpret_cast<TRunWindow>(dlsym(Handle, tv::kRunWindowSymbol)) : nullptr;
    if (!Run) {
        std::fprintf(stderr, "torvane: cannot load the window: %s\n", dlerror());
        return 1;
    }
    return Run(Start, Program);
}

} // namespace

int main(int argc, char** argv) {
    // A sorted listing's buffers and the window's editor grow by doubling, and their fresh
    // small pages faulted in one by one were a good part of their time (HugePageBlocks.h).
    tv::BackBigBlocksWithHugePages();
    static char OutBuffer[1 << 16];
    std::setvbuf(stdout, OutBuffer, _IOFBF, sizeof OutBuffer);
    UseCharacterTypeOfTheWindow();
    std::vector<tv::AnsiString> Args(argv + 1, argv + argc);
    tv::TCommandLine Options;
    tv::AnsiString Error;
    if (!tv::ParseCommandLine(Args, Options, Error)) {
        std::fprintf(stderr, "torvane: %s\nTry 'torvane --help'.\n", Error.c_str());
        return 2;
    }
    if (Options.Help) {
        std::fputs(tv::UsageText().c_str(), stdout);
        return 0;
    }
    if (Options.Version) {
        std::fputs(tv::VersionText().c_str(), stdout);
        return 0;
    }
    if (Options.Print) return tv::PrintListing(Options, tv::DefaultFileSystem(), stdout);
    if (!Options.Start.Screenshot.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!tv::DisplayAvailable()) {
        std::fputs("torvane: no display can be opened; the list goes to standard output instead\n", stderr);
        return tv::PrintListing(Options, tv::DefaultFileSystem(), stdout);
    }
    return RunWindow(Options.Start, argv[0]);
}
