// Document files: New, Open, Save, Save As and the close question.
#include "MainWindow1.h"

#include "platform/DialogService.h"
#include "platform/TextFile.h"
#include "platform/qt/Application.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <functional>

namespace tv {

namespace {

TModalResult AskToSaveChanges(const AnsiString& DocumentName) {
    DialogService().Beep();
    TMessageRequest Request;
    Request.Caption = "確認";
    Request.Text = "ファイル " + DocumentName + " の内容が変更されています。\n\n変更を保存しますか？";
    Request.Type = TMsgDlgType::mtConfirmation;
    Request.Buttons = mbYes | mbNo | mbCancel;
    Request.DefaultResult = mrYes;
    Request.EscapeResult = mrCancel;
    return DialogService().MessageBox(Request);
}

bool AskToOverwrite(const AnsiString& Path) {
    TMessageRequest Request;
    Request.Caption = "確認";
    Request.Text = Path + " は既に存在します。\n上書きしますか？";
    Request.Type = TMsgDlgType::mtConfirmation;
    Request.Buttons = mbYes | mbNo;
    Request.DefaultResult = mrYes;
    Request.EscapeResult = mrNo;
    return DialogService().MessageBox(Request) == mrYes;
}

} // namespace

const char* const TMainForm1::DefaultDocumentName = "新規テキスト文書.txt";

// Yes runs Save As; when that wrote nothing (its dialog cancelled, the overwrite declined)
// the caller stops as after Cancel, so that text the user chose to save is never dropped.
bool TMainForm1::ChangesMayBeDropped() {
    if (!Memo1->Modified()) return true;
    switch (AskToSaveChanges(OpenDialog1->FileName())) {
    case mrCancel: return false;
    case mrYes: A1Click(this); return !Memo1->Modified();
    default: return true;
    }
}

void TMainForm1::WriteDocument(const AnsiString& Path) {
    SaveFileBytes(Path, Memo1->Text());
    Memo1->SetModified(false);
}

void TMainForm1::N3Click(TObject*) {
    if (!ChangesMayBeDropped()) return;
    OpenDialog1->SetFileName(DefaultDocumentName);
    Memo1->Clear();
    Memo1->SetLineBreak(LineBreakText(TLineBreak::LF));
    Memo1->SetModified(false);
}

void TMainForm1::Open1Click(TObject*) {
    if (!ChangesMayBeDropped()) return;
    if (!OpenDialog1->Execute()) return;
    // The document name is the chosen file's already, even when it can't be read.
    AnsiString Data = LoadFileBytes(OpenDialog1->FileName());
    Memo1->SetText(Data);
    Memo1->SetLineBreak(LineBreakText(DetectLineBreak(Data)));
    Memo1->SetModified(false);
}

void TMainForm1::Save1Click(TObject* Sender) {
    if (OpenDialog1->FileName() == DefaultDocumentName) {
        A1Click(Sender);
        return;
    }
    WriteDocument(OpenDialog1->FileName());
}

// The document name stays as it is: a later Save writes to it, not to the file chosen here.
void TMainForm1::A1Click(TObject*) {
    SaveDialog1->SetFileName(OpenDialog1->FileName());
    if (!SaveDialog1->Execute()) return;
    const AnsiString Path = SaveDialog1->FileName();
    if (FileExists(Path) && !AskToOverwrite(Path)) return;
    WriteDocument(Path);
}

void TMainForm1::FormCloseQuery(TObject*, bool& CanClose) {
    if (!Memo1->Modified()) return;
    if (FSessionEndAllowed && FSessionEndAnswered == std::hash<AnsiString>{}(Memo1->Text())) return;
    switch (AskToSaveChanges(OpenDialog1->FileName())) {
    case mrCancel:
        CanClose = false;
        return;
    case mrYes:
        // The window stays open unless the text was written: a failed save (its error
        // still reaches the error box) or a cancelled Save As keeps it.
        CanClose = false;
        Save1Click(this);
        CanClose = !Memo1->Modified();
        return;
    default:
        return;
    }
}

bool TMainForm1::QuerySessionEnd() {
    bool CanClose = true;
    FSessionEndAllowed = false;
    if (!Application().Guard([&] { FormCloseQuery(this, CanClose); }) || !CanClose) return false;
    // Qt closes the window when the session ends; the answer stands for this text.
    FSessionEndAllowed = true;
    FSessionEndAnswered = std::hash<AnsiString>{}(Memo1->Text());
    return true;
}

void TMainForm1::InstallSessionEndQuery() {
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
