/*
 * Turns the argument list into a TCommandLine and supplies the help and version texts. Parsing
 * walks the leading options once, stops at the first argument that is not an option, and takes
 * everything from there on as paths. On failure it returns false with a message in Error, and
 * Paths is still empty.
 */
#include "CommandLine.h"

namespace tv {

bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error) {
    // Starts from the defaults, so nothing from an earlier parse remains.
    Result = TCommandLine();
    size_t I = 0;
    for (; I < Args.size(); ++I) {
        const AnsiString& Arg = Args[I];
        if (Arg == "--") {
            ++I;
            break;
        }
        // An empty argument or a lone "-" is no option: it becomes the first path.
        if (Arg.size() < 2 || Arg[0] != '-') break;
        if (Arg == "--print") {
            Result.Print = true;
        } else if (Arg == "--relative") {
            Result.Relative = true;
        } else if (Arg == "--sort") {
            Result.Sort = true;
        } else if (Arg == "--help" || Arg == "-h") {
            Result.Help = true;
        } else if (Arg == "--version") {
            Result.Version = true;
        } else if (Arg == "--screenshot") {
            if (I + 1 >= Args.size()) {
                Error = "option --screenshot needs a file name";
                return false;
            }
            Result.Screenshot = Args[++I];
        } else if (Arg.rfind("--screenshot=", 0) == 0) {
            // 13 is the length of "--screenshot=".
            Result.Screenshot = Arg.substr(13);
        } else {
            Error = "unknown option " + Arg;
            return false;
        }
    }
    Result.Paths.assign(Args.begin() + static_cast<std::ptrdiff_t>(I), Args.end());
    return true;
}

AnsiString UsageText() {
    return "Usage: torvane [OPTION]... [--] [PATH]...\n"
           "Lists the full path of every file and folder below each folder PATH, and each\n"
           "file PATH as it is typed, in an editable window.\n"
           "\n"
           "  --print           write the list to standard output instead; no window\n"
           "  --relative        paths relative to the folder that was searched\n"
           "  --sort            sort the list as the sort command does, empty lines dropped\n"
           "  --screenshot FILE save a picture of the window as PNG and exit\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Options count only before the first PATH; \"--\" ends them. When no display can\n"
           "be opened, the list is written to standard output as with --print.\n";
}

AnsiString VersionText() { return "torvane " TORVANE_VERSION "\n"; }

} // namespace tv
