// Find and replace.
#include "MainWindow1.h"

#include "platform/DialogService.h"
#include "platform/TextSearch.h"
#include "platform/qt/Application.h"

#include <QMenuBar>

namespace tv {

void TMainForm1::CreateFindDialogs() {
    FindDialog1 = new TFindDialog(this);
    ReplaceDialog1 = new TReplaceDialog(this);
    const TFindOptions Options{TFindOption::frDown, TFindOption::frHideMatchCase, TFindOption::frHideWholeWord,
                               TFindOption::frHideUpDown, TFindOption::frDisableMatchCase,
                               TFindOption::frDisableUpDown};
    for (TFindDialog* Dialog : {static_cast<TFindDialog*>(FindDialog1), static_cast<TFindDialog*>(ReplaceDialog1)}) {
        Dialog->SetOptions(Options);
        Dialog->SetParentWindow(this);
    }
    FindDialog1->SetName("FindDialog1");
    ReplaceDialog1->SetName("ReplaceDialog1");
    // The dialogs call in from Qt's signals: an error ends in the error box, not in Qt.
    FindDialog1->OnFind = [this](TObject* Sender) { Application().Guard([&] { FindDialog1Find(Sender); }); };
    ReplaceDialog1->OnFind = [this](TObject* Sender) { Application().Guard([&] { ReplaceDialog1Find(Sender); }); };
    ReplaceDialog1->OnReplace = [this](TObject* Sender) {
        Application().Guard([&] { ReplaceDialog1Replace(Sender); });
    };
}

// The editor's right and top edges within the window's client area (below the menu bar),
// used as screen coordinates as they stand.
TPoint TMainForm1::FindDialogPosition() const {
    QWidget* Editor = Memo1->Widget();
    QPoint TopLeft = Editor->mapTo(this, QPoint(0, 0));
    if (menuWidget()) TopLeft.ry() -= menuWidget()->height();
    return {TopLeft.x() + Editor->width(), TopLeft.y()};
}

void TMainForm1::Find1Click(TObject*) {
    FindDialog1->SetPosition(FindDialogPosition());
    FindDialog1->Execute();
}

void TMainForm1::Replace1Click(TObject*) {
    ReplaceDialog1->SetPosition(FindDialogPosition());
    ReplaceDialog1->Execute();
}

void TMainForm1::TextNotFound(const AnsiString& Text) {
    DialogService().Beep();
    Application().ShowMessage("｢" + Text + "｣ が見つかりません。");
}

// Forward from the selection's end, or from the start when nothing is selected; no wrap.
// Byte for byte and letter case included, as Replace compares.
void TMainForm1::FindNext(const AnsiString& Text) {
    const std::int64_t Start = Memo1->SelLength() != 0 ? Memo1->SelStart() + Memo1->SelLength() : 0;
    const std::int64_t Found = FindForward(Memo1->Bytes(), Text, static_cast<std::size_t>(Start));
    if (Found < 0) {
        TextNotFound(Text);
        return;
    }
    Memo1->SetFocus();
    Memo1->SetSelStart(Found);
    Memo1->SetSelLength(static_cast<std::int64_t>(Text.size()));
    Memo1->ScrollCaret();
}

void TMainForm1::FindDialog1Find(TObject*) {
    FindNext(FindDialog1->FindText());
}

void TMainForm1::ReplaceDialog1Find(TObject*) {
    FindNext(ReplaceDialog1->FindText());
}

void TMainForm1::ReplaceDialog1Replace(TObject*) {
    const AnsiString Find = ReplaceDialog1->FindText();
    const AnsiString Replacement = ReplaceDialog1->ReplaceText();
    if (ReplaceDialog1->Options().Contains(TFindOption::frReplace)) {
        // The first occurrence in the whole text, wherever the caret is.
        const std::ptrdiff_t Found = FindForward(Memo1->Bytes(), Find, 0);
        if (Found < 0) {
            TextNotFound(Find);
        } else {
            Memo1->SetSelStart(Found);
            Memo1->SetSelLength(static_cast<std::int64_t>(Find.size()));
            Memo1->ScrollCaret();
            Memo1->SetSelText(Replacement);
        }
    }
    if (ReplaceDialog1->Options().Contains(TFindOption::frReplaceAll)) {
        // One edit from the first changed line to the last, so one Undo takes it back; the
        // caret ends at the end of the last line written.
        const TReplaceAllResult Result = ReplaceAllLines(Memo1->Bytes(), Find, Replacement);
        if (!Result.Changed) return;
        Memo1->SetSelStart(static_cast<std::int64_t>(Result.Start));
        Memo1->SetSelLength(static_cast<std::int64_t>(Result.End - Result.Start));
        Memo1->SetSelText(Result.Text);
        Memo1->ScrollCaret();
    }
}

} // namespace tv
