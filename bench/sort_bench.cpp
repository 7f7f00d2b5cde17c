// The sort command (SortLines) of the real window on 1,000,000 lines, against `sort -f` of
// the same lines under the same locale, in the same run.
//
//   sort_bench [--lines N] [--runs N] [--locale NAME]...
//
// Locales default to C.UTF-8 and en_US.UTF-8; a locale that the system lacks is made with
// localedef into /tmp/torvane-locales and given to sort through LOCPATH.
#include "BenchUtil.h"
#include "window/MainWindow.h"
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"
#include "widgets/Application.h"

#include <clocale>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

using bench::Median;
using bench::Now;

namespace {

// MakeLines picks an entry with Next() % 16, so the divisor and the number of entries must change
// together. Mixed case, non-ASCII names and a leading underscore or digit give the collation more
// to order than plain letters.
const char* const Words[] = {"Documents", "src", "写真", "build", "Readme", "notes", "データ", "archive",
                             "Test", "lib", "café", "old", "New Folder", "x86_64", "_private", "2024"};

// A xorshift generator with a fixed seed makes the text, so the same Count gives the same lines in
// each run. The seed must not be zero, since the shifts and XORs would then yield zero for ever. A
// line looks like /home/user/src42/Test/file1234.TXT, with one to four folders; a Count of zero or
// less gives an empty text.
std::string MakeLines(long Count) {
    std::string Text;
    unsigned long long Seed = 88172645463325252ull;
    auto Next = [&] {
        Seed ^= Seed << 13;
        Seed ^= Seed >> 7;
        Seed ^= Seed << 17;
        return Seed;
    };
    for (long I = 0; I < Count; ++I) {
        Text += "/home/user";
        const int Depth = 1 + static_cast<int>(Next() % 4);
        for (int D = 0; D < Depth; ++D) {
            Text += '/';
            Text += Words[Next() % 16];
            if (Next() % 3 == 0) Text += std::to_string(Next() % 100);
        }
        Text += "/file";
        Text += std::to_string(Next() % 100000);
        Text += Next() % 2 ? ".TXT" : ".txt";
        Text += '\n';
    }
    return Text;
}

// The locale for sort: the system's, or one made with localedef; empty LOCPATH for the former.
bool PrepareLocale(const std::string& Name, std::string& LocPath) {
    LocPath.clear();
    // A successful probe also switches the collation of this process, hence the return to "C"
    // before leaving; a failed one changes nothing.
    if (std::setlocale(LC_COLLATE, Name.c_str())) {
        std::setlocale(LC_COLLATE, "C");
        return true;
    }
    LocPath = "/tmp/torvane-locales";
    mkdir(LocPath.c_str(), 0755);
    const std::string Target = LocPath + "/" + Name;
    struct stat Info{};
    // A locale left by an earlier run is used again without calling localedef.
    if (stat(Target.c_str(), &Info) != 0) {
        // "en_US.UTF-8" gives "en_US"; a name without a dot is kept whole.
        const std::string Base = Name.substr(0, Name.find('.'));
        bench::TimeCommand({"localedef", "-i", Base, "-f", "UTF-8", Target});
    }
    return stat(Target.c_str(), &Info) == 0;
}

} // namespace

int main(int argc, char** argv) {
    long Lines = 1000000;
    int Runs = 5;
    std::vector<std::string> Locales;
    for (int I = 1; I < argc; ++I) {
        if (!std::strcmp(argv[I], "--lines") && I + 1 < argc) Lines = std::atol(argv[++I]);
        else if (!std::strcmp(argv[I], "--runs") && I + 1 < argc) Runs = std::atoi(argv[++I]);
        else if (!std::strcmp(argv[I], "--locale") && I + 1 < argc) Locales.push_back(argv[++I]);
    }
    if (Locales.empty()) Locales = {"C.UTF-8", "en_US.UTF-8"};
    // Qt chooses its platform plugin when the application object is created, so this must come
    // first.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int QtArgc = 1;
    tv::TQtApplication App(QtArgc, argv);
    tv::InstallFontSubstitutes();
    tv::TScriptedDialogService Service;
    tv::TServicesScope Installed({.Dialogs = &Service});
    tv::Application().SetTitle("Torvane");

    const std::string Text = MakeLines(Lines);
    const char* File = "/tmp/torvane-sort-lines.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // sort reads it.
    std::ofstream(File, std::ios::binary) << Text;
    std::printf("%ld lines, %.1f MB\n", Lines, Text.size() / 1e6);

    for (const std::string& Locale : Locales) {
        std::string LocPath;
        if (!PrepareLocale(Locale, LocPath)) {
            std::printf("%s: not available, skipped\n", Locale.c_str());
            continue;
        }
        std::vector<std::string> Env{"LC_ALL=" + Locale};
        if (!LocPath.empty()) Env.push_back("LOCPATH=" + LocPath);
        setenv("LC_ALL", Locale.c_str(), 1);
        auto* Form = new tv::TMainWindow();
        std::vector<double> Ours, Theirs;
        // The bound is inclusive because pass 0 is thrown away: --runs 5 makes six passes and
        // keeps five.
        for (int R = 0; R <= Runs; ++R) {
            // Each pass needs the unsorted text back, or later ones would sort lines already in
            // order. Loading it stays outside the timed span, while Flush below counts towards it.
            Form->Editor()->SetText(Text);
            const double Start = Now();
            Form->SortLines();
            Form->Editor()->Flush();
            const double Elapsed = Now() - Start;
            const double Sort = bench::TimeCommand({"sort", "-f", File}, Env);
            if (R == 0) continue; // warm-up
            Ours.push_back(Elapsed);
            Theirs.push_back(Sort);
        }
        delete Form;
        // Below 1 the window is faster: 0.4 s against 0.5 s gives 0.80.
        const double O = Median(Ours), T = Median(Theirs);
        std::printf("%s%s: SortLines median %.3f s, sort -f median %.3f s, ratio %.2f (target at most 0.8)\n",
                    Locale.c_str(), LocPath.empty() ? "" : " (made with localedef)", O, T, O / T);
    }
    unsetenv("LC_ALL");
    return 0;
}
