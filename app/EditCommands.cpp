// Caret position, edit commands, help and information.
#include "MainWindow1.h"

#include "platform/DialogService.h"
#include "platform/qt/Application.h"
#include "platform/qt/ScintillaView.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>

#ifndef TORVANE_INFO_URL
#define TORVANE_INFO_URL "https://torvane.example.com/"
#endif

namespace tv {

void TMainForm1::Memo1SelectionChange(TObject*) {
    FCaretLine = Memo1->LineFromChar(Memo1->SelStart());
    const int Count = Memo1->LineCount();
    // Formatted without temporaries: this runs for every listed line.
    char Text[48];
    char* End = std::to_chars(Text, Text + 20, FCaretLine + 1).ptr;
    End = std::copy_n(" / ", 3, End);
    End = std::to_chars(End, Text + sizeof Text, Count).ptr;
    StatusBar1->SetPanelText(1, AnsiString(Text, End));
    ProgressBar1->SetMax(Count);
    ProgressBar1->SetPosition(FCaretLine);
    ScheduleEditActionUpdate();
}

void TMainForm1::Undo1Click(TObject*) { Memo1->Undo(); }

void TMainForm1::L1Click(TObject*) { Memo1->ClearSelection(); }

void TMainForm1::SelectAll1Click(TObject*) { Memo1->SelectAll(); }

// The edit actions act on the focused text control; the editor is the window's only one.
// The window's focus widget stays the same while another window is active.
bool TMainForm1::EditorHasFocus() const {
    QWidget* Focus = focusWidget();
    return Focus && (Focus == Memo1->Widget() || Memo1->Widget()->isAncestorOf(Focus));
}

// The states are refreshed once the events that may change them have been handled, as
// when the application falls idle, however many selection changes came before.
void TMainForm1::ScheduleEditActionUpdate() {
    if (FEditActionsPending) return;
    FEditActionsPending = true;
    QTimer::singleShot(0, this, [this] {
        FEditActionsPending = false;
        UpdateEditActions();
    });
}

// Del is the delete command's key wherever the focus is: the editor must not claim it for
// its own delete-next-character, or the menu item would never see it.
void TMainForm1::ReleaseDeleteKey() {
    if (QsciCommand* Delete = Memo1->View()->standardCommands()->find(QsciCommand::Delete)) {
        if (Delete->key() == Qt::Key_Delete) Delete->setKey(0);
        if (Delete->alternateKey() == Qt::Key_Delete) Delete->setAlternateKey(0);
    }
}

void TMainForm1::InstallEditActionUpdates() {
    ReleaseDeleteKey();
    connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleEditActionUpdate(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { ScheduleEditActionUpdate(); });
    connect(Edit2, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    UpdateEditActions();
}

void TMainForm1::EditCut1Execute(TObject*) {
    if (EditorHasFocus()) Memo1->CutToClipboard();
}

void TMainForm1::EditCopy1Execute(TObject*) {
    if (EditorHasFocus()) Memo1->CopyToClipboard();
}

void TMainForm1::EditPaste1Execute(TObject*) {
    if (EditorHasFocus()) Memo1->PasteFromClipboard();
}

void TMainForm1::UpdateEditActions() {
    if (!Memo1) return;
    const bool Editor = EditorHasFocus();
    const bool Selection = Editor && Memo1->SelLength() > 0;
    // A running listing keeps the text as it is listed: copying alone goes on.
    EditCut1->setEnabled(Selection && !Listing());
    EditCopy1->setEnabled(Selection);
    EditPaste1->setEnabled(Editor && !Listing() && DialogService().ClipboardHasText());
}

AnsiString UsersGuidePath(const AnsiString& Folder) {
    if (Folder.empty() || Folder.back() == '/') return Folder + "Readme.txt";
    return Folder + "/Readme.txt";
}

void TMainForm1::G2Click(TObject*) {
    DialogService().ShellOpen(UsersGuidePath(FAppDir));
}

AnsiString InformationAddress(const AnsiString& ProgramPath) {
    AnsiString Name = ProgramPath.substr(ProgramPath.rfind('/') + 1);
    const std::size_t Dot = Name.rfind('.');
    if (Dot != AnsiString::npos) Name.erase(Dot);
    return InformationBaseAddress() + "info.php?pf=w&sn=" + Name;
}

// The build's address unless TORVANE_INFO_URL names another web address; anything that is
// not http or https is ignored, so the variable can only choose a web page.
AnsiString InformationBaseAddress() {
    const char* Override = std::getenv("TORVANE_INFO_URL");
    if (Override) {
        const AnsiString Value = Override;
        if (Value.rfind("https://", 0) == 0 || Value.rfind("http://", 0) == 0) return Value;
    }
    return TORVANE_INFO_URL;
}

void TMainForm1::A2Click(TObject*) {
    DialogService().ShellOpen(InformationAddress(ProgramPath()));
}

} // namespace tv
