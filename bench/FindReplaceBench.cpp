// Replace All and Find Next in the real window (offscreen) over a listing of 250,000, 500,000
// and 1,000,000 path lines: each handler is timed from its call to its return, median of five,
// beside the time to load the same text into the editor.
#include "BenchUtil.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"
#include "widgets/Application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using bench::MedianMs;

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tv::TQtApplication App(argc, argv);
    tv::TScriptedDialogService Service;
    tv::TServicesScope Installed({.Dialogs = &Service});
    tv::Application().SetTitle("Torvane");
    tv::TMainWindow Form;
    Form.show();
    QApplication::processEvents();

    std::printf("%-8s %6s  %-36s %10s %8s\n", "lines", "MB", "handler", "median ms", "ns/byte");
    for (int Lines : {250000, 500000, 1000000}) {
        const std::string Text = bench::PathListing(Lines);
        const double Bytes = static_cast<double>(Text.size());
        auto Load = [&] {
            Form.Editor()->SetText(Text);
            Form.Editor()->SetSelStart(0);
        };
        // The anchor: loading the same text into the editor, the least that rewriting it costs.
        const double LoadMs = MedianMs([] {}, Load);
        std::printf("%-8d %6.1f  %-36s %10.1f %8.2f\n", Lines, Bytes / 1e6, "(anchor) load the text", LoadMs,
                    LoadMs * 1e6 / Bytes);
        struct TCase { const char* Name; const char* Find; const char* With; };
        for (const TCase& C : {TCase{"Replace All \"/home/user/\" -> \"~/\"", "/home/user/", "~/"},
                               TCase{"Replace All \"Data\" -> \"Dataset\"", "Data", "Dataset"}}) {
            Parts(Form).ReplaceDialog->SetFindText(C.Find);
            Parts(Form).ReplaceDialog->SetReplaceText(C.With);
            tv::TFindOptions Options = Parts(Form).ReplaceDialog->Options();
            Options.Exclude(tv::TFindOption::frReplace).Include(tv::TFindOption::frReplaceAll);
            Parts(Form).ReplaceDialog->SetOptions(Options);
            const double Ms = MedianMs(Load, [&] { Form.ReplaceFromDialog(); });
            std::printf("%-8d %6.1f  %-36s %10.1f %8.2f  %.2f x load\n", Lines, Bytes / 1e6, C.Name, Ms,
                        Ms * 1e6 / Bytes, Ms / LoadMs);
        }
        char Last[32];
        std::snprintf(Last, sizeof Last, "file%07d.txt", Lines - 1);
        Parts(Form).FindDialog->SetFindText(Last);
        Load();
        const double Ms = MedianMs([&] { Form.Editor()->SetSelStart(0); }, [&] { Form.FindNext(); });
        if (Form.Editor()->SelLength() != static_cast<std::int64_t>(std::string(Last).size()) || !Service.Messages.empty()) {
            std::fprintf(stderr, "Find Next did not select the last line\n");
            return 1;
        }
        std::printf("%-8d %6.1f  %-36s %10.1f %8.2f\n", Lines, Bytes / 1e6, "Find Next to the last line", Ms, Ms * 1e6 / Bytes);
    }
    return 0;
}
