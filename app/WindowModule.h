// The window's entry point. It lives in a module of its own beside the program file, loaded
// only when a window opens, so that a listing for a terminal or a script loads no toolkit.
#pragma once

#include "CommandLine.h"

namespace tv {

inline constexpr const char* kWindowModuleFile = "torvane-window.so";
inline constexpr const char* kRunWindowSymbol = "TorvaneRunWindow";

} // namespace tv

// Opens the window with the command line's paths and modes and runs it until it closes (or,
// with a screenshot file, saves its picture). Returns the exit status. Program is argv[0].
extern "C" int TorvaneRunWindow(const tv::TCommandLine& Options, char* Program);
using TRunWindow = decltype(&TorvaneRunWindow);
