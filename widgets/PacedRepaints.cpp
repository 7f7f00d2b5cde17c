#include "widgets/PacedRepaints.h"

namespace tv {

TPacedRepaints::TPacedRepaints(std::vector<QWidget*> Widgets, std::chrono::milliseconds Interval, QObject* Parent)
    : QObject(Parent), FInterval(Interval) {
    for (QWidget* Widget : Widgets) FWidgets.emplace_back(Widget);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, [this] { Resume(); });
}

void TPacedRepaints::Hold() {
    if (FHeld) return;
    FHeld = true;
    for (QWidget* Widget : FWidgets)
        if (Widget) Widget->setUpdatesEnabled(false);
}

void TPacedRepaints::Release() {
    if (!FHeld) return;
    const TTimePoint Now = FNow();
    if (!FLastResumed || Now - *FLastResumed >= FInterval) {
        Resume();
        return;
    }
    if (FTimer.isActive()) return;
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(*FLastResumed + FInterval - Now);
    FTimer.start(Left);
}

void TPacedRepaints::ReleaseNow() {
    Resume();
    FLastResumed.reset();
}

// Enabling updates again repaints each widget whole.
void TPacedRepaints::Resume() {
    FTimer.stop();
    FLastResumed = FNow();
    if (!FHeld) return;
    FHeld = false;
    for (QWidget* Widget : FWidgets)
        if (Widget) Widget->setUpdatesEnabled(true);
}

} // namespace tv
