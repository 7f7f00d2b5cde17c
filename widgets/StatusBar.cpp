/*
 * Keeps a row of text panels and paints them by hand. The setters store a value and schedule a
 * repaint only when it differs; paintEvent then asks PanelRect for each place, which adds up
 * PanelWidth over the panels. Text widths are cached per panel, so whatever changes a text or the
 * font must reset the cache to -1.
 */
#include "StatusBar.h"

#include "QtText.h"
#include "RepaintRequest.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace tv {

namespace {

// The box's gap to the next panel and the text's distance from the box's lines.
constexpr int TextMargins = 2 + 3 + 2;

} // namespace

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

void TStatusBar::SetPanelText(int Index, std::string_view Text) {
    TPanel& Panel = FPanels.at(Index);
    if (Panel.Text == Text) return;
    // Assigned in place: the caret's panel changes with every listed line.
    Panel.Text.assign(Text);
    Panel.TextWidth = -1;
    RequestRepaint(*this);
}

void TStatusBar::SetPanelFitsText(int Index, bool Value) {
    TPanel& Panel = FPanels.at(Index);
    if (Panel.FitsText == Value) return;
    Panel.FitsText = Value;
    update();
}

int TStatusBar::PanelWidth(int Index) const {
    const TPanel& Panel = FPanels.at(Index);
    if (!Panel.FitsText) return Panel.Width;
    if (Panel.TextWidth < 0) Panel.TextWidth = fontMetrics().horizontalAdvance(ToQString(Panel.Text));
    // A least width of 50 with a text 60 pixels wide gives 60 + 7 = 67; a 30-pixel text leaves it
    // at 50.
    return std::max(Panel.Width, Panel.TextWidth + TextMargins);
}

QRect TStatusBar::PanelRect(int Index) const {
    const int Width = PanelWidth(Index);
    const int Count = PanelCount();
    const int LastWidth = PanelWidth(Count - 1);
    int LastX = 0;
    for (int I = 0; I + 1 < Count; ++I) LastX += PanelWidth(I);
    // Widths 100, 80 and 60 in a bar 200 wide: the last would start at 180 but is pulled back to
    // 140, and the middle one, from 100, is cut to 40. The outer max keeps the start at 0 when the
    // bar is narrower than the last panel.
    LastX = std::max(0, std::min(LastX, width() - LastWidth));
    if (Index == Count - 1) return {LastX, 0, LastWidth, height()};
    int X = 0;
    for (int I = 0; I < Index; ++I) X += PanelWidth(I);
    // A panel wholly past LastX gets both edges there, so its width is 0 and paintEvent skips it.
    const int Left = std::min(X, LastX);
    return {Left, 0, std::min(X + Width, LastX) - Left, height()};
}

QSize TStatusBar::sizeHint() const { return {200, 16}; }

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter Painter(this);
    for (int I = 0; I < PanelCount(); ++I) {
        const QRect Panel = PanelRect(I);
        if (Panel.width() <= 0) continue;
        // The box leaves a 2-pixel gap to the next panel; the text keeps off its lines.
        const QRect Box(Panel.x(), 0, std::max(0, Panel.width() - 2), height() - 1);
        Painter.setPen(palette().color(QPalette::Mid));
        Painter.drawRect(Box);
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(Box.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         ToQString(FPanels[static_cast<size_t>(I)].Text));
    }
}

void TStatusBar::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::FontChange)
        for (const TPanel& Panel : FPanels) Panel.TextWidth = -1;
    QWidget::changeEvent(Event);
}

} // namespace tv
