/*
 * Drives the dialogs and clipboard behind TQtDialogService and checks the filter and mime data
 * helpers used with it. A dialog call blocks until its box closes, so a zero-delay timer is queued
 * first; it fires inside the dialog's own event loop, finds the box as the active modal widget,
 * inspects it and closes it, which lets the call return. The file dialog tests share a fixture
 * whose temporary folder holds entries of known size and time, so that the cells shown can be
 * compared with exact texts.
 */
#include "widgets/QtDialogService.h"
#include "widgets/QtText.h"
#include "testing/TempFolder.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMimeDatabase>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include <utime.h>

namespace tv {
namespace {

// Shows Request through the desktop service from an active window in the screen's top-left
// corner, as the find dialog may stand, and reports where the box appeared.
QRect MessageBoxPlacement(const TMessageRequest& Request) {
    QDialog Owner;
    Owner.setGeometry(0, 0, 240, 120);
    Owner.show();
    QApplication::setActiveWindow(&Owner);
    QRect Shown;
    QTimer::singleShot(0, [&] {
        QWidget* Box = QApplication::activeModalWidget();
        // With no box, Shown stays a null rectangle, which the callers' isEmpty checks turn into a
        // failure.
        if (!Box) return;
        Shown = Box->frameGeometry();
        static_cast<QMessageBox*>(Box)->done(QMessageBox::Ok);
    });
    TQtDialogService().MessageBox(Request);
    return Shown;
}

TEST(QtDialogService, AScreenCentredMessageBoxStandsInTheMiddleOfTheScreen) {
    TMessageRequest Request;
    Request.Caption = "Torvane";
    Request.Text = "｢abc｣ が見つかりません。";
    Request.ScreenCentred = true;
    const QRect Box = MessageBoxPlacement(Request);
    ASSERT_FALSE(Box.isEmpty());
    const QPoint Centre = QApplication::primaryScreen()->availableGeometry().center();
    // QRect::center() rounds to whole pixels, so one pixel either way is allowed: a rectangle 240
    // wide at 0 has its centre at 119.
    EXPECT_LE(std::abs(Box.center().x() - Centre.x()), 1) << Box.center().x();
    EXPECT_LE(std::abs(Box.center().y() - Centre.y()), 1) << Box.center().y();
}

TEST(QtDialogService, OtherMessageBoxesStandOverTheirWindow) {
    TMessageRequest Request;
    Request.Text = "確認";
    const QRect Box = MessageBoxPlacement(Request);
    ASSERT_FALSE(Box.isEmpty());
    EXPECT_TRUE(Box.intersects(QRect(0, 0, 240, 120))) << Box.x() << "," << Box.y();
}

// Copied text reaches other programs as text, and comes back through the service byte for
// byte, also when it is not well-formed UTF-8.
TEST(QtDialogService, ClipboardTextKeepsItsBytesAndReadsAsText) {
    // Text goes in and must come back unchanged; AsText is what other programs read. The length 7
    // keeps the NUL and what follows it, and the byte FF, which no UTF-8 text contains, becomes
    // U+FFFD for those readers only.
    const struct {
        std::string Text;
        QString AsText;
    } Cases[] = {
        {"/tmp/a.txt\n/tmp/\xE6\x97\xA5\xE6\x9C\xAC.txt\n", QString::fromUtf8("/tmp/a.txt\n/tmp/日本.txt\n")},
        {std::string("nul\0in\n", 7), QString::fromUtf8("nul\0in\n", 7)},
        {"bad\xFF name\n", QString::fromUtf8("bad\uFFFD name\n")},
    };
    for (const auto& Case : Cases) {
        TQtDialogService Service;
        Service.SetClipboardText(Case.Text);
        EXPECT_TRUE(Service.ClipboardHasText());
        EXPECT_EQ(Service.ClipboardText(), Case.Text);
        const QMimeData* Data = QApplication::clipboard()->mimeData();
        ASSERT_TRUE(Data);
        EXPECT_TRUE(Data->hasText());
        EXPECT_EQ(Data->text(), Case.AsText);
        // This format carries the repaired text: in the last case the bytes EF BF BD stand where
        // FF was.
        EXPECT_EQ(Data->data(QStringLiteral("text/plain")), Case.AsText.toUtf8());
    }
}

// Select all and then copy make the text twice from the same bytes: the second shares the
// first's, with the same formats, and only when the bytes are the same.
TEST(PlainTextMimeData, TheSameBytesAgainAreSharedNotCopied) {
    const QString Exact = QStringLiteral("text/plain;charset=utf-8");
    for (const std::string& Text : {std::string("/tmp/a\n/tmp/\xE6\x97\xA5\n"), std::string("bad\xFF name\n")}) {
        const std::unique_ptr<QMimeData> First(PlainTextMimeData(Text));
        const std::unique_ptr<QMimeData> Again(PlainTextMimeData(Text, First.get()));
        // Equal addresses show one shared buffer; equal contents alone would also fit a copy.
        EXPECT_EQ(Again->data(Exact).constData(), First->data(Exact).constData()) << Text;
        EXPECT_EQ(Again->formats(), First->formats()) << Text;
        EXPECT_EQ(Again->text(), First->text()) << Text;

        std::string Other = Text;
        Other[1] = 'X';
        const std::unique_ptr<QMimeData> Changed(PlainTextMimeData(Other, First.get()));
        EXPECT_EQ(Changed->data(Exact).toStdString(), Other);
        // The same bytes under the same format, but in an object PlainTextMimeData did not make:
        // its buffer must not be taken over, and the full set of formats must still be offered.
        QMimeData Foreign;
        Foreign.setData(Exact, QByteArray::fromStdString(Text));
        const std::unique_ptr<QMimeData> NotOurs(PlainTextMimeData(Text, &Foreign));
        EXPECT_NE(NotOurs->data(Exact).constData(), Foreign.data(Exact).constData());
        EXPECT_EQ(NotOurs->formats(), First->formats()) << Text;
    }
}

// The filter is a list of caption and pattern pairs split by bars. Each caption is kept whole and
// its patterns follow in a last pair of brackets, where semicolons become spaces and *.* becomes
// *, since *.* would demand a dot in the name. Repeats are kept, so "*.*;*" gives "(* *)", and an
// empty filter gives an empty list.
TEST(QtNameFilters, KeepTheCaptionsAndLetAllFilesMatchNamesWithoutADot) {
    EXPECT_EQ(QtNameFilters("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*"),
              QStringList({QString::fromUtf8("テキストファイル (*.txt) (*.txt)"),
                           QString::fromUtf8("すべてのファイル (*.*) (*)")}));
    EXPECT_EQ(QtNameFilters("Pictures|*.png;*.jpg|Any|*.*;*"), QStringList({"Pictures (*.png *.jpg)", "Any (* *)"}));
    EXPECT_EQ(QtNameFilters(""), QStringList());
}

// A folder with a subfolder, a text file and a file without a dot, all of a known age.
class QtFileDialogTest : public testing::Test {
protected:
    // The times are set last, since writing a file would renew its time; each stream is a
    // temporary, closed at the end of its statement.
    void SetUp() override {
        std::filesystem::create_directory(Dir + "/Sub");
        std::ofstream(Dir + "/a.txt") << "hello\n";
        std::ofstream(Dir + "/README") << std::string(847, 'r');
        Modified = QDateTime(QDate(2024, 1, 5), QTime(13, 45));
        const utimbuf Times{Modified.toSecsSinceEpoch(), Modified.toSecsSinceEpoch()};
        for (const char* Name : {"/Sub", "/a.txt", "/README"}) utime((Dir + Name).c_str(), &Times);
    }

    // Runs the request through the desktop service; Inspect sees Qt's dialog while it is
    // open, once the folder is listed, and may accept it; otherwise it is cancelled.
    bool Run(TFileDialogRequest& Request, const std::function<void(QFileDialog&)>& Inspect) {
        // Queued before the call below blocks; the captured references are still valid when it
        // fires, because Run is then waiting in that call.
        QTimer::singleShot(0, [&] {
            auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!Dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            // QFileSystemModel lists a folder in the background, so the rows come some time after
            // the dialog opens. a.txt passes both filters and can be waited for whichever is
            // chosen.
            EXPECT_TRUE(QTest::qWaitFor([&] { return Names(*Dialog).contains("a.txt"); }));
            Inspect(*Dialog);
            // A failed ASSERT in Inspect leaves only that lambda, so this line still runs and ends
            // the dialog; without it the call would go on waiting.
            if (Dialog->isVisible()) Dialog->reject();
        });
        return TQtDialogService().ExecuteFileDialog(Request);
    }
    // The rows of the detail view, as shown.
    static QAbstractItemModel& Shown(QFileDialog& Dialog) { return *Dialog.findChild<QTreeView*>()->model(); }
    static QModelIndex Root(QFileDialog& Dialog) { return Dialog.findChild<QTreeView*>()->rootIndex(); }
    static QStringList Names(QFileDialog& Dialog) {
        QStringList Result;
        const QModelIndex Parent = Root(Dialog);
        for (int Row = 0; Row < Shown(Dialog).rowCount(Parent); ++Row)
            Result << Shown(Dialog).index(Row, 0, Parent).data().toString();
        return Result;
    }
    static QString Cell(QFileDialog& Dialog, const QString& Name, int Column) {
        const QModelIndex Parent = Root(Dialog);
        for (int Row = 0; Row < Shown(Dialog).rowCount(Parent); ++Row)
            if (Shown(Dialog).index(Row, 0, Parent).data().toString() == Name)
                return Shown(Dialog).index(Row, Column, Parent).data().toString();
        return QStringLiteral("(missing)");
    }
    // Name typed into the file name box and confirmed, as the user does.
    static void Choose(QFileDialog& Dialog, const char* Name) {
        auto* Edit = Dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(Edit, nullptr);
        Edit->setText(QString::fromUtf8(Name));
        // QFileDialog makes accept protected while QDialog has it public; the call is virtual, so
        // the file dialog's own handling of the name still runs.
        static_cast<QDialog&>(Dialog).accept();
    }
    TFileDialogRequest OpenRequest() const {
        TFileDialogRequest Request;
        Request.Title = "開く";
        Request.Filter = "テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*";
        Request.FileName = Dir + "/new.txt";
        return Request;
    }

    // Must stand before Dir, which is initialised from its path: members are built in the order of
    // their declaration.
    tv::test::TTempFolder Folder{"torvane-dialog"};
    const std::string Dir = Folder.Path();
    QDateTime Modified;
};

TEST_F(QtFileDialogTest, FiltersShowTheirCaptionsAsGiven) {
    TFileDialogRequest Request = OpenRequest();
    Run(Request, [&](QFileDialog& Dialog) {
        auto* Types = Dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(Types, nullptr);
        ASSERT_EQ(Types->count(), 2);
        EXPECT_EQ(FromQString(Types->itemText(0)), "テキストファイル (*.txt)");
        EXPECT_EQ(FromQString(Types->itemText(1)), "すべてのファイル (*.*)");
    });
}

TEST_F(QtFileDialogTest, AllFilesShowsNamesWithoutADotAndEachFilterComesBackWithTheChoice) {
    struct Case {
        int FilterIndex;
        const char* Name;
        bool DotlessShown;
    };
    // FilterIndex counts from 1: 1 is the text filter, which hides README, and 2 is all files,
    // which shows it.
    for (const Case& C : {Case{1, "a.txt", false}, Case{2, "README", true}}) {
        TFileDialogRequest Request = OpenRequest();
        Request.FilterIndex = C.FilterIndex;
        const bool Accepted = Run(Request, [&](QFileDialog& Dialog) {
            // Where README must show, it gets up to five seconds to be listed; where it must be
            // hidden, a timeout of 0 looks at once, as Run has already seen a.txt listed.
            EXPECT_EQ(QTest::qWaitFor([&] { return Names(Dialog).contains("README"); }, C.DotlessShown ? 5000 : 0),
                      C.DotlessShown) << C.FilterIndex;
            EXPECT_TRUE(Names(Dialog).contains("Sub")) << C.FilterIndex;
            Choose(Dialog, C.Name);
        });
        ASSERT_TRUE(Accepted) << C.FilterIndex;
        EXPECT_EQ(Request.FileName, Dir + "/" + C.Name);
        EXPECT_EQ(Request.FilterIndex, C.FilterIndex);
    }
}

TEST_F(QtFileDialogTest, QtsOwnDialogFitsItsColumnsAndShowsJapaneseTypesSizesAndDates) {
    TFileDialogRequest Request = OpenRequest();
    Request.FilterIndex = 2;
    const QLocale Japanese(QLocale::Japanese, QLocale::Japan);
    QString TextType;
    {
        // The type's comment follows the default locale, so Japanese is set just long enough to
        // fetch the expected text. The old default is back before the dialog opens, so the
        // dialog's Japanese cannot come from this switch.
        const QLocale Saved;
        QLocale::setDefault(Japanese);
        TextType = QMimeDatabase().mimeTypeForFile(PathToQString(Dir + "/a.txt")).comment();
        QLocale::setDefault(Saved);
    }
    Run(Request, [&](QFileDialog& Dialog) {
        // Nothing forces Qt's own dialog: here it is only because no theme offers another.
        EXPECT_FALSE(Dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(Dialog.locale().language(), QLocale::Japanese);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Names(Dialog).contains("README"); }));
        EXPECT_EQ(FromQString(Cell(Dialog, "Sub", 2)), "フォルダー");
        EXPECT_EQ(FromQString(Cell(Dialog, "a.txt", 2)), FromQString(TextType));
        EXPECT_EQ(FromQString(Cell(Dialog, "README", 1)), "847 バイト");
        // Both entries have the same time: the file's cell is compared with the locale's short
        // format, the folder's with a literal that also pins the order and the zero padding.
        EXPECT_EQ(FromQString(Cell(Dialog, "a.txt", 3)), FromQString(Japanese.toString(Modified, QLocale::ShortFormat)));
        EXPECT_EQ(FromQString(Cell(Dialog, "Sub", 3)), "2024/01/05 13:45");

        // Lets pending layout and resize events take effect before the widths are measured.
        QApplication::processEvents();
        auto* Details = Dialog.findChild<QTreeView*>();
        QHeaderView* Header = Details->header();
        EXPECT_EQ(Dialog.viewMode(), QFileDialog::Detail);
        // The cast is needed because QTreeView makes sizeHintForColumn protected, while its base
        // class has it public.
        for (int Column = 1; Column <= 3; ++Column)
            EXPECT_GE(Header->sectionSize(Column), static_cast<QAbstractItemView*>(Details)->sizeHintForColumn(Column)) << Column;
        // Every column inside the view, and room left for the names.
        EXPECT_LE(Header->length(), Details->viewport()->width());
        EXPECT_GE(Header->sectionSize(0), 200);
    });
}

TEST_F(QtFileDialogTest, TheFolderBrowserIsQtsFittedDialogToo) {
    std::string Chosen = "(none)";
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!Dialog) {
            ADD_FAILURE() << "no folder dialog";
            return;
        }
        EXPECT_EQ(FromQString(Dialog->windowTitle()), "フルパスの取得(サブフォルダ含む)");
        EXPECT_EQ(Dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(Dialog->locale().language(), QLocale::Japanese);
        EXPECT_FALSE(Dialog->testOption(QFileDialog::DontUseNativeDialog));
        // The directory is set before the name is entered, as "Sub" is relative and is looked up
        // in the dialog's current folder.
        Dialog->setDirectory(PathToQString(Dir));
        Choose(*Dialog, "Sub");
    });
    Chosen = TQtDialogService().BrowseForFolder("フルパスの取得(サブフォルダ含む)");
    EXPECT_EQ(Chosen, Dir + "/Sub");
}

} // namespace
} // namespace tv
