// The window's cost per line as the text grows: the real window, offscreen, listing a tree
// of about 900,000 entries, one three times that size, and that one twice (5.4M lines), each
// run a fresh process.
//
//   window_growth_bench --make DIR          makes DIR/part0..part2, 900,900 entries each
//   window_growth_bench [--tree DIR] [--runs N] [--small-pages]
//
// Like the program, big blocks are backed by huge pages, but the GUI thread's own (see
// base/HugePageBlocks.h), unless --small-pages.
// For each run it prints the wall time from the window's creation to the whole list in
// the editor, the processor time of the GUI thread, and the longest pauses: between two
// turns of the event loop (a 10 ms timer), between two paints of the editor and between two
// paints of the status bar, and what the allocator still keeps for a growth once the
// listing has ended (none). Then the medians and the ratios to the smallest, which stay near
// 3 and 6 when the cost per line is flat; the pauses should not grow with the list at all.
#include "BenchUtil.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/ScriptedDialogService.h"
#include "base/HugePageBlocks.h"
#include "base/Services.h"
#include "widgets/Application.h"
#include "widgets/ScintillaView.h"

#include <QSignalSpy>
#include <QTimer>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>

using bench::Median;
using bench::Now;

namespace {

constexpr int Parts = 3;
constexpr int FoldersPerPart = 900;
constexpr int FilesPerFolder = 1000;

// Names long enough that a line is about 84 bytes, as in the listings this is about.
int MakeTree(const std::string& Dir) {
    char Path[512];
    for (int P = 0; P < Parts; ++P) {
        std::snprintf(Path, sizeof Path, "%s/part%d", Dir.c_str(), P);
        std::filesystem::create_directories(Path);
        for (int F = 0; F < FoldersPerPart; ++F) {
            std::snprintf(Path, sizeof Path, "%s/part%d/folder %04d of the listing", Dir.c_str(), P, F);
            if (mkdir(Path, 0755) != 0 && errno != EEXIST) return 1;
            const int Folder = open(Path, O_DIRECTORY | O_RDONLY);
            for (int I = 0; I < FilesPerFolder; ++I) {
                char Name[64];
                std::snprintf(Name, sizeof Name, "report-%06d.data.txt", I);
                const int Fd = openat(Folder, Name, O_CREAT | O_WRONLY, 0644);
                if (Fd >= 0) close(Fd);
            }
            close(Folder);
        }
        std::printf("made %s/part%d\n", Dir.c_str(), P);
    }
    return 0;
}

double ThreadCpu() {
    timespec T{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return static_cast<double>(T.tv_sec) + static_cast<double>(T.tv_nsec) / 1e9;
}

// Notes the longest gap between paints of a widget.
class TPaintGaps : public QObject {
public:
    double Last = 0, Longest = 0;
    long Paints = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint) {
            const double T = Now();
            if (Last > 0) Longest = std::max(Longest, T - Last);
            Last = T;
            ++Paints;
        }
        return QObject::eventFilter(Watched, Event);
    }
};

int RunOnce(char* Program, const std::vector<tv::AnsiString>& Paths) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!getenv("TORVANE_BENCH_SMALL_PAGES")) tv::BackBigBlocksWithHugePages();
    int Argc = 1;
    char* Argv[] = {Program, nullptr};
    tv::TQtApplication App(Argc, Argv);
    tv::TScriptedDialogService Service;
    tv::TServicesScope Installed{{.Dialogs = &Service}};
    tv::InstallFontSubstitutes();
    TPaintGaps Gaps, StatusGaps;
    // The longest pause in wall time follows the machine's load; the processor time that
    // the GUI thread spent in it does not.
    double LastTick = 0, LongestTick = 0, LastTickCpu = 0, LongestTickCpu = 0;
    QTimer Tick;
    QObject::connect(&Tick, &QTimer::timeout, [&] {
        const double T = Now(), Cpu = ThreadCpu();
        if (LastTick > 0) {
            LongestTick = std::max(LongestTick, T - LastTick);
            LongestTickCpu = std::max(LongestTickCpu, Cpu - LastTickCpu);
        }
        LastTick = T;
        LastTickCpu = Cpu;
    });
    Tick.start(10);
    const double Start = Now();
    const double StartGuiCpu = bench::ProcessorTime(RUSAGE_THREAD);
    auto* Form = new tv::TMainWindow(tv::TListingStart{.Paths = Paths});
    Form->Editor()->View()->viewport()->installEventFilter(&Gaps);
    tv::TMainWindowParts(*Form).StatusBar->installEventFilter(&StatusGaps);
    Form->show();
    if (Form->Listing()) {
        QSignalSpy Finished(Form->BackgroundListing, &tv::TBackgroundListing::finished);
        Finished.wait(3600000);
    }
    Form->Editor()->Flush();
    const double Elapsed = Now() - Start;
    const double GuiCpu = bench::ProcessorTime(RUSAGE_THREAD) - StartGuiCpu;
    std::printf("seconds=%.6f gui_cpu=%.6f lines=%d bytes=%lld tick_gap=%.6f tick_cpu=%.6f paint_gap=%.6f paints=%ld "
                "status_gap=%.6f kept=%zu\n",
                Elapsed, GuiCpu, Form->Editor()->LineCount(), static_cast<long long>(Form->Editor()->TextLength()),
                LongestTick, LongestTickCpu, Gaps.Longest, Gaps.Paints, StatusGaps.Longest, tv::KeptBigBlockBytes());
    delete Form;
    return 0;
}

struct TOnce {
    double Seconds = 0, GuiCpu = 0, TickGap = 0, TickCpu = 0, PaintGap = 0, StatusGap = 0;
    long Lines = 0, Paints = 0;
    long long Bytes = 0;
    // What the allocator still keeps for a growth once the listing has ended: should be none.
    std::size_t Kept = 0;
};

TOnce RunChild(const std::string& Self, const std::vector<std::string>& Paths) {
    const char* Out = "/tmp/torvane-winperf-growth.out";
    std::vector<std::string> Args = {Self, "--once"};
    Args.insert(Args.end(), Paths.begin(), Paths.end());
    bench::TimeCommand(Args, {}, Out);
    std::ifstream In(Out);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    TOnce R;
    std::sscanf(Text.c_str(),
                "seconds=%lf gui_cpu=%lf lines=%ld bytes=%lld tick_gap=%lf tick_cpu=%lf paint_gap=%lf paints=%ld "
                "status_gap=%lf kept=%zu",
                &R.Seconds, &R.GuiCpu, &R.Lines, &R.Bytes, &R.TickGap, &R.TickCpu, &R.PaintGap, &R.Paints, &R.StatusGap,
                &R.Kept);
    return R;
}

void Report(const char* Name, const std::vector<TOnce>& Runs) {
    std::vector<double> S, C, T, U, P, B;
    double MaxT = 0, MaxP = 0, MaxB = 0;
    for (const TOnce& R : Runs) {
        S.push_back(R.Seconds);
        C.push_back(R.GuiCpu);
        T.push_back(R.TickGap);
        U.push_back(R.TickCpu);
        P.push_back(R.PaintGap);
        B.push_back(R.StatusGap);
        MaxT = std::max(MaxT, R.TickGap);
        MaxP = std::max(MaxP, R.PaintGap);
        MaxB = std::max(MaxB, R.StatusGap);
    }
    std::printf("%s: %ld lines, %.1f MB; median %.3f s, GUI thread %.3f s; longest pause, median (max) of runs: "
                "event loop %.0f (%.0f) ms, GUI thread busy %.0f ms of it; editor paint %.0f (%.0f) ms; "
                "status bar paint %.0f (%.0f) ms\n",
                Name, Runs.back().Lines, Runs.back().Bytes / 1e6, Median(S), Median(C), Median(T) * 1e3, MaxT * 1e3,
                Median(U) * 1e3, Median(P) * 1e3, MaxP * 1e3, Median(B) * 1e3, MaxB * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    std::string Tree = "/tmp/torvane-winperf/tree";
    int RunCount = 3;
    for (int I = 1; I < argc; ++I) {
        if (!std::strcmp(argv[I], "--once") && I + 1 < argc)
            return RunOnce(argv[0], std::vector<tv::AnsiString>(argv + I + 1, argv + argc));
        if (!std::strcmp(argv[I], "--make") && I + 1 < argc) return MakeTree(argv[I + 1]);
        if (!std::strcmp(argv[I], "--tree") && I + 1 < argc) Tree = argv[++I];
        else if (!std::strcmp(argv[I], "--runs") && I + 1 < argc) RunCount = std::atoi(argv[++I]);
        else if (!std::strcmp(argv[I], "--small-pages")) setenv("TORVANE_BENCH_SMALL_PAGES", "1", 1);
    }
    const std::string Small = Tree + "/part0";
    struct stat Info{};
    if (stat(Small.c_str(), &Info) != 0) {
        std::fprintf(stderr, "no tree at %s: make it with --make %s\n", Tree.c_str(), Tree.c_str());
        return 1;
    }
    char Self[4096];
    const ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (N <= 0) return 1;
    Self[N] = '\0';
    // 0.9M, 2.7M and 5.4M lines: the tree listed twice.
    const std::vector<std::string> Sizes[] = {{Small}, {Tree}, {Tree, Tree}};
    const char* Names[] = {"0.9M", "2.7M", "5.4M"};
    // One warm-up (the page cache), then interleaved runs.
    RunChild(Self, Sizes[1]);
    std::vector<TOnce> Runs[3];
    for (int R = 0; R < RunCount; ++R)
        for (int I = 0; I < 3; ++I) {
            const TOnce Run = RunChild(Self, Sizes[I]);
            Runs[I].push_back(Run);
            std::printf("run %d: %8ld lines %.3f s, GUI %.3f s, pauses: loop %.0f ms (busy %.0f ms), paint %.0f ms "
                        "(%ld paints), status bar %.0f ms; kept after the end %zu bytes\n",
                        R + 1, Run.Lines, Run.Seconds, Run.GuiCpu, Run.TickGap * 1e3, Run.TickCpu * 1e3,
                        Run.PaintGap * 1e3, Run.Paints, Run.StatusGap * 1e3, Run.Kept);
        }
    for (int I = 0; I < 3; ++I) Report(Names[I], Runs[I]);
    auto Medians = [](const std::vector<TOnce>& Of, double TOnce::*Field) {
        std::vector<double> V;
        for (const TOnce& R : Of) V.push_back(R.*Field);
        return Median(V);
    };
    for (int I = 1; I < 3; ++I)
        std::printf("ratio %s/0.9M: wall %.2f, GUI thread %.2f (lines %.2f; target at most %.1f)\n", Names[I],
                    Medians(Runs[I], &TOnce::Seconds) / Medians(Runs[0], &TOnce::Seconds),
                    Medians(Runs[I], &TOnce::GuiCpu) / Medians(Runs[0], &TOnce::GuiCpu),
                    static_cast<double>(Runs[I].back().Lines) / static_cast<double>(Runs[0].back().Lines),
                    I == 1 ? 3.3 : 6.6);
    return 0;
}
