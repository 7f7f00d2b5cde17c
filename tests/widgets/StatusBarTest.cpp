/*
 * Checks how TStatusBar shares its width between a panel of set width and a last one that fits its
 * text. A small helper builds the bar with a pixel-sized font; the tests change texts and widths,
 * then compare the panel rectangles with the measured text.
 */
#include "widgets/StatusBar.h"
#include "widgets/QtText.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

namespace tv {
namespace {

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
    // Panel 0 takes 400 - 142 = 258, and "0 / 0" needs no more than the 50 given, so the least
    // width holds.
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
    // The constructor gave panel 0 only 150 - 142 = 8. With 100 set, panel 1's least width of 50
    // would just fit into 150, so the longer text has to take its room from panel 0.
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
