// Caret position and edit commands.
#include "MainWindow.h"

#include "base/DialogService.h"
#include "widgets/Application.h"
#include "widgets/ScintillaView.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include <QApplication>
#include <QClipboard>
#include <QMenu>

#include <algorithm>
#include <charconv>
#include <string>

namespace tv {

void TMainWindow::ShowCaretPosition() {
    FCaretLine = FEditor->LineFromChar(FEditor->SelStart());
    const int Count = FEditor->LineCount();
    // Formatted without temporaries: this runs for every listed line.
    char Text[48];
    char* End = std::to_chars(Text, Text + 20, FCaretLine + 1).ptr;
    End = std::copy_n(" / ", 3, End);
    End = std::to_chars(End, Text + sizeof Text, Count).ptr;
    StatusBar->SetPanelText(1, std::string_view(Text, static_cast<std::size_t>(End - Text)));
    CaretBar->SetMax(Count);
    CaretBar->SetPosition(FCaretLine);
    FEditActionUpdate.Request(this);
}

void TMainWindow::Undo() { FEditor->Undo(); }

void TMainWindow::DeleteSelection() { FEditor->ClearSelection(); }

void TMainWindow::SelectAll() { FEditor->SelectAll(); }

// The edit actions act on the focused text control; the editor is the window's only one.
// The window's focus widget stays the same while another window is active.
bool TMainWindow::EditorHasFocus() const {
    QWidget* Focus = focusWidget();
    return Focus && (Focus == FEditor->Widget() || FEditor->Widget()->isAncestorOf(Focus));
}

// Del is the delete command's key wherever the focus is: the editor must not claim it for
// its own delete-next-character, or the menu item would never see it.
void TMainWindow::ReleaseDeleteKey() {
    if (QsciCommand* Delete = FEditor->View()->standardCommands()->find(QsciCommand::Delete)) {
        if (Delete->key() == Qt::Key_Delete) Delete->setKey(0);
        if (Delete->alternateKey() == Qt::Key_Delete) Delete->setAlternateKey(0);
    }
}

void TMainWindow::InstallEditActionUpdates() {
    ReleaseDeleteKey();
    connect(qApp, &QApplication::focusChanged, this, [this] { FEditActionUpdate.Request(this); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { FEditActionUpdate.Request(this); });
    connect(EditMenu, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });
    UpdateEditActions();
}

void TMainWindow::Cut() {
    if (EditorHasFocus()) FEditor->CutToClipboard();
}

void TMainWindow::Copy() {
    if (EditorHasFocus()) FEditor->CopyToClipboard();
}

void TMainWindow::Paste() {
    if (EditorHasFocus()) FEditor->PasteFromClipboard();
}

void TMainWindow::UpdateEditActions() {
    if (!FEditor) return;
    const bool Editor = EditorHasFocus();
    const bool Selection = Editor && FEditor->SelLength() > 0;
    // A running listing keeps the text as it is listed: copying alone goes on.
    CutAction->setEnabled(Selection && !Listing());
    CopyAction->setEnabled(Selection);
    PasteAction->setEnabled(Editor && !Listing() && DialogService().ClipboardHasText());
}

} // namespace tv
