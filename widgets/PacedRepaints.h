// Paces the repaints of a window while a stream of changes runs: after a run of changes the
// window repaints at once when it last did an interval ago or more, else once the interval
// is over. A listing hands its lines over in short runs; a window repainted after each of
// them spends more on painting than on the lines.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

namespace tv {

class TPacedRepaints : public QObject {
public:
    using TTimePoint = std::chrono::steady_clock::time_point;
    using TClock = std::function<TTimePoint()>;

    TPacedRepaints(QWidget* Window, std::chrono::milliseconds Interval, QObject* Parent = nullptr);

    // After a run of changes.
    void Ran();
    // The stream has ended: whatever is held back repaints now, and the next stream's first
    // run at once.
    void Ended();
    // Whether the window's repaints wait for the interval to end.
    bool Held() const { return FHeld; }
    // The clock that the interval is measured on.
    void SetClock(TClock Now) { FNow = std::move(Now); }

protected:
    // Held back, the window's requests to repaint wait; what they would paint stays marked
    // in the window, and nothing else changes: a resized or uncovered window, or a picture
    // taken of it, is painted whole as ever.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void Resume(bool PaintNow);

    QPointer<QWidget> FWindow;
    std::chrono::milliseconds FInterval;
    TClock FNow = [] { return std::chrono::steady_clock::now(); };
    std::optional<TTimePoint> FLastResumed;
    QTimer FTimer;
    bool FHeld = false;
    bool FOwed = false;
};

} // namespace tv
