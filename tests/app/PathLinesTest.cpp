/*
 * Checks the helpers that turn found paths into lines of text and tell folders from files among
 * path arguments. RelativePattern yields the folder's full path ending in one delimiter,
 * FoundEntryLine takes such a pattern out of a found name, and TFoundLineFormer goes from name and
 * folder to the line in one call. LookUpPath and ForEachArgument work on paths as typed, wildcards
 * included.
 */
#include "app/PathLines.h"
#include "platform/MemoryFileSystem.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(FoundEntryLine, TakesOutTheFirstOccurrenceOfThePattern) {
    struct TCase {
        AnsiString Name;
        bool Relative;
        AnsiString Pattern;
        AnsiString Line;
    };
    // /data/x/data/y holds the pattern twice and loses only the first, giving x/data/y. The match
    // heeds letter case, and a name without the pattern stays whole.
    const TCase Cases[] = {
        {"/data/a.txt", false, "/data/", "/data/a.txt"},
        {"/data/a.txt", true, "/data/", "a.txt"},
        {"/data/Sub/b.txt", true, "/data/", "Sub/b.txt"},
        {"/data/x/data/y", true, "/data/", "x/data/y"},
        {"/Data/a.txt", true, "/data/", "/Data/a.txt"},
        {"/etc/passwd", true, "/", "etc/passwd"},
        {"/elsewhere/a", true, "/data/", "/elsewhere/a"},
    };
    for (const TCase& Case : Cases)
        EXPECT_EQ(FoundEntryLine(Case.Name, Case.Relative, Case.Pattern), Case.Line) << Case.Name;
}

class PathsOnMemory : public testing::Test {
protected:
    PathsOnMemory() : Fs(TMemoryFileSystem::TProfile::Posix) {
        Fs.AddFile("/data/a.txt");
        Fs.AddFile("/data/b.log");
        Fs.AddFile("/data/Sub/b.txt");
        // Relative paths in the tests start here, so "Sub" means /data/Sub.
        Fs.SetCurrentDirectory("/data");
    }
    TMemoryFileSystem Fs;
};

TEST_F(PathsOnMemory, RelativePatternIsTheExpandedFolderWithOneDelimiter) {
    const std::pair<AnsiString, AnsiString> Cases[] = {
        {"/data", "/data/"}, {"/data/", "/data/"}, {"/", "/"}, {"Sub", "/data/Sub/"}, {"./Sub/../Sub", "/data/Sub/"},
    };
    for (const auto& [Directory, Pattern] : Cases) EXPECT_EQ(RelativePattern(Fs, Directory), Pattern) << Directory;
}

TEST_F(PathsOnMemory, LineFormerKeepsThePatternPerFolder) {
    TFoundLineFormer Former(Fs);
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "/data", true), "Sub/b.txt");
    // The same former gets a second folder, so a pattern kept from the first call must not be used
    // again.
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "Sub", true), "b.txt");
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "Sub", false), "/data/Sub/b.txt");
}

TEST_F(PathsOnMemory, LookUpFindsWhatFindFirstFileWould) {
    // A wildcard takes the kind of the entry it matches, as /data/S* does with Sub. An empty path
    // counts as missing and not as the current directory.
    const std::pair<AnsiString, TPathKind> Cases[] = {
        {"/data", TPathKind::Folder},   {"/data/", TPathKind::Folder},   {"/", TPathKind::Folder},
        {"Sub", TPathKind::Folder},     {"a.txt", TPathKind::File},      {"/data/a.txt", TPathKind::File},
        {"missing", TPathKind::Missing}, {"", TPathKind::Missing},       {"*.txt", TPathKind::File},
        {"*.none", TPathKind::Missing},  {"/data/S*", TPathKind::Folder},
    };
    for (const auto& [Path, Kind] : Cases) EXPECT_EQ(LookUpPath(Fs, Path), Kind) << Path;
}

TEST(DroppedFileLine, RelativeModeKeepsTheNameAlone) {
    EXPECT_EQ(DroppedFileLine("/data/Sub/b.txt", false, '/'), "/data/Sub/b.txt");
    EXPECT_EQ(DroppedFileLine("/data/Sub/b.txt", true, '/'), "b.txt");
    EXPECT_EQ(DroppedFileLine("b.txt", true, '/'), "b.txt");
}

TEST_F(PathsOnMemory, ArgumentsAreHandledInOrder) {
    std::vector<AnsiString> Seen;
    ForEachArgument(
        Fs, {"/data", "missing", "a.txt", "*.log", "/"},
        [&](const AnsiString& Folder) { Seen.push_back("folder " + Folder); },
        [&](const AnsiString& File) { Seen.push_back("file " + File); });
    // "missing" reaches neither callback, and "*.log" is handed on as typed, not as b.log.
    EXPECT_EQ(Seen, (std::vector<AnsiString>{"folder /data", "file a.txt", "file *.log", "folder /"}));
}

} // namespace
} // namespace tv
