// The main window: the path-list editor with its menus, tool bar and commands.
#pragma once

#include "BackgroundListing.h"
#include "PathLines.h"
#include "ProgramFile.h"
#include "SortedStringList.h"
#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/FileSystem.h"
#include "platform/qt/ComCtrls.h"
#include "platform/qt/FindDialogs.h"
#include "platform/qt/RichEdit.h"
#include "search/SearchFile.h"

#include <QMainWindow>

#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;

namespace tv {

enum TCloseAction { caNone, caHide, caFree, caMinimize };

// What the window is started with: the command-line paths, handled by FormCreate before
// the window is first shown, and the modes the command line may ask for.
struct TStartOptions {
    std::vector<AnsiString> Params;
    // As if N9 were chosen before the arguments are listed.
    bool Relative = false;
    // As if the sort command ran after them.
    bool Sort = false;
    // Which entries get a line, for the whole session.
    TEntryFilter Filter{};
};

class TMainForm1 : public QMainWindow, public TComponent {
public:
    // Fs: where paths are looked up and searched.
    explicit TMainForm1(TStartOptions Options = {}, IFileSystem& Fs = DefaultFileSystem());
    ~TMainForm1() override;
    AnsiString ClassName() const override { return "TMainForm1"; }

    // The window's components, owned by it.
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton2 = nullptr;
    QToolButton* ToolButton12 = nullptr;
    QToolButton* ToolButton13 = nullptr;
    QToolButton* ToolButton3 = nullptr;
    QToolButton* ToolButton4 = nullptr;
    QToolButton* ToolButton5 = nullptr;
    QToolButton* ToolButton7 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QToolButton* ToolButton10 = nullptr;
    TRichEdit* Memo1 = nullptr;
    QWidget* Panel2 = nullptr;
    TProgressBar* ProgressBar1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TSortedStringList* ListBox1 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;
    TSaveDialog* SaveDialog1 = nullptr;
    TFindDialog* FindDialog1 = nullptr;
    TReplaceDialog* ReplaceDialog1 = nullptr;
    TSearchFile* SearchFile1 = nullptr;
    // The listing that runs off the GUI thread, and its stop control (shown while it runs).
    TBackgroundListing* BackgroundListing = nullptr;
    QPushButton* StopButton = nullptr;
    QAction* StopAction = nullptr;

    // Menus and their items.
    QMenu* File1 = nullptr;
    QAction* N3 = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* A1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Edit2 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Cut1 = nullptr;
    QAction* Copy1 = nullptr;
    QAction* Paste1 = nullptr;
    QAction* L1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QMenu* O1 = nullptr;
    QAction* G1 = nullptr;
    QAction* N8 = nullptr;
    QAction* N9 = nullptr;
    QAction* S2 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* G2 = nullptr;
    QAction* A2 = nullptr;

    // The standard edit actions; their tool buttons and menu items follow their state.
    QAction* EditCut1 = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;

    // Start-up, the found-entry handler, resize and close.
    void FormCreate(TObject* Sender);
    void SearchFile1Find(TObject* Sender, AnsiString Name, const TSearchFileData& Data, bool& Continue);
    void FormResize(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void Exit1Click(TObject* Sender);

    // Path collection.
    void G1Click(TObject* Sender);
    void WMDropFiles(const std::vector<AnsiString>& Paths);
    void N8Click(TObject* Sender);
    void N9Click(TObject* Sender);
    void S2Click(TObject* Sender);
    void BitBtn1Click(TObject* Sender);
    void Memo1Change(TObject* Sender);
    // Ends a running listing, keeping the lines listed so far (the stop control, Esc).
    void StopButtonClick(TObject* Sender);
    bool Listing() const { return BackgroundListing && BackgroundListing->Running(); }

    // Document files (DocumentCommands.cpp).
    void N3Click(TObject* Sender);
    void Open1Click(TObject* Sender);
    void Save1Click(TObject* Sender);
    void A1Click(TObject* Sender);
    void FormCloseQuery(TObject* Sender, bool& CanClose);
    // The close question when the desktop session ends; true lets it end.
    bool QuerySessionEnd();
    static const char* const DefaultDocumentName;

    // Find and replace (FindReplaceCommands.cpp).
    void Find1Click(TObject* Sender);
    void Replace1Click(TObject* Sender);
    void FindDialog1Find(TObject* Sender);
    void ReplaceDialog1Find(TObject* Sender);
    void ReplaceDialog1Replace(TObject* Sender);

    // Caret position, edit commands, help and information (EditCommands.cpp).
    void Memo1SelectionChange(TObject* Sender);
    void Undo1Click(TObject* Sender);
    void L1Click(TObject* Sender);
    void SelectAll1Click(TObject* Sender);
    void EditCut1Execute(TObject* Sender);
    void EditCopy1Execute(TObject* Sender);
    void EditPaste1Execute(TObject* Sender);
    // Refreshes the edit actions' enabled state; run when the application falls idle.
    void UpdateEditActions();
    void G2Click(TObject* Sender);
    void A2Click(TObject* Sender);

    const AnsiString& AppDir() const { return FAppDir; }
    int CaretLine() const { return FCaretLine; }
    IFileSystem& FileSystem() const { return FFileSystem; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void dragEnterEvent(QDragEnterEvent* Event) override;
    void dragMoveEvent(QDragMoveEvent* Event) override;
    void dropEvent(QDropEvent* Event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateClientArea();
    void LayOutPanel2();
    // The listing in the background.
    void CreateBackgroundListing();
    void StartListing(std::vector<TListingStep> Steps, std::function<void()> Then = {});
    void ListingStarted();
    void ListingFinished();
    void SetListingCommandsEnabled(bool Enabled);
    void ShowListingProgress();
    // Document files.
    void InstallSessionEndQuery();
    bool ChangesMayBeDropped();
    void WriteDocument(const AnsiString& Path);
    // Find and replace.
    void CreateFindDialogs();
    TPoint FindDialogPosition() const;
    void FindNext(const AnsiString& Text);
    void TextNotFound(const AnsiString& Text);
    // Edit actions.
    void InstallEditActionUpdates();
    void ScheduleEditActionUpdate();
    bool EditorHasFocus() const;
    void ReleaseDeleteKey();
    QAction* MakeItem(const char* Caption, const char* Hint, const QKeySequence& Shortcut,
                      void (TMainForm1::*Handler)(TObject*));
    QToolButton* MakeToolButton(const char* Hint, int Picture, void (TMainForm1::*Handler)(TObject*));
    QToolButton* MakeActionButton(QAction* Action);
    void AddToolSeparator();

    int FCaretLine = 0;
    AnsiString FAppDir;
    TStartOptions FStart;
    IFileSystem& FFileSystem;
    TFoundLineFormer FLineFormer{FFileSystem, FStart.Filter};
    // The text that the close question was last answered for at the end of a session, so
    // that the window closing right after does not ask again.
    std::size_t FSessionEndAnswered = 0;
    bool FSessionEndAllowed = false;
    bool FEditActionsPending = false;
    QTimer* FListingProgressTimer = nullptr;
};

// Readme.txt in Folder, joined with exactly one separator.
AnsiString UsersGuidePath(const AnsiString& Folder);

// The information site's base address: the build's, or a web address from TORVANE_INFO_URL.
AnsiString InformationBaseAddress();
// The information page for the program file at ProgramFile.
AnsiString InformationAddress(const AnsiString& ProgramFile);

} // namespace tv
