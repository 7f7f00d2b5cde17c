// Document files: New, Open, Save, Save As and the close question.
#include "MainWindow1.h"

namespace tv {

void TMainForm1::N3Click(TObject*) {}

void TMainForm1::Open1Click(TObject*) {}

void TMainForm1::Save1Click(TObject*) {}

void TMainForm1::A1Click(TObject*) {}

void TMainForm1::FormCloseQuery(TObject*, bool&) {}

} // namespace tv
