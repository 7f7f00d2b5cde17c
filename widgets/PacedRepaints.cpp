#include "widgets/PacedRepaints.h"

#include <QCoreApplication>
#include <QEvent>

namespace tv {

TPacedRepaints::TPacedRepaints(QWidget* Window, std::chrono::milliseconds Interval, QObject* Parent)
    : QObject(Parent), FWindow(Window), FInterval(Interval) {
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Resume(); });
    Window->installEventFilter(this);
}

void TPacedRepaints::Ran() {
    const TTimePoint Now = FNow();
    if (!FLastResumed || Now - *FLastResumed >= FInterval) {
        Resume();
        return;
    }
    FHeld = true;
    if (FTimer.isActive()) return;
    FTimer.start(std::chrono::ceil<std::chrono::milliseconds>(*FLastResumed + FInterval - Now));
}

void TPacedRepaints::Ended() {
    Resume();
    FLastResumed.reset();
}

void TPacedRepaints::Resume() {
    FTimer.stop();
    FLastResumed = FNow();
    FHeld = false;
    if (!FOwed) return;
    FOwed = false;
    // The request that was held back, as the window would have posted it.
    if (FWindow) QCoreApplication::postEvent(FWindow, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TPacedRepaints::eventFilter(QObject* Watched, QEvent* Event) {
    if (FHeld && Watched == FWindow && Event->type() == QEvent::UpdateRequest) {
        FOwed = true;
        return true;
    }
    return QObject::eventFilter(Watched, Event);
}

} // namespace tv
