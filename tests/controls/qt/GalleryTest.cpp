/*
 * Drives the gallery window through real Qt events and checks what the buttons, the status label
 * and the rendered pixels do in response. The fixture shows a window loaded from the form text;
 * tests find a button by name, send mouse events to its Qt widget, then read the control's state
 * or grab an image. The form text is also compared with what the builder produces, and timers are
 * tested without a window. The palette test changes application-wide state and puts it back before
 * it ends.
 */
#include "examples/gallery/GalleryForm.h"
#include "examples/gallery/GalleryWindow.h"

#include "controls/ShineSpdBtn.h"
#include "controls/FormText.h"
#include "controls/qt/QtControls.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace tv;

// The order of the members matters: the backend exists before the window is created and is
// destroyed after it.
struct Gallery : ::testing::Test {
    TQtControlsBackend Backend;
    std::unique_ptr<TGalleryWindow> Window;
    void SetUp() override {
        Window = std::make_unique<TGalleryWindow>(GalleryFormText());
        Window->show();
        // Mouse events and grabs need a window that is really on screen, so a test stops here if
        // it is not exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }
    // Returns the first control with that name, or null if there is none or it is not a shine
    // button. Tests that skip the null check rely on the names in the form text.
    TShineSpeedButton* Button(const char* Name) {
        for (int i = 0; i < Window->Form()->ControlCount(); ++i)
            if (Window->Form()->Controls(i)->Name() == Name)
                return dynamic_cast<TShineSpeedButton*>(Window->Form()->Controls(i));
        return nullptr;
    }
    QWidget* Peer(TControl* C) { return Window->Host()->PeerOf(C); }
};

// Ties the stored form text to BuildGallery: a change to one without the other fails the first
// comparison. The second one sends the text through the reader as well, so a property that is
// written but not read back shows up.
TEST(GalleryFile, IsWhatTheBuilderWritesAndReadsBackUnchanged) {
    RegisterShineControls();
    TWinControl built(nullptr);
    BuildGallery(&built);
    AnsiString text = GalleryFormText();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(WriteComponentText(&built), text);
    TWinControl loaded(nullptr);
    ReadComponentTextInto(text, &loaded);
    EXPECT_EQ(WriteComponentText(&loaded), text);
    // The text comparisons would also hold for a nearly empty form; this makes sure that there is
    // a real gallery behind them.
    EXPECT_GT(loaded.ControlCount(), 30);
}

TEST_F(Gallery, AClickOnTheFirstButtonFiresItsOnClick) {
    TShineSpeedButton* first = Button("FlatFrame");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(Window->Form()->Controls(0), first);
    int clicks = 0;
    // The form's own handler writes the status text checked below, so it is saved and called from
    // the counting one rather than replaced.
    auto shown = first->OnClick;
    first->OnClick = [&](TObject* s) {
        ++clicks;
        shown(s);
    };
    QWidget* peer = Peer(first);
    ASSERT_NE(peer, nullptr);
    QTest::mouseClick(peer, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Window->Status()->text(), QStringLiteral("Clicked FlatFrame"));
}

TEST_F(Gallery, HoveringMakesAButtonHotAndLeavingMakesItCold) {
    TShineSpeedButton* first = Button("FlatFrame");
    QWidget* peer = Peer(first);
    QTest::mouseMove(peer, QPoint(10, 10));
    EXPECT_TRUE(first->MouseInControl());
    EXPECT_EQ(first->State(), sbsActiveUp);
    EXPECT_TRUE(first->ActiveButtonTimer()->Enabled());
    // A point near the bottom-left of the host, away from the button, so the pointer leaves it
    // without a click.
    QTest::mouseMove(Window->Host(), QPoint(5, Window->Host()->height() - 5));
    EXPECT_FALSE(first->MouseInControl());
    EXPECT_EQ(first->State(), sbsUp);
}

// Follows the capture through press, move and release. Outside, the button looks up but still owns
// the mouse, and the release gives the capture back without a click.
TEST_F(Gallery, ADragOutOfTheButtonEndsWithoutAClick) {
    TShineSpeedButton* first = Button("FlatFrame");
    int clicks = 0;
    first->OnClick = [&](TObject*) { ++clicks; };
    QWidget* peer = Peer(first);
    QTest::mousePress(peer, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(first->State(), sbsActiveDown);
    EXPECT_EQ(GetCapture(), first);
    // The pointer stays with the pressed button while it is outside.
    QTest::mouseMove(peer, QPoint(200, 200));
    EXPECT_EQ(first->State(), sbsUp);
    QTest::mouseRelease(peer, Qt::LeftButton, Qt::NoModifier, QPoint(200, 200));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(first->MouseInControl());
}

TEST_F(Gallery, ADoubleClickReachesTheButtonAsOne) {
    TShineSpeedButton* two = Button("Group2");
    int doubles = 0;
    two->OnDblClick = [&](TObject*) { ++doubles; };
    QWidget* peer = Peer(two);
    QTest::mouseClick(peer, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseDClick(peer, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(doubles, 1);
    // Ends down, so the second half of the double click has not toggled the group button up again.
    EXPECT_TRUE(two->Down());
}

TEST_F(Gallery, DisablingRepaintsTheButtonGreyed) {
    TShineSpeedButton* normal = Button("NormalFrame");
    QWidget* peer = Peer(normal);
    // Both images are grabbed from the widget itself, so they differ only if the disabled state
    // really changes the painting.
    QImage before = peer->grab().toImage();
    normal->SetEnabled(false);
    QImage after = peer->grab().toImage();
    EXPECT_NE(before, after);
    EXPECT_EQ(normal->State(), sbsDisabled);
}

TEST_F(Gallery, AltWithTheUnderlinedLetterClicks) {
    TShineSpeedButton* normal = Button("NormalFrame");
    int clicks = 0;
    normal->OnClick = [&](TObject*) { ++clicks; };
    // The key goes to the host and not to the button's widget, so the window has to find the
    // button for the letter.
    QTest::keyClick(Window->Host(), Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
}

TEST_F(Gallery, GroupButtonsExcludeEachOtherOnScreen) {
    TShineSpeedButton* one = Button("Group1");
    TShineSpeedButton* two = Button("Group2");
    // Group1 starts down in the form text; without that, the later check that it is up would prove
    // nothing.
    ASSERT_TRUE(one->Down());
    QTest::mouseClick(Peer(two), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(two->Down());
    EXPECT_FALSE(one->Down());
    EXPECT_EQ(Window->Status()->text(), QStringLiteral("Clicked Group2 (down)"));
}

TEST_F(Gallery, ATransparentButtonLetsTheWindowShowThrough) {
    TShineSpeedButton* t = Button("Transparent");
    // The shot is taken of the host rather than the button, so that whatever lies behind the
    // button is in the image. Left and Top can then be used as image coordinates.
    QImage shot = Window->Host()->grab().toImage();
    QColor window = Window->Host()->palette().color(QPalette::Window);
    // The top-right corner of the button: no glyph, no caption, no frame while up.
    QPoint corner(t->Left() + t->Width() - 2, t->Top() + 1);
    EXPECT_EQ(shot.pixelColor(corner).rgb(), window.rgb());
    TShineSpeedButton* solid = Button("Solid");
    // A few pixels in from the edge, to sample the face and not the frame.
    QColor face = shot.pixelColor(solid->Left() + solid->Width() - 4, solid->Top() + 3);
    EXPECT_EQ(face.rgb(), QColor(0xD0, 0xE0, 0xF0).rgb());
}

TEST_F(Gallery, TheDesktopPaletteGivesTheSystemColours) {
    TShineSpeedButton* normal = Button("NormalFrame");
    int changes = 0;
    // Stands in for the real peer, counting invalidations and passing them on so that the widget
    // still gets repainted. Count and Real have no initial values and must be set before SetPeer.
    struct Counter : TControlPeer {
        int* Count;
        TControlPeer* Real;
        void Invalidate() override {
            ++*Count;
            Real->Invalidate();
        }
    };
    QPalette saved = QApplication::palette();
    QPalette p = saved;
    p.setColor(QPalette::Button, QColor(200, 10, 20));
    Counter counter;
    counter.Count = &changes;
    counter.Real = normal->Peer();
    normal->SetPeer(&counter);
    QApplication::setPalette(p);
    // Lets Qt deliver the palette change to the widgets before the count is read.
    QApplication::processEvents();
    // The counter is a local while the button lives on in the fixture, so the real peer must be
    // back before the test returns.
    normal->SetPeer(counter.Real);
    EXPECT_GE(changes, 1);
    // A TColor has red in the low byte: (200, 10, 20) is 0xC8, 0x0A, 0x14, read from the right.
    EXPECT_EQ(ColorToRGB(clBtnFace), 0x00140AC8u);
    QImage shot = Peer(normal)->grab().toImage();
    EXPECT_EQ(shot.pixelColor(normal->Width() - 6, 4).rgb(), QColor(200, 10, 20).rgb());
    // The palette belongs to the whole application and would leak into later tests. The checks
    // above are EXPECTs, so this line is reached even if one fails.
    QApplication::setPalette(saved);
}

TEST(QtTimers, AnEnabledTimerTicksAndAStoppedOneDoesNotAfterItsInterval) {
    TQtControlsBackend backend;
    TTimer timer(nullptr);
    int ticks = 0;
    timer.SetInterval(1);
    timer.SetOnTimer([&](TObject*) { ++ticks; });
    // The 5000 ms is only an upper limit for a slow machine; the wait ends at the first tick.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, 5000));
    timer.SetEnabled(false);
    // Read after the timer is stopped, so ticks that came before do not count against it.
    const int seen = ticks;
    // A second timer of ten times the interval: once it has fired, the stopped one's interval
    // has passed many times over in the same event loop.
    TTimer later(nullptr);
    bool passed = false;
    later.SetInterval(10);
    later.SetOnTimer([&](TObject*) { passed = true; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return passed; }, 5000));
    EXPECT_EQ(ticks, seen);
}

} // namespace
