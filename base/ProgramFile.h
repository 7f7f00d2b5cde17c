// Where the running program file is: its guide and its window live beside it.
#pragma once

#include "base/SysUtils.h"

namespace tv {

// The full path of the running program file, links resolved.
AnsiString ProgramPath();
// The folder of the running program file, ending with "/".
AnsiString ProgramFolder();

} // namespace tv
