#include "widgets/PacedRepaints.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tv {
namespace {

using namespace std::chrono_literals;

class TCountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++Paints; }
};

struct PacedRepaintsTest : ::testing::Test {
    QWidget Window;
    TCountingWidget* View = new TCountingWidget(&Window);
    TPacedRepaints::TTimePoint Now{};
    // An interval that no test outlasts, so that only the test's own clock moves the pace.
    std::unique_ptr<TPacedRepaints> Paced = Make(1h);

    PacedRepaintsTest() {
        Window.resize(200, 100);
        View->setGeometry(0, 0, 100, 50);
        Window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
        QCoreApplication::processEvents();
    }
    std::unique_ptr<TPacedRepaints> Make(std::chrono::milliseconds Interval) {
        auto Made = std::make_unique<TPacedRepaints>(&Window, Interval);
        Made->SetClock([this] { return Now; });
        return Made;
    }
    // The times the view painted in the event loop's next turns.
    int Painted() {
        const int Before = View->Paints;
        for (int I = 0; I < 3; ++I) QCoreApplication::processEvents();
        return View->Paints - Before;
    }
    // A run that changed the view: the times it painted, then and in the next turns.
    int Run() {
        const int Before = View->Paints;
        View->update();
        Paced->Ran();
        return View->Paints - Before + Painted();
    }
};

TEST_F(PacedRepaintsTest, TheFirstRunRepaintsAtOnceAndTheNextOnesAtTheirPace) {
    EXPECT_EQ(Run(), 1) << "the first run of a stream is shown at once";
    EXPECT_FALSE(Paced->Held());

    // Runs closer together than the interval are held back across the event loop's turns.
    Now += 10min;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(Paced->Held());
    Now += 49min;
    EXPECT_EQ(Run(), 0);

    // A run that ends an interval after the last repaint shows all that was held, at once.
    Now += 1min;
    EXPECT_EQ(Run(), 1);
    EXPECT_FALSE(Paced->Held());
}

// A held run is repainted once the interval is over, without another run to do it.
TEST_F(PacedRepaintsTest, AHeldRunIsRepaintedWhenTheIntervalIsOver) {
    Paced = Make(30ms);
    ASSERT_EQ(Run(), 1);
    Now += 10ms;
    ASSERT_EQ(Run(), 0);
    const int Before = View->Paints;
    QTRY_VERIFY_WITH_TIMEOUT(View->Paints > Before, 5000);
    EXPECT_FALSE(Paced->Held());
}

// Runs that follow each other without the event loop ever falling idle, as a long listing's
// do, still repaint at the pace: the repaint is not left behind the next run.
TEST_F(PacedRepaintsTest, RunsThatKeepTheEventLoopBusyStillRepaintAtThePace) {
    Paced = Make(50ms);
    const int Before = View->Paints;
    int Runs = 0;
    std::function<void()> Next = [&] {
        Now += 20ms; // what each run takes of the stream's time
        View->update();
        Paced->Ran();
        if (++Runs < 20) QMetaObject::invokeMethod(&Window, [&] { Next(); }, Qt::QueuedConnection);
    };
    QMetaObject::invokeMethod(&Window, [&] { Next(); }, Qt::QueuedConnection);
    while (Runs < 20) QCoreApplication::processEvents();
    // 400 ms of runs: the first shown at once, then one repaint in every 50 ms or so.
    EXPECT_GE(View->Paints - Before, 6);
}

TEST_F(PacedRepaintsTest, TheEndOfTheStreamRepaintsAtOnceAndStartsThePaceAgain) {
    ASSERT_EQ(Run(), 1);
    ASSERT_EQ(Run(), 0);
    ASSERT_TRUE(Paced->Held());
    Paced->Ended();
    EXPECT_FALSE(Paced->Held());
    EXPECT_EQ(Painted(), 1) << "the end shows what was held";
    // The next stream's first run is shown at once although no time has passed.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Run(), 0);
}

// Holding back delays the window's own requests only: a picture taken meanwhile is painted.
TEST_F(PacedRepaintsTest, APictureTakenWhileHeldIsPaintedWhole) {
    Run();
    Run();
    ASSERT_TRUE(Paced->Held());
    View->setAutoFillBackground(true);
    QPalette Palette = View->palette();
    Palette.setColor(QPalette::Window, Qt::red);
    View->setPalette(Palette);
    const int Before = View->Paints;
    const QImage Picture = Window.grab().toImage();
    EXPECT_GT(View->Paints, Before);
    EXPECT_EQ(Picture.pixelColor(10, 10), QColor(Qt::red));
}

TEST_F(PacedRepaintsTest, AWindowDestroyedWhileHeldIsLeftAlone) {
    auto* Own = new QWidget;
    TPacedRepaints Pace(Own, 1h);
    Pace.SetClock([this] { return Now; });
    Pace.Ran();
    Pace.Ran();
    ASSERT_TRUE(Pace.Held());
    Own->update();
    QCoreApplication::processEvents();
    delete Own;
    Pace.Ended();
    QCoreApplication::processEvents();
    EXPECT_FALSE(Pace.Held());
}

} // namespace
} // namespace tv
