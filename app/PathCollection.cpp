// Start-up arguments, found entries, and the path collection commands.
#include "MainWindow1.h"

#include "PathLines.h"
#include "platform/DialogService.h"
#include "platform/qt/Application.h"

#include <QAction>
#include <QPushButton>

namespace tv {

void TMainForm1::FormCreate(TObject*) {
    ForEachArgument(
        FFileSystem, FStart.Params,
        [this](const AnsiString& Folder) {
            SearchFile1->SetDirectory(Folder);
            SearchFile1->Search();
        },
        [this](const AnsiString& File) { Memo1->Append(File); });
}

void TMainForm1::SearchFile1Find(TObject*, AnsiString Name, const TSearchFileData&, bool&) {
    Memo1->Append(FLineFormer.Line(Name, SearchFile1->Directory(), N9->isChecked()));
}

void TMainForm1::FormResize(TObject*) { StatusBar1->SetPanelWidth(0, StatusBar1->width() - 142); }

void TMainForm1::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TMainForm1::Exit1Click(TObject*) { close(); }

void TMainForm1::G1Click(TObject*) {
    const AnsiString Folder = DialogService().BrowseForFolder("フルパスの取得(サブフォルダ含む)");
    if (Folder.empty()) return;
    SearchFile1->SetDirectory(Folder);
    SearchFile1->Search();
    // What the last sort left in the hidden list follows the new entries.
    for (int I = 0; I < ListBox1->Count(); ++I)
        if (!ListBox1->Strings(I).empty()) Memo1->Append(ListBox1->Strings(I));
}

void TMainForm1::WMDropFiles(const std::vector<AnsiString>& Paths) {
    for (const AnsiString& Path : Paths) {
        switch (LookUpPath(FFileSystem, Path)) {
        case TPathKind::Folder:
            SearchFile1->SetDirectory(Path);
            SearchFile1->Search();
            break;
        case TPathKind::File:
            Memo1->Append(DroppedFileLine(Path, N9->isChecked(), FFileSystem.PathDelimiter()));
            break;
        case TPathKind::Missing:
            break;
        }
    }
}

void TMainForm1::N8Click(TObject*) {
    N8->setChecked(true);
    N9->setChecked(false);
}

void TMainForm1::N9Click(TObject*) {
    N9->setChecked(true);
    N8->setChecked(false);
}

void TMainForm1::S2Click(TObject*) {
    ListBox1->Clear();
    ListBox1->AddLines(Memo1->Bytes());
    Memo1->Clear();
    AnsiString Line; // one buffer for all: the items are read where the list keeps them
    for (int I = 0; I < ListBox1->Count(); ++I) {
        const std::string_view Item = ListBox1->Item(I);
        if (!Item.empty()) Memo1->Append(Line.assign(Item));
    }
}

void TMainForm1::BitBtn1Click(TObject*) {
    Memo1->SelectAll();
    Memo1->CopyToClipboard();
}

void TMainForm1::Memo1Change(TObject*) { BitBtn1->setEnabled(Memo1->TextLength() != 0); }

} // namespace tv
