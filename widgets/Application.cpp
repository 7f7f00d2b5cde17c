#include "Application.h"

#include "QtText.h"
#include "Translation.h"
#include "base/DialogService.h"
#include "base/HugePageBlocks.h"

#include <QFont>

#include <exception>
#include <new>

namespace tv {

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // The GUI thread must answer at once (HugePageBlocks.h).
    KeepBigBlocksOnSmallPagesHere();
}

bool TQtApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        Application().HandleException();
        return false;
    }
}

TApplication& Application() {
    static TApplication Instance;
    return Instance;
}

void TApplication::SetTitle(const AnsiString& Value) {
    FTitle = Value;
    if (QCoreApplication::instance()) QApplication::setApplicationDisplayName(ToQString(Value));
}

AnsiString ErrorBoxText(const AnsiString& Message) {
    // Compared as unsigned bytes: a letter, a digit or any multibyte character gets the stop.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.')
        return Message + ".";
    return Message;
}

void TApplication::HandleException() noexcept {
    try {
        throw;
    } catch (const EAbort&) {
    } catch (const Exception& E) {
        ShowException(E.Message());
    } catch (const std::bad_alloc&) {
        ShowException(TrBytes("Application", "メモリが不足しています"));
    } catch (const std::exception& E) {
        ShowException(E.what());
    } catch (...) {
        // Anything else carries no message at all.
        ShowException(AnsiString());
    }
}

void TApplication::ShowException(const AnsiString& Message) noexcept {
    try {
        TMessageRequest Request;
        Request.Caption = FTitle;
        Request.Text = ErrorBoxText(Message);
        Request.Type = TMsgDlgType::mtError;
        Request.Buttons = mbOK;
        Request.DefaultResult = mrOk;
        Request.EscapeResult = mrOk;
        DialogService().MessageBox(Request);
    } catch (...) {
        // Nothing is left to show the failure of the error box itself with.
    }
}

void TApplication::ShowMessage(const AnsiString& Text) {
    TMessageRequest Request;
    Request.Caption = FTitle;
    Request.Text = Text;
    Request.Type = TMsgDlgType::mtCustom;
    Request.ScreenCentred = true;
    DialogService().MessageBox(Request);
}

int TApplication::Run() { return QApplication::exec(); }

void InstallFontSubstitutes() {
    static bool Done = false;
    if (Done) return;
    Done = true;
    // Alone the name resolves to a Latin font and every Japanese character becomes a box.
    const QStringList Gothic{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), Gothic);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), Gothic);
}

} // namespace tv
