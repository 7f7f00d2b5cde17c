/*
 * Serves the program's dialogs, message boxes, beep, clipboard and open requests through Qt,
 * turning AnsiString text and paths into QString on the way in and back on the way out. Dialogs
 * take the window active at the time of the call as their owner. A message box is built from a
 * table that ties request bits to buttons and results, and the answer is found by matching the
 * clicked button's pointer. Nothing but constants outlives a call.
 */
#include "QtDialogService.h"

#include "QtText.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace tv {

namespace {

const QString Utf8Plain = QStringLiteral("text/plain;charset=utf-8");

// Null when no window of the program is active; the dialog then has no owner, a case TMessageBox
// handles when it looks for a screen.
QWidget* DialogOwner() { return QApplication::activeWindow(); }

QMessageBox::Icon IconOf(TMsgDlgType Type) {
    switch (Type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtInformation: return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtCustom: break;
    }
    // Reached by mtCustom and by a value outside the enumeration.
    return QMessageBox::NoIcon;
}

// Ties one bit of a request's Buttons to what is shown for it and to the result that a click on it
// gives.
struct TButtonKind {
    TMsgDlgBtn Button;
    TModalResult Result;
    const char* Caption;
    QMessageBox::ButtonRole Role;
};

// The captions the desktop's Japanese message boxes use.
const TButtonKind ButtonKinds[] = {
    {mbYes, mrYes, "はい(&Y)", QMessageBox::YesRole},
    {mbNo, mrNo, "いいえ(&N)", QMessageBox::NoRole},
    {mbOK, mrOk, "OK", QMessageBox::AcceptRole},
    {mbCancel, mrCancel, "キャンセル", QMessageBox::RejectRole},
};

// A message box that can stand in the middle of the screen rather than over its owner; it
// keeps the owner for stacking and modality.
class TMessageBox : public QMessageBox {
public:
    TMessageBox(const TMessageRequest& Request, QWidget* Owner)
        : QMessageBox(IconOf(Request.Type), ToQString(Request.Caption), ToQString(Request.Text),
                      QMessageBox::NoButton, Owner),
          FScreenCentred(Request.ScreenCentred) {}

protected:
    void showEvent(QShowEvent* Event) override {
        // The box takes its final size here, so it can only be centred after this.
        QMessageBox::showEvent(Event);
        if (!FScreenCentred) return;
        // The owner's screen wins, so that with several monitors the box appears where the user is
        // working.
        QScreen* Screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (!Screen) return;
        QRect Frame = frameGeometry();
        // The frame with its title bar is centred, since move() places the frame's corner: on an
        // available area of 1920 by 1040 at the origin, a 400 by 200 frame goes to 760, 420.
        Frame.moveCenter(Screen->availableGeometry().center());
        move(Frame.topLeft());
    }

private:
    bool FScreenCentred;
};

} // namespace

// Takes description and pattern pairs joined by bars: "Text (*.txt)|*.txt;*.log" gives the single
// entry "Text (*.txt *.log)". A last part without a partner is dropped, so an empty filter gives
// an empty list.
QStringList QtNameFilters(const AnsiString& Filter) {
    QStringList Parts = ToQString(Filter).split(QLatin1Char('|'));
    QStringList Result;
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I];
        QString Patterns = Parts[I + 1];
        Patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses; give it exactly the real ones.
        if (Description.contains(QLatin1Char('(')))
            Description = Description.left(Description.indexOf(QLatin1Char('('))).trimmed();
        // Both values go in with one arg call, so that a "%2" inside a description is kept as text
        // rather than replaced.
        Result << QStringLiteral("%1 (%2)").arg(Description, Patterns);
    }
    return Result;
}

AnsiString TQtDialogService::BrowseForFolder(const AnsiString& Title) {
    const QString Folder = QFileDialog::getExistingDirectory(
        DialogOwner(), ToQString(Title), QString(), QFileDialog::ShowDirsOnly);
    return PathFromQString(Folder);
}

// Request is both input and output: it is written only after an accepted choice, so a cancelled
// dialog leaves the caller's name and filter as they were.
bool TQtDialogService::ExecuteFileDialog(TFileDialogRequest& Request) {
    QFileDialog Dialog(DialogOwner(), ToQString(Request.Title));
    Dialog.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    Dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question.
    Dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList Filters = QtNameFilters(Request.Filter);
    Dialog.setNameFilters(Filters);
    // FilterIndex counts from 1; 0 or a number past the list leaves the dialog's own initial
    // filter selected.
    if (Request.FilterIndex >= 1 && Request.FilterIndex <= Filters.size())
        Dialog.selectNameFilter(Filters[Request.FilterIndex - 1]);
    if (!Request.FileName.empty()) Dialog.selectFile(PathToQString(Request.FileName));
    if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty()) return false;
    Request.FileName = PathFromQString(Dialog.selectedFiles().first());
    // Back to counting from 1; a filter that is not in the list gives -1 from indexOf and so 0
    // here.
    Request.FilterIndex = static_cast<int>(Filters.indexOf(Dialog.selectedNameFilter())) + 1;
    return true;
}

TModalResult TQtDialogService::MessageBox(const TMessageRequest& Request) {
    TMessageBox Box(Request, DialogOwner());
    TModalResult Escape = Request.EscapeResult;
    // Box owns the buttons; these pointers serve only for comparison while it lives.
    std::vector<std::pair<QAbstractButton*, TModalResult>> Buttons;
    for (const TButtonKind& Kind : ButtonKinds) {
        if (!(Request.Buttons & Kind.Button)) continue;
        QPushButton* Button = Box.addButton(QString::fromUtf8(Kind.Caption), Kind.Role);
        Buttons.emplace_back(Button, Kind.Result);
        // Results are compared rather than bits, so a default or escape result whose button was
        // not requested marks no button.
        if (Kind.Result == Request.DefaultResult) Box.setDefaultButton(Button);
        if (Kind.Result == Escape) Box.setEscapeButton(Button);
    }
    Box.exec();
    for (const auto& [Button, Result] : Buttons)
        if (Box.clickedButton() == Button) return Result;
    // Covers a box that closed without one of the listed buttons being clicked.
    return Escape;
}

void TQtDialogService::Beep() { QApplication::beep(); }

void TQtDialogService::ShellOpen(const AnsiString& FileOrAddress) {
    // One argument to the desktop's handler, never a shell command line.
    const QString Text = ToQString(FileOrAddress);
    // Text without "://" is taken as a local path, so that "/tmp/a#1.txt" keeps its "#1" as part
    // of the name instead of having it parsed as a fragment.
    const QUrl Url = Text.contains(QStringLiteral("://")) ? QUrl(Text)
                                                          : QUrl::fromLocalFile(PathToQString(FileOrAddress));
    QDesktopServices::openUrl(Url);
}

void TQtDialogService::SetClipboardText(const AnsiString& Text) {
    auto* Data = new QMimeData;
    Data->setText(ToQString(Text));
    // The exact bytes too, so that names that are not valid text survive a copy and paste.
    Data->setData(Utf8Plain, QByteArray(Text.data(), static_cast<qsizetype>(Text.size())));
    // The clipboard takes ownership of Data, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(Data);
}

bool TQtDialogService::ClipboardHasText() {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    return Data && (Data->hasText() || Data->hasFormat(Utf8Plain));
}

AnsiString TQtDialogService::ClipboardText() {
    const QMimeData* Data = QApplication::clipboard()->mimeData();
    if (!Data) return AnsiString();
    // The bytes come before text(), which has already been decoded and could not give back a name
    // that is not valid text.
    if (Data->hasFormat(Utf8Plain)) {
        const QByteArray Bytes = Data->data(Utf8Plain);
        return AnsiString(Bytes.constData(), static_cast<size_t>(Bytes.size()));
    }
    return FromQString(Data->text());
}

} // namespace tv
