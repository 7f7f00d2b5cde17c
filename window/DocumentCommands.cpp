// Document files: New, Open, Save, Save As, Exit and the close question.
#include "MainWindow.h"

#include "base/DialogService.h"
#include "text/TextFile.h"
#include "widgets/Application.h"
#include "widgets/Translation.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <functional>

namespace tv {

namespace {

TModalResult AskToSaveChanges(const AnsiString& DocumentName) {
    DialogService().Beep();
    TMessageRequest Request;
    Request.Caption = TrBytes("MainWindow", "確認");
    Request.Text = FormatText(TrBytes("MainWindow", "ファイル %1 の内容が変更されています。\n\n変更を保存しますか？"), {DocumentName});
    Request.Type = TMsgDlgType::mtConfirmation;
    Request.Buttons = mbYes | mbNo | mbCancel;
    Request.DefaultResult = mrYes;
    Request.EscapeResult = mrCancel;
    return DialogService().MessageBox(Request);
}

bool AskToOverwrite(const AnsiString& Path) {
    TMessageRequest Request;
    Request.Caption = TrBytes("MainWindow", "確認");
    Request.Text = FormatText(TrBytes("MainWindow", "%1 は既に存在します。\n上書きしますか？"), {Path});
    Request.Type = TMsgDlgType::mtConfirmation;
    Request.Buttons = mbYes | mbNo;
    Request.DefaultResult = mrYes;
    Request.EscapeResult = mrNo;
    return DialogService().MessageBox(Request) == mrYes;
}

} // namespace

const char* const TMainWindow::DefaultDocumentName = QT_TRANSLATE_NOOP("MainWindow", "新規テキスト文書.txt");

AnsiString UntitledDocumentName() { return TrBytes("MainWindow", TMainWindow::DefaultDocumentName); }

// Yes runs Save As; when that wrote nothing (its dialog cancelled, the overwrite declined)
// the caller stops as after Cancel, so that text the user chose to save is never dropped.
bool TMainWindow::ChangesMayBeDropped() {
    if (!FEditor->Modified()) return true;
    switch (AskToSaveChanges(FDocumentName)) {
    case mrCancel: return false;
    case mrYes: return SaveAs();
    default: return true;
    }
}

void TMainWindow::WriteDocument(const AnsiString& Path) {
    try {
        SaveFileBytes(Path, FEditor->Text());
    } catch (const EFCreateError&) {
        // The file layer says it in the source texts; the window says it in its own language.
        throw EFCreateError(FormatText(TrBytes("MainWindow", "ファイル %1 を作成できません"), {Path}));
    }
    FEditor->SetModified(false);
}

void TMainWindow::NewDocument() {
    if (!ChangesMayBeDropped()) return;
    FDocumentName = UntitledDocumentName();
    FEditor->Clear();
    FEditor->SetLineBreak(LineBreakText(TLineBreak::LF));
    FEditor->SetModified(false);
}

void TMainWindow::OpenDocument() {
    if (!ChangesMayBeDropped()) return;
    OpenDialog->SetFileName(FDocumentName);
    if (!OpenDialog->Execute()) return;
    // The document name is the chosen file's already, even when it can't be read.
    FDocumentName = OpenDialog->FileName();
    AnsiString Data;
    try {
        Data = LoadFileBytes(FDocumentName);
    } catch (const EFOpenError&) {
        throw EFOpenError(FormatText(TrBytes("MainWindow", "ファイル %1 は開けません"), {FDocumentName}));
    }
    FEditor->SetText(Data);
    FEditor->SetLineBreak(LineBreakText(DetectLineBreak(Data)));
    FEditor->SetModified(false);
}

bool TMainWindow::Save() {
    if (FDocumentName == UntitledDocumentName()) return SaveAs();
    WriteDocument(FDocumentName);
    return true;
}

// The document name stays as it is: a later Save writes to it, not to the file chosen here.
bool TMainWindow::SaveAs() {
    SaveDialog->SetFileName(FDocumentName);
    if (!SaveDialog->Execute()) return false;
    const AnsiString Path = SaveDialog->FileName();
    if (FileExists(Path) && !AskToOverwrite(Path)) return false;
    WriteDocument(Path);
    return true;
}

// The close question decides; a closed window is freed.
void TMainWindow::Exit() { close(); }

// The window stays open unless the text was written: a failed save (its error reaches the
// error box, and the caller's guard sees it) or a cancelled Save As keeps it.
bool TMainWindow::MayClose() {
    if (!FEditor->Modified()) return true;
    if (FSessionEndAllowed && FSessionEndAnswered == std::hash<AnsiString>{}(FEditor->Text())) return true;
    switch (AskToSaveChanges(FDocumentName)) {
    case mrCancel: return false;
    case mrYes: return Save();
    default: return true;
    }
}

bool TMainWindow::QuerySessionEnd() {
    bool CanClose = false;
    FSessionEndAllowed = false;
    if (!Application().Guard([&] { CanClose = MayClose(); }) || !CanClose) return false;
    // Qt closes the window when the session ends; the answer stands for this text.
    FSessionEndAllowed = true;
    FSessionEndAnswered = std::hash<AnsiString>{}(FEditor->Text());
    return true;
}

void TMainWindow::InstallSessionEndQuery() {
    auto* App = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!App) return;
    connect(App, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& Manager) {
        // Without leave to ask, the session manager decides alone.
        if (!Manager.allowsInteraction()) return;
        if (!QuerySessionEnd()) Manager.cancel();
        Manager.release();
    });
}

} // namespace tv
