// The window's composition: every control, menu item, picture and binding, and its state at
// start.
#include "MainWindow1.h"

#include "Pictures.h"
#include "platform/qt/Application.h"
#include "platform/qt/QtText.h"
#include "platform/qt/ScintillaView.h"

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

// Qt widgets and actions take their captions and hints through this; the dialog and status bar
// components are given the UTF-8 literals as they are.
QString Q(const char* Utf8) { return QString::fromUtf8(Utf8); }

// The panel's children keep their distance from its right edge, as laid out for a client
// area 392 pixels wide.
constexpr int DesignWidth = 392;

} // namespace

// Fs is kept as a reference, so the file system must outlive the window. Options is moved into
// FStart and is read from there afterwards. FLineFormer is built from FFileSystem and
// FStart.Filter, which works because it is declared after both in the class.
TMainForm1::TMainForm1(TStartOptions Options, IFileSystem& Fs)
    : QMainWindow(nullptr), TComponent(nullptr), FStart(std::move(Options)), FFileSystem(Fs) {
    SetName("MainForm1");
    setWindowTitle(Q("Torvane"));
    QFont Font(Q("ＭＳ Ｐゴシック"));
    Font.setPixelSize(12);
    setFont(Font);
    setBackgroundRole(QPalette::Button);

    // This list gets no owner, unlike the dialogs below, so the destructor deletes it by name.
    ListBox1 = new TSortedStringList();
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->SetName("OpenDialog1");
    OpenDialog1->SetTitle("開く");
    OpenDialog1->SetFilter("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*");
    OpenDialog1->SetDefaultExt("txt");
    OpenDialog1->SetFileName("新規テキスト文書.txt");
    SaveDialog1 = new TSaveDialog(this);
    SaveDialog1->SetName("SaveDialog1");
    SaveDialog1->SetTitle("保存");
    SaveDialog1->SetFilter("テキストファイル (*.txt)|*.txt");
    SaveDialog1->SetDefaultExt("txt");
    SearchFile1 = new TSearchFile(this, FFileSystem);
    SearchFile1->SetName("SearchFile1");
    SearchFile1->SetRecursive(true);
    SearchFile1->SetOnFind([this](TObject* Sender, AnsiString Name, const TSearchFileData& Data, bool& Continue) {
        SearchFile1Find(Sender, std::move(Name), Data, Continue);
    });

    // The order matters. The menus and the tool bar put up actions that must already exist:
    // AddMenu takes a null entry for a separator, so menus built first would hold nothing but
    // separators. The background listing installs a filter on the editor's view and therefore
    // follows the client area.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateClientArea();
    CreateBackgroundListing();
    CreateFindDialogs();
    InstallEditActionUpdates();
    InstallSessionEndQuery();

    // The size is set before the move because the centring reads rect(). With 1920 by 1040 pixels
    // available from (0, 0), the centres are (959, 519) and (199, 239), which puts the window at
    // (760, 280).
    resize(400, 480);
    if (QScreen* Screen = QGuiApplication::primaryScreen())
        move(Screen->availableGeometry().center() - rect().center());

    FAppDir = ProgramFolder();
    setAcceptDrops(true);
    Memo1->SetFocus();
    // The path mode has to be chosen before FormCreate: StartListing reads N9's check mark once,
    // when the listing starts.
    if (FStart.Relative) N9Click(this);
    // A failure here is shown, and the window still opens with the lines added before it.
    Application().Guard([this] { FormCreate(this); });
}

TMainForm1::~TMainForm1() {
    // Closing the active window changes the focus while the widget part is torn down, after
    // this body: the application's signals must no longer reach a window half destroyed.
    disconnect(qApp, nullptr, this, nullptr);
    // The clipboard is an object of its own, so disconnecting from qApp does not cover its
    // signals.
    disconnect(QApplication::clipboard(), nullptr, this, nullptr);
    // The walk ends before the editor it feeds goes.
    delete BackgroundListing;
    // With the pointer null, Listing() answers false if an event still reaches the filter while
    // the components below are deleted.
    BackgroundListing = nullptr;
    delete ListBox1;
    // The editor's widget goes with the window's widgets; the component must not outlive
    // them, so the owned components are released first.
    while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

// The item belongs to the window but is not yet in a menu or on a button; the callers place it. An
// empty Shortcut leaves it without a key, and a null Handler leaves it without a command.
QAction* TMainForm1::MakeItem(const char* Caption, const char* Hint, const QKeySequence& Shortcut,
                              void (TMainForm1::*Handler)(TObject*)) {
    auto* Item = new QAction(Q(Caption), this);
    Item->setStatusTip(Q(Hint));
    Item->setToolTip(Q(Hint));
    if (!Shortcut.isEmpty()) Item->setShortcut(Shortcut);
    Item->setShortcutContext(Qt::WindowShortcut);
    if (Handler)
        connect(Item, &QAction::triggered, this, [this, Handler] {
            // The handler gets the window as Sender, whichever item was chosen, so it cannot tell
            // the items apart by it.
            Application().Guard([&] { (this->*Handler)(this); });
        });
    return Item;
}

void TMainForm1::CreateActions() {
    N3 = MakeItem("新規(&N)", "新規", QKeySequence(Qt::CTRL | Qt::Key_N), &TMainForm1::N3Click);
    Open1 = MakeItem("開く(&O)...", "開く", QKeySequence(Qt::CTRL | Qt::Key_O), &TMainForm1::Open1Click);
    Save1 = MakeItem("保存(&S)", "保存", QKeySequence(Qt::CTRL | Qt::Key_S), &TMainForm1::Save1Click);
    A1 = MakeItem("別名で保存(&A)...", "別名で保存", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
                  &TMainForm1::A1Click);
    Exit1 = MakeItem("終了(&X)", "終了", QKeySequence(Qt::CTRL | Qt::Key_Q), &TMainForm1::Exit1Click);
    Undo1 = MakeItem("元に戻す(&U)", "元に戻す", QKeySequence(Qt::CTRL | Qt::Key_Z), &TMainForm1::Undo1Click);

    // The standard edit actions: the tool buttons show them; the menu items keep their own
    // caption and hint and take the action's shortcut and enabled state.
    EditCut1 = MakeItem("切り取り", "切り取り", QKeySequence(), &TMainForm1::EditCut1Execute);
    EditCut1->setIcon(Picture(0));
    EditCopy1 = MakeItem("コピー", "コピー", QKeySequence(), &TMainForm1::EditCopy1Execute);
    EditCopy1->setIcon(Picture(1));
    EditPaste1 = MakeItem("貼り付け", "貼り付け", QKeySequence(), &TMainForm1::EditPaste1Execute);
    EditPaste1->setIcon(Picture(2));
    // The menu item runs the same handler as EditCut1, but only the menu item carries the key. Qt
    // treats one key on two enabled actions of a window as ambiguous and triggers neither.
    Cut1 = MakeItem("切り取り(&T)", "切り取り", QKeySequence(Qt::CTRL | Qt::Key_X), &TMainForm1::EditCut1Execute);
    Copy1 = MakeItem("コピー(&C)", "コピー", QKeySequence(Qt::CTRL | Qt::Key_C), &TMainForm1::EditCopy1Execute);
    Paste1 = MakeItem("貼り付け(&P)", "貼り付け", QKeySequence(Qt::CTRL | Qt::Key_V),
                      &TMainForm1::EditPaste1Execute);
    for (auto [Action, Item] : {std::pair{EditCut1, Cut1}, {EditCopy1, Copy1}, {EditPaste1, Paste1}}) {
        // Plain copies for the lambda: before C++20 a structured binding cannot be captured.
        QAction* MenuItem = Item;
        QAction* Source = Action;
        // The state flows one way, from the edit action to the menu item. New actions are enabled,
        // so the two agree from the start, and each later change is passed on.
        connect(Source, &QAction::enabledChanged, MenuItem, [MenuItem](bool On) { MenuItem->setEnabled(On); });
    }

    L1 = MakeItem("削除(&L)", "削除", QKeySequence(Qt::Key_Delete), &TMainForm1::L1Click);
    Find1 = MakeItem("検索(&F)...", "検索", QKeySequence(Qt::CTRL | Qt::Key_F), &TMainForm1::Find1Click);
    // F3 searches for the text held in the find dialog, without opening it. A match is left
    // selected and the next search starts at its end: a match of 4 bytes at 10 makes the next one
    // start at 14.
    FindNext1 = MakeItem("次を検索(&N)", "次を検索", QKeySequence(Qt::Key_F3), &TMainForm1::FindDialog1Find);
    Replace1 = MakeItem("置換(&R)...", "置換", QKeySequence(Qt::CTRL | Qt::Key_H), &TMainForm1::Replace1Click);
    SelectAll1 = MakeItem("すべて選択(&A)", "すべて選択", QKeySequence(Qt::CTRL | Qt::Key_A),
                          &TMainForm1::SelectAll1Click);
    G1 = MakeItem("フルパスの取得(&G)...", "フルパスの取得(サブフォルダ含む)", QKeySequence(), &TMainForm1::G1Click);
    N8 = MakeItem("絶対パスの取得(&A)", "絶対パスの取得", QKeySequence(), &TMainForm1::N8Click);
    // N8 and N9 exclude each other through their handlers, not through an action group. Qt toggles
    // a checkable item before it reports the choice, so each handler sets both marks again;
    // choosing the marked item leaves it marked.
    N8->setCheckable(true);
    N8->setChecked(true);
    N9 = MakeItem("相対パスの取得(&R)", "相対パスの取得", QKeySequence(), &TMainForm1::N9Click);
    N9->setCheckable(true);
    S2 = MakeItem("昇順に並べ替え(&S)", "昇順に並べ替え", QKeySequence(), &TMainForm1::S2Click);
    G2 = MakeItem("ユーザーズガイド(&G)", "ユーザーズガイド", QKeySequence(Qt::Key_F1), &TMainForm1::G2Click);
    A2 = MakeItem("インフォメーション(&I)...", "インフォメーション", QKeySequence(), &TMainForm1::A2Click);
}

void TMainForm1::CreateMenus() {
    auto AddMenu = [this](const char* Caption, const char* Hint, std::initializer_list<QAction*> Items) {
        QMenu* Menu = menuBar()->addMenu(Q(Caption));
        // The hint reaches panel 0 as a status tip event, which event() handles.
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
    File1 = AddMenu("ファイル(&F)", "ファイル", {N3, Open1, nullptr, Save1, A1, nullptr, Exit1});
    Edit2 = AddMenu("編集(&E)", "編集",
                    {Undo1, nullptr, Cut1, Copy1, Paste1, L1, nullptr, Find1, FindNext1, Replace1, nullptr, SelectAll1});
    O1 = AddMenu("補助(&O)", "補助", {G1, nullptr, N8, N9, nullptr, S2});
    Help1 = AddMenu("ヘルプ(&H)", "ヘルプ", {G2, nullptr, A2});
}

// The button calls the handler itself and is not tied to the menu item of the same command.
// Disabling the command therefore means disabling both, as SetListingCommandsEnabled does.
QToolButton* TMainForm1::MakeToolButton(const char* Hint, int PictureIndex, void (TMainForm1::*Handler)(TObject*)) {
    auto* Button = new QToolButton(ToolBar1);
    Button->setAutoRaise(true);
    Button->setIcon(Picture(PictureIndex));
    Button->setToolTip(Q(Hint));
    Button->setStatusTip(Q(Hint));
    // A click leaves the keyboard focus where it is, normally in the editor.
    Button->setFocusPolicy(Qt::NoFocus);
    connect(Button, &QToolButton::clicked, this, [this, Handler] {
        Application().Guard([&] { (this->*Handler)(this); });
    });
    ToolBar1->addWidget(Button);
    return Button;
}

QToolButton* TMainForm1::MakeActionButton(QAction* Action) {
    auto* Button = new QToolButton(ToolBar1);
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    // The default action supplies the icon, hint and enabled state, and a click triggers it. A
    // connection to the handler here would run the command twice.
    Button->setDefaultAction(Action);
    ToolBar1->addWidget(Button);
    return Button;
}

void TMainForm1::AddToolSeparator() {
    auto* Separator = new QFrame(ToolBar1);
    Separator->setFrameShape(QFrame::VLine);
    Separator->setFrameShadow(QFrame::Sunken);
    Separator->setFixedWidth(8);
    ToolBar1->addWidget(Separator);
}

void TMainForm1::CreateToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setFixedHeight(28);
    ToolBar1->setIconSize(QSize(16, 16));
    ToolBar1->setContentsMargins(4, 0, 0, 0);
    // This and the next line keep the user from hiding the tool bar: QMainWindow would otherwise
    // offer its toggle action in a context menu.
    ToolBar1->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, ToolBar1);

    ToolButton2 = MakeToolButton("新規", 4, &TMainForm1::N3Click);
    ToolButton12 = MakeToolButton("開く", 5, &TMainForm1::Open1Click);
    ToolButton13 = MakeToolButton("保存", 6, &TMainForm1::Save1Click);
    AddToolSeparator();
    ToolButton3 = MakeActionButton(EditCut1);
    ToolButton4 = MakeActionButton(EditCopy1);
    ToolButton5 = MakeActionButton(EditPaste1);
    ToolButton7 = MakeToolButton("元に戻す", 3, &TMainForm1::Undo1Click);
    AddToolSeparator();
    ToolButton1 = MakeToolButton("フルパスの取得(サブフォルダ含む)", 9, &TMainForm1::G1Click);
    ToolButton10 = MakeToolButton("昇順に並べ替え", 10, &TMainForm1::S2Click);
}

void TMainForm1::CreateClientArea() {
    auto* Client = new QWidget(this);
    auto* Layout = new QVBoxLayout(Client);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);

    // The component is owned by the window, while its widget is a child of Client. These are two
    // separate lifetimes, which is why the destructor releases components before Qt deletes the
    // widgets.
    Memo1 = new TRichEdit(this, Client);
    Memo1->SetName("Memo1");
    // Scintilla takes its font in points: 12 pixels at 96 dots per inch.
    QFont EditorFont(Q("ＭＳ Ｐゴシック"));
    EditorFont.setPointSize(9);
    Memo1->View()->setFont(EditorFont);
    Memo1->OnChange = [this](TObject* Sender) { Memo1Change(Sender); };
    Memo1->OnSelectionChange = [this](TObject* Sender) { Memo1SelectionChange(Sender); };
    // Files dropped on the editor come in here, those dropped elsewhere on the window through
    // dropEvent; both end in WMDropFiles.
    Memo1->OnDropFiles = [this](const std::vector<AnsiString>& Paths) { WMDropFiles(Paths); };
    // The stretch of 1 gives the editor the height left over by the panel and the status bar.
    Layout->addWidget(Memo1->Widget(), 1);

    Panel2 = new QWidget(Client);
    Panel2->setFixedHeight(30);
    // The panel's children have no layout; the filter calls LayOutPanel2 whenever the panel is
    // resized.
    Panel2->installEventFilter(this);
    ProgressBar1 = new TProgressBar(Panel2);
    BitBtn1 = new QPushButton(Q("全コピー(&C)"), Panel2);
    BitBtn1->setIcon(CopyButtonIcon());
    BitBtn1->setToolTip(Q("クリップボードにコピー"));
    BitBtn1->setStatusTip(Q("クリップボードにコピー"));
    // The text is empty at first; Memo1Change enables the button once there is something to copy.
    BitBtn1->setEnabled(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { Application().Guard([this] { BitBtn1Click(this); }); });
    StopButton = new QPushButton(Q("中止"), Panel2);
    StopButton->setToolTip(Q("一覧の作成を中止 (Esc)"));
    StopButton->setStatusTip(Q("一覧の作成を中止 (Esc)"));
    StopButton->setFocusPolicy(Qt::NoFocus);
    StopButton->hide();
    connect(StopButton, &QPushButton::clicked, this, [this] { Application().Guard([this] { StopButtonClick(this); }); });
    Layout->addWidget(Panel2);
    // All three children must exist by now, and the stop control is already hidden, so no room is
    // kept for it.
    LayOutPanel2();

    StatusBar1 = new TStatusBar(Client);
    // This width lasts until the bar's first resize. FormResize then gives panel 0 the bar's width
    // less 142, for instance 258 of 400.
    StatusBar1->AddPanel(250);
    StatusBar1->AddPanel(50, "0 / 0");
    // A cut-off line number would be a wrong one.
    StatusBar1->SetPanelFitsText(1, true);
    StatusBar1->installEventFilter(this);
    Layout->addWidget(StatusBar1);

    setCentralWidget(Client);
}

// At the width of 392 the bar runs from 8 to 243 and the copy button starts at 250. With the stop
// control shown, the bar is 165 wide and ends at 173, and the control takes 180 to 244.
void TMainForm1::LayOutPanel2() {
    const int Width = Panel2->width() > 0 ? Panel2->width() : DesignWidth;
    // The progress bar stretches with the panel; both keep their right margins, so the gap
    // of 7 pixels between them stays. While a listing runs the stop control stands left of
    // the copy button and the bar gives way to it.
    const int StopWidth = StopButton && !StopButton->isHidden() ? 64 : 0;
    // The test above uses isHidden because isVisible stays false until the window itself is shown,
    // and a listing can start before that.
    const int Gap = StopWidth ? 6 : 0;
    // The limit keeps the width from going negative in a panel narrower than 157 pixels, or 227
    // with the stop control.
    ProgressBar1->setGeometry(8, 8, std::max(0, Width - (DesignWidth - 235) - StopWidth - Gap), 14);
    BitBtn1->setGeometry(Width - (DesignWidth - 250), 4, 138, 22);
    // The position is taken from the copy button, which must have been placed first.
    if (StopWidth) StopButton->setGeometry(BitBtn1->x() - Gap - StopWidth, 4, StopWidth, 22);
}

bool TMainForm1::event(QEvent* Event) {
    if (Event->type() == QEvent::StatusTip) {
        // Panel 0 shows the hint of the menu item or control under the pointer.
        StatusBar1->SetPanelText(0, FromQString(static_cast<QStatusTipEvent*>(Event)->tip()));
        // The tip goes no further, as StatusBar1 is an ordinary child of the client area and not
        // QMainWindow's own status bar. During a listing, ShowListingProgress writes to the same
        // panel and soon replaces the hint.
        return true;
    }
    return QMainWindow::event(Event);
}

// Watches the editor's view, the panel and the status bar. Listing() is tested for the key because
// Esc belongs to the editor when nothing runs; with the focus elsewhere in the window, StopAction
// takes Esc instead.
bool TMainForm1::eventFilter(QObject* Watched, QEvent* Event) {
    // Esc in the editor stops a listing; the editor would otherwise take the key itself.
    if (Event->type() == QEvent::KeyPress && Listing() && Watched == Memo1->View() &&
        static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
        Application().Guard([this] { StopButtonClick(this); });
        return true;
    }
    // Resizes are only observed: the event still goes on to the widget.
    if (Event->type() == QEvent::Resize) {
        if (Watched == Panel2) LayOutPanel2();
        if (Watched == StatusBar1) Application().Guard([this] { FormResize(this); });
    }
    return QMainWindow::eventFilter(Watched, Event);
}

// Closing goes in steps: pause the listing, ask, stop the listing, then let FormClose choose the
// action. A refusal must come before the stop, since a paused listing can go on and a stopped one
// cannot.
void TMainForm1::closeEvent(QCloseEvent* Event) {
    bool CanClose = true;
    // No line comes in while the question is open, so that what a Yes saves is the text
    // the window is closed with.
    BackgroundListing->SetPaused(true);
    // A false from Guard counts as a refusal, just as CanClose does, so the window stays open with
    // its text.
    if (!Application().Guard([&] { FormCloseQuery(this, CanClose); }) || !CanClose) {
        BackgroundListing->SetPaused(false);
        Event->ignore();
        return;
    }
    BackgroundListing->Stop();
    TCloseAction Action = caHide;
    Application().Guard([&] { FormClose(this, Action); });
    if (Action == caNone) {
        Event->ignore();
        return;
    }
    // Qt deletes a window with this attribute after an accepted close. FormClose asks for caFree,
    // so the window must have been created with new and must not be used afterwards.
    if (Action == caFree) setAttribute(Qt::WA_DeleteOnClose);
    Event->accept();
}

// Only the format is checked here; the paths are read at the drop. While a listing runs,
// setAcceptDrops(false) keeps these events from the window.
void TMainForm1::dragEnterEvent(QDragEnterEvent* Event) {
    if (Event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) Event->acceptProposedAction();
}

void TMainForm1::dragMoveEvent(QDragMoveEvent* Event) {
    if (Event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) Event->acceptProposedAction();
}

void TMainForm1::dropEvent(QDropEvent* Event) {
    if (!Event->mimeData()->hasFormat(QStringLiteral("text/uri-list"))) return;
    Event->acceptProposedAction();
    const auto Paths = LocalPathsFromUriList(Event->mimeData()->data(QStringLiteral("text/uri-list")));
    Application().Guard([&] { WMDropFiles(Paths); });
}

} // namespace tv
