// The real window, offscreen, listing in the background.
//
//   window_bench [--tree DIR] [--runs N]          (c) start to whole list vs find
//   window_bench --paint-stop DIR [--runs N]       (d) first paint and Stop
//   window_bench --long-stop [--runs N]            (e) Stop with 400-byte lines
//   window_bench --shot DIR FILE.png               a picture while listing
//
// (c): from the start of the window's creation with DIR as its argument until the whole
// list is in the editor, against GNU find on the same tree in the same run, and the
// window's peak memory against the size of the listing. Each window run is a fresh
// process, so its peak memory is its own. (d): on a big tree, the time from the start of
// the window's creation to its first paint, and from Stop in the middle of the listing
// to an idle window (the stop handled and the events it caused processed). (e): the same
// Stop on 30,000 lines of 400 bytes from a file system in memory, whose walk is faster than
// the editor, taken while lines flow.
#include "BenchUtil.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/MemoryFileSystem.h"
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"
#include "widgets/Application.h"
#include "widgets/ScintillaView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using bench::Median;
using bench::Now;

namespace {

// Notes the first paint of a widget.
class TPaintWatch : public QObject {
public:
    double FirstPaint = 0;
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() == QEvent::Paint && FirstPaint == 0) FirstPaint = Now();
        return QObject::eventFilter(Watched, Event);
    }
};

struct TApp {
    static int& Offscreen(int& Argc) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return Argc;
    }
    int Argc = 1;
    char* Argv[2];
    tv::TQtApplication App;
    tv::TScriptedDialogService Service;
    tv::TServicesScope Installed{{.Dialogs = &Service}};
    explicit TApp(char* Program) : Argv{Program, nullptr}, App(Offscreen(Argc), Argv) {
        tv::InstallFontSubstitutes();
        tv::Application().SetTitle("Torvane");
    }
};

int RunOnce(char* Program, const char* Tree) {
    TApp App(Program);
    const long Before = bench::PeakKilobytes();
    const double Start = Now();
    const double StartCpu = bench::ProcessorTime();
    const double StartGuiCpu = bench::ProcessorTime(RUSAGE_THREAD);
    auto* Form = new tv::TMainWindow(tv::TListingStart{.Paths = {Tree}});
    Form->show();
    if (Form->Listing()) {
        QSignalSpy Finished(Form->BackgroundListing, &tv::TBackgroundListing::finished);
        Finished.wait(600000);
    }
    Form->Editor()->Flush();
    const double Elapsed = Now() - Start;
    const double Cpu = bench::ProcessorTime() - StartCpu;
    const double GuiCpu = bench::ProcessorTime(RUSAGE_THREAD) - StartGuiCpu;
    std::printf("seconds=%.6f bytes=%lld lines=%d peak_kb=%ld start_kb=%ld cpu=%.6f gui_cpu=%.6f\n", Elapsed,
                static_cast<long long>(Form->Editor()->TextLength()), Form->Editor()->LineCount(),
                bench::PeakKilobytes(), Before, Cpu, GuiCpu);
    delete Form;
    return 0;
}

// First paint after the start, then Stop once 100,000 lines are in the editor.
int PaintAndStopOnce(char* Program, const char* Tree) {
    TApp App(Program);
    TPaintWatch Watch;
    const double Start = Now();
    auto* Form = new tv::TMainWindow(tv::TListingStart{.Paths = {Tree}});
    Form->Editor()->View()->viewport()->installEventFilter(&Watch);
    Form->show();
    while (Watch.FirstPaint == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double Paint = Watch.FirstPaint - Start;
    QTimer Tick;
    Tick.start(20);
    // Stop while lines are coming in, when the GUI thread is busiest.
    while (Form->Listing() && Form->BackgroundListing->LinesListed() < 100000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const bool WasListing = Form->Listing();
    const long long LinesBefore = Form->BackgroundListing->LinesListed();
    const double StopAt = Now();
    Parts(*Form).StopButton->click();
    QCoreApplication::processEvents();
    const double Idle = Now() - StopAt;
    const double Teardown = Now();
    delete Form;
    std::printf("paint=%.6f stop=%.6f listing=%d lines=%lld teardown=%.6f\n", Paint, Idle, WasListing ? 1 : 0,
                LinesBefore, Now() - Teardown);
    return 0;
}

// A click on Stop posted as the first lines arrive, with lines too long for a count of lines
// to stand in for the time they take: from the post to the stop handled.
double LongLineStopOnce(tv::TMemoryFileSystem& Fs) {
    auto* Form = new tv::TMainWindow(tv::TListingStart{.Paths = {"/long"}}, Fs);
    Form->show();
    while (Form->Listing() && Form->BackgroundListing->LinesListed() == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    double Idle = 0;
    const double StopAt = Now();
    QTimer::singleShot(0, Form, [&] {
        Parts(*Form).StopButton->click();
        Idle = Now();
    });
    while (Idle == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const long long Lines = Form->BackgroundListing->LinesListed();
    delete Form;
    std::printf("  stop to idle %.1f ms, %lld of 30000 lines listed\n", (Idle - StopAt) * 1000, Lines);
    return Idle - StopAt;
}

int LongLineStop(char* Program, int Runs) {
    TApp App(Program);
    tv::TMemoryFileSystem Fs(tv::TMemoryFileSystem::TProfile::Posix);
    const std::string Tail(390, 'x');
    for (int I = 0; I < 30000; ++I) Fs.AddFile("/long/" + std::to_string(I) + Tail);
    std::vector<double> Stop;
    for (int R = 0; R < Runs; ++R) Stop.push_back(LongLineStopOnce(Fs));
    tv::TBackgroundListing::JoinStoppedWalks();
    std::printf("stop to idle with 400-byte lines: median %.1f ms, max %.1f ms (target at most 100 ms)\n",
                Median(Stop) * 1000, *std::max_element(Stop.begin(), Stop.end()) * 1000);
    return 0;
}

struct TOnce {
    double Seconds = 0;
    // Of the whole process, and of the part that the wall time measures.
    double Cpu = 0;
    double WindowCpu = 0;
    // Of the GUI thread alone; the rest of WindowCpu is the walk's.
    double GuiCpu = 0;
    long long Bytes = 0;
    long Lines = 0;
    long PeakKb = 0;
};

TOnce RunChild(const std::string& Self, const std::string& Tree) {
    const char* Out = "/tmp/torvane-window-bench.out";
    TOnce R;
    bench::TimeCommand({Self, "--once", Tree}, {}, Out, &R.Cpu);
    std::ifstream In(Out);
    std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    long StartKb = 0;
    std::sscanf(Text.c_str(), "seconds=%lf bytes=%lld lines=%ld peak_kb=%ld start_kb=%ld cpu=%lf gui_cpu=%lf", &R.Seconds,
                &R.Bytes, &R.Lines, &R.PeakKb, &StartKb, &R.WindowCpu, &R.GuiCpu);
    return R;
}

} // namespace

// A picture of the window in the middle of a listing: status text and stop control.
int ShotWhileListing(char* Program, const char* Tree, const char* File) {
    TApp App(Program);
    auto* Form = new tv::TMainWindow(tv::TListingStart{.Paths = {Tree}});
    Form->show();
    while (Form->Listing() && Form->BackgroundListing->LinesListed() < 50000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QTimer Wait;
    Wait.start(150);
    for (int I = 0; I < 3; ++I) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const bool Saved = Form->grab().save(QString::fromLocal8Bit(File), "PNG");
    delete Form;
    return Saved ? 0 : 1;
}

int PaintAndStop(const std::string& Self, const std::string& Tree, int Runs) {
    std::vector<double> Paint, Stop;
    long long Lines = 0;
    int Listing = 0;
    for (int R = 0; R < Runs; ++R) {
        const char* Out = "/tmp/torvane-window-bench.out";
        bench::TimeCommand({Self, "--paint-stop-once", Tree}, {}, Out);
        std::ifstream In(Out);
        std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        double P = 0, S = 0, T = 0;
        int L = 0;
        std::sscanf(Text.c_str(), "paint=%lf stop=%lf listing=%d lines=%lld teardown=%lf", &P, &S, &L, &Lines, &T);
        Paint.push_back(P);
        Stop.push_back(S);
        Listing += L;
        std::printf("run %d: first paint %.1f ms, stop to idle %.1f ms, %lld lines listed before Stop, "
                    "window deleted (its stopped walk left to end on its own) in %.1f ms\n",
                    R + 1, P * 1000, S * 1000, Lines, T * 1000);
    }
    std::printf("first paint: median %.1f ms, max %.1f ms (target at most 300 ms)\n", Median(Paint) * 1000,
                *std::max_element(Paint.begin(), Paint.end()) * 1000);
    std::printf("stop to idle: median %.1f ms, max %.1f ms (target at most 100 ms); still listing at Stop in %d of %d runs\n",
                Median(Stop) * 1000, *std::max_element(Stop.begin(), Stop.end()) * 1000, Listing, Runs);
    return 0;
}

int main(int argc, char** argv) {
    std::string Tree = "/tmp/torvane-bench-tree";
    std::string PaintTree;
    int Runs = 7;
    bool LongStop = false;
    for (int I = 1; I < argc; ++I) {
        if (!std::strcmp(argv[I], "--long-stop")) LongStop = true;
        if (!std::strcmp(argv[I], "--once") && I + 1 < argc) return RunOnce(argv[0], argv[I + 1]);
        if (!std::strcmp(argv[I], "--paint-stop-once") && I + 1 < argc) return PaintAndStopOnce(argv[0], argv[I + 1]);
        if (!std::strcmp(argv[I], "--shot") && I + 2 < argc) return ShotWhileListing(argv[0], argv[I + 1], argv[I + 2]);
        if (!std::strcmp(argv[I], "--paint-stop") && I + 1 < argc) PaintTree = argv[++I];
        if (!std::strcmp(argv[I], "--tree") && I + 1 < argc) Tree = argv[++I];
        else if (!std::strcmp(argv[I], "--runs") && I + 1 < argc) Runs = std::atoi(argv[++I]);
    }
    if (LongStop) return LongLineStop(argv[0], Runs);
    struct stat Info{};
    if (stat((PaintTree.empty() ? Tree : PaintTree).c_str(), &Info) != 0) {
        std::fprintf(stderr, "no tree at %s: run search_bench once first\n", Tree.c_str());
        return 1;
    }
    char Self[4096];
    const ssize_t N = readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (N <= 0) return 1;
    Self[N] = '\0';
    if (!PaintTree.empty()) return PaintAndStop(Self, PaintTree, Runs);
    // One warm-up of each, then interleaved runs.
    bench::TimeCommand({"find", Tree, "-mindepth", "1"});
    RunChild(Self, Tree);
    std::vector<double> Find, Window, FindCpu, ProcessCpu, WindowCpu, GuiCpu;
    TOnce Last;
    long PeakKb = 0;
    for (int R = 0; R < Runs; ++R) {
        double Cpu = 0;
        Find.push_back(bench::TimeCommand({"find", Tree, "-mindepth", "1"}, {}, "/dev/null", &Cpu));
        FindCpu.push_back(Cpu);
        Last = RunChild(Self, Tree);
        Window.push_back(Last.Seconds);
        ProcessCpu.push_back(Last.Cpu);
        WindowCpu.push_back(Last.WindowCpu);
        GuiCpu.push_back(Last.GuiCpu);
        PeakKb = std::max(PeakKb, Last.PeakKb);
    }
    const double F = Median(Find), W = Median(Window);
    std::printf("tree %s: %ld lines, %.1f MB listed\n", Tree.c_str(), Last.Lines, Last.Bytes / 1e6);
    std::printf("find -mindepth 1:            median %.3f s (%d runs)\n", F, Runs);
    std::printf("window, creation with DIR:   median %.3f s (%d runs)\n", W, Runs);
    std::printf("ratio window/find: %.2f (target at most 1.6)\n", W / F);
    // Under load the wall times follow the other processes; processor time does not. The
    // window's process also starts the toolkit, which the wall time leaves out.
    std::printf("processor time (medians): find %.3f s; window %.3f s (ratio %.2f), its whole process %.3f s\n",
                Median(FindCpu), Median(WindowCpu), Median(WindowCpu) / Median(FindCpu), Median(ProcessCpu));
    std::printf("processor time of the window's GUI thread: median %.3f s, min %.3f s\n", Median(GuiCpu),
                *std::min_element(GuiCpu.begin(), GuiCpu.end()));
    const double Limit = 2.0 * Last.Bytes / 1048576.0 + 60;
    std::printf("peak memory %.0f MiB; 2 x listing + 60 MiB = %.0f MiB\n", PeakKb / 1024.0, Limit);
    return 0;
}
