#include "widgets/ProgressBar.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tv {
namespace {

// Colours as far apart as a filled and an empty part of the bar are.
bool Differs(QRgb A, QRgb B) {
    return std::abs(qRed(A) - qRed(B)) + std::abs(qGreen(A) - qGreen(B)) + std::abs(qBlue(A) - qBlue(B)) > 60;
}

QImage Grab(QWidget& Widget) { return Widget.grab().toImage(); }

TEST(ProgressBar, FillsFromTheLeftAcrossItsWholeHeight) {
    TProgressBar Bar;
    Bar.resize(235, 14);
    Bar.SetMax(20);
    Bar.SetPosition(9); // the caret on line 10 of 20
    const QImage Half = Grab(Bar);
    Bar.SetPosition(0);
    const QImage Empty = Grab(Bar);
    ASSERT_EQ(Half.size(), QSize(235, 14));
    // Near the top and near the bottom edge alike: the left quarter is filled, the right
    // quarter is as the empty bar shows it.
    for (int Y : {3, 7, 10}) {
        EXPECT_TRUE(Differs(Half.pixel(58, Y), Empty.pixel(58, Y))) << "left, row " << Y;
        EXPECT_FALSE(Differs(Half.pixel(176, Y), Empty.pixel(176, Y))) << "right, row " << Y;
    }
}

TEST(ProgressBar, FillGrowsWithThePositionAndAFullBarIsFilledToTheRight) {
    TProgressBar Bar;
    Bar.resize(200, 14);
    Bar.SetMax(4);
    const QImage Empty = Grab(Bar);
    // The first column in the middle row that still looks empty, for each position.
    auto FilledTo = [&] {
        const QImage Image = Grab(Bar);
        int X = 3;
        while (X < Image.width() - 3 && Differs(Image.pixel(X, 7), Empty.pixel(X, 7))) ++X;
        return X;
    };
    int Previous = 0;
    for (int Position = 1; Position <= 4; ++Position) {
        Bar.SetPosition(Position);
        const int Edge = FilledTo();
        EXPECT_GT(Edge, Previous) << Position;
        EXPECT_NEAR(Edge, 200 * Position / 4, 8) << Position;
        Previous = Edge;
    }
}

} // namespace
} // namespace tv
