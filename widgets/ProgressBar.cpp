#include "ProgressBar.h"

#include "RepaintRequest.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionProgressBar>

#include <algorithm>

namespace tv {

TProgressBar::TProgressBar(QWidget* Parent) : QWidget(Parent) {}

void TProgressBar::SetMin(int Value) {
    if (FMin == Value) return;
    FMin = Value;
    update();
}

void TProgressBar::SetMax(int Value) {
    if (FMax == Value) return;
    FMax = Value;
    RequestRepaint(*this);
}

void TProgressBar::SetPosition(int Value) {
    if (FPosition == Value) return;
    FPosition = Value;
    RequestRepaint(*this);
}

void TProgressBar::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    QStyleOptionProgressBar Option;
    Option.initFrom(this);
    // Qt draws a busy bar for an empty range; an empty range here is an empty bar.
    const bool Empty = FMax <= FMin;
    Option.minimum = Empty ? 0 : FMin;
    Option.maximum = Empty ? 1 : FMax;
    Option.progress = Empty ? 0 : std::clamp(FPosition, FMin, FMax);
    Option.textVisible = false;
    // Without the horizontal state the style fills the bar from the bottom up.
    Option.state |= QStyle::State_Horizontal;
    style()->drawControl(QStyle::CE_ProgressBar, &Option, &Painter, this);
}

} // namespace tv
