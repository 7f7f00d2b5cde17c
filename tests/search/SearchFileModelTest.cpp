// Random trees on the in-memory file system, searched with random handler decisions and
// compared against a plain model of what the search must report.
#include "search/SearchFile.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using tv::TMemoryFileSystem;
using Strings = std::vector<std::string>;

struct Node {
    std::string path;
    bool folder = false;
    std::vector<int> children;
};

struct Model {
    std::vector<Node> nodes; // nodes[0] is the starting folder
};

Model RandomTree(std::mt19937& rng, TMemoryFileSystem& fs, char delim, const std::string& root,
                 const Strings& stems) {
    Model m;
    m.nodes.push_back({root, true, {}});
    fs.AddFolder(root);
    const int count = std::uniform_int_distribution<int>(0, 60)(rng);
    for (int i = 0; i < count; ++i) {
        std::vector<int> folders;
        for (int n = 0; n < static_cast<int>(m.nodes.size()); ++n)
            if (m.nodes[n].folder) folders.push_back(n);
        const int parent = folders[std::uniform_int_distribution<std::size_t>(0, folders.size() - 1)(rng)];
        const bool folder = rng() % 3 == 0;
        // Unique within the parent: the number goes before or after the stem, and no stem
        // starts with a digit.
        const std::string& stem = stems[rng() % stems.size()];
        const std::string number = std::to_string(i);
        const std::string name = (rng() % 2 ? stem + number : number + stem) + (rng() % 2 ? ".txt" : "");
        const std::string path = m.nodes[parent].path + delim + name;
        if (folder) fs.AddFolder(path);
        else fs.AddFile(path);
        m.nodes[parent].children.push_back(static_cast<int>(m.nodes.size()));
        m.nodes.push_back({path, folder, {}});
    }
    return m;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

void RunModelCheck(TMemoryFileSystem::TProfile profile, char delim, const std::string& root, const Strings& stems,
                   unsigned threads = 0) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 rng(seed);
        TMemoryFileSystem fs(profile);
        const Model m = RandomTree(rng, fs, delim, root, stems);
        const std::hash<std::string> hash;
        const unsigned skipMod = 2 + rng() % 5, ignoreMod = 2 + rng() % 5;
        auto skips = [&](const std::string& p) { return hash(p + "s") % skipMod == 0; };
        auto ignores = [&](const std::string& p) { return hash(p + "i") % ignoreMod == 0; };
        const bool recursive = rng() % 4 != 0;
        const std::string mask = rng() % 3 == 0 ? "*.txt" : "";

        // The model: folders offered breadth-first, children of ignored folders left out.
        Strings offered, finds;
        std::vector<int> collected;
        if (recursive) {
            std::vector<int> order{0};
            for (std::size_t i = 0; i < order.size(); ++i) {
                const Node& f = m.nodes[order[i]];
                if (ignores(f.path)) continue;
                for (int c : f.children)
                    if (m.nodes[c].folder) order.push_back(c);
            }
            for (int n : order) {
                offered.push_back(m.nodes[n].path);
                if (!skips(m.nodes[n].path)) collected.push_back(n);
            }
        } else {
            collected.push_back(0);
        }
        for (int n : collected)
            for (int c : m.nodes[n].children)
                if (mask.empty() || EndsWith(m.nodes[c].path, ".txt")) finds.push_back(m.nodes[c].path);
        const int total = static_cast<int>(finds.size());
        const int stopAt = rng() % 3 == 0 && total > 0 ? static_cast<int>(rng() % total) : -1;
        if (stopAt >= 0) finds.resize(stopAt + 1);

        tv::TSearchFile search(nullptr, fs);
        search.SetReadThreads(threads);
        search.SetDirectory(root);
        search.SetRecursive(recursive);
        search.SetSearchName(mask);
        // Whatever the walk may keep for the listing, and however many parents it may hold
        // open, the events are the same; taken from the seed so that the trees stay as they are.
        const std::size_t limits[] = {tv::TSearchFile::kDefaultKeptListingLimit, 0, seed * 7 % 300};
        search.SetKeptListingLimit(limits[seed % 3]);
        fs.SetOpenFolderBudget(seed % 4);
        Strings gotDirs, gotFinds;
        search.SetOnFindDir([&](tv::TObject*, std::string name, const tv::TSearchFileData&, bool& Skip, bool& Ignore) {
            gotDirs.push_back(name);
            Skip = skips(name);
            Ignore = ignores(name);
        });
        search.SetOnFind([&](tv::TObject*, std::string name, const tv::TSearchFileData& data, bool& Continue) {
            EXPECT_EQ(data.FileName(), name.substr(name.size() - data.FileName().size()));
            if (static_cast<int>(gotFinds.size()) == stopAt) Continue = false;
            gotFinds.push_back(name);
        });
        EXPECT_EQ(search.Search(), stopAt < 0) << "seed " << seed;
        EXPECT_EQ(gotDirs, offered) << "seed " << seed;
        EXPECT_EQ(gotFinds, finds) << "seed " << seed;
        EXPECT_EQ(fs.OpenHandles(), 0) << "seed " << seed;
    }
}

TEST(SearchFileModel, PosixProfile) {
    RunModelCheck(TMemoryFileSystem::TProfile::Posix, '/', "/start/here",
                  {"f", ".dot", "with space ", "\xE6\x97\xA5", "a.b."});
}

TEST(SearchFileModel, WindowsProfile) {
    // "表" and "ソ" have the trail byte "\"; the starting folder and some names end in one.
    RunModelCheck(TMemoryFileSystem::TProfile::Windows, '\\', "C:\\start\\\x95\x5C",
                  {"f", ".dot", "x y", "\x95\x5C", "\x83\x5C", "A"});
}

// However many threads read the folders ahead, the events and their order are the same.
TEST(SearchFileModel, OnOneTwoAndEightThreads) {
    for (const unsigned threads : {1u, 2u, 8u}) {
        SCOPED_TRACE(threads);
        RunModelCheck(TMemoryFileSystem::TProfile::Posix, '/', "/start/here",
                      {"f", ".dot", "with space ", "\xE6\x97\xA5", "a.b."}, threads);
        RunModelCheck(TMemoryFileSystem::TProfile::Windows, '\\', "C:\\start\\\x95\x5C",
                      {"f", ".dot", "x y", "\x95\x5C", "\x83\x5C", "A"}, threads);
    }
}

} // namespace
