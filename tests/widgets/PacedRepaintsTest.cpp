#include "widgets/PacedRepaints.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tv {
namespace {

using namespace std::chrono_literals;

struct PacedRepaintsTest : ::testing::Test {
    QWidget Window;
    QWidget* View = new QWidget(&Window);
    QWidget* Bar = new QWidget(&Window);
    TPacedRepaints::TTimePoint Now{};
    // An interval that no test outlasts, so that only the test's own clock moves the pace.
    std::unique_ptr<TPacedRepaints> Paced = Make(1h);

    PacedRepaintsTest() { Window.show(); }
    std::unique_ptr<TPacedRepaints> Make(std::chrono::milliseconds Interval) {
        auto Made = std::make_unique<TPacedRepaints>(std::vector<QWidget*>{View, Bar}, Interval);
        Made->SetClock([this] { return Now; });
        return Made;
    }
    void Run() {
        Paced->Hold();
        Paced->Release();
    }
    bool BothHeld() const { return !View->updatesEnabled() && !Bar->updatesEnabled(); }
    bool BothFree() const { return View->updatesEnabled() && Bar->updatesEnabled(); }
};

TEST_F(PacedRepaintsTest, TheFirstRunRepaintsAtOnceAndTheNextOnesAtTheirPace) {
    Paced->Hold();
    EXPECT_TRUE(BothHeld());
    Paced->Release();
    EXPECT_TRUE(BothFree()) << "the first run of a stream is shown at once";

    // Runs closer together than the interval stay held across the event loop's turns.
    Now += 10min;
    Run();
    EXPECT_TRUE(BothHeld());
    QCoreApplication::processEvents();
    EXPECT_TRUE(BothHeld());
    Now += 49min;
    Run();
    EXPECT_TRUE(BothHeld());

    // A run that ends an interval after the last repaint repaints at once.
    Now += 1min;
    Run();
    EXPECT_TRUE(BothFree());
}

// A held run is repainted once the interval is over, without another run to do it.
TEST_F(PacedRepaintsTest, AHeldRunIsRepaintedWhenTheIntervalIsOver) {
    Paced = Make(30ms);
    Run();
    Now += 10ms;
    Run();
    ASSERT_TRUE(BothHeld());
    QTRY_VERIFY_WITH_TIMEOUT(BothFree(), 5000);
}

TEST_F(PacedRepaintsTest, TheEndOfTheStreamRepaintsAtOnceAndStartsThePaceAgain) {
    Run();
    Run();
    ASSERT_TRUE(BothHeld());
    Paced->ReleaseNow();
    EXPECT_TRUE(BothFree());
    // The next stream's first run is shown at once although no time has passed.
    Run();
    EXPECT_TRUE(BothFree());
    Run();
    EXPECT_TRUE(BothHeld());
}

// The widgets go with their window; the pace must not touch them afterwards.
TEST_F(PacedRepaintsTest, WidgetsDestroyedWhileHeldAreLeftAlone) {
    Paced->Hold();
    delete View;
    View = nullptr;
    Paced->ReleaseNow();
    EXPECT_TRUE(Bar->updatesEnabled());
}

} // namespace
} // namespace tv
