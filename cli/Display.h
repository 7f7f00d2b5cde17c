// Whether a window can be shown at all.
#pragma once

namespace tv {

// True when Qt's platform is one that needs no display server (offscreen and the like),
// or when the X display or Wayland socket that the environment names accepts a connection.
bool DisplayAvailable();

} // namespace tv
