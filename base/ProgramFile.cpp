/*
 * Reads the running program's path from the /proc/self/exe link, then cuts it after the last slash
 * to get the folder.
 */
#include "ProgramFile.h"

#include <unistd.h>

namespace tv {

AnsiString ProgramPath() {
    std::string Buffer(4096, '\0');
    for (;;) {
        const ssize_t Length = readlink("/proc/self/exe", Buffer.data(), Buffer.size());
        if (Length < 0) return AnsiString();
        // readlink cuts a long path silently, so a result that fills the buffer is read again at
        // twice the size.
        if (static_cast<size_t>(Length) < Buffer.size()) {
            Buffer.resize(static_cast<size_t>(Length));
            return Buffer;
        }
        Buffer.resize(Buffer.size() * 2);
    }
}

AnsiString ProgramFolder() {
    const AnsiString Path = ProgramPath();
    const size_t Slash = Path.find_last_of('/');
    return Slash == std::string::npos ? AnsiString("./") : Path.substr(0, Slash + 1);
}

} // namespace tv
