// How a found or dropped entry becomes a line of the list, shared by the window and --print.
#pragma once

#include "platform/FileSystem.h"
#include "platform/SysUtils.h"

#include <functional>
#include <vector>

namespace tv {

// The line for an entry that a search of Directory reported as Name. Relative: the first
// occurrence of Directory plus one delimiter is taken out of Name. A Directory that already
// ends in the delimiter (the root, or a folder typed with a trailing one) is the pattern as
// it stands, so those lines become relative too.
AnsiString FoundEntryLine(const AnsiString& Name, const AnsiString& Directory, bool Relative, char Delimiter);

// The line for a dropped file: its full path, or in relative mode the name after the last
// delimiter.
AnsiString DroppedFileLine(const AnsiString& Path, bool Relative, char Delimiter);

// What a lookup of a path typed by the user finds, as FindFirstFile would.
enum class TPathKind { Missing, Folder, File };
TPathKind LookUpPath(IFileSystem& Fs, const AnsiString& Path);

// The start-up arguments: each folder is searched (OnFolder), each file listed as typed
// (OnFile), each missing path skipped.
void ForEachArgument(IFileSystem& Fs, const std::vector<AnsiString>& Args,
                     const std::function<void(const AnsiString&)>& OnFolder,
                     const std::function<void(const AnsiString&)>& OnFile);

} // namespace tv
