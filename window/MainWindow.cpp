// The window's composition: every control, menu item, picture and binding, and its state at
// start.
#include "MainWindow.h"

#include "widgets/Application.h"
#include "widgets/QtText.h"
#include "widgets/ScintillaView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tv {

namespace {

QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// The panel's children keep their distance from its right edge, as laid out for a client
// area 392 pixels wide.
constexpr int DesignWidth = 392;

} // namespace

TMainWindow::TMainWindow(TListingStart Start, IFileSystem& Fs)
    : QMainWindow(nullptr), FStart(std::move(Start)), FFileSystem(Fs) {
    setWindowTitle(Q("Torvane"));
    QFont Font(Q("ＭＳ Ｐゴシック"));
    Font.setPixelSize(12);
    setFont(Font);
    setBackgroundRole(QPalette::Button);
    // Before the start paths' listing, which refuses drops while it runs.
    setAcceptDrops(true);

    OpenDialog = std::make_unique<TOpenDialog>(nullptr);
    OpenDialog->SetTitle("開く");
    OpenDialog->SetFilter("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*");
    OpenDialog->SetDefaultExt("txt");
    SaveDialog = std::make_unique<TSaveDialog>(nullptr);
    SaveDialog->SetTitle("保存");
    SaveDialog->SetFilter("テキストファイル (*.txt)|*.txt");
    SaveDialog->SetDefaultExt("txt");

    // The start paths are walked while the window's parts are made; the lines go to the
    // editor once the window is up.
    CreateBackgroundListing();
    // A failure here is shown, and the window still opens with the lines added before it.
    Application().Guard([this] { ListStartPaths(); });
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClientArea();
    FollowBackgroundListing();
    CreateFindDialogs();
    InstallEditActionUpdates();
    InstallSessionEndQuery();

    resize(400, 480);
    if (QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    FAppDir = ProgramFolder();
    FEditor->SetFocus();
}

TMainWindow::~TMainWindow() {
    // Closing the active window changes the focus while the widget part is torn down, after
    // this body: the application's signals must no longer reach a window half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    // The listing goes before the editor it feeds; its walk is let go, not waited for.
    delete BackgroundListing;
    BackgroundListing = nullptr;
    FolderSearch = nullptr;
    // The editor takes its widget with it, whose last events still pass the window's event
    // filter: reset leaves the pointer empty before the editor goes, so the filter sees none.
    FEditor.reset();
}

template <class TResult>
QAction* TMainWindow::MakeItem(const char* Caption, const char* Hint, const QKeySequence& Shortcut,
                               TResult (TMainWindow::*Command)()) {
    auto* Item = new QAction(Q(Caption), this);
    Item->setStatusTip(Q(Hint));
    Item->setToolTip(Q(Hint));
    if (!Shortcut.isEmpty()) Item->setShortcut(Shortcut);
    Item->setShortcutContext(Qt::WindowShortcut);
    connect(Item, &QAction::triggered, this, [this, Command] {
        ForgetListingSummary();
        Application().Guard([&] { (this->*Command)(); });
    });
    return Item;
}

void TMainWindow::CreateActions() {
    NewAction = MakeItem("新規(&N)", "新規", QKeySequence(Qt::CTRL | Qt::Key_N), &TMainWindow::NewDocument);
    OpenAction = MakeItem("開く(&O)...", "開く", QKeySequence(Qt::CTRL | Qt::Key_O), &TMainWindow::OpenDocument);
    SaveAction = MakeItem("保存(&S)", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), &TMainWindow::Save);
    SaveAsAction = MakeItem("別名で保存(&A)...", "別名で保存", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                  &TMainWindow::SaveAs);
    ExitAction = MakeItem("終了(&X)", "終了", QKeySequence(Qt::CTRL | Qt::Key_Q), &TMainWindow::Exit);
    UndoAction = MakeItem("元に戻す(&U)", "元に戻す", QKeySequence(Qt::CTRL | Qt::Key_Z), &TMainWindow::Undo);

    // The standard edit actions: the tool buttons show them; the menu items keep their own
    // caption and hint and take the action's shortcut and enabled state.
    CutAction = MakeItem("切り取り", "切り取り", QKeySequence(), &TMainWindow::Cut);
    CutAction->setIcon(Picture(TPicture::Cut));
    CopyAction = MakeItem("コピー", "コピー", QKeySequence(), &TMainWindow::Copy);
    CopyAction->setIcon(Picture(TPicture::Copy));
    PasteAction = MakeItem("貼り付け", "貼り付け", QKeySequence(), &TMainWindow::Paste);
    PasteAction->setIcon(Picture(TPicture::Paste));
    CutItem = MakeItem("切り取り(&T)", "切り取り", QKeySequence(Qt::CTRL | Qt::Key_X), &TMainWindow::Cut);
    CopyItem = MakeItem("コピー(&C)", "コピー", QKeySequence(Qt::CTRL | Qt::Key_C), &TMainWindow::Copy);
    PasteItem = MakeItem("貼り付け(&P)", "貼り付け", QKeySequence(Qt::CTRL | Qt::Key_V),
                      &TMainWindow::Paste);
    for (auto [Action, Item] : {std::pair{CutAction, CutItem}, {CopyAction, CopyItem}, {PasteAction, PasteItem}}) {
        QAction* MenuItem = Item;
        QAction* Source = Action;
        connect(Source, &QAction::enabledChanged, MenuItem, [MenuItem](bool On) { MenuItem->setEnabled(On); });
    }

    DeleteAction = MakeItem("削除(&L)", "削除", QKeySequence(Qt::Key_Delete), &TMainWindow::DeleteSelection);
    FindAction = MakeItem("検索(&F)...", "検索", QKeySequence(Qt::CTRL | Qt::Key_F), &TMainWindow::Find);
    FindNextAction = MakeItem("次を検索(&N)", "次を検索", QKeySequence(Qt::Key_F3), &TMainWindow::FindNext);
    ReplaceAction = MakeItem("置換(&R)...", "置換", QKeySequence(Qt::CTRL | Qt::Key_H), &TMainWindow::Replace);
    SelectAllAction = MakeItem("すべて選択(&A)", "すべて選択", QKeySequence(Qt::CTRL | Qt::Key_A),
                          &TMainWindow::SelectAll);
    ListFolderAction = MakeItem("フルパスの取得(&G)...", "フルパスの取得(サブフォルダ含む)", QKeySequence(), &TMainWindow::ListFolder);
    AbsolutePathsAction = MakeItem("絶対パスの取得(&A)", "絶対パスの取得", QKeySequence(), &TMainWindow::UseAbsolutePaths);
    AbsolutePathsAction->setCheckable(true);
    RelativePathsAction = MakeItem("相対パスの取得(&R)", "相対パスの取得", QKeySequence(), &TMainWindow::UseRelativePaths);
    RelativePathsAction->setCheckable(true);
    ShowPathMode();
    SortAction = MakeItem("昇順に並べ替え(&S)", "昇順に並べ替え", QKeySequence(), &TMainWindow::SortLines);
    SortByAction = MakeItem("並べ替えの方法(&M)...", "並べ替えの方法", QKeySequence(), &TMainWindow::ChooseSortOrder);
    FilterAction = MakeItem("絞り込み(&F)...", "絞り込み", QKeySequence(), &TMainWindow::EditFilter);
    UsersGuideAction = MakeItem("ユーザーズガイド(&G)", "ユーザーズガイド", QKeySequence(Qt::Key_F1), &TMainWindow::OpenUsersGuide);
    InformationAction = MakeItem("インフォメーション(&I)...", "インフォメーション", QKeySequence(), &TMainWindow::OpenInformation);
}

void TMainWindow::CreateMenus() {
    auto AddMenu = [this](const char* Caption, const char* Hint, std::initializer_list<QAction*> Items) {
        QMenu* Menu = menuBar()->addMenu(Q(Caption));
        Menu->menuAction()->setStatusTip(Q(Hint));
        Menu->setToolTipsVisible(false);
        for (QAction* Item : Items) {
            if (Item)
                Menu->addAction(Item);
            else
                Menu->addSeparator();
        }
        return Menu;
    };
    FileMenu = AddMenu("ファイル(&F)", "ファイル", {NewAction, OpenAction, nullptr, SaveAction, SaveAsAction, nullptr, ExitAction});
    EditMenu = AddMenu("編集(&E)", "編集",
                    {UndoAction, nullptr, CutItem, CopyItem, PasteItem, DeleteAction, nullptr, FindAction, FindNextAction, ReplaceAction, nullptr, SelectAllAction});
    ToolsMenu = AddMenu("補助(&O)", "補助", {ListFolderAction, FilterAction, nullptr, AbsolutePathsAction, RelativePathsAction, nullptr, SortAction, SortByAction});
    HelpMenu = AddMenu("ヘルプ(&H)", "ヘルプ", {UsersGuideAction, nullptr, InformationAction});
}

template <class TResult>
QToolButton* TMainWindow::MakeToolButton(const char* Hint, TPicture Image, TResult (TMainWindow::*Command)()) {
    auto* Button = new QToolButton(ToolBar);
    Button->setAutoRaise(true);
    Button->setIcon(Picture(Image));
    Button->setToolTip(Q(Hint));
    Button->setStatusTip(Q(Hint));
    Button->setFocusPolicy(Qt::NoFocus);
    connect(Button, &QToolButton::clicked, this, [this, Command] {
        ForgetListingSummary();
        Application().Guard([&] { (this->*Command)(); });
    });
    ToolBar->addWidget(Button);
    return Button;
}

QToolButton* TMainWindow::MakeActionButton(QAction* Action) {
    auto* Button = new QToolButton(ToolBar);
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Button->setDefaultAction(Action);
    ToolBar->addWidget(Button);
    return Button;
}

void TMainWindow::AddToolSeparator() {
    auto* Separator = new QFrame(ToolBar);
    Separator->setFrameShape(QFrame::VLine);
    Separator->setFrameShadow(QFrame::Sunken);
    Separator->setFixedWidth(8);
    ToolBar->addWidget(Separator);
}

void TMainWindow::CreateToolBar() {
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setMovable(false);
    ToolBar->setFloatable(false);
    ToolBar->setFixedHeight(28);
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setContentsMargins(4, 0, 0, 0);
    ToolBar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar);

    NewButton = MakeToolButton("新規", TPicture::NewDocument, &TMainWindow::NewDocument);
    OpenButton = MakeToolButton("開く", TPicture::Open, &TMainWindow::OpenDocument);
    SaveButton = MakeToolButton("保存", TPicture::Save, &TMainWindow::Save);
    AddToolSeparator();
    CutButton = MakeActionButton(CutAction);
    CopyButton = MakeActionButton(CopyAction);
    PasteButton = MakeActionButton(PasteAction);
    UndoButton = MakeToolButton("元に戻す", TPicture::Undo, &TMainWindow::Undo);
    AddToolSeparator();
    ListFolderButton = MakeToolButton("フルパスの取得(サブフォルダ含む)", TPicture::ListFolder, &TMainWindow::ListFolder);
    SortButton = MakeToolButton("昇順に並べ替え", TPicture::Sort, &TMainWindow::SortLines);
}

void TMainWindow::CreateClientArea() {
    auto* Client = new QWidget(this);
    auto* Layout = new QVBoxLayout(Client);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    FEditor = std::make_unique<TPlainTextEditor>(Client);
    // Scintilla takes its font in points: 12 pixels at 96 dots per inch.
    QFont EditorFont(Q("ＭＳ Ｐゴシック"));
    EditorFont.setPointSize(9);
    FEditor->View()->setFont(EditorFont);
    FEditor->OnChange = [this](TObject*) { EditorChanged(); };
    FEditor->OnSelectionChange = [this](TObject*) { ShowCaretPosition(); };
    // Files dropped on the editor are listed, not inserted as their addresses.
    FEditor->View()->viewport()->installEventFilter(this);
    Layout->addWidget(FEditor->Widget(), 1);

    BottomPanel = new QWidget(Client);
    BottomPanel->setFixedHeight(30);
    BottomPanel->installEventFilter(this);
    CaretBar = new TProgressBar(BottomPanel);
    CopyAllButton = new QPushButton(Q("全コピー(&C)"), BottomPanel);
    CopyAllButton->setIcon(CopyButtonIcon());
    CopyAllButton->setToolTip(Q("クリップボードにコピー"));
    CopyAllButton->setStatusTip(Q("クリップボードにコピー"));
    CopyAllButton->setEnabled(false);
    connect(CopyAllButton, &QPushButton::clicked, this, [this] { Application().Guard([this] { CopyAll(); }); });
    StopButton = new QPushButton(Q("中止"), BottomPanel);
    StopButton->setToolTip(Q("一覧の作成を中止 (Esc)"));
    StopButton->setStatusTip(Q("一覧の作成を中止 (Esc)"));
    StopButton->setFocusPolicy(Qt::NoFocus);
    StopButton->hide();
    connect(StopButton, &QPushButton::clicked, this, [this] { Application().Guard([this] { StopListing(); }); });
    Layout->addWidget(BottomPanel);
    LayOutBottomPanel();

    StatusBar = new TStatusBar(Client);
    StatusBar->AddPanel(250);
    StatusBar->AddPanel(50, "0 / 0");
    // A cut-off line number would be a wrong one.
    StatusBar->SetPanelFitsText(1, true);
    StatusBar->installEventFilter(this);
    Layout->addWidget(StatusBar);

    setCentralWidget(Client);
}

void TMainWindow::LayOutBottomPanel() {
    const int Width = BottomPanel->width() > 0 ? BottomPanel->width() : DesignWidth;
    // The progress bar stretches with the panel; both keep their right margins, so the gap
    // of 7 pixels between them stays. While a listing runs the stop control stands left of
    // the copy button and the bar gives way to it.
    const int StopWidth = StopButton && !StopButton->isHidden() ? 64 : 0;
    const int Gap = StopWidth ? 6 : 0;
    CaretBar->setGeometry(8, 8, std::max(0, Width - (DesignWidth - 235) - StopWidth - Gap), 14);
    CopyAllButton->setGeometry(Width - (DesignWidth - 250), 4, 138, 22);
    if (StopWidth) StopButton->setGeometry(CopyAllButton->x() - Gap - StopWidth, 4, StopWidth, 22);
}

bool TMainWindow::event(QEvent* Event) {
    if (Event->type() == QEvent::StatusTip) {
        // Panel 0 shows the hint of the menu item or control under the pointer; without one,
        // what the last listing left out.
        const AnsiString Tip = FromQString(static_cast<QStatusTipEvent*>(Event)->tip());
        StatusBar->SetPanelText(0, Tip.empty() ? FListingSummary : Tip);
        return true;
    }
    return QMainWindow::event(Event);
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* Event) {
    if (!FEditor) return QMainWindow::eventFilter(Watched, Event);
    // Esc in the editor stops a listing; the editor would otherwise take the key itself.
    if (Event->type() == QEvent::KeyPress && Listing() && Watched == FEditor->View() &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        Application().Guard([this] { StopListing(); });
        return true;
    }
    if (Watched == FEditor->View()->viewport() && TakeFileDrop(Event)) return true;
    if (Event->type() == QEvent::Resize) {
        if (Watched == BottomPanel) LayOutBottomPanel();
        if (Watched == StatusBar) Application().Guard([this] { FitStatusPanels(); });
    }
    return QMainWindow::eventFilter(Watched, Event);
}

void TMainWindow::closeEvent(QCloseEvent* Event) {
    bool CanClose = false;
    // No line comes in while the question is open, so that what a Yes saves is the text
    // the window is closed with.
    BackgroundListing->SetPaused(true);
    if (!Application().Guard([&] { CanClose = MayClose(); }) || !CanClose) {
        BackgroundListing->SetPaused(false);
        Event->ignore();
        return;
    }
    BackgroundListing->Stop();
    // A closed window is freed; the application ends with it.
    setAttribute(Qt::WA_DeleteOnClose);
    Event->accept();
}

// Local files dragged anywhere over the window, the editor included, are taken; the drop
// lists them.
bool TMainWindow::TakeFileDrop(QEvent* Event) {
    const QEvent::Type Type = Event->type();
    if (Type != QEvent::DragEnter && Type != QEvent::DragMove && Type != QEvent::Drop) return false;
    auto* Drag = static_cast<QDropEvent*>(Event);
    const auto Paths = LocalPathsFromUriList(Drag->mimeData()->data(QStringLiteral("text/uri-list")));
    if (Paths.empty()) return false;
    Drag->acceptProposedAction();
    if (Type == QEvent::Drop) Application().Guard([&] { ListDroppedPaths(Paths); });
    return true;
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* Event) { TakeFileDrop(Event); }

void TMainWindow::dragMoveEvent(QDragMoveEvent* Event) { TakeFileDrop(Event); }

void TMainWindow::dropEvent(QDropEvent* Event) { TakeFileDrop(Event); }

} // namespace tv
