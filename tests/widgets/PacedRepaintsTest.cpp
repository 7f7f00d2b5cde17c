#include "widgets/PacedRepaints.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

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
    // A run that changed the view.
    void Run() {
        View->update();
        Paced->Ran();
    }
};

TEST_F(PacedRepaintsTest, TheFirstRunRepaintsAtOnceAndTheNextOnesAtTheirPace) {
    Run();
    EXPECT_FALSE(Paced->Held());
    EXPECT_EQ(Painted(), 1) << "the first run of a stream is shown at once";

    // Runs closer together than the interval are held back across the event loop's turns.
    Now += 10min;
    Run();
    EXPECT_TRUE(Paced->Held());
    EXPECT_EQ(Painted(), 0);
    Now += 49min;
    Run();
    EXPECT_EQ(Painted(), 0);

    // A run that ends an interval after the last repaint shows all that was held, at once.
    Now += 1min;
    Run();
    EXPECT_FALSE(Paced->Held());
    EXPECT_EQ(Painted(), 1);
}

// A held run is repainted once the interval is over, without another run to do it.
TEST_F(PacedRepaintsTest, AHeldRunIsRepaintedWhenTheIntervalIsOver) {
    Paced = Make(30ms);
    Run();
    ASSERT_EQ(Painted(), 1);
    Now += 10ms;
    Run();
    ASSERT_EQ(Painted(), 0);
    const int Before = View->Paints;
    QTRY_VERIFY_WITH_TIMEOUT(View->Paints > Before, 5000);
    EXPECT_FALSE(Paced->Held());
}

TEST_F(PacedRepaintsTest, TheEndOfTheStreamRepaintsAtOnceAndStartsThePaceAgain) {
    Run();
    ASSERT_EQ(Painted(), 1);
    Run();
    ASSERT_EQ(Painted(), 0);
    ASSERT_TRUE(Paced->Held());
    Paced->Ended();
    EXPECT_FALSE(Paced->Held());
    EXPECT_EQ(Painted(), 1) << "the end shows what was held";
    // The next stream's first run is shown at once although no time has passed.
    Run();
    EXPECT_EQ(Painted(), 1);
    Run();
    EXPECT_EQ(Painted(), 0);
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
