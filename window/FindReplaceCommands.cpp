// Find and replace.
#include "MainWindow.h"

#include "base/DialogService.h"
#include "text/TextSearch.h"
#include "widgets/Application.h"
#include "widgets/Translation.h"

#include <QMenuBar>

namespace tv {

void TMainWindow::CreateFindDialogs() {
    FindDialog = std::make_unique<TFindDialog>();
    ReplaceDialog = std::make_unique<TReplaceDialog>();
    const TFindOptions Options{TFindOption::frDown, TFindOption::frHideMatchCase, TFindOption::frHideWholeWord,
                               TFindOption::frHideUpDown, TFindOption::frDisableMatchCase,
                               TFindOption::frDisableUpDown};
    for (TFindDialog* Dialog : {FindDialog.get(), static_cast<TFindDialog*>(ReplaceDialog.get())}) {
        Dialog->SetOptions(Options);
        Dialog->SetParentWindow(this);
    }
    // The dialogs call in from Qt's signals: an error ends in the error box, not in Qt.
    FindDialog->OnFind = [this](TObject*) { Application().Guard([&] { FindNext(); }); };
    ReplaceDialog->OnFind = [this](TObject*) { Application().Guard([&] { FindNextForReplace(); }); };
    ReplaceDialog->OnReplace = [this](TObject*) {
        Application().Guard([&] { ReplaceFromDialog(); });
    };
}

// The editor's right and top edges within the window's client area (below the menu bar),
// used as screen coordinates as they stand.
TPoint TMainWindow::FindDialogPosition() const {
    QWidget* Editor = FEditor->Widget();
    QPoint TopLeft = Editor->mapTo(this, QPoint(0, 0));
    if (menuWidget()) TopLeft.ry() -= menuWidget()->height();
    return {TopLeft.x() + Editor->width(), TopLeft.y()};
}

void TMainWindow::Find() {
    FindDialog->SetPosition(FindDialogPosition());
    FindDialog->Execute();
}

void TMainWindow::Replace() {
    ReplaceDialog->SetPosition(FindDialogPosition());
    ReplaceDialog->Execute();
}

void TMainWindow::TextNotFound(const AnsiString& Text) {
    DialogService().Beep();
    Application().ShowMessage(FormatText(TrBytes("MainWindow", "｢%1｣ が見つかりません。"), {Text}));
}

// Forward from the selection's end, or from the start when nothing is selected; no wrap.
// Byte for byte and letter case included, as Replace compares.
void TMainWindow::SelectNextMatch(const AnsiString& Text) {
    const std::int64_t Start = FEditor->SelLength() != 0 ? FEditor->SelStart() + FEditor->SelLength() : 0;
    const std::int64_t Found = FindForward(FEditor->Bytes(), Text, static_cast<std::size_t>(Start));
    if (Found < 0) {
        TextNotFound(Text);
        return;
    }
    FEditor->SetFocus();
    FEditor->SetSelStart(Found);
    FEditor->SetSelLength(static_cast<std::int64_t>(Text.size()));
    FEditor->ScrollCaret();
}

void TMainWindow::FindNext() {
    SelectNextMatch(FindDialog->FindText());
}

void TMainWindow::FindNextForReplace() {
    SelectNextMatch(ReplaceDialog->FindText());
}

void TMainWindow::ReplaceFromDialog() {
    const AnsiString Find = ReplaceDialog->FindText();
    const AnsiString Replacement = ReplaceDialog->ReplaceText();
    if (ReplaceDialog->Options().Contains(TFindOption::frReplace)) {
        // The first occurrence in the whole text, wherever the caret is.
        const std::ptrdiff_t Found = FindForward(FEditor->Bytes(), Find, 0);
        if (Found < 0) {
            TextNotFound(Find);
        } else {
            FEditor->SetSelStart(Found);
            FEditor->SetSelLength(static_cast<std::int64_t>(Find.size()));
            FEditor->ScrollCaret();
            FEditor->SetSelText(Replacement);
        }
    }
    if (ReplaceDialog->Options().Contains(TFindOption::frReplaceAll)) {
        // One edit from the first changed line to the last, so one Undo takes it back; the
        // caret ends at the end of the last line written.
        const TReplaceAllResult Result = ReplaceAllLines(FEditor->Bytes(), Find, Replacement);
        if (!Result.Changed) return;
        FEditor->SetSelStart(static_cast<std::int64_t>(Result.Start));
        FEditor->SetSelLength(static_cast<std::int64_t>(Result.End - Result.Start));
        FEditor->SetSelText(Result.Text);
        FEditor->ScrollCaret();
    }
}

} // namespace tv
