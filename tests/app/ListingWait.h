// Waiting for the window's background listing without sleeping: the wait ends with the
// listing's finished signal.
#pragma once

#include "app/MainWindow1.h"

#include <QSignalSpy>

namespace tv::test {

// True when no listing runs any more; a listing that is not over after TimeoutMs fails
// the caller's check instead of hanging the test run.
inline bool WaitForListing(TMainForm1& Form, int TimeoutMs = 60000) {
    if (!Form.Listing()) return true;
    QSignalSpy Finished(Form.BackgroundListing, &TBackgroundListing::finished);
    Finished.wait(TimeoutMs);
    return !Form.Listing();
}

} // namespace tv::test
