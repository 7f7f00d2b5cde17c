/*
 * Finds out whether a display server answers by connecting to the socket that the environment
 * names and closing it again. DisplayAvailable first lets Qt platforms other than xcb and wayland
 * pass, then tries X and then Wayland.
 */
#include "Display.h"

#include "fs/FileDescriptor.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tv {

namespace {

// An unset variable and an empty one look the same to the callers.
std::string Env(const char* Name) {
    const char* Value = std::getenv(Name);
    return Value ? Value : "";
}

bool CanConnect(const std::string& Path, bool Abstract) {
    const TFileDescriptor Socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!Socket) return false;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const size_t Offset = Abstract ? 1 : 0;
    if (Path.size() + Offset >= sizeof Address.sun_path) return false;
    std::memcpy(Address.sun_path + Offset, Path.data(), Path.size());
    // An abstract name starts with a zero byte and ends where the length says, so no terminator is
    // counted; a file path counts its terminator.
    const socklen_t Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + Offset + Path.size() + (Abstract ? 0 : 1));
    return ::connect(Socket.Get(), reinterpret_cast<sockaddr*>(&Address), Length) == 0;
}

bool XDisplayReachable() {
    const std::string Display = Env("DISPLAY");
    if (Display.empty()) return false;
    const size_t Colon = Display.rfind(':');
    if (Colon == std::string::npos) return false;
    const std::string Host = Display.substr(0, Colon);
    if (!Host.empty() && Host != "unix") return true; // a remote display: Qt finds out itself
    std::string Number = Display.substr(Colon + 1);
    // Drops the screen: ":0.1" leads to the socket of display 0.
    Number = Number.substr(0, Number.find('.'));
    if (Number.empty()) return false;
    const std::string Socket = "/tmp/.X11-unix/X" + Number;
    return CanConnect(Socket, true) || CanConnect(Socket, false);
}

bool WaylandReachable() {
    std::string Name = Env("WAYLAND_DISPLAY");
    if (Name.empty()) return false;
    // A relative name is looked up in the runtime folder.
    if (Name[0] != '/') {
        const std::string Runtime = Env("XDG_RUNTIME_DIR");
        if (Runtime.empty()) return false;
        Name = Runtime + "/" + Name;
    }
    return CanConnect(Name, false);
}

} // namespace

bool DisplayAvailable() {
    const std::string Platform = Env("QT_QPA_PLATFORM");
    if (!Platform.empty() && Platform.rfind("xcb", 0) != 0 && Platform.rfind("wayland", 0) != 0) return true;
    return XDisplayReachable() || WaylandReachable();
}

} // namespace tv
