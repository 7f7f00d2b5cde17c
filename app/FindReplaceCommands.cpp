// Find and replace.
#include "MainWindow1.h"

namespace tv {

void TMainForm1::Find1Click(TObject*) {}

void TMainForm1::Replace1Click(TObject*) {}

void TMainForm1::FindDialog1Find(TObject*) {}

void TMainForm1::ReplaceDialog1Find(TObject*) {}

void TMainForm1::ReplaceDialog1Replace(TObject*) {}

} // namespace tv
