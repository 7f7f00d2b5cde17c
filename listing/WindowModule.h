// The window's entry point. It lives in a module of its own beside the program file, loaded
// only when a window opens, so that a listing for a terminal or a script loads no toolkit.
// The program file and the window agree on this and on TListingStart alone.
#pragma once

#include "listing/ListingStart.h"

namespace tv {

// Relative to the program's folder. A folder of its own keeps the module out of the dynamic
// linker's business: a packager that sees a shared object right below lib/ arranges ldconfig
// runs for it, which a module loaded by its full path never needs.
inline constexpr const char* kWindowModuleFile = "window/torvane-window.so";
inline constexpr const char* kRunWindowSymbol = "TorvaneRunWindow";

} // namespace tv

// Opens the window with the start's paths and modes and runs it until it closes (or, with a
// screenshot file, saves its picture). Returns the exit status. Program is argv[0].
extern "C" int TorvaneRunWindow(const tv::TListingStart& Start, char* Program);
using TRunWindow = decltype(&TorvaneRunWindow);
