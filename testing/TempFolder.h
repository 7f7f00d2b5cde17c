// A temporary folder for a test's files.
#pragma once

#include <string>
#include <sys/types.h>

namespace tv::test {

// A fresh folder under $TMPDIR (else /tmp), named Prefix and six random characters, with the
// permission bits Mode. It goes with all it holds when the object ends, even a tree deeper than
// a path may be long or one that a test made unreadable.
class TTempFolder {
public:
    explicit TTempFolder(const std::string& Prefix = "torvane-test", mode_t Mode = 0700);
    ~TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;

    const std::string& Path() const { return FPath; }
    // The path of Name inside the folder.
    std::string operator/(const std::string& Name) const { return FPath + "/" + Name; }

private:
    std::string FPath;
};

} // namespace tv::test
