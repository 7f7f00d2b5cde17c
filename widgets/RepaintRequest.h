// A repaint request that a widget whose updates are held does not make at all.
#pragma once

#include <QWidget>

namespace tv {

// Held, asking would cost a call into the toolkit for nothing, for every listed line; enabling
// updates again repaints the whole widget anyway.
inline void RequestRepaint(QWidget& Widget) {
    if (Widget.updatesEnabled()) Widget.update();
}

} // namespace tv
