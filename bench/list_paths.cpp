// Lists every entry below each folder named on the command line, one full path a line, the
// way `torvane --print` does, with none of the program around it: a recursive TSearchFile
// whose OnFind writes the name to standard output. Used to time the walk itself.
//
//   list_paths [--keep-bytes N] DIR...
#include "search/SearchFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    tv::TSearchFile search(nullptr);
    search.SetRecursive(true);
    search.SetOnFind([](tv::TObject*, tv::AnsiString Name, const tv::TSearchFileData&, bool&) {
        std::fwrite(Name.data(), 1, Name.size(), stdout);
        std::fputc('\n', stdout);
    });
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--keep-bytes") == 0 && i + 1 < argc) {
            search.SetKeptListingLimit(std::strtoull(argv[++i], nullptr, 10));
            continue;
        }
        search.SetDirectory(argv[i]);
        search.Search();
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
