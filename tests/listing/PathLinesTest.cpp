/*
 * Checks how a found path becomes a listing line, how a typed path is classed as folder, file or
 * missing, and which entries a filter accepts. The fixture holds a small POSIX tree; tests of
 * Windows paths build their own, and the filter tests need none. The line tests turn on the
 * folder's pattern: RelativePattern builds it, TFoundLineFormer takes it out, and WithoutFirst
 * works out the same removal independently. The CP932 cases check that a trail byte isn't taken
 * for a delimiter.
 */
#include "listing/PathLines.h"
#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

class PathsOnMemory : public testing::Test {
protected:
    PathsOnMemory() : Fs(TMemoryFileSystem::TProfile::Posix) {
        Fs.AddFile("/data/a.txt");
        Fs.AddFile("/data/b.log");
        Fs.AddFile("/data/Sub/b.txt");
        // Names such as Sub and *.log in the tests resolve against this folder, so Sub means
        // /data/Sub.
        Fs.SetCurrentDirectory("/data");
    }
    TMemoryFileSystem Fs;
};

// A relative line is the path with the first occurrence of the folder's pattern taken out.
AnsiString WithoutFirst(const AnsiString& Name, bool Relative, const AnsiString& Pattern) {
    // npos stands both for an absolute line and for a pattern that isn't there, and either returns
    // the whole name. With /data/ in /x/data/y the match is at 2, and /x plus y gives /xy.
    const std::size_t At = Relative ? Name.find(Pattern) : AnsiString::npos;
    return At == AnsiString::npos ? Name : Name.substr(0, At) + Name.substr(At + Pattern.size());
}

TEST_F(PathsOnMemory, TakesOutTheFirstOccurrenceOfThePattern) {
    struct TCase {
        AnsiString Name;
        bool Relative;
        AnsiString Directory;
        AnsiString Line;
    };
    // The pattern carries its delimiter: /data/ comes off /data/x/data/y once and leaves x/data/y.
    // Case counts, so /Data keeps its full path.
    const TCase Cases[] = {
        {"/data/a.txt", false, "/data", "/data/a.txt"},
        {"/data/a.txt", true, "/data", "a.txt"},
        {"/data/Sub/b.txt", true, "/data/", "Sub/b.txt"},
        {"/data/x/data/y", true, "/data", "x/data/y"},
        {"/Data/a.txt", true, "/data", "/Data/a.txt"},
        {"/etc/passwd", true, "/", "etc/passwd"},
        {"/elsewhere/a", true, "/data", "/elsewhere/a"},
    };
    // One former serves all the cases although the folder changes between them, so a pattern left
    // over from an earlier folder would give wrong lines.
    TFoundLineFormer Former(Fs);
    for (const TCase& Case : Cases)
        EXPECT_EQ(Former.Line(Case.Name, Case.Directory, Case.Relative), Case.Line) << Case.Name;
}

TEST_F(PathsOnMemory, RelativePatternIsTheExpandedFolderWithOneDelimiter) {
    // A delimiter is added only where the expanded path doesn't end in one, so the root stays a
    // single slash.
    const std::pair<AnsiString, AnsiString> Cases[] = {
        {"/data", "/data/"}, {"/data/", "/data/"}, {"/", "/"}, {"Sub", "/data/Sub/"}, {"./Sub/../Sub", "/data/Sub/"},
    };
    for (const auto& [Directory, Pattern] : Cases) EXPECT_EQ(RelativePattern(Fs, Directory), Pattern) << Directory;
}

// "表" in CP932 ends in the byte of "\": a folder named so still needs its delimiter.
TEST(RelativePattern, AFolderEndingInATrailByteGetsItsDelimiter) {
    TMemoryFileSystem Fs(TMemoryFileSystem::TProfile::Windows);
    Fs.AddFile("C:\\A\\\x95\x5C\\a.txt");
    // A look at the last byte alone would find 5C, take it for a delimiter and add none; the line
    // below would then come out as \a.txt.
    EXPECT_EQ(RelativePattern(Fs, "C:\\A\\\x95\x5C"), "C:\\A\\\x95\x5C\\");
    TFoundLineFormer Former(Fs);
    EXPECT_EQ(Former.Line("C:\\A\\\x95\x5C\\a.txt", "C:\\A\\\x95\x5C", true), "a.txt");
}

TEST_F(PathsOnMemory, LineFormerKeepsThePatternPerFolder) {
    TFoundLineFormer Former(Fs);
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "/data", true), "Sub/b.txt");
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "Sub", true), "b.txt");
    EXPECT_EQ(Former.Line("/data/Sub/b.txt", "Sub", false), "/data/Sub/b.txt");
}

// The line without a copy is the same line: the pattern at the start, further in, twice,
// or not at all.
TEST_F(PathsOnMemory, LineWithoutACopyIsTheSameLine) {
    TFoundLineFormer Former(Fs);
    // In /x/data/data/y the pattern /data/ matches at 2 and leaves /xdata/y. A name equal to the
    // pattern leaves an empty line.
    const std::pair<AnsiString, AnsiString> Cases[] = {
        {"/data/a.txt", "/data"},         {"/data/Sub/b.txt", "/data"},    {"/x/data/y", "/data"},
        {"/x/data/data/y", "/data/"},     {"/elsewhere/a", "/data"},       {"/data/", "/data"},
        {"/data/Sub/b.txt", "Sub"},       {"/data/Sub/Sub/c", "/data/Sub"}, {"/data/a.txt", "/"},
    };
    for (const auto& [Name, Directory] : Cases) {
        for (const bool Relative : {false, true}) {
            const AnsiString Expected = WithoutFirst(Name, Relative, RelativePattern(Fs, Directory));
            EXPECT_EQ(Former.LineOf(Name, Directory, Relative), Expected) << Name << " in " << Directory;
            EXPECT_EQ(Former.Line(Name, Directory, Relative), Expected) << Name << " in " << Directory;
        }
    }
}

TEST_F(PathsOnMemory, LookUpFindsWhatFindFirstFileWould) {
    // A wildcard takes the kind of what it matches: *.txt finds a.txt in the current directory and
    // S* finds the folder Sub. An empty path is missing, not the current directory.
    const std::pair<AnsiString, TPathKind> Cases[] = {
        {"/data", TPathKind::Folder},   {"/data/", TPathKind::Folder},   {"/", TPathKind::Folder},
        {"Sub", TPathKind::Folder},     {"a.txt", TPathKind::File},      {"/data/a.txt", TPathKind::File},
        {"missing", TPathKind::Missing}, {"", TPathKind::Missing},       {"*.txt", TPathKind::File},
        {"*.none", TPathKind::Missing},  {"/data/S*", TPathKind::Folder},
    };
    for (const auto& [Path, Kind] : Cases) EXPECT_EQ(LookUpPath(Fs, Path), Kind) << Path;
}

TEST(LookUpPath, APatternEndingInATrailByteIsLookedUpInItsOwnFolder) {
    TMemoryFileSystem Fs(TMemoryFileSystem::TProfile::Windows);
    Fs.AddFile("C:\\A\\\x95\x5Cx.txt");
    // Cutting at the last 5C byte would search a folder whose name is the lone byte 95, which
    // doesn't exist. The right cut searches C:\A for names starting with the two-byte character.
    EXPECT_EQ(LookUpPath(Fs, "C:\\A\\\x95\x5C*"), TPathKind::File);
}

TEST(DroppedFileLine, RelativeModeKeepsTheNameAlone) {
    EXPECT_EQ(DroppedFileLine("/data/Sub/b.txt", false, '/', TCodePage::Utf8), "/data/Sub/b.txt");
    EXPECT_EQ(DroppedFileLine("/data/Sub/b.txt", true, '/', TCodePage::Utf8), "b.txt");
    EXPECT_EQ(DroppedFileLine("b.txt", true, '/', TCodePage::Utf8), "b.txt");
    // "表" in CP932 ends in the byte of "\", which is no delimiter there.
    EXPECT_EQ(DroppedFileLine("C:\\A\\\x95\x5C.txt", true, '\\', TCodePage::Cp932), "\x95\x5C.txt");
    // Two 5C bytes stand together here: the first belongs to the character, the second is the
    // delimiter, and the name starts after it.
    EXPECT_EQ(DroppedFileLine("C:\\A\\\x95\x5C\\b.txt", true, '\\', TCodePage::Cp932), "b.txt");
}

TEST_F(PathsOnMemory, ArgumentsAreHandledInOrder) {
    std::vector<AnsiString> Seen;
    // With no third callback a missing path is passed over. A wildcard that matches a file reaches
    // the file callback as typed, not expanded to b.log.
    ForEachArgument(
        Fs, {"/data", "missing", "a.txt", "*.log", "/"},
        [&](const AnsiString& Folder) { Seen.push_back("folder " + Folder); },
        [&](const AnsiString& File) { Seen.push_back("file " + File); });
    EXPECT_EQ(Seen, (std::vector<AnsiString>{"folder /data", "file a.txt", "file *.log", "folder /"}));
    Seen.clear();
    // With a third callback, missing paths are told in their place among the others, not gathered
    // at the end.
    ForEachArgument(
        Fs, {"gone", "a.txt", "/nowhere/x"}, [&](const AnsiString&) {},
        [&](const AnsiString& File) { Seen.push_back("file " + File); },
        [&](const AnsiString& Missing) { Seen.push_back("missing " + Missing); });
    EXPECT_EQ(Seen, (std::vector<AnsiString>{"missing gone", "file a.txt", "missing /nowhere/x"}));
}

TEST(EntryFilter, TypeAndOwnNameAsFindMatchesThem) {
    using TType = TEntryFilter::TType;
    struct TCase {
        TType Type;
        std::optional<AnsiString> Pattern;
        AnsiString Path;
        bool IsDirectory;
        bool Accepted;
    };
    // Type and pattern must both hold: dir.txt matches *.txt, yet a directory of that name fails
    // as a File. Having no pattern lets x through, while an empty pattern rejects it.
    const TCase Cases[] = {
        {TType::Any, std::nullopt, "/d/x", true, true},
        {TType::File, std::nullopt, "/d/x", false, true},
        {TType::File, std::nullopt, "/d/x", true, false},
        {TType::Folder, std::nullopt, "/d/x", true, true},
        {TType::Folder, std::nullopt, "/d/x", false, false},
        // The pattern sees the entry's own name only, never the folders above it.
        {TType::Any, "*.txt", "/d.txt/a.txt", false, true},
        {TType::Any, "*.txt", "/d.txt/a", false, false},
        {TType::Any, "d*", "/d/x", false, false},
        {TType::Any, "[ab].txt", "/d/b.txt", false, true},
        {TType::Any, "[ab].txt", "/d/c.txt", false, false},
        {TType::Any, "[!ab]*", "/d/c.txt", false, true},
        {TType::Any, "[a-c]?", "/d/bz", false, true},
        {TType::Any, "?", "/d/bz", false, false},
        // A leading dot is matched like any other character, and case counts.
        {TType::Any, "*", "/d/.hidden", false, true},
        {TType::Any, "*.TXT", "/d/a.txt", false, false},
        // A file named on the command line by a relative path, a trailing delimiter ignored.
        {TType::Any, "a.txt", "a.txt", false, true},
        {TType::Any, "sub", "d/sub/", true, true},
        {TType::Any, "", "/d/x", false, false},
        {TType::File, "*.txt", "/d/dir.txt", true, false},
        {TType::Folder, "dir*", "/d/dir.txt", true, true},
    };
    for (const TCase& Case : Cases) {
        TEntryFilter Filter;
        Filter.Type = Case.Type;
        Filter.NamePattern = Case.Pattern;
        EXPECT_EQ(Filter.Accepts(Case.Path, Case.IsDirectory, '/'), Case.Accepted)
            << Case.Path << " " << Case.Pattern.value_or("(none)");
    }
}

TEST(EntryFilter, ABackslashDelimiterSeparatesTheOwnName) {
    TEntryFilter Filter;
    Filter.NamePattern = "b*";
    EXPECT_TRUE(Filter.Accepts("C:\\a\\b.txt", false, '\\'));
    // The folder b would match b*, but the own name a.txt doesn't.
    EXPECT_FALSE(Filter.Accepts("C:\\b\\a.txt", false, '\\'));
}

} // namespace
} // namespace tv
