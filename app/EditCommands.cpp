// Caret position, edit commands, help and information.
#include "MainWindow1.h"

namespace tv {

void TMainForm1::Memo1SelectionChange(TObject*) {}

void TMainForm1::Undo1Click(TObject*) {}

void TMainForm1::L1Click(TObject*) {}

void TMainForm1::SelectAll1Click(TObject*) {}

void TMainForm1::EditCut1Execute(TObject*) {}

void TMainForm1::EditCopy1Execute(TObject*) {}

void TMainForm1::EditPaste1Execute(TObject*) {}

void TMainForm1::UpdateEditActions() {}

void TMainForm1::G2Click(TObject*) {}

void TMainForm1::A2Click(TObject*) {}

} // namespace tv
