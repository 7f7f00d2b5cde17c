// The main window's widgets, menus and dialogs, for tests and benchmarks that look at them
// and use them as a user would; the program itself never needs them from outside.
#pragma once

#include "window/MainWindow.h"

namespace tv {

// Gives outside code a view of the window's private widgets, menus and dialogs, by binding one
// reference to each private member when it is constructed from a window. TMainWindow names this
// class as a friend, so it must keep its name and stay in namespace tv to have that access. It
// stores no values of its own: a pointer the window sets or changes later is seen through an
// existing view, and a write through the view changes the window. The view must therefore not be
// used after its window is destroyed. Parts builds a view for use within one expression.
class TMainWindowParts {
public:
    // Binding reads no pointer, so a member that is still null can be bound and shows its object
    // once the window sets it. A part added here needs both a declaration and an initialiser,
    // since an unbound reference does not compile.
    explicit TMainWindowParts(TMainWindow& Window)
        : ToolBar(Window.ToolBar),
          NewButton(Window.NewButton),
          OpenButton(Window.OpenButton),
          SaveButton(Window.SaveButton),
          CutButton(Window.CutButton),
          CopyButton(Window.CopyButton),
          PasteButton(Window.PasteButton),
          UndoButton(Window.UndoButton),
          ListFolderButton(Window.ListFolderButton),
          SortButton(Window.SortButton),
          BottomPanel(Window.BottomPanel),
          CaretBar(Window.CaretBar),
          CopyAllButton(Window.CopyAllButton),
          StatusBar(Window.StatusBar),
          OpenDialog(Window.OpenDialog),
          SaveDialog(Window.SaveDialog),
          FindDialog(Window.FindDialog),
          ReplaceDialog(Window.ReplaceDialog),
          StopButton(Window.StopButton),
          StopAction(Window.StopAction),
          FileMenu(Window.FileMenu),
          NewAction(Window.NewAction),
          OpenAction(Window.OpenAction),
          SaveAction(Window.SaveAction),
          SaveAsAction(Window.SaveAsAction),
          ExitAction(Window.ExitAction),
          EditMenu(Window.EditMenu),
          UndoAction(Window.UndoAction),
          CutItem(Window.CutItem),
          CopyItem(Window.CopyItem),
          PasteItem(Window.PasteItem),
          DeleteAction(Window.DeleteAction),
          FindAction(Window.FindAction),
          FindNextAction(Window.FindNextAction),
          ReplaceAction(Window.ReplaceAction),
          SelectAllAction(Window.SelectAllAction),
          ToolsMenu(Window.ToolsMenu),
          ListFolderAction(Window.ListFolderAction),
          AbsolutePathsAction(Window.AbsolutePathsAction),
          RelativePathsAction(Window.RelativePathsAction),
          SortAction(Window.SortAction),
          SortByAction(Window.SortByAction),
          FilterAction(Window.FilterAction),
          HelpMenu(Window.HelpMenu),
          UsersGuideAction(Window.UsersGuideAction),
          InformationAction(Window.InformationAction),
          CutAction(Window.CutAction),
          CopyAction(Window.CopyAction),
          PasteAction(Window.PasteAction) {}

    QToolBar*& ToolBar;
    QToolButton*& NewButton;
    QToolButton*& OpenButton;
    QToolButton*& SaveButton;
    QToolButton*& CutButton;
    QToolButton*& CopyButton;
    QToolButton*& PasteButton;
    QToolButton*& UndoButton;
    QToolButton*& ListFolderButton;
    QToolButton*& SortButton;
    QWidget*& BottomPanel;
    TProgressBar*& CaretBar;
    QPushButton*& CopyAllButton;
    TStatusBar*& StatusBar;
    // The four dialogs are references to the window's own unique_ptr, so ownership stays with the
    // window. Assigning or resetting one here destroys the dialog the window held, and moving from
    // it leaves the window with null.
    std::unique_ptr<TOpenDialog>& OpenDialog;
    std::unique_ptr<TSaveDialog>& SaveDialog;
    std::unique_ptr<TFindDialog>& FindDialog;
    std::unique_ptr<TReplaceDialog>& ReplaceDialog;
    QPushButton*& StopButton;
    QAction*& StopAction;
    QMenu*& FileMenu;
    QAction*& NewAction;
    QAction*& OpenAction;
    QAction*& SaveAction;
    QAction*& SaveAsAction;
    QAction*& ExitAction;
    QMenu*& EditMenu;
    QAction*& UndoAction;
    QAction*& CutItem;
    QAction*& CopyItem;
    QAction*& PasteItem;
    QAction*& DeleteAction;
    QAction*& FindAction;
    QAction*& FindNextAction;
    QAction*& ReplaceAction;
    QAction*& SelectAllAction;
    QMenu*& ToolsMenu;
    QAction*& ListFolderAction;
    QAction*& AbsolutePathsAction;
    QAction*& RelativePathsAction;
    QAction*& SortAction;
    QAction*& SortByAction;
    QAction*& FilterAction;
    QMenu*& HelpMenu;
    QAction*& UsersGuideAction;
    QAction*& InformationAction;
    QAction*& CutAction;
    QAction*& CopyAction;
    QAction*& PasteAction;
};

// The view is returned by value, yet a reference taken from it, as in auto& Button =
// Parts(Window).SaveButton, outlives the temporary because it refers to the window's member and
// not to the view.
inline TMainWindowParts Parts(TMainWindow& Window) { return TMainWindowParts(Window); }

} // namespace tv
