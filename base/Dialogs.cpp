/*
 * Runs a file dialog through a request filled from the component's fields; a cancelled dialog
 * leaves those fields unchanged.
 */
#include "Dialogs.h"

namespace tv {

AnsiString AddDefaultExt(const AnsiString& Name, const AnsiString& Ext) {
    if (Ext.empty() || Name.empty()) return Name;
    size_t Slash = Name.find_last_of('/');
    size_t Start = Slash == AnsiString::npos ? 0 : Slash + 1;
    if (Start >= Name.size()) return Name;
    // The search starts after the last slash, so "v1.2/list" still gains its extension, while
    // "list." counts as having one.
    if (Name.find('.', Start) != AnsiString::npos) return Name;
    return Name + "." + Ext;
}

bool TOpenDialog::Execute() {
    TFileDialogRequest Request;
    Request.Save = IsSave();
    Request.Title = FTitle;
    Request.Filter = FFilter;
    Request.FilterIndex = FFilterIndex;
    Request.DefaultExt = FDefaultExt;
    Request.FileName = FFileName;
    if (!DialogService().ExecuteFileDialog(Request)) return false;
    FFileName = AddDefaultExt(Request.FileName, FDefaultExt);
    FFilterIndex = Request.FilterIndex;
    return true;
}

} // namespace tv
