// Times a recursive TSearchFile search against GNU find on the same tree, in one run.
//
//   search_bench [--tree DIR] [--runs N]
//
// The tree (22 folders and 8 files in each folder, four levels, 334,650 entries, with
// spaces, dots, hidden and non-ASCII names) is made once and kept for later runs.
#include "fs/FileDescriptor.h"
#include "search/SearchFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kFolders = 22;
constexpr int kFiles = 8;
constexpr int kDepth = 4; // levels of entries below the root
// There are 1 + 22 + 484 + 10,648 = 11,155 folders counting the root, with 30 names in each, which
// makes 334,650. A change to the constants above must be carried into this sum by hand, or
// EnsureTree rejects the tree it has made.
constexpr long kExpectedEntries = 30L + 22 * 30 + 22 * 22 * 30 + 22 * 22 * 22 * 30;
const char* const kMarker = ".torvane-bench-complete";

// The remainder picks the shape of the name and the number keeps it unique within its folder: 0
// gives "dir 00", 3 gives ".hid03" and 4 gives "d04".
std::string FolderName(int i) {
    char buf[64];
    switch (i % 5) {
    case 0: std::snprintf(buf, sizeof buf, "dir %02d", i); break;
    case 1: std::snprintf(buf, sizeof buf, "d.%02d.v", i); break;
    case 2: std::snprintf(buf, sizeof buf, "\xE3\x83\x95\xE3\x82\xA9\xE3\x83\xAB\xE3\x83\x80%02d", i); break;
    case 3: std::snprintf(buf, sizeof buf, ".hid%02d", i); break;
    default: std::snprintf(buf, sizeof buf, "d%02d", i); break;
    }
    return buf;
}

std::string FileName(int i) {
    static const char* const kPatterns[kFiles] = {
        "file %d.txt", "a.b.c%d", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF%d.csv", "%d",
        ".rc%d", "caf\xC3\xA9 %d", "x%d.tar.gz", "\xE6\x97\xA5\xE6\x9C\xAC%d",
    };
    char buf[64];
    // Patterns repeat after eight files, but the number still tells them apart: file 1 is "a.b.c1"
    // and file 9 is "a.b.c9".
    std::snprintf(buf, sizeof buf, kPatterns[i % kFiles], i);
    return buf;
}

// Fills dir, which must already exist, and returns how many entries were made below it at all
// depths. The first failure throws and leaves a partial tree without its marker, so the next run
// starts over.
long MakeLevel(const std::string& dir, int level) {
    long entries = 0;
    // The deepest folders hold files only, so that every folder has 30 names.
    const bool deepest = level + 1 == kDepth;
    for (int i = 0; !deepest && i < kFolders; ++i) {
        const std::string sub = dir + "/" + FolderName(i);
        if (mkdir(sub.c_str(), 0755) != 0) throw std::runtime_error("mkdir " + sub + ": " + std::strerror(errno));
        ++entries;
        entries += MakeLevel(sub, level + 1);
    }
    const int files = deepest ? kFiles + kFolders : kFiles;
    for (int i = 0; i < files; ++i) {
        const std::string path = dir + "/" + FileName(i);
        const tv::TFileDescriptor fd(open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644));
        if (!fd) throw std::runtime_error("create " + path + ": " + std::strerror(errno));
        // Files 0, 3, 6 and so on hold their own path as text and the others stay empty, so the
        // sizes read in the second comparison differ.
        if (i % 3 == 0 && write(fd.Get(), path.data(), path.size()) < 0) throw std::runtime_error("write " + path);
        ++entries;
    }
    return entries;
}

void EnsureTree(const std::string& root) {
    // The marker alone decides that the tree is complete; its entries are not counted again here,
    // but main checks the count after the warm-up search.
    if (std::filesystem::exists(root + "/" + kMarker)) return;
    std::printf("making the tree in %s ...\n", root.c_str());
    std::fflush(stdout);
    // A root without the marker is deleted with everything in it, so --tree must name a folder
    // that may be lost.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const long entries = MakeLevel(root, 0);
    if (entries != kExpectedEntries) throw std::runtime_error("tree has the wrong size");
    // The marker goes outside the listing count: remove it from what we compare.
    const tv::TFileDescriptor marker(open((root + "/" + kMarker).c_str(), O_CREAT | O_WRONLY, 0644));
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The time runs from before the spawn until find has ended, so it includes starting the process.
double TimeFind(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which outlive the child's start; the null after
    // them ends the list.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("can't start find");
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // The exit status means something only after a normal exit, hence the order of the tests. A
    // find that reports an error throws, so its time never enters the medians.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("find failed");
    return Seconds(end - start);
}

// (a) a handler that only counts the names.
double TimeCount(const std::string& root, long& count) {
    tv::TSearchFile search(nullptr);
    search.SetDirectory(root);
    search.SetRecursive(true);
    count = 0;
    search.SetOnFind([&count](tv::TObject*, tv::AnsiString, const tv::TSearchFileData&, bool&) { ++count; });
    // The clock starts after the setup, so only the walk and its handler calls are timed.
    const auto start = std::chrono::steady_clock::now();
    search.Search();
    return Seconds(std::chrono::steady_clock::now() - start);
}

// (b) a handler that reads every field of the record.
double TimeReadAll(const std::string& root, long& count, double& checksum) {
    tv::TSearchFile search(nullptr);
    search.SetDirectory(root);
    search.SetRecursive(true);
    count = 0;
    checksum = 0;
    search.SetOnFind([&](tv::TObject*, tv::AnsiString, const tv::TSearchFileData& d, bool&) {
        ++count;
        // Adding every field to a sum that main prints gives each read a use, so the compiler
        // cannot drop it.
        checksum += static_cast<double>(d.FileName().size() + d.ShortName().size()) + static_cast<double>(d.Size());
        // A time enters the sum only when the record says it is valid.
        if (d.CreationTimeValid()) checksum += d.CreationTime();
        if (d.LastWriteTimeValid()) checksum += d.LastWriteTime();
        if (d.LastAccessTimeValid()) checksum += d.LastAccessTime();
        checksum += d.IsDirectory() + d.IsReadOnly() + d.IsHidden() + d.IsSystem() + d.IsVolumeID() + d.IsArchive();
    });
    const auto start = std::chrono::steady_clock::now();
    search.Search();
    return Seconds(std::chrono::steady_clock::now() - start);
}

// Sorts its own copy, so the caller's order stays. For 1, 2, 3, 4 it gives 2.5. The list must not
// be empty.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string root = "/tmp/torvane-bench-tree";
    // An odd count makes the median a time that was really measured. Zero, a negative number or
    // plain text after --runs becomes 1, which keeps the lists given to Median from being empty.
    int runs = 11;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option given last without its value matches neither branch and ends in the usage
        // message.
        if (arg == "--tree" && i + 1 < argc) root = argv[++i];
        else if (arg == "--runs" && i + 1 < argc) runs = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: %s [--tree DIR] [--runs N]\n", argv[0]);
            return 2;
        }
    }
    try {
        EnsureTree(root);
        // With -mindepth 1 find leaves out the root itself, as the expected count does.
        const std::vector<std::string> findA = {"find", root, "-mindepth", "1"};
        // Size, modification time and access time make find read each entry's metadata, to match
        // the handler that reads the whole record. The doubled backslash lets find itself turn \n
        // into a line end.
        const std::vector<std::string> findB = {"find", root, "-mindepth", "1", "-printf", "%s %T@ %A@\\n"};
        long count = 0;
        double checksum = 0;
        // One warm-up of each, so that every timed run reads from the cache.
        TimeFind(findA);
        TimeCount(root, count);
        // A different count would mean that the search and find are not doing the same work, so no
        // ratio is printed.
        if (count != kExpectedEntries + 1) { // + the marker file
            std::fprintf(stderr, "search found %ld entries, expected %ld\n", count, kExpectedEntries + 1);
            return 1;
        }
        std::vector<double> fa, sa, fb, sb;
        // The four measurements take turns within each round, so a slow spell of the machine falls
        // on both sides of a ratio instead of on one.
        for (int r = 0; r < runs; ++r) {
            fa.push_back(TimeFind(findA));
            sa.push_back(TimeCount(root, count));
            fb.push_back(TimeFind(findB));
            sb.push_back(TimeReadAll(root, count, checksum));
        }
        std::printf("tree: %s, %ld entries, %d runs each, interleaved\n", root.c_str(), count, runs);
        // The ratio divides one median by the other, so 1.3 means the search took 30% longer than
        // find. The targets are only printed: missing one does not change the exit code.
        std::printf("(a) count names   find %.3f s   TSearchFile %.3f s   ratio %.2f (target <= 1.3)\n", Median(fa),
                    Median(sa), Median(sa) / Median(fa));
        std::printf("(b) read all data find %.3f s   TSearchFile %.3f s   ratio %.2f (target <= 1.1)\n", Median(fb),
                    Median(sb), Median(sb) / Median(fb));
        std::printf("(checksum %.0f)\n", checksum);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "search_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
