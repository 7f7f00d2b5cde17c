// The status bar with fixed-width panels and the progress bar. Both keep their values
// themselves and only schedule a repaint, so setting them once per listed line is cheap.
#pragma once

#include "platform/SysUtils.h"

#include <QWidget>

#include <vector>

namespace tv {

class TStatusBar : public QWidget {
public:
    explicit TStatusBar(QWidget* Parent = nullptr);

    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    void AddPanel(int Width, const AnsiString& Text = AnsiString());
    int PanelWidth(int Index) const { return FPanels.at(Index).Width; }
    void SetPanelWidth(int Index, int Width);
    const AnsiString& PanelText(int Index) const { return FPanels.at(Index).Text; }
    void SetPanelText(int Index, const AnsiString& Text);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    struct TPanel {
        int Width = 0;
        AnsiString Text;
    };
    std::vector<TPanel> FPanels;
};

class TProgressBar : public QWidget {
public:
    explicit TProgressBar(QWidget* Parent = nullptr);

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int Value);
    void SetMax(int Value);
    void SetPosition(int Value);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    int FMin = 0;
    int FMax = 0;
    int FPosition = 0;
};

} // namespace tv
