// A call that runs once the event loop comes round, however often it was asked for before.
#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace tv {

class TDeferredCall {
public:
    explicit TDeferredCall(std::function<void()> Call) : FCall(std::move(Call)) {}
    TDeferredCall(const TDeferredCall&) = delete;
    TDeferredCall& operator=(const TDeferredCall&) = delete;

    // Context is the object whose lifetime bounds the call; it must not outlive this one.
    void Request(QObject* Context) {
        if (FPending) return;
        FPending = true;
        QTimer::singleShot(0, Context, [this] {
            FPending = false;
            FCall();
        });
    }
    bool Pending() const { return FPending; }

private:
    std::function<void()> FCall;
    bool FPending = false;
};

} // namespace tv
