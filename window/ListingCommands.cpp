// Start-up arguments, found entries, and the path collection commands.
#include "MainWindow.h"

#include "listing/PathLines.h"
#include "base/DialogService.h"
#include "widgets/Application.h"
#include "widgets/QtText.h"
#include "widgets/ScintillaView.h"
#include "widgets/Translation.h"

#include <QAction>
#include <QFontMetrics>
#include <QTimer>
#include <QToolButton>
#include <QPushButton>

#include <algorithm>
#include <climits>

namespace tv {

namespace {

// Twenty pictures a second: the flow of lines stays smooth to watch and to scroll through.
constexpr std::chrono::milliseconds ListingRepaintInterval{50};

} // namespace

// The arguments are listed in the background: the window opens at once.
void TMainWindow::ListStartPaths() {
    std::vector<TListingStep> Steps = ListingSteps(FStart);
    std::function<void()> Then;
    if (FStart.Sort && FStart.SortKey == TSortKey::Name && !FStart.Reverse) Then = [this] { SortLines(); };
    else if (FStart.Sort) Then = [this] { SortLinesBy(FStart.SortKey, FStart.Reverse); };
    StartListing(std::move(Steps), std::move(Then));
}

void TMainWindow::FitStatusPanels() { StatusBar->SetPanelWidth(0, StatusBar->width() - 142); }

void TMainWindow::ListFolder() {
    if (Listing()) return;
    const AnsiString Folder = DialogService().BrowseForFolder(TrBytes("MainWindow", "フルパスの取得(サブフォルダ含む)"));
    if (Folder.empty()) return;
    StartListing({{TListingStep::TKind::Folder, Folder}}, [this] {
        // What the last sort left in the hidden list follows the new entries.
        for (int I = 0; I < FSortedLines.Count(); ++I)
            if (!FSortedLines.Strings(I).empty()) FEditor->Append(FSortedLines.Strings(I));
    });
}

// The items are listed one after the other, in the drop's order.
void TMainWindow::ListDroppedPaths(const std::vector<AnsiString>& Paths) {
    if (Listing()) return;
    std::vector<TListingStep> Steps;
    for (const AnsiString& Path : Paths) Steps.push_back({TListingStep::TKind::Dropped, Path});
    StartListing(std::move(Steps));
}

void TMainWindow::UseAbsolutePaths() {
    FListing.Relative = false;
    ShowPathMode();
}

void TMainWindow::UseRelativePaths() {
    FListing.Relative = true;
    ShowPathMode();
}

// The menu only shows the mode; clicking a checked item must not clear its mark.
void TMainWindow::ShowPathMode() {
    AbsolutePathsAction->setChecked(!FListing.Relative);
    RelativePathsAction->setChecked(FListing.Relative);
}

void TMainWindow::SortLines() {
    FSortedLines.Clear();
    FSortedLines.AddLines(FEditor->Bytes());
    FEditor->Clear();
    AnsiString Line; // one buffer for all: the items are read where the list keeps them
    for (int I = 0; I < FSortedLines.Count(); ++I) {
        const std::string_view Item = FSortedLines.Item(I);
        if (!Item.empty()) FEditor->Append(Line.assign(Item));
    }
}

void TMainWindow::CopyAll() {
    FEditor->SelectAll();
    FEditor->CopyToClipboard();
}

// Runs for every listed line: the button is touched only when its state would change.
void TMainWindow::EditorChanged() {
    const bool Enabled = FEditor->TextLength() != 0;
    if (CopyAllButton->isEnabled() != Enabled || CopyAllButton->testAttribute(Qt::WA_ForceDisabled) == Enabled)
        CopyAllButton->setEnabled(Enabled);
}

void TMainWindow::StopListing() { BackgroundListing->Stop(); }

void TMainWindow::CreateBackgroundListing() {
    BackgroundListing = new TBackgroundListing(FFileSystem, [this](std::string_view Line) { FEditor->Append(Line); }, this);
    // The status and progress bars take every line's values at once but ask to be repainted
    // once per run of lines: a request per line costs more than the line. The window then
    // repaints at a steady pace: a repaint per run of lines costs more than the run.
    ListingRepaints = new TPacedRepaints(this, ListingRepaintInterval, this);
    BackgroundListing->OnHandOver = [this](bool Begins) {
        if (Begins) FEditor->Reserve(FEditor->TextLength() + BackgroundListing->BytesToCome());
        // The count shows the lines that the editor holds once each run is in.
        if (!Begins && Listing()) ShowListingProgress();
        StatusBar->setUpdatesEnabled(!Begins);
        CaretBar->setUpdatesEnabled(!Begins);
        if (!Begins) ListingRepaints->Ran();
    };
    connect(BackgroundListing, &TBackgroundListing::finished, this, [this] { ListingFinished(); });
    StopAction = new QAction(this);
    StopAction->setShortcut(QKeySequence(Qt::Key_Escape));
    StopAction->setShortcutContext(Qt::WindowShortcut);
    StopAction->setEnabled(false);
    connect(StopAction, &QAction::triggered, this, [this] { Application().Guard([this] { StopListing(); }); });
    addAction(StopAction);
    FListingProgressTimer = new QTimer(this);
    FListingProgressTimer->setInterval(100);
    connect(FListingProgressTimer, &QTimer::timeout, this, [this] { ShowListingProgress(); });
}

// Once the window's parts are made, they show every listing that runs, the start paths'
// one, begun before them, included.
void TMainWindow::FollowBackgroundListing() {
    connect(BackgroundListing, &TBackgroundListing::started, this, [this] { ListingStarted(); });
    FEditor->View()->installEventFilter(this);
    if (Listing()) ListingStarted();
}

void TMainWindow::StartListing(std::vector<TListingStep> Steps, std::function<void()> Then) {
    if (Steps.empty()) {
        if (Then) Then();
        return;
    }
    // Relative lines name entries below the folders among these: the sort by size or time
    // looks them up there, and only then.
    for (const TListingStep& Step : Steps) FListedFolders.push_back(Step.Path);
    BackgroundListing->Start(std::move(Steps), FListing, std::move(Then));
}

void TMainWindow::ListingStarted() {
    FListingSummary.clear();
    SetListingCommandsEnabled(false);
    ShowListingProgress();
    FListingProgressTimer->start();
}

void TMainWindow::ListingFinished() {
    FListingProgressTimer->stop();
    FListingSummary = ListingSummary();
    StatusBar->SetPanelText(0, FListingSummary);
    SetListingCommandsEnabled(true);
    ListingRepaints->Ended();
}

// While a listing runs, nothing may change the text or start another listing; reading,
// selecting, copying, finding and saving go on.
void TMainWindow::SetListingCommandsEnabled(bool Enabled) {
    for (QAction* Item : {NewAction, OpenAction, UndoAction, DeleteAction, ReplaceAction, ListFolderAction,
                          AbsolutePathsAction, RelativePathsAction, SortAction, SortByAction, FilterAction})
        Item->setEnabled(Enabled);
    for (QToolButton* Button : {NewButton, OpenButton, UndoButton, ListFolderButton, SortButton})
        Button->setEnabled(Enabled);
    FEditor->SetReadOnly(!Enabled);
    FEditor->SetMoreLinesComing(!Enabled);
    setAcceptDrops(Enabled);
    StopAction->setEnabled(!Enabled);
    StopButton->setVisible(!Enabled);
    LayOutBottomPanel();
    UpdateEditActions();
}

// Panel 0 says how far the listing has come: after each run of lines handed over, and ten
// times a second for the folder being read.
void TMainWindow::ShowListingProgress() {
    const std::int64_t Lines = BackgroundListing->LinesListed();
    // The count chooses the plural form; a count past int's range takes the last.
    const int Form = static_cast<int>(std::min<std::int64_t>(Lines, INT_MAX));
    const AnsiString Head = FormatText(TrBytes("MainWindow", "一覧を作成中: %1 件", nullptr, Form), {std::to_string(Lines)});
    const AnsiString Folder = BackgroundListing->Folder();
    if (Folder.empty()) {
        StatusBar->SetPanelText(0, Head);
        return;
    }
    const QString Prefix = ToQString(Head + " — ");
    const QFontMetrics Metrics(StatusBar->font());
    // The panel's text box is 5 pixels narrower than the panel, and its frame takes 2.
    const int Room = StatusBar->PanelWidth(0) - 7 - Metrics.horizontalAdvance(Prefix);
    StatusBar->SetPanelText(0, FromQString(Prefix + Metrics.elidedText(ToQString(Folder), Qt::ElideMiddle, std::max(0, Room))));
}

} // namespace tv
