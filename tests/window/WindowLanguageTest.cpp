// The window in the user's language: every text a person can see, gathered by walking the
// window's widgets, its dialogs and the messages its commands ask for.
#include "ListingWait.h"
#include "GatedFileSystem.h"
#include "window/MainWindow.h"
#include "window/MainWindowParts.h"
#include "testing/MemoryFileSystem.h"
#include "testing/ScriptedService.h"
#include "testing/TempFolder.h"
#include "widgets/Application.h"
#include "widgets/FilterDialog.h"
#include "widgets/SortDialog.h"
#include "widgets/QtDialogService.h"
#include "widgets/Translation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <new>
#include <system_error>

namespace tv {
namespace {

using TKind = TFilterDialogRequest::TKind;

// Kana, kanji and the full-width forms: none of them is in an English text.
bool HasJapanese(const QString& Text) {
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if ((U >= 0x3000 && U <= 0x30FF) || (U >= 0x4E00 && U <= 0x9FFF) || (U >= 0xFF00 && U <= 0xFFEF)) return true;
    }
    return false;
}

// What one place shows, named for the failure message.
struct TShown {
    std::string Where;
    QString Text;
    bool operator==(const TShown&) const = default;
};

class TWalk {
public:
    std::vector<TShown> Texts;

    void Add(const std::string& Where, const QString& Text) {
        if (!Text.isEmpty()) Texts.push_back({Where, Text});
    }
    void Add(const std::string& Where, const AnsiString& Text) { Add(Where, QString::fromUtf8(Text)); }

    void Action(const std::string& Where, QAction* Item) {
        Add(Where + " text", Item->text());
        Add(Where + " tool tip", Item->toolTip());
        Add(Where + " status tip", Item->statusTip());
    }

    // Every widget below Root, Root included, with the actions it shows.
    void Widgets(QWidget* Root) {
        // Laid out first: a menu bar too narrow for its menus moves them into its extension.
        QApplication::processEvents();
        QList<QWidget*> All = Root->findChildren<QWidget*>();
        All.prepend(Root);
        // A menu bar keeps the menus it once had no room for in its extension's menu, which
        // no one sees while the extension is hidden.
        QList<QWidget*> Unseen;
        for (QWidget* W : All)
            if (auto* More = qobject_cast<QToolButton*>(W); More && More->objectName() == QLatin1String("qt_menubar_ext_button") && More->isHidden())
                Unseen << More->menu();
        for (QWidget* W : All) {
            if (Unseen.contains(W)) continue;
            const std::string Name = W->metaObject()->className();
            Add(Name + " title", W->windowTitle());
            Add(Name + " tool tip", W->toolTip());
            Add(Name + " status tip", W->statusTip());
            if (auto* Button = qobject_cast<QAbstractButton*>(W)) Add(Name + " text", Button->text());
            if (auto* Label = qobject_cast<QLabel*>(W)) Add(Name + " text", Label->text());
            if (auto* Edit = qobject_cast<QLineEdit*>(W)) Add(Name + " placeholder", Edit->placeholderText());
            if (auto* Menu = qobject_cast<QMenu*>(W)) Add(Name + " title", Menu->title());
            if (auto* Box = qobject_cast<QComboBox*>(W))
                for (int I = 0; I < Box->count(); ++I) Add(Name + " item", Box->itemText(I));
            if (auto* Bar = dynamic_cast<TStatusBar*>(W))
                for (int I = 0; I < Bar->PanelCount(); ++I) Add(Name + " panel", Bar->PanelText(I));
            for (QAction* Item : W->actions()) Action(Name + " action", Item);
        }
    }

    void Messages(TScriptedDialogService& Service) {
        for (const TMessageRequest& Message : Service.Messages) {
            Add("message caption", Message.Caption);
            Add("message text", Message.Text);
        }
        for (const AnsiString& Title : Service.FolderTitles) Add("folder browser title", Title);
        for (const TFileDialogRequest& Request : Service.FileRequests) {
            Add("file dialog title", Request.Title);
            Add("file dialog filter", Request.Filter);
            Add("file dialog name", Request.FileName);
        }
        for (const AnsiString& Opened : Service.Opened) Add("opened", Opened);
        Service.Messages.clear();
        Service.FolderTitles.clear();
        Service.FileRequests.clear();
        Service.Opened.clear();
    }
};

// The window in one language, with its texts gathered after each step that shows new ones.
class WindowLanguageTest : public testing::Test {
protected:
    WindowLanguageTest() : Memory(TMemoryFileSystem::TProfile::Posix), Gated(Memory, "/two") {
        for (const char* Path : {"/data/a.txt", "/data/b.jpg", "/data/.git/c", "/one/a", "/two/d"}) Memory.AddFile(Path);
        Memory.AddFolder("/data/z");
        Memory.SetUnreadable("/data/z");
        Memory.SetCurrentDirectory("/");
    }
    ~WindowLanguageTest() override {
        Gated.Open();
        test::DeleteWithItsWalks(Form);
        RemoveTranslations();
    }

    // Languages as QLocale::uiLanguages names them; nothing installed at all when null.
    TWalk WalkIn(const std::optional<QStringList>& Languages) {
        if (Languages) InstallTranslations(*Languages);
        Gated.Rearm();
        TWalk Walk;
        auto& Service = Scope.Service;
        Service.FilterRequests.clear();
        Form = new TMainWindow({}, Gated);
        Form->show();
        TMainWindow& F = *Form;
        Walk.Widgets(&F);

        // A listing held in the middle: the progress in the status bar, the stop control.
        F.ListDroppedPaths({"/one", "/two"});
        Gated.WaitUntilHeld();
        EXPECT_TRUE(test::WaitUntil([&] { return !Parts(F).StatusBar->PanelText(0).empty() && F.BackgroundListing->LinesListed() == 1; }));
        EXPECT_TRUE(test::WaitUntil([&] { return Parts(F).StatusBar->PanelText(0).find("/two") != AnsiString::npos; }));
        Walk.Widgets(&F);
        Gated.Open();
        EXPECT_TRUE(test::WaitForListing(F));

        // The filter: each refused field, then a filter whose listing the status bar sums up.
        Service.FilterAnswers = {Fields(TKind::Files, "*.txt;", "", "0"), Fields(TKind::Files, "", "[ab", "0"),
                                 Fields(TKind::Files, "", "", "x"), Fields(TKind::Files, "*.txt", ".git", "2")};
        F.EditFilter();
        Service.FolderAnswers = {"/data"};
        Parts(F).ListFolderAction->trigger();
        EXPECT_TRUE(test::WaitForListing(F));
        Walk.Widgets(&F);
        Service.FilterAnswers = {Fields(TKind::Folders, "", "", "0")};
        F.EditFilter();
        Service.FolderAnswers = {"/data"};
        Parts(F).ListFolderAction->trigger();
        EXPECT_TRUE(test::WaitForListing(F));
        Walk.Widgets(&F);
        // The size and time fields, each refused, then limits that the status bar sums up.
        Service.FilterAnswers = {Limits("x", ""), Limits("", "x"), Limits("1k", "2024-05-01")};
        F.EditFilter();
        Service.FolderAnswers = {"/data"};
        Parts(F).ListFolderAction->trigger();
        EXPECT_TRUE(test::WaitForListing(F));
        Walk.Widgets(&F);
        for (const TFilterDialogRequest& Request : Service.FilterRequests) {
            TFilterDialog Dialog(Request, &F);
            Walk.Widgets(&Dialog);
        }

        // The sort-by dialog, and what the status bar says of the sort it chose.
        Service.SortAnswers = {TSortDialogRequest{TSortDialogRequest::TKey::Size, true}};
        Parts(F).SortByAction->trigger();
        Walk.Widgets(&F);
        {
            TSortDialog Dialog(TSortDialogRequest{}, &F);
            Walk.Widgets(&Dialog);
        }

        // Find and replace: their dialogs, and the text that is not there.
        F.Find();
        F.Replace();
        Parts(F).FindDialog->SetFindText("nowhere");
        F.FindNext();
        Walk.Widgets(&F);

        // Document files: the save question, the file dialogs, the overwrite question, and
        // a file that can't be opened or written.
        Service.MessageAnswers = {mrCancel};
        Parts(F).NewAction->trigger();
        const AnsiString Existing = Folder.Path() + "/existing.txt";
        std::ofstream(Existing) << "x";
        Service.FileAnswers = {Existing};
        Service.MessageAnswers = {mrNo};
        F.SaveAs();
        Service.FileAnswers = {Folder.Path() + "/missing/new.txt"};
        Parts(F).SaveAsAction->trigger();
        Service.MessageAnswers = {mrNo};
        Service.FileAnswers = {Folder.Path() + "/missing.txt"};
        Parts(F).OpenAction->trigger();
        Walk.Messages(Service);

        // The help command's guide, and the errors that need no file.
        Parts(F).UsersGuideAction->trigger();
        F.BackgroundListing->StartThread = [](std::function<void()>) -> std::thread {
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        };
        Application().Guard([&] { F.ListDroppedPaths({"/one"}); });
        Application().Guard([] { throw std::bad_alloc(); });
        Walk.Messages(Service);
        return Walk;
    }

    // The two walks found texts in the same places, in the same order.
    static void ExpectSamePlaces(const TWalk& Walk, const TWalk& Source) {
        EXPECT_EQ(Walk.Texts.size(), Source.Texts.size());
        for (std::size_t I = 0; I < std::min(Walk.Texts.size(), Source.Texts.size()); ++I)
            ASSERT_EQ(Walk.Texts[I].Where, Source.Texts[I].Where)
                << I << ": " << Walk.Texts[I].Text.toStdString() << " / " << Source.Texts[I].Text.toStdString();
    }

    static TFilterDialogRequest Limits(const char* MinSize, const char* ChangedAfter) {
        TFilterDialogRequest Request;
        Request.MinSize = MinSize;
        Request.ChangedAfter = ChangedAfter;
        return Request;
    }

    static TFilterDialogRequest Fields(TKind Kind, const char* Names, const char* Excludes, const char* Depth) {
        TFilterDialogRequest Request;
        Request.Kind = Kind;
        Request.Names = Names;
        Request.Excludes = Excludes;
        Request.MaxDepth = Depth;
        return Request;
    }

    test::TScriptedServiceScope Scope;
    test::TTempFolder Folder{"torvane-language"};
    TMemoryFileSystem Memory;
    test::TGatedFileSystem Gated;
    QPointer<TMainWindow> Form;
};

TEST_F(WindowLanguageTest, AnEnglishWindowShowsNoJapaneseAnywhere) {
    const TWalk Source = WalkIn(std::nullopt);
    test::DeleteWithItsWalks(Form);
    for (const char* Language : {"en-US", "de-DE"}) {
        SCOPED_TRACE(Language);
        const TWalk Walk = WalkIn(QStringList{QString::fromLatin1(Language)});
        test::DeleteWithItsWalks(Form);
        // Every place that shows a text in Japanese shows one in English.
        ExpectSamePlaces(Walk, Source);
        for (std::size_t I = 0; I < Walk.Texts.size(); ++I) {
            EXPECT_FALSE(HasJapanese(Walk.Texts[I].Text)) << Walk.Texts[I].Where << ": " << Walk.Texts[I].Text.toStdString();
        }
        const auto Shows = [&](const char* Text) {
            return std::any_of(Walk.Texts.begin(), Walk.Texts.end(), [&](const TShown& S) { return S.Text == QString::fromUtf8(Text); });
        };
        for (const char* Text : {"&File", "&Edit", "&Tools", "&Help", "&Copy All", "Stop", "Filter: *.txt — Kind: files only — Excluded: .git — Max depth: 2 — Unreadable folders: 1 — /data/z",
                                 "Listing: 1 path — /two", "Cannot find \"nowhere\"."})
            EXPECT_TRUE(Shows(Text)) << Text;
        EXPECT_TRUE(Shows(("Cannot open the file " + Folder.Path() + "/missing.txt.").c_str()));
    }
}

// C, POSIX and Japanese show the window's own texts, exactly as with no translation at all.
TEST_F(WindowLanguageTest, CAndJapaneseShowTheSourceTexts) {
    const TWalk Source = WalkIn(std::nullopt);
    test::DeleteWithItsWalks(Form);
    ASSERT_TRUE(std::any_of(Source.Texts.begin(), Source.Texts.end(), [](const TShown& S) { return S.Text == QString::fromUtf8("ファイル(&F)"); }));
    for (const char* Language : {"C", "POSIX", "ja-JP", "ja"}) {
        SCOPED_TRACE(Language);
        const TWalk Walk = WalkIn(QStringList{QString::fromLatin1(Language)});
        test::DeleteWithItsWalks(Form);
        ExpectSamePlaces(Walk, Source);
        for (std::size_t I = 0; I < std::min(Walk.Texts.size(), Source.Texts.size()); ++I)
            EXPECT_EQ(Walk.Texts[I].Text.toStdString(), Source.Texts[I].Text.toStdString()) << Walk.Texts[I].Where;
    }
}

// The user's guide opened by the help command is the one in the window's language.
TEST_F(WindowLanguageTest, TheGuideIsTheOneInTheWindowsLanguage) {
    ASSERT_EQ(AvailableTranslations(), QStringList{QStringLiteral("en")});
    for (const auto& [Language, Guide] : {std::pair{"en-GB", "/opt/torvane/Readme.en.txt"}, {"C", "/opt/torvane/Readme.txt"}, {"ja-JP", "/opt/torvane/Readme.txt"}}) {
        InstallTranslations({QString::fromLatin1(Language)});
        EXPECT_EQ(UsersGuidePath("/opt/torvane"), Guide) << Language;
    }
}

// Qt's own message boxes and file dialogs speak the window's language too.
TEST_F(WindowLanguageTest, QtsOwnDialogsFollowTheWindowsLanguage) {
    for (const auto& [Language, Japanese] : {std::pair{"en-US", false}, {"ja-JP", true}}) {
        SCOPED_TRACE(Language);
        InstallTranslations({QString::fromLatin1(Language)});
        TQtDialogService Service;
        TWalk Walk;
        // The dialog is walked and closed once it is up.
        const auto WalkWhenShown = [&] {
            QTimer::singleShot(0, [&] {
                QWidget* Dialog = QApplication::activeModalWidget();
                if (!Dialog) {
                    ADD_FAILURE() << "no dialog up";
                    for (QWidget* Top : QApplication::topLevelWidgets())
                        if (auto* Shown = qobject_cast<QDialog*>(Top); Shown && Shown->isVisible()) Shown->reject();
                    return;
                }
                Walk.Widgets(Dialog);
                Dialog->close();
            });
        };
        TMessageRequest Question;
        Question.Caption = "Torvane";
        Question.Text = "?";
        Question.Buttons = mbYes | mbNo | mbCancel;
        Question.EscapeResult = mrCancel;
        WalkWhenShown();
        Service.MessageBox(Question);
        WalkWhenShown();
        Service.BrowseForFolder("Torvane");
        ASSERT_FALSE(Walk.Texts.empty());
        const bool AnyJapanese = std::any_of(Walk.Texts.begin(), Walk.Texts.end(), [](const TShown& S) { return HasJapanese(S.Text); });
        EXPECT_EQ(AnyJapanese, Japanese);
        if (!Japanese) {
            for (const TShown& S : Walk.Texts) EXPECT_FALSE(HasJapanese(S.Text)) << S.Where << ": " << S.Text.toStdString();
        }
    }
}

// The English window at its default size: no caption is cut off.
TEST_F(WindowLanguageTest, EnglishCaptionsFitTheWindow) {
    InstallTranslations({QStringLiteral("en-US")});
    Form = new TMainWindow({}, Gated);
    Form->show();
    TMainWindow& F = *Form;
    QApplication::processEvents();
    const auto* MoreMenus = F.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    ASSERT_NE(MoreMenus, nullptr);
    EXPECT_FALSE(MoreMenus->isVisible()) << "the menu bar has menus that it can't show";
    F.ListDroppedPaths({"/one", "/two"});
    Gated.WaitUntilHeld();
    ASSERT_TRUE(test::WaitUntil([&] { return Parts(F).StopButton->isVisible(); }));
    // The buttons have fixed widths; Qt's own minimum width of a push button is no measure.
    for (QPushButton* Button : {Parts(F).CopyAllButton, Parts(F).StopButton}) {
        const QString Caption = Button->text().remove(QLatin1Char('&'));
        const int Icon = Button->icon().isNull() ? 0 : Button->iconSize().width() + 4;
        const int Margins = 2 * (Button->style()->pixelMetric(QStyle::PM_ButtonMargin) + Button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth));
        EXPECT_LE(Button->fontMetrics().horizontalAdvance(Caption) + Icon + Margins, Button->width()) << Caption.toStdString();
    }
    Gated.Open();
    ASSERT_TRUE(test::WaitForListing(F));
}

} // namespace
} // namespace tv
