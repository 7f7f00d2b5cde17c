// The real window, offscreen: from the start of its creation with a folder argument until
// the list is in the editor, against GNU find on the same tree in the same run; and the
// window's peak memory against the size of the listing.
//
//   window_bench [--tree DIR] [--runs N]
//
// The tree is the one search_bench makes (/tmp/torvane-bench-tree, 334,650 entries); run
// that once first. Each window run is a fresh process, so its peak memory is its own.
#include "BenchUtil.h"
#include "app/MainWindow1.h"
#include "platform/ScriptedDialogService.h"
#include "platform/qt/Application.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using bench::Median;
using bench::Now;

namespace {

int RunOnce(char* Program, const char* Tree) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int QtArgc = 1;
    char* QtArgv[] = {Program, nullptr};
    tv::TQtApplication App(QtArgc, QtArgv);
    tv::InstallFontSubstitutes();
    tv::TScriptedDialogService Service;
    tv::SetDialogService(&Service);
    tv::Application().SetTitle("Torvane");
    const long Before = bench::PeakKilobytes();
    const double Start = Now();
    auto* Form = new tv::TMainForm1(tv::TStartOptions{{Tree}});
    Form->Memo1->Flush();
    const double Elapsed = Now() - Start;
    std::printf("seconds=%.6f bytes=%lld lines=%d peak_kb=%ld start_kb=%ld\n", Elapsed,
                static_cast<long long>(Form->Memo1->TextLength()), Form->Memo1->LineCount(),
                bench::PeakKilobytes(), Before);
    delete Form;
    tv::SetDialogService(nullptr);
    return 0;
}

struct TOnce {
    double Seconds = 0;
    long long Bytes = 0;
    long Lines = 0;
    long PeakKb = 0;
};

TOnce RunChild(const std::string& Self, const std::string& Tree) {
    const char* Out = "/tmp/torvane-window-bench.out";
    bench::TimeCommand({Self, "--once", Tree}, {}, Out);
    std::ifstream In(Out);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    TOnce R;
    std::sscanf(Text.c_str(), "seconds=%lf bytes=%lld lines=%ld peak_kb=%ld", &R.Seconds, &R.Bytes, &R.Lines, &R.PeakKb);
    return R;
}

} // namespace

int main(int argc, char** argv) {
    std::string Tree = "/tmp/torvane-bench-tree";
    int Runs = 7;
    for (int I = 1; I < argc; ++I) {
        if (!std::strcmp(argv[I], "--once") && I + 1 < argc) return RunOnce(argv[0], argv[I + 1]);
        if (!std::strcmp(argv[I], "--tree") && I + 1 < argc) Tree = argv[++I];
        else if (!std::strcmp(argv[I], "--runs") && I + 1 < argc) Runs = std::atoi(argv[++I]);
    }
    struct stat Info{};
    if (stat(Tree.c_str(), &Info) != 0) {
        std::fprintf(stderr, "no tree at %s: run search_bench once first\n", Tree.c_str());
        return 1;
    }
    char Self[4096];
    const ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (N <= 0) return 1;
    Self[N] = '\0';
    // One warm-up of each, then interleaved runs.
    bench::TimeCommand({"find", Tree, "-mindepth", "1"});
    RunChild(Self, Tree);
    std::vector<double> Find, Window;
    TOnce Last;
    long PeakKb = 0;
    for (int R = 0; R < Runs; ++R) {
        Find.push_back(bench::TimeCommand({"find", Tree, "-mindepth", "1"}));
        Last = RunChild(Self, Tree);
        Window.push_back(Last.Seconds);
        PeakKb = std::max(PeakKb, Last.PeakKb);
    }
    const double F = Median(Find), W = Median(Window);
    std::printf("tree %s: %ld lines, %.1f MB listed\n", Tree.c_str(), Last.Lines, Last.Bytes / 1e6);
    std::printf("find -mindepth 1:            median %.3f s (%d runs)\n", F, Runs);
    std::printf("window, creation with DIR:   median %.3f s (%d runs)\n", W, Runs);
    std::printf("ratio window/find: %.2f (target at most 3)\n", W / F);
    const double Limit = 2.0 * Last.Bytes / 1048576.0 + 120;
    std::printf("peak memory %.0f MiB; 2 x listing + 120 MiB = %.0f MiB\n", PeakKb / 1024.0, Limit);
    return 0;
}
