#include "widgets/PacedRepaints.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace tv {

TPacedRepaints::TPacedRepaints(QWidget* Window, std::chrono::milliseconds Interval, QObject* Parent)
    : QObject(Parent), FWindow(Window), FInterval(Interval) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Resume(true); });
    Window->installEventFilter(this);
}

void TPacedRepaints::Ran() {
    const TTimePoint Now = FNow();
    if (!FLastResumed || Now - *FLastResumed >= FInterval) {
        Resume(true);
        return;
    }
    FHeld = true;
    if (FTimer.isActive()) return;
    FTimer.start(std::chrono::ceil<std::chrono::milliseconds>(*FLastResumed + FInterval - Now));
}

void TPacedRepaints::Ended() {
    Resume(false);
    FLastResumed.reset();
}

// While the stream runs, the window is painted there and then: a request posted now would
// wait behind the stream's next run, which the toolkit ranks above repaints, and be held
// back again at its end.
void TPacedRepaints::Resume(bool PaintNow) {
    FTimer.stop();
    FLastResumed = FNow();
    FHeld = false;
    const bool Owed = std::exchange(FOwed, false);
    if (!FWindow) return;
    if (PaintNow) {
        QEvent Request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(FWindow, &Request);
    } else if (Owed) {
        QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }
}

bool TPacedRepaints::eventFilter(QObject* Watched, QEvent* Event) {
    if (FHeld && Watched == FWindow && Event->type() == QEvent::UpdateRequest) {
        FOwed = true;
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace tv
