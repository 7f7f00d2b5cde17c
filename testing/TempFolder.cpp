#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tv::test {

namespace {

// Runs a program with arguments (no shell) and waits for it; what it says is left alone.
void RunAndWait(std::vector<std::string> Argv) {
    std::vector<char*> args;
    for (std::string& a : Argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return;
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

TTempFolder::TTempFolder(const std::string& Prefix, mode_t Mode) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Prefix + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
    FPath = pattern;
    if (Mode != 0700 && ::chmod(FPath.c_str(), Mode) != 0)
        throw std::runtime_error("chmod " + FPath + ": " + std::strerror(errno));
}

TTempFolder::~TTempFolder() {
    std::error_code failed;
    std::filesystem::remove_all(FPath, failed);
    if (!failed) return;
    // What is left is unreadable or too deep for whole paths: chmod and rm walk relative to the
    // folders they have open.
    RunAndWait({"chmod", "-R", "u+rwx", "--", FPath});
    RunAndWait({"rm", "-rf", "--", FPath});
}

} // namespace tv::test
