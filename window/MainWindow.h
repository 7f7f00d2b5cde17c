// The main window: the path-list editor with its menus, tool bar and commands.
#pragma once

#include "BackgroundListing.h"
#include "listing/PathLines.h"
#include "Pictures.h"
#include "listing/ListingStart.h"
#include "listing/SortKeys.h"
#include "base/DialogService.h"
#include "base/ProgramFile.h"
#include "listing/SortedStringList.h"
#include "base/Classes.h"
#include "base/Dialogs.h"
#include "fs/FileSystem.h"
#include "widgets/ProgressBar.h"
#include "widgets/StatusBar.h"
#include "widgets/DeferredCall.h"
#include "widgets/PacedRepaints.h"
#include "widgets/FindDialogs.h"
#include "widgets/WindowDialogRequests.h"
#include "widgets/PlainTextEditor.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;

namespace tv {

class TMainWindow : public QMainWindow {
public:
    // Fs: where paths are looked up and searched.
    explicit TMainWindow(TListingStart Start = {}, IFileSystem& Fs = DefaultFileSystem());
    ~TMainWindow() override;

    // File menu (DocumentCommands.cpp).
    void NewDocument();
    void OpenDocument();
    // True when the text was written; false when the user cancelled the file dialog or
    // declined to overwrite. A failed write raises its error.
    bool Save();
    bool SaveAs();
    void Exit();

    // Edit menu (EditCommands.cpp, FindReplaceCommands.cpp).
    void Undo();
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void Find();
    void FindNext();
    void Replace();
    void SelectAll();
    // The replace dialog's buttons: Find Next, and Replace or Replace All.
    void FindNextForReplace();
    void ReplaceFromDialog();

    // Tools menu, the copy button and dropped files (ListingCommands.cpp).
    void ListFolder();
    void UseAbsolutePaths();
    void UseRelativePaths();
    bool RelativePaths() const { return FListing.Relative; }
    void SortLines();
    // Asks how to sort and sorts the lines so (SortCommand.cpp).
    void ChooseSortOrder();
    // Lines that name no entry go last for Size and Time; the status bar says what was done.
    void SortLinesBy(TSortKey Key, bool Reverse);
    // Asks what the listings started from now on leave out (FilterCommand.cpp).
    void EditFilter();
    // What the next listing runs with, the path mode apart.
    const TListingOptions& ListingOptions() const { return FListing; }
    void CopyAll();
    void ListDroppedPaths(const std::vector<AnsiString>& Paths);
    // Ends a running listing, keeping the lines listed so far (the stop control, Esc).
    void StopListing();

    // Help menu (HelpCommands.cpp).
    void OpenUsersGuide();
    void OpenInformation();

    // The close question; false keeps the window open.
    bool MayClose();
    // The close question when the desktop session ends; true lets it end.
    bool QuerySessionEnd();

    // Refreshes the edit actions' enabled state; run when the application falls idle.
    void UpdateEditActions();
    bool Listing() const { return BackgroundListing && BackgroundListing->Running(); }
    // The folder that the last listing to end searched last, as it was named; "" before any.
    AnsiString LastFolder() const { return BackgroundListing ? BackgroundListing->LastFolder() : AnsiString(); }
    TPlainTextEditor* Editor() const { return FEditor.get(); }
    // What the last sort left behind, empty lines included; the folder command appends it.
    const TSortedStringList& SortedLines() const { return FSortedLines; }
    const AnsiString& AppDir() const { return FAppDir; }
    int CaretLine() const { return FCaretLine; }
    IFileSystem& FileSystem() const { return FFileSystem; }
    // The file the document is saved to; the default name until a file is opened.
    const AnsiString& DocumentName() const { return FDocumentName; }
    static const char* const DefaultDocumentName;

    // The listing that runs off the GUI thread.
    TBackgroundListing* BackgroundListing = nullptr;
    // The pace at which the window repaints while lines flow.
    TPacedRepaints* ListingRepaints = nullptr;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    // Tests and benchmarks reach the parts below as a user sees them (TMainWindowParts).
    friend class TMainWindowParts;

    // The window's parts, owned by it.
    QToolBar* ToolBar = nullptr;
    QToolButton* NewButton = nullptr;
    QToolButton* OpenButton = nullptr;
    QToolButton* SaveButton = nullptr;
    QToolButton* CutButton = nullptr;
    QToolButton* CopyButton = nullptr;
    QToolButton* PasteButton = nullptr;
    QToolButton* UndoButton = nullptr;
    QToolButton* ListFolderButton = nullptr;
    QToolButton* SortButton = nullptr;
    QWidget* BottomPanel = nullptr;
    // Shows how far down the text the caret is.
    TProgressBar* CaretBar = nullptr;
    QPushButton* CopyAllButton = nullptr;
    TStatusBar* StatusBar = nullptr;
    std::unique_ptr<TOpenDialog> OpenDialog;
    std::unique_ptr<TSaveDialog> SaveDialog;
    std::unique_ptr<TFindDialog> FindDialog;
    std::unique_ptr<TReplaceDialog> ReplaceDialog;
    // The stop control, shown while a listing runs.
    QPushButton* StopButton = nullptr;
    QAction* StopAction = nullptr;

    // Menus and their items.
    QMenu* FileMenu = nullptr;
    QAction* NewAction = nullptr;
    QAction* OpenAction = nullptr;
    QAction* SaveAction = nullptr;
    QAction* SaveAsAction = nullptr;
    QAction* ExitAction = nullptr;
    QMenu* EditMenu = nullptr;
    QAction* UndoAction = nullptr;
    QAction* CutItem = nullptr;
    QAction* CopyItem = nullptr;
    QAction* PasteItem = nullptr;
    QAction* DeleteAction = nullptr;
    QAction* FindAction = nullptr;
    QAction* FindNextAction = nullptr;
    QAction* ReplaceAction = nullptr;
    QAction* SelectAllAction = nullptr;
    QMenu* ToolsMenu = nullptr;
    QAction* ListFolderAction = nullptr;
    QAction* AbsolutePathsAction = nullptr;
    QAction* RelativePathsAction = nullptr;
    QAction* SortAction = nullptr;
    QAction* SortByAction = nullptr;
    QAction* FilterAction = nullptr;
    QMenu* HelpMenu = nullptr;
    QAction* UsersGuideAction = nullptr;
    QAction* InformationAction = nullptr;
    // The standard edit actions: the tool buttons show them, the menu items follow their
    // enabled state.
    QAction* CutAction = nullptr;
    QAction* CopyAction = nullptr;
    QAction* PasteAction = nullptr;

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void LayOutBottomPanel();
    void ShowPathMode();
    bool TakeFileDrop(QEvent* Event);
    void FitStatusPanels();
    void EditorChanged();
    void ShowCaretPosition();
    // The listing in the background.
    void ListStartPaths();
    void CreateBackgroundListing();
    void FollowBackgroundListing();
    void StartListing(std::vector<TListingStep> Steps, std::function<void()> Then = {});
    void ListingStarted();
    void ListingFinished();
    void SetListingCommandsEnabled(bool Enabled);
    void ShowListingProgress();
    // What the status bar says when a listing ends: what the filter left out and which
    // folders could not be read. It stays until the next command.
    AnsiString ListingSummary() const;
    void ForgetListingSummary();
    // Document files.
    void InstallSessionEndQuery();
    bool ChangesMayBeDropped();
    void WriteDocument(const AnsiString& Path);
    // Find and replace.
    void CreateFindDialogs();
    TPoint FindDialogPosition() const;
    void SelectNextMatch(const AnsiString& Text);
    void TextNotFound(const AnsiString& Text);
    // Edit actions.
    void InstallEditActionUpdates();
    bool EditorHasFocus() const;
    void ReleaseDeleteKey();
    // Command: the member function the item or button runs (its result is not used).
    template <class TResult>
    QAction* MakeItem(const QString& Caption, const QString& Hint, const QKeySequence& Shortcut,
                      TResult (TMainWindow::*Command)());
    template <class TResult>
    QToolButton* MakeToolButton(const QString& Hint, TPicture Image, TResult (TMainWindow::*Command)());
    QToolButton* MakeActionButton(QAction* Action);
    void AddToolSeparator();

    std::unique_ptr<TPlainTextEditor> FEditor;
    AnsiString FDocumentName = DefaultDocumentName;
    TSortedStringList FSortedLines;
    int FCaretLine = 0;
    AnsiString FAppDir;
    TListingStart FStart;
    IFileSystem& FFileSystem;
    // What the next listing lists and how; the two path-mode items show its Relative.
    TListingOptions FListing = FStart.Listing;
    // The last choice in the sort dialog, and the paths listed so far as they were named: a
    // relative line is looked up below them.
    TSortDialogRequest FSortChoice;
    std::vector<AnsiString> FListedFolders;
    std::optional<TFindMetadata> EntryOfLine(std::string_view Line);
    AnsiString FListingSummary;
    // The text that the close question was last answered for at the end of a session, so
    // that the window closing right after does not ask again.
    std::size_t FSessionEndAnswered = 0;
    bool FSessionEndAllowed = false;
    // The edit actions' states are refreshed once the events that may change them have been
    // handled, as when the application falls idle, however many selection changes came before.
    TDeferredCall FEditActionUpdate{[this] { UpdateEditActions(); }};
    QTimer* FListingProgressTimer = nullptr;
};

// The name of a document not yet saved, in the window's language.
AnsiString UntitledDocumentName();

// Readme.txt in Folder, joined with exactly one separator.
AnsiString UsersGuidePath(const AnsiString& Folder);

// The information site's base address: the build's, or a web address from TORVANE_INFO_URL.
AnsiString InformationBaseAddress();
// The information page for the program file at ProgramFile.
AnsiString InformationAddress(const AnsiString& ProgramFile);

} // namespace tv
