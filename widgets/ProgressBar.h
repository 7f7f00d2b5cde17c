// The progress bar. It keeps its values itself and only schedules a repaint, so setting
// them once per listed line is cheap.
#pragma once

#include <QWidget>

namespace tv {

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
