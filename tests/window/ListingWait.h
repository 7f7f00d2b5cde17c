// Waiting for the window's background listing without sleeping: the wait ends with the
// listing's finished signal.
#pragma once

#include "window/MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QSignalSpy>

namespace tv::test {

// True when no listing runs any more; a listing that is not over after TimeoutMs fails
// the caller's check instead of hanging the test run.
inline bool WaitForListing(TMainWindow& Form, int TimeoutMs = 60000) {
    if (!Form.Listing()) return true;
    QSignalSpy Finished(Form.BackgroundListing, &TBackgroundListing::finished);
    Finished.wait(TimeoutMs);
    return !Form.Listing();
}

// Handles events, waiting for each, until Done holds; false after TimeoutMs. For states
// that a listing reaches through its own events (lines handed over, the progress shown).
template <class F> bool WaitUntil(F&& Done, int TimeoutMs = 60000) {
    QElapsedTimer Clock;
    Clock.start();
    while (!Done()) {
        if (Clock.elapsed() > TimeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Deletes a window made on a file system of the test's own, then waits for the walks of
// the listings it stopped: they may still be reading that file system, which goes after it.
inline void DeleteWithItsWalks(QPointer<TMainWindow>& Form) {
    delete Form.data();
    TBackgroundListing::JoinStoppedWalks();
}

} // namespace tv::test
