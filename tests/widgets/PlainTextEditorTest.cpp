#include "widgets/PlainTextEditor.h"
#include "widgets/ScintillaView.h"
#include "testing/ScriptedService.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QMainWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tv {
namespace {

struct TEvents {
    int Changes = 0;
    int Selections = 0;
};

class PlainTextEditorTest : public testing::Test {
protected:
    PlainTextEditorTest() : Edit(&Window) {
        Window.setCentralWidget(Edit.Widget());
        Edit.OnChange = [this](TObject*) { ++Events.Changes; };
        Edit.OnSelectionChange = [this](TObject*) { ++Events.Selections; };
    }

    void ShowFocused() {
        Window.show();
        QApplication::setActiveWindow(&Window);
        Edit.SetFocus();
        QApplication::processEvents();
        Events = {};
    }

    test::TScriptedServiceScope Scope;
    QMainWindow Window;
    TPlainTextEditor Edit;
    TEvents Events;
};

TEST_F(PlainTextEditorTest, AppendFollowsTheLineRules) {
    struct TCase {
        AnsiString Before;
        AnsiString Line;
        AnsiString After;
        int Count;
    };
    const TCase Cases[] = {
        {"", "a", "a\n", 1},
        {"a\n", "b", "a\nb\n", 2},
        {"a", "b", "a\nb\n", 2},
        {"a\n\n", "", "a\n\n\n", 3},
        {"x\r\n", "y", "x\r\ny\n", 2},
        // A CR that ends the text and an LF that starts the line make one CR LF.
        {"x\r", "\ny", "x\r\ny\n", 2},
        {"x\r", "y\rz", "x\ry\rz\n", 3},
        // Line ends inside a line (a file name may hold them) count, however many.
        {"a\n", "b\nc\n\nd", "a\nb\nc\n\nd\n", 5},
        {"", "\n\n", "\n\n\n", 3},
    };
    for (const TCase& Case : Cases) {
        Edit.SetText(Case.Before);
        Edit.Append(Case.Line);
        // Asked while the line is still queued, then after it reached Scintilla.
        EXPECT_EQ(Edit.LineCount(), Case.Count) << Case.Before;
        EXPECT_EQ(Edit.LineFromChar(Edit.TextLength()), Case.Count) << Case.Before;
        EXPECT_EQ(Edit.Text(), Case.After) << Case.Before;
        EXPECT_EQ(Edit.LineCount(), Case.Count) << Case.Before;
        EXPECT_EQ(Edit.LineFromChar(Edit.TextLength()), Case.Count) << Case.Before;
        EXPECT_EQ(Edit.SelStart(), static_cast<std::int64_t>(Case.After.size()));
        EXPECT_EQ(Edit.SelLength(), 0);
    }
}

TEST_F(PlainTextEditorTest, LineCountLeavesOutAnEmptyLastLine) {
    const std::pair<AnsiString, int> Cases[] = {
        {"", 0}, {"a", 1}, {"a\nb\n", 2}, {"a\nb", 2}, {"\n\n", 2}, {"a\r\nb\r\n", 2}, {"a\rb", 2},
        {"one\r\ntwo\nthree", 3},
    };
    for (const auto& [Text, Count] : Cases) {
        Edit.SetText(Text);
        EXPECT_EQ(Edit.LineCount(), Count) << Text;
    }
}

// Lines reach Scintilla in chunks, but each handler sees the exact state of its moment.
TEST_F(PlainTextEditorTest, EveryAppendIsReportedWithExactValues) {
    const AnsiString Long(700, 'p');
    int Line = 0;
    std::int64_t Length = 0;
    Edit.OnChange = [&](TObject*) {
        ++Line;
        Length += static_cast<std::int64_t>(Long.size()) + 1;
        ASSERT_EQ(Edit.TextLength(), Length);
    };
    Edit.OnSelectionChange = [&](TObject*) {
        ASSERT_EQ(Edit.LineCount(), Line);
        ASSERT_EQ(Edit.SelStart(), Length);
        ASSERT_EQ(Edit.LineFromChar(Edit.SelStart()), Line);
        ++Events.Selections;
    };
    AnsiString All;
    for (int I = 0; I < 4000; ++I) {
        Edit.Append(Long);
        All += Long + "\n";
    }
    EXPECT_EQ(Events.Selections, 4000);
    EXPECT_EQ(Edit.LineCount(), 4000);
    EXPECT_TRUE(Edit.Text() == All) << "the text differs";
    EXPECT_EQ(Edit.LineFromChar(0), 0);
    EXPECT_EQ(Edit.LineFromChar(701), 1);
}

// Making room ahead, with lines queued or not and with a guess far too big or too small,
// leaves every value that can be read as it was and raises no event.
TEST_F(PlainTextEditorTest, ReservingRoomChangesNothingThatCanBeRead) {
    const AnsiString Line(70, 'r');
    for (const std::int64_t Guess : {std::int64_t{0}, std::int64_t{100}, std::int64_t{1} << 20,
                                     std::int64_t{1} << 40}) {
        SCOPED_TRACE(Guess);
        Edit.Clear();
        AnsiString All;
        for (int I = 0; I < 500; ++I) {
            Edit.Append(Line);
            All += Line + "\n";
        }
        const std::int64_t Length = Edit.TextLength();
        const int Lines = Edit.LineCount();
        Events = {};
        Edit.Reserve(Guess);
        EXPECT_EQ(Events.Changes + Events.Selections, 0);
        EXPECT_EQ(Edit.TextLength(), Length);
        EXPECT_EQ(Edit.LineCount(), Lines);
        EXPECT_EQ(Edit.SelStart(), Length);
        Edit.Append("last");
        Edit.Reserve(Guess);
        EXPECT_EQ(Edit.LineCount(), 501);
        EXPECT_TRUE(Edit.Text() == All + "last\n") << "the text differs";
    }
}

// Every growth of the buffer copies the text and clears all of the new buffer, so a long
// listing that hints at its size before each batch must grow it a few times only: the
// bytes of all growths together stay within a small multiple of the text, whether the
// guess is right from the start, creeps up to the truth, or is far too big.
TEST_F(PlainTextEditorTest, ALongListingGrowsTheBufferAFewTimesWhateverTheGuess) {
    const AnsiString Line(999, 'g');
    constexpr int Batches = 64, LinesPerBatch = 1000;
    constexpr std::int64_t Final = std::int64_t{Batches} * LinesPerBatch * 1000;
    struct TCase {
        const char* Name;
        std::function<std::int64_t(int Batch)> Guess;
        std::int64_t Bound;
    };
    const TCase Cases[] = {
        {"right", [](int) { return Final; }, 2 * Final},
        {"creeping", [](int Batch) { return Final / 2 + Final / 2 * Batch / Batches; }, 3 * Final},
        {"far too big", [](int) { return 100 * Final; }, 4 * Final},
        // A guess a little ahead of the text at every batch, as a walk that keeps finding
        // more than it expected gives.
        {"rising with the text",
         [](int Batch) { return std::int64_t{Batch + 1} * LinesPerBatch * 1000 * 13 / 10 + (1 << 20); },
         3 * Final},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPlainTextEditor Fresh(&Window);
        std::int64_t Grown = 0, Last = 0;
        auto Note = [&] {
            if (Fresh.Allocated() != Last) Grown += Last = Fresh.Allocated();
        };
        for (int Batch = 0; Batch < Batches; ++Batch) {
            Fresh.Reserve(Case.Guess(Batch));
            Note();
            for (int I = 0; I < LinesPerBatch; ++I) {
                Fresh.Append(Line);
                Note();
            }
        }
        EXPECT_EQ(Fresh.TextLength(), Final);
        EXPECT_GE(Fresh.Allocated(), Final);
        EXPECT_LE(Grown, Case.Bound) << Grown / 1e6 << " MB for a text of " << Final / 1e6 << " MB";
    }
}

TEST_F(PlainTextEditorTest, BytesAreKeptExactly) {
    const AnsiString Odd("bad\xff\xfe name\x80", 11);
    const AnsiString WithNul("a\0b", 3);
    Edit.Append(Odd);
    Edit.Append(WithNul);
    EXPECT_EQ(Edit.Text(), Odd + "\n" + WithNul + "\n");
    // Each line, selected and copied, leaves as it came.
    std::int64_t Start = 0;
    for (const AnsiString& Line : {Odd, WithNul}) {
        Edit.SetSelStart(Start);
        Edit.SetSelLength(static_cast<std::int64_t>(Line.size()));
        Edit.CopyToClipboard();
        EXPECT_EQ(Scope.Service.Clipboard, Line);
        Start += static_cast<std::int64_t>(Line.size()) + 1;
    }
}

TEST_F(PlainTextEditorTest, FullEditorRaisesTheInsertErrorAndKeepsEarlierLines) {
    Edit.SetCapacity(10);
    Edit.Append("abcd");
    try {
        Edit.Append("efghij");
        FAIL() << "no error";
    } catch (const Exception& E) {
        EXPECT_EQ(E.Message(), "RichEdit での行の挿入エラー");
    }
    EXPECT_EQ(Edit.Text(), "abcd\n");
    EXPECT_EQ(TPlainTextEditor::DefaultCapacity, 2147483632);
    EXPECT_EQ(TPlainTextEditor(nullptr).Capacity(), 2147483632);
}

TEST_F(PlainTextEditorTest, ModifiedFlagFollowsChangesAndClear) {
    EXPECT_FALSE(Edit.Modified());
    Edit.Append("a");
    EXPECT_TRUE(Edit.Modified());
    Edit.Clear();
    EXPECT_FALSE(Edit.Modified());
    EXPECT_EQ(Edit.Text(), "");
    EXPECT_EQ(Events.Changes, 2);
}

TEST_F(PlainTextEditorTest, SelectionAndReplacement) {
    Edit.SetText("hello world\n");
    Events = {};
    Edit.SetSelStart(6);
    Edit.SetSelLength(5);
    EXPECT_EQ(Edit.SelText(), "world");
    EXPECT_EQ(Events.Selections, 2);
    EXPECT_EQ(Events.Changes, 0);
    Edit.SetSelText("there");
    EXPECT_EQ(Edit.Text(), "hello there\n");
    EXPECT_EQ(Edit.SelStart(), 11);
    EXPECT_EQ(Events.Changes, 1);
    Edit.SetSelStart(0);
    Edit.ClearSelection();
    EXPECT_EQ(Edit.Text(), "hello there\n");
}

TEST_F(PlainTextEditorTest, ClipboardGoesThroughTheService) {
    Edit.SetText("abc\n");
    Edit.SelectAll();
    Edit.CopyToClipboard();
    EXPECT_EQ(Scope.Service.Clipboard, "abc\n");
    Edit.SetSelStart(1);
    Edit.SetSelLength(1);
    Edit.CutToClipboard();
    EXPECT_EQ(Scope.Service.Clipboard, "b");
    EXPECT_EQ(Edit.Text(), "ac\n");
    Scope.Service.Clipboard = "XY";
    Edit.PasteFromClipboard();
    EXPECT_EQ(Edit.Text(), "aXYc\n");
}

TEST_F(PlainTextEditorTest, ScintillaSendsOnlyTheCheapNotifications) {
    EXPECT_EQ(Edit.View()->Send(QsciScintillaBase::SCI_GETMODEVENTMASK),
              QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE);
}

TEST_F(PlainTextEditorTest, AccessibilityIsThePlainWidgetOne) {
    ShowFocused();
    QAccessibleInterface* Interface = QAccessible::queryAccessibleInterface(Edit.Widget());
    ASSERT_NE(Interface, nullptr);
    EXPECT_EQ(Interface->textInterface(), nullptr);
    EXPECT_EQ(Interface->role(), QAccessible::EditableText);
}

TEST_F(PlainTextEditorTest, EachTypedKeyIsOneChange) {
    ShowFocused();
    QTest::keyClicks(Edit.Widget(), "abc");
    EXPECT_EQ(Edit.Text(), "abc");
    EXPECT_EQ(Events.Changes, 3);
    EXPECT_EQ(Events.Selections, 3);
    EXPECT_TRUE(Edit.Modified());
    QTest::keyClick(Edit.Widget(), Qt::Key_Backspace);
    EXPECT_EQ(Edit.Text(), "ab");
    EXPECT_EQ(Events.Changes, 4);
    QTest::keyClick(Edit.Widget(), Qt::Key_Left);
    EXPECT_EQ(Events.Changes, 4);
    EXPECT_EQ(Events.Selections, 5);
    EXPECT_EQ(Edit.SelStart(), 1);
    // Nothing moves: nothing is reported.
    QTest::keyClick(Edit.Widget(), Qt::Key_Shift);
    EXPECT_EQ(Events.Selections, 5);
}

TEST_F(PlainTextEditorTest, UndoOfTypingIsOneChangeAndAListingIsNotUndoable) {
    ShowFocused();
    QTest::keyClicks(Edit.Widget(), "xy");
    EXPECT_TRUE(Edit.CanUndo());
    Edit.Undo();
    EXPECT_EQ(Edit.Text(), "");
    Events = {};
    QTest::keyClicks(Edit.Widget(), "q");
    Edit.Append("listed");
    EXPECT_EQ(Edit.Text(), "q\nlisted\n");
    EXPECT_FALSE(Edit.CanUndo());
}

TEST_F(PlainTextEditorTest, InputMethodCompositionIsOneChangeWhenCommitted) {
    ShowFocused();
    auto Send = [&](const QString& Preedit, const QString& Commit) {
        QInputMethodEvent Event(Preedit, {});
        if (!Commit.isNull()) Event.setCommitString(Commit);
        QApplication::sendEvent(Edit.Widget(), &Event);
    };
    Send(QString::fromUtf8("か"), QString());
    Send(QString::fromUtf8("かん"), QString());
    EXPECT_EQ(Events.Changes, 0);
    Send(QString(), QString::fromUtf8("漢"));
    EXPECT_EQ(Events.Changes, 1);
    EXPECT_EQ(Edit.Text(), "漢");
    // A composition that is given up leaves the text as it was, and reports nothing.
    Send(QString::fromUtf8("じ"), QString());
    Send(QString(), QString());
    EXPECT_EQ(Events.Changes, 1);
    EXPECT_EQ(Edit.Text(), "漢");
}

TEST_F(PlainTextEditorTest, WindowShortcutsWinOverTheEditorsOwnKeys) {
    int Deletes = 0;
    auto* Delete = new QAction(&Window);
    Delete->setShortcut(QKeySequence(Qt::Key_Delete));
    QObject::connect(Delete, &QAction::triggered, [&] { ++Deletes; });
    Window.addAction(Delete);
    Edit.SetText("abc");
    ShowFocused();
    Edit.SetSelStart(0);
    QTest::keyClick(Edit.Widget(), Qt::Key_Delete);
    EXPECT_EQ(Deletes, 1);
    EXPECT_EQ(Edit.Text(), "abc");
}

TEST_F(PlainTextEditorTest, DroppedFileUrisKeepTheirBytes) {
    const auto Paths = LocalPathsFromUriList("# comment\r\nfile:///tmp/a%20b\r\nfile://localhost/x/%FF\r\n"
                                             "http://example.com/y\r\nfile://elsewhere/z\r\n");
    EXPECT_EQ(Paths, (std::vector<std::string>{"/tmp/a b", "/x/\xff"}));
}

// Lines that keep coming in chunks larger than one hand-over still leave the view at the end,
// as long as the user did not move away from it.
TEST_F(PlainTextEditorTest, AppendsThatKeepTheUserPlaceFollowTheEndAcrossChunks) {
    ShowFocused();
    Edit.SetMoreLinesComing(true);
    const std::string Line(200, 'x');
    for (int Round = 0; Round < 3; ++Round) {
        // Well over a megabyte between two turns of the event loop.
        for (int I = 0; I < 8000; ++I) Edit.Append(Line);
        QApplication::processEvents();
    }
    const long First = Edit.View()->Send(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE);
    const long OnScreen = Edit.View()->Send(QsciScintillaBase::SCI_LINESONSCREEN);
    EXPECT_GE(First + OnScreen, Edit.View()->Send(QsciScintillaBase::SCI_GETLINECOUNT) - 1);
    EXPECT_EQ(Edit.SelStart(), Edit.TextLength());
}

} // namespace
} // namespace tv
