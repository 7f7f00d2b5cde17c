// Helpers for fault tests on the real file system: scratch folders of any depth and running a
// piece of a test as an unprivileged user, so that permissions apply even when tests run as root.
#pragma once

#include "testing/TempFolder.h"

#include <functional>
#include <string>
#include <vector>

namespace faults {

// A fresh temporary folder that everybody may enter, so that Unprivileged's user can work in it.
class ScratchDir : public tv::test::TTempFolder {
public:
    ScratchDir() : TTempFolder("torvane-faults", 0777) {}
};

// The user and group that Unprivileged runs as when the tests run as root.
constexpr unsigned kNobody = 65534;

// Runs Body in a child process as user and group kNobody when this process is root (a user for
// whom permissions count), else in this process. Returns what Body returned, or a line starting
// with "failed: " when it threw or the child died.
std::string Unprivileged(const std::function<std::string()>& Body);
bool IsRoot();

// Makes the folders of a path relative to Base one by one (so the whole may exceed PATH_MAX);
// with File, also an empty file named so in the deepest one. Throws on failure.
void MakeDeep(const std::string& Base, const std::vector<std::string>& Folders, const std::string& File);

// Writes Bytes to a file by a path of any length below Base. Throws on failure.
void WriteDeep(const std::string& Base, const std::vector<std::string>& Folders, const std::string& File,
               const std::string& Bytes);

// Runs a program with arguments (no shell) and returns its standard output; throws when it
// can't be run or ends with a non-zero status.
std::string Run(const std::vector<std::string>& Argv);

// What is left to read from Fd, up to the end or the first failure.
std::string ReadToEnd(int Fd);
void WriteFile(const std::string& Path, const std::string& Bytes);
std::string ReadFile(const std::string& Path);
// The names in a folder, "." and ".." left out, sorted.
std::vector<std::string> Listing(const std::string& Folder);

} // namespace faults
