// The shine button gallery as a form: built in code once to write the form text file, then
// loaded from that file by the gallery window.
#pragma once

#include "controls/Controls.h"

namespace tv {

// Fills Root with every kind of button the gallery shows.
void BuildGallery(TWinControl* Root);

} // namespace tv
