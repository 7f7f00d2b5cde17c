/*
 * Draws two small Qt widgets, a status bar made of text panels and a progress bar. Their setters
 * store a value and request a repaint with update(); the drawing happens later in paintEvent,
 * which reads the stored state afresh. A setter given the value already held returns early and
 * causes no repaint.
 */
#include "ComCtrls.h"

#include "QtText.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace tv {

TStatusBar::TStatusBar(QWidget* Parent) : QWidget(Parent) {
    setFixedHeight(16);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TStatusBar::AddPanel(int Width, const AnsiString& Text) {
    FPanels.push_back({Width, Text});
    update();
}

void TStatusBar::SetPanelWidth(int Index, int Width) {
    TPanel& Panel = FPanels.at(Index);
    if (Panel.Width == Width) return;
    Panel.Width = Width;
    update();
}

void TStatusBar::SetPanelText(int Index, const AnsiString& Text) {
    TPanel& Panel = FPanels.at(Index);
    if (Panel.Text == Text) return;
    Panel.Text = Text;
    update();
}

QSize TStatusBar::sizeHint() const { return {200, 16}; }

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    int X = 0;
    for (const TPanel& Panel : FPanels) {
        // drawRect outlines one pixel more than the size, hence height() - 1. A panel 50 wide gets
        // a box of 48, drawn over 49 pixels, which leaves one free before the next; max keeps
        // narrow panels from a negative width.
        const QRect Box(X, 0, std::max(0, Panel.Width - 2), height() - 1);
        Painter.setPen(palette().color(QPalette::Mid));
        Painter.drawRect(Box);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(Box.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         ToQString(Panel.Text));
        X += Panel.Width;
    }
}

TProgressBar::TProgressBar(QWidget* Parent) : QWidget(Parent) {}

void TProgressBar::SetMin(int Value) {
    if (FMin == Value) return;
    FMin = Value;
    update();
}

void TProgressBar::SetMax(int Value) {
    if (FMax == Value) return;
    FMax = Value;
    update();
}

void TProgressBar::SetPosition(int Value) {
    if (FPosition == Value) return;
    FPosition = Value;
    update();
}

void TProgressBar::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    QStyleOptionProgressBar Option;
    Option.initFrom(this);
    // Qt draws a busy bar for an empty range; an empty range here is an empty bar.
    const bool Empty = FMax <= FMin;
    Option.minimum = Empty ? 0 : FMin;
    Option.maximum = Empty ? 1 : FMax;
    // clamp needs ordered bounds, which the Empty test ensures. FPosition itself stays unclamped,
    // so limits may be set after it: 120 shows as full for 0 to 100.
    Option.progress = Empty ? 0 : std::clamp(FPosition, FMin, FMax);
    Option.textVisible = false;
    // Without the horizontal state the style fills the bar from the bottom up.
    Option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ProgressBar, &Option, &Painter, this);
}

} // namespace tv
