// The entry point: the command line, the listing without a window, or the window.
#include "CommandLine.h"
#include "Display.h"
#include "MainWindow1.h"
#include "PrintListing.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtDialogService.h"
#include "platform/qt/QtText.h"

#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

namespace {

int SaveScreenshot(tv::TMainForm1& Form, const tv::AnsiString& File) {
    // The picture shows the whole list: the arguments are listed in the background.
    if (Form.Listing()) {
        QEventLoop Loop;
        QObject::connect(Form.BackgroundListing, &tv::TBackgroundListing::finished, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    QApplication::processEvents();
    Form.Memo1->Flush();
    QApplication::processEvents();
    if (!Form.grab().save(tv::PathToQString(File), "PNG")) {
        std::fprintf(stderr, "torvane: cannot write %s\n", File.c_str());
        return 1;
    }
    return 0;
}

int RunWindow(const tv::TCommandLine& Options, char* Program) {
    // Qt gets no arguments of ours: a path such as "-style" must stay a path.
    int QtArgc = 1;
    char* QtArgv[] = {Program, nullptr};
    tv::TQtApplication App(QtArgc, QtArgv);
    tv::InstallFontSubstitutes();
    // The interface is Japanese whatever the locale, so Qt's own dialogs speak it too.
    QTranslator QtTexts;
    if (QtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&QtTexts);
    tv::TQtDialogService Service;
    tv::SetDialogService(&Service);
    tv::Application().SetTitle("Torvane");
    // The installed theme icon wins, so a desktop's own icon theme can restyle it.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("torvane"), QIcon(QStringLiteral(":/icons/torvane.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("torvane"));
    int Status = 0;
    tv::Application().Guard([&] {
        auto* Form = new tv::TMainForm1(tv::TStartOptions{Options.Paths, Options.Relative, Options.Sort});
        Form->show();
        if (!Options.Screenshot.empty()) {
            Status = SaveScreenshot(*Form, Options.Screenshot);
            delete Form;
            return;
        }
        tv::Application().Run();
    });
    tv::SetDialogService(nullptr);
    return Status;
}

} // namespace

int main(int argc, char** argv) {
    static char OutBuffer[1 << 16];
    std::setvbuf(stdout, OutBuffer, _IOFBF, sizeof OutBuffer);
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
    if (!Options.Screenshot.empty()) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (!tv::DisplayAvailable()) {
        std::fputs("torvane: no display can be opened; the list goes to standard output instead\n", stderr);
        return tv::PrintListing(Options, tv::DefaultFileSystem(), stdout);
    }
    return RunWindow(Options, argv[0]);
}
