// The status bar with fixed-width panels. It keeps its texts itself and only schedules a
// repaint, so setting them once per listed line is cheap.
#pragma once

#include "base/SysUtils.h"

#include <QWidget>

#include <string_view>
#include <vector>

namespace tv {

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* Parent = nullptr);

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    void AddPanel(int Width, const AnsiString& Text = AnsiString());
    // The set width, or for a panel that fits its text, as much more as the text needs.
    int PanelWidth(int Index) const;
    void SetPanelWidth(int Index, int Width);
    const AnsiString& PanelText(int Index) const { return FPanels.at(Index).Text; }
    void SetPanelText(int Index, std::string_view Text);
    // A panel that fits its text keeps its width as the least and widens to show the
    // whole text.
    void SetPanelFitsText(int Index, bool Value);
    // Where the panel is drawn. The last panel stays whole inside the bar; the panels
    // before it give way when the bar is too narrow for all of them.
    QRect PanelRect(int Index) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    struct TPanel {
        int Width = 0;
        AnsiString Text;
        bool FitsText = false;
        // The text's width in pixels, measured when first needed; -1 until then, so that
        // setting the text once per listed line costs no measuring.
        mutable int TextWidth = -1;
    };
    std::vector<TPanel> FPanels;
};

} // namespace tv
