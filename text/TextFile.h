// Document files: byte-exact loading, safe saving and the document's line break.
#pragma once

#include "base/SysUtils.h"

#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace tv {

class EFOpenError : public Exception {
public:
    using Exception::Exception;
};

class EFCreateError : public Exception {
public:
    using Exception::Exception;
};

// The system calls that saving makes, so that tests can make any one of them fail.
// Each returns what the system call returns and leaves errno set on failure.
class TFileIO {
public:
    virtual ~TFileIO() = default;
    virtual int Open(const char* Path, int Flags, mode_t Mode);
    virtual ssize_t Write(int Fd, const void* Data, std::size_t Size);
    virtual int Fsync(int Fd);
    virtual int Fchmod(int Fd, mode_t Mode);
    virtual int Fchown(int Fd, uid_t Owner, gid_t Group);
    virtual int Close(int Fd);
    virtual int Rename(const char* From, const char* To);
    virtual int Unlink(const char* Path);
};

// The whole file, byte for byte (NUL bytes and any encoding kept).
// Raises EFOpenError "ファイル <name> は開けません" when it can't be read or is not a regular
// file (a pipe, a device, a folder), without waiting on it.
AnsiString LoadFileBytes(const AnsiString& FileName);

// Writes Data as the whole content of FileName. A regular file is written to a new file in
// the same folder, flushed to the disk and renamed over the old one (a symbolic link is
// followed to its file), keeping the old file's permission bits and, where allowed, its owner:
// whatever fails, the old file is left as it was. Anything that is not a regular file (a device,
// a pipe) is written in place; a pipe that no one reads is refused at once. Raises EFCreateError
// "ファイル <name> を作成できません".
void SaveFileBytes(const AnsiString& FileName, std::string_view Data);
void SaveFileBytes(const AnsiString& FileName, std::string_view Data, TFileIO& IO);

// True when a file (not a folder) of that name exists.
bool FileExists(const AnsiString& FileName);

// A document keeps the line break that it was opened with: CR LF when its first line break
// is CR LF, LF otherwise (a new document, or one without any line break).
enum class TLineBreak { LF, CRLF };
TLineBreak DetectLineBreak(std::string_view Text);
const char* LineBreakText(TLineBreak Break);

} // namespace tv
