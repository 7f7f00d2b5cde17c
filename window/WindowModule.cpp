#include "listing/WindowModule.h"

#include "MainWindow.h"
#include "base/Services.h"
#include "widgets/Application.h"
#include "widgets/QtDialogService.h"
#include "widgets/QtText.h"
#include "widgets/X11Clipboard.h"

#include <QEventLoop>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

int SaveScreenshot(tv::TMainWindow& Form, const tv::AnsiString& File) {
    // The picture shows the whole list: the arguments are listed in the background.
    if (Form.Listing()) {
        QEventLoop Loop;
        QObject::connect(Form.BackgroundListing, &tv::TBackgroundListing::finished, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    QApplication::processEvents();
    Form.Editor()->Flush();
    QApplication::processEvents();
    if (!Form.grab().save(tv::PathToQString(File), "PNG")) {
        std::fprintf(stderr, "torvane: cannot write %s\n", File.c_str());
        return 1;
    }
    return 0;
}

int RunApplication(const tv::TListingStart& Start, char* Program) {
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
    tv::TServicesScope Installed({.Dialogs = &Service});
    tv::TX11Clipboard::Install();
    tv::Application().SetTitle("Torvane");
    // The installed theme icon wins, so a desktop's own icon theme can restyle it.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("torvane"), QIcon(QStringLiteral(":/icons/torvane.svg"))));
    // Desktops match the window to its entry, and software centres to their catalogue, by this id.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.example.torvane"));
    int Status = 0;
    tv::Application().Guard([&] {
        auto* Form = new tv::TMainWindow(Start);
        Form->show();
        if (!Start.Screenshot.empty()) {
            Status = SaveScreenshot(*Form, Start.Screenshot);
            delete Form;
            return;
        }
        tv::Application().Run();
    });
    return Status;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int TorvaneRunWindow(const tv::TListingStart& Start, char* Program) {
    const int Status = RunApplication(Start, Program);
    // A walk that the window stopped may stand in a read that does not return (a hung
    // network mount). The program ends without it, and without running the destructors of
    // what such a walk may still use, the file system among them.
    if (!tv::TBackgroundListing::JoinStoppedWalks(std::chrono::steady_clock::now() + std::chrono::milliseconds(100))) {
        std::fflush(nullptr);
        std::quick_exit(Status);
    }
    return Status;
}
