// The editor at any size: appending lines up to a large document, then the cost of a key
// typed and an arrow pressed at its end, each with its repaint.
//
//   editor_bench [--mb N] [--keys K] [--stock]
//
// --stock also times a plain QsciScintilla holding the same text (its insert/delete
// notifications and its accessibility object left as they come), for comparison.
#include "BenchUtil.h"
#include "testing/ScriptedDialogService.h"
#include "base/Services.h"
#include "widgets/Application.h"
#include "widgets/PlainTextEditor.h"
#include "widgets/ScintillaView.h"

#include <QMainWindow>
#include <QtTest/QTest>

#include <cstring>

using bench::Median;
using bench::Now;

namespace {

struct TKeyCosts {
    double Key = 0;
    double Arrow = 0;
};

// Median cost of a typed key and of an arrow at the end, each followed by its repaint.
TKeyCosts TimeKeys(QWidget* Editor, QWidget* Viewport, int Keys) {
    std::vector<double> Typed, Arrows;
    for (int I = 0; I < Keys; ++I) {
        double T = Now();
        QTest::keyClick(Editor, Qt::Key_X);
        Viewport->repaint();
        Typed.push_back(Now() - T);
        T = Now();
        QTest::keyClick(Editor, I % 2 ? Qt::Key_Right : Qt::Key_Left);
        Viewport->repaint();
        Arrows.push_back(Now() - T);
    }
    return {Median(Typed), Median(Arrows)};
}

std::string MakeLine(long I) {
    char Buffer[128];
    std::snprintf(Buffer, sizeof Buffer, "/home/user/projects/torvane-%03ld/src/module-%04ld/file-%07ld.txt",
                  I % 1000, (I / 7) % 10000, I);
    return Buffer;
}

} // namespace

int main(int argc, char** argv) {
    long Megabytes = 100;
    int Keys = 30;
    bool Stock = false;
    for (int I = 1; I < argc; ++I) {
        if (!std::strcmp(argv[I], "--mb") && I + 1 < argc) Megabytes = std::atol(argv[++I]);
        else if (!std::strcmp(argv[I], "--keys") && I + 1 < argc) Keys = std::atoi(argv[++I]);
        else if (!std::strcmp(argv[I], "--stock")) Stock = true;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int QtArgc = 1;
    tv::TQtApplication App(QtArgc, argv);
    tv::TScriptedDialogService Service;
    tv::TServicesScope Installed({.Dialogs = &Service});

    QMainWindow Window;
    tv::TPlainTextEditor Edit(&Window);
    Window.setCentralWidget(Edit.Widget());
    Window.resize(400, 480);
    Window.show();
    QApplication::setActiveWindow(&Window);
    Edit.SetFocus();
    long Changes = 0, Selections = 0;
    Edit.OnChange = [&](tv::TObject*) { ++Changes; };
    Edit.OnSelectionChange = [&](tv::TObject*) {
        // What the status handler reads on every line.
        Selections += Edit.LineFromChar(Edit.SelStart()) + Edit.LineCount() > 0;
    };

    const long Target = Megabytes * 1000 * 1000;
    std::printf("Appending lines of about 64 bytes up to %ld MB, one Append per line:\n", Megabytes);
    const double Start = Now();
    double Last = Start;
    long Line = 0;
    long NextMark = Target / 4;
    while (Edit.TextLength() < Target) {
        Edit.Append(MakeLine(Line++));
        if (Edit.TextLength() >= NextMark) {
            const double T = Now();
            std::printf("  %6.1f MB  %8ld lines  %6.3f s for this quarter\n", Edit.TextLength() / 1e6, Line, T - Last);
            Last = T;
            NextMark += Target / 4;
        }
    }
    Edit.Flush();
    QApplication::processEvents();
    std::printf("  total %.3f s, %ld change and %ld selection reports\n", Now() - Start, Changes, Line);
    (void)Selections;

    Edit.SetSelStart(Edit.TextLength());
    QApplication::processEvents();
    const TKeyCosts Ours = TimeKeys(Edit.Widget(), Edit.View()->viewport(), Keys);
    std::printf("At the end of %.1f MB (median of %d): key + repaint %.3f ms, arrow + repaint %.3f ms\n",
                Edit.TextLength() / 1e6, Keys, Ours.Key * 1e3, Ours.Arrow * 1e3);
    std::printf("peak memory %.0f MB\n", bench::PeakKilobytes() / 1024.0);

    if (Stock) {
        const std::string Text = Edit.Text();
        Edit.Clear();
        QsciScintilla Plain(&Window);
        Window.setCentralWidget(&Plain);
        Plain.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(Text.size()), Text.data());
        Plain.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        Plain.setFocus();
        QApplication::processEvents();
        const TKeyCosts Theirs = TimeKeys(&Plain, Plain.viewport(), 3);
        std::printf("Plain QsciScintilla, same text (median of 3): key + repaint %.1f ms, arrow + repaint %.1f ms\n",
                    Theirs.Key * 1e3, Theirs.Arrow * 1e3);
        std::printf("ratio plain/ours: key %.0f x, arrow %.0f x\n", Theirs.Key / Ours.Key, Theirs.Arrow / Ours.Arrow);
        Window.takeCentralWidget();
    }
    return 0;
}
