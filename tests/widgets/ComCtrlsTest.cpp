#include "widgets/ComCtrls.h"
#include "widgets/QtText.h"

#include <QFont>
#include <QFontMetrics>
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

// The window's status bar: panel 0 takes the width less 142, panel 1 fits "N / M".
struct TWindowStatusBar {
    explicit TWindowStatusBar(int Width) {
        QFont Font(QString::fromUtf8("ＭＳ Ｐゴシック"));
        Font.setPixelSize(12);
        Bar.setFont(Font);
        Bar.resize(Width, 16);
        Bar.AddPanel(Width - 142);
        Bar.AddPanel(50, "0 / 0");
        Bar.SetPanelFitsText(1, true);
    }
    // Room for the text inside the panel's box.
    int TextRoom() const { return Bar.PanelRect(1).width() - 7; }
    int TextWidth() const { return Bar.fontMetrics().horizontalAdvance(ToQString(Bar.PanelText(1))); }
    TStatusBar Bar;
};

TEST(StatusBar, APanelThatFitsItsTextKeepsItsWidthAsTheLeastAndShowsTheWholeText) {
    TWindowStatusBar Status(400);
    EXPECT_EQ(Status.Bar.PanelWidth(1), 50);
    EXPECT_EQ(Status.Bar.PanelRect(1), QRect(258, 0, 50, 16));
    for (const char* Text : {"1 / 0", "5000 / 5000", "757054 / 757054", "757055 / 757054", "2147483647 / 2147483647"}) {
        Status.Bar.SetPanelText(1, Text);
        EXPECT_GE(Status.TextRoom(), Status.TextWidth()) << Text;
        EXPECT_GE(Status.Bar.PanelWidth(1), 50) << Text;
        EXPECT_LE(Status.Bar.PanelRect(1).right(), 399) << Text;
    }
    Status.Bar.SetPanelText(1, "3 / 3");
    EXPECT_EQ(Status.Bar.PanelWidth(1), 50);
}

TEST(StatusBar, TheLastPanelStaysWholeInANarrowBarAndTheOthersGiveWay) {
    TWindowStatusBar Status(150);
    Status.Bar.SetPanelWidth(0, 100);
    Status.Bar.SetPanelText(1, "757054 / 757054");
    const QRect Last = Status.Bar.PanelRect(1);
    EXPECT_EQ(Last.right(), 149);
    EXPECT_GE(Status.TextRoom(), Status.TextWidth());
    EXPECT_EQ(Status.Bar.PanelRect(0), QRect(0, 0, Last.left(), 16));
    // The set width is still what the window gave it.
    EXPECT_EQ(Status.Bar.PanelWidth(0), 100);
}

} // namespace
} // namespace tv
