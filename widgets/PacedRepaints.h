// Holds back the repaints of some widgets while a stream of changes runs, and lets them
// repaint at most once per interval. A listing hands its lines over in short runs; a view
// repainted after each of them spends more on painting than on the lines.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace tv {

class TPacedRepaints : public QObject {
public:
    using TTimePoint = std::chrono::steady_clock::time_point;
    using TClock = std::function<TTimePoint()>;

    TPacedRepaints(std::vector<QWidget*> Widgets, std::chrono::milliseconds Interval, QObject* Parent = nullptr);

    // Before a run of changes.
    void Hold();
    // After it: the widgets repaint now when they last did an interval ago or more, else
    // once the interval is over.
    void Release();
    // The stream has ended: they repaint now, and the next stream's first run at once.
    void ReleaseNow();
    bool Held() const { return FHeld; }
    // The clock that the interval is measured on.
    void SetClock(TClock Now) { FNow = std::move(Now); }

private:
    void Resume();

    std::vector<QPointer<QWidget>> FWidgets;
    std::chrono::milliseconds FInterval;
    TClock FNow = [] { return std::chrono::steady_clock::now(); };
    std::optional<TTimePoint> FLastResumed;
    QTimer FTimer;
    bool FHeld = false;
};

} // namespace tv
