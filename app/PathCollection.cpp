// Start-up arguments, found entries, and the path collection commands.
#include "MainWindow1.h"

#include "PathLines.h"
#include "platform/DialogService.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScintillaView.h"

#include <QAction>
#include <QFontMetrics>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>

namespace tv {

// The arguments are listed in the background: the window opens at once.
void TMainForm1::FormCreate(TObject*) {
    std::vector<TListingStep> Steps;
    for (const AnsiString& Param : FStart.Params) Steps.push_back({TListingStep::TKind::Argument, Param});
    std::function<void()> Then;
    if (FStart.Sort) Then = [this] { S2Click(this); };
    StartListing(std::move(Steps), std::move(Then));
}

void TMainForm1::SearchFile1Find(TObject*, AnsiString Name, const TSearchFileData& Data, bool&) {
    if (!FLineFormer.Accepts(Name, Data.IsDirectory())) return;
    Memo1->Append(FLineFormer.Line(Name, SearchFile1->Directory(), N9->isChecked()));
}

void TMainForm1::FormResize(TObject*) { StatusBar1->SetPanelWidth(0, StatusBar1->width() - 142); }

void TMainForm1::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void TMainForm1::Exit1Click(TObject*) { close(); }

void TMainForm1::G1Click(TObject*) {
    if (Listing()) return;
    const AnsiString Folder = DialogService().BrowseForFolder("フルパスの取得(サブフォルダ含む)");
    if (Folder.empty()) return;
    StartListing({{TListingStep::TKind::Folder, Folder}}, [this] {
        // What the last sort left in the hidden list follows the new entries.
        for (int I = 0; I < ListBox1->Count(); ++I)
            if (!ListBox1->Strings(I).empty()) Memo1->Append(ListBox1->Strings(I));
    });
}

// The items are listed one after the other, in the drop's order.
void TMainForm1::WMDropFiles(const std::vector<AnsiString>& Paths) {
    if (Listing()) return;
    std::vector<TListingStep> Steps;
    for (const AnsiString& Path : Paths) Steps.push_back({TListingStep::TKind::Dropped, Path});
    StartListing(std::move(Steps));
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

// Runs for every listed line: the button is touched only when its state would change.
void TMainForm1::Memo1Change(TObject*) {
    const bool Enabled = Memo1->TextLength() != 0;
    if (BitBtn1->isEnabled() != Enabled || BitBtn1->testAttribute(Qt::WA_ForceDisabled) == Enabled)
        BitBtn1->setEnabled(Enabled);
}

void TMainForm1::StopButtonClick(TObject*) { BackgroundListing->Stop(); }

void TMainForm1::CreateBackgroundListing() {
    BackgroundListing = new TBackgroundListing(FFileSystem, FStart.Filter, [this](std::string_view Line) { Memo1->Append(Line); }, this);
    // The status and progress bars take every line's values at once but repaint once per
    // run of lines: a repaint request per line costs more than the line.
    BackgroundListing->OnHandOver = [this](bool Begins) {
        if (Begins) Memo1->Reserve(Memo1->TextLength() + BackgroundListing->BytesToCome());
        StatusBar1->setUpdatesEnabled(!Begins);
        ProgressBar1->setUpdatesEnabled(!Begins);
    };
    connect(BackgroundListing, &TBackgroundListing::started, this, [this] { ListingStarted(); });
    connect(BackgroundListing, &TBackgroundListing::finished, this, [this] { ListingFinished(); });
    StopAction = new QAction(this);
    StopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    StopAction->setShortcutContext(Qt::WindowShortcut);
    StopAction->setEnabled(false);
    connect(StopAction, &QAction::triggered, this, [this] { Application().Guard([this] { StopButtonClick(this); }); });
    addAction(StopAction);
    Memo1->View()->installEventFilter(this);
    FListingProgressTimer = new QTimer(this);
    FListingProgressTimer->setInterval(100);
    connect(FListingProgressTimer, &QTimer::timeout, this, [this] { ShowListingProgress(); });
}

void TMainForm1::StartListing(std::vector<TListingStep> Steps, std::function<void()> Then) {
    if (Steps.empty()) {
        if (Then) Then();
        return;
    }
    BackgroundListing->Start(std::move(Steps), N9->isChecked(), std::move(Then));
}

void TMainForm1::ListingStarted() {
    SetListingCommandsEnabled(false);
    ShowListingProgress();
    FListingProgressTimer->start();
}

void TMainForm1::ListingFinished() {
    FListingProgressTimer->stop();
    StatusBar1->SetPanelText(0, AnsiString());
    const AnsiString Last = BackgroundListing->LastDirectory();
    if (!Last.empty()) SearchFile1->SetDirectory(Last);
    SetListingCommandsEnabled(true);
}

// While a listing runs, nothing may change the text or start another listing; reading,
// selecting, copying, finding and saving go on.
void TMainForm1::SetListingCommandsEnabled(bool Enabled) {
    for (QAction* Item : {N3, Open1, Undo1, L1, Replace1, G1, N8, N9, S2}) Item->setEnabled(Enabled);
    for (QToolButton* Button : {ToolButton2, ToolButton12, ToolButton7, ToolButton1, ToolButton10})
        Button->setEnabled(Enabled);
    Memo1->SetReadOnly(!Enabled);
    Memo1->SetAppendKeepsUserPlace(!Enabled);
    setAcceptDrops(Enabled);
    StopAction->setEnabled(!Enabled);
    StopButton->setVisible(!Enabled);
    LayOutPanel2();
    UpdateEditActions();
}

// Panel 0 says how far the listing has come; it is refreshed ten times a second at most.
void TMainForm1::ShowListingProgress() {
    const AnsiString Head = "一覧を作成中: " + std::to_string(BackgroundListing->LinesListed()) + " 件";
    const AnsiString Folder = BackgroundListing->Folder();
    if (Folder.empty()) {
        StatusBar1->SetPanelText(0, Head);
        return;
    }
    const QString Prefix = ToQString(Head + " — ");
    const QFontMetrics Metrics(StatusBar1->font());
    // The panel's text box is 5 pixels narrower than the panel, and its frame takes 2.
    const int Room = StatusBar1->PanelWidth(0) - 7 - Metrics.horizontalAdvance(Prefix);
    StatusBar1->SetPanelText(0, FromQString(Prefix + Metrics.elidedText(ToQString(Folder), Qt::ElideMiddle, std::max(0, Room))));
}

} // namespace tv
