// The application object: title, the standard error box, and the guard that keeps every
// exception away from Qt.
#pragma once

#include "base/SysUtils.h"

#include <QApplication>

#include <exception>
#include <utility>

namespace tv {

// A QApplication that catches whatever an event handler lets through and shows it in the
// standard error box, so Qt never unwinds through its own frames.
class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};

class TApplication {
public:
    TApplication() = default;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    const AnsiString& Title() const { return FTitle; }
    void SetTitle(const AnsiString& Value);

    // Shows the exception being handled (call inside a catch block). EAbort stays silent;
    // anything not derived from Exception is shown with an empty message.
    void HandleException() noexcept;
    // The standard error box: the message with "." added when its last character sorts
    // above ".", captioned with the title, with an OK button and the error icon.
    void ShowException(const AnsiString& Message) noexcept;
    // The simple message box: the text, one OK button, the title as caption, centred on
    // the screen.
    void ShowMessage(const AnsiString& Text);

    // Runs F, showing any exception it raises; returns whether it ended normally.
    template <class F> bool Guard(F&& Fn) noexcept {
        try {
            std::forward<F>(Fn)();
            return true;
        } catch (...) {
            HandleException();
            return false;
        }
    }

    // Runs the message loop until the main window has closed.
    int Run();

private:
    AnsiString FTitle;
};

// The one application object.
TApplication& Application();

// The standard error box's text for a message.
AnsiString ErrorBoxText(const AnsiString& Message);

// Maps the window font's name to the installed proportional gothic, once.
void InstallFontSubstitutes();

} // namespace tv
