// The listing engine on an in-memory file system: its steps, its sinks and its stop.
#include "listing/ListingEngine.h"

#include "testing/MemoryFileSystem.h"
#include "search/SearchFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace tv {
namespace {

using Strings = std::vector<std::string>;

// Writes down everything the engine says, in order.
class TRecorder final : public IListingSink, public IFolderErrorSink {
public:
    void Line(std::string_view Text) override {
        Log.push_back(std::string(Text));
        if (OnLine) OnLine(Text);
    }
    void SearchStarted(const AnsiString& Folder) override { Log.push_back("search " + Folder); }
    void FolderListing(const AnsiString& Folder, std::size_t Listed, std::size_t Found) override {
        Log.push_back("folder " + Folder + " " + std::to_string(Listed) + "/" + std::to_string(Found));
    }
    void AwaitingFolder(const AnsiString& Folder) override {
        if (LogWaits) Log.push_back("wait " + Folder);
    }
    void StepDone() override { Log.push_back("done"); }
    void Missing(const AnsiString& Path, int Error) override { Errors.push_back("missing " + Path + " " + std::to_string(Error)); }
    void Unreadable(const AnsiString& Path, int Error) override {
        Errors.push_back("unreadable " + Path + " " + std::to_string(Error));
        if (ErrorsInLog) Log.push_back(Errors.back());
    }

    Strings Log;
    Strings Errors;
    // Folder errors go into the log too, where they came among the lines.
    bool ErrorsInLog = false;
    std::function<void(std::string_view)> OnLine;
    bool LogWaits = false;
};

class ListingEngineTest : public testing::Test {
protected:
    ListingEngineTest() : Fs(TMemoryFileSystem::TProfile::Posix), Engine(Fs) {
        for (const char* Path : {"/home/x/dir/a.txt", "/home/x/dir/sub/b.txt", "/home/x/dir/locked/c", "/home/x/nbl/d",
                                 "/home/x/notes.txt", "/home/x/dir/sub/deeper/e"})
            Fs.AddFile(Path);
        Fs.SetCurrentDirectory("/home/x");
    }

    bool Run(std::vector<TListingStep> Steps, TListingOptions Options = {}, bool WithErrors = true) {
        return Engine.Run(Steps, Options, Stop, Sink, WithErrors ? &Sink : nullptr);
    }

    TMemoryFileSystem Fs;
    TListingEngine Engine;
    TStopToken Stop{false};
    TRecorder Sink;
};

using TKind = TListingStep::TKind;

TEST_F(ListingEngineTest, EachKindOfStepInItsOrder) {
    EXPECT_TRUE(Run({{TKind::Argument, "dir/sub"},
                     {TKind::Argument, "notes.txt"},
                     {TKind::Argument, "gone"},
                     {TKind::Dropped, "/home/x/notes.txt"},
                     {TKind::Folder, "/home/x/nbl"}},
                    {.Relative = true}));
    EXPECT_EQ(Sink.Log, (Strings{"search dir/sub", "folder /home/x/dir/sub 1/1", "b.txt", "deeper",
                                 "folder /home/x/dir/sub/deeper 2/2", "deeper/e", "done",
                                 // A file named on the command line is listed as typed, a dropped one by its name.
                                 "notes.txt", "done", "done", "notes.txt", "done",
                                 "search /home/x/nbl", "folder /home/x/nbl 1/1", "d", "done"}));
    EXPECT_EQ(Sink.Errors, Strings{"missing gone " + std::to_string(ENOENT)});
    EXPECT_EQ(Engine.Search().Directory(), "/home/x/nbl");
}

// A sink hears of each folder read before it begins, after every line found before it: a
// window shows those while a slow read keeps the walk.
TEST_F(ListingEngineTest, TheWalkSaysWhichFolderItIsAboutToReadAfterTheLinesBeforeIt) {
    Sink.LogWaits = true;
    EXPECT_TRUE(Run({{TKind::Argument, "dir/sub"}}, {.Relative = true, .Threads = 1}));
    EXPECT_EQ(Sink.Log, (Strings{"search dir/sub", "wait /home/x/dir/sub", "folder /home/x/dir/sub 1/1", "b.txt",
                                 "deeper", "wait /home/x/dir/sub/deeper", "folder /home/x/dir/sub/deeper 2/2",
                                 "deeper/e", "done"}));
}

TEST_F(ListingEngineTest, TheFilterAppliesToFoundEntriesAndToFiles) {
    TListingOptions Options;
    Options.Filter.Type = TEntryFilter::TType::File;
    Options.Filter.NamePattern = "[ab]*";
    Run({{TKind::Argument, "dir"}, {TKind::Argument, "notes.txt"}, {TKind::Dropped, "/home/x/dir/a.txt"}}, Options);
    Strings Lines;
    for (const std::string& Entry : Sink.Log)
        if (Entry[0] == '/') Lines.push_back(Entry);
    EXPECT_EQ(Lines, (Strings{"/home/x/dir/a.txt", "/home/x/dir/sub/b.txt", "/home/x/dir/a.txt"}));
}

// A line with its size and time takes them through the folder that the walk has open: each
// folder is opened once, not again by its path for its entries' metadata.
TEST_F(ListingEngineTest, SizesAndTimesComeThroughTheFolderTheWalkHasOpen) {
    const int Before = Fs.FolderOpens();
    EXPECT_TRUE(Run({{TKind::Argument, "dir"}}, {.Threads = 1, .Long = true}));
    EXPECT_EQ(Sink.Log.size(), 13u); // search, 4 folders, 7 lines, done
    EXPECT_EQ(Fs.FolderOpens() - Before, 4); // dir, sub, locked, deeper
    EXPECT_EQ(Fs.OpenHandles(), 0);
}

// A folder that can't be read is said under the path the user typed, and one below it as
// the walk reached it from there; each once.
TEST_F(ListingEngineTest, UnreadableFoldersAreSaidAsTyped) {
    const std::string Denied = " " + std::to_string(EACCES);
    struct TCase {
        std::string Typed;
        const char* Unreadable;
        std::string Said;
    };
    const TCase Cases[] = {
        {"nbl", "/home/x/nbl", "nbl"},
        {"nbl/", "/home/x/nbl", "nbl/"},
        {"./nbl", "/home/x/nbl", "./nbl"},
        {"dir", "/home/x/dir/locked", "dir/locked"},
        {"dir/", "/home/x/dir/locked", "dir/locked"},
        {"./dir/../dir", "/home/x/dir/sub/deeper", "./dir/../dir/sub/deeper"},
        {"/home/x/dir", "/home/x/dir/locked", "/home/x/dir/locked"},
        {"../x/dir", "/home/x/dir/locked", "../x/dir/locked"},
        {"/", "/home/x/dir/locked", "/home/x/dir/locked"},
        {".", "/home/x/dir/locked", "./dir/locked"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Fs.SetUnreadable(Case.Unreadable);
        Sink.Errors.clear();
        Run({{TKind::Argument, Case.Typed}});
        EXPECT_EQ(Sink.Errors, Strings{"unreadable " + Case.Said + Denied});
        Fs.SetUnreadable(Case.Unreadable, false);
    }
    // Without an error sink nobody hears of it, and the listing goes on.
    Fs.SetUnreadable("/home/x/dir/locked");
    Sink.Errors.clear();
    Sink.Log.clear();
    EXPECT_TRUE(Run({{TKind::Argument, "dir"}}, {}, false));
    EXPECT_TRUE(Sink.Errors.empty());
    EXPECT_EQ(Sink.Log, (Strings{"search dir", "folder /home/x/dir 1/1", "/home/x/dir/a.txt", "/home/x/dir/sub",
                                 "/home/x/dir/locked", "folder /home/x/dir/sub 2/3", "/home/x/dir/sub/b.txt",
                                 "/home/x/dir/sub/deeper", "folder /home/x/dir/locked 3/4",
                                 "folder /home/x/dir/sub/deeper 4/4", "/home/x/dir/sub/deeper/e", "done"}));
}

// A folder whose read fails partway is a folder that could not be read: the entries read are
// listed and walked, and the folder is said once, in the walk's order, for every thread count.
TEST_F(ListingEngineTest, AReadThatFailsPartwayIsSaidAndWhatItReadStays) {
    const std::string Failed = "unreadable dir/sub " + std::to_string(EIO);
    struct TCase {
        int After;
        Strings Log;
    };
    const TCase Cases[] = {
        {0, {"search dir", "folder /home/x/dir 1/1", "/home/x/dir/a.txt", "/home/x/dir/sub", "/home/x/dir/locked", Failed,
             "folder /home/x/dir/sub 2/3", "folder /home/x/dir/locked 3/3", "/home/x/dir/locked/c", "done"}},
        {1, {"search dir", "folder /home/x/dir 1/1", "/home/x/dir/a.txt", "/home/x/dir/sub", "/home/x/dir/locked", Failed,
             "folder /home/x/dir/sub 2/3", "/home/x/dir/sub/b.txt", "folder /home/x/dir/locked 3/3",
             "/home/x/dir/locked/c", "done"}},
        {2, {"search dir", "folder /home/x/dir 1/1", "/home/x/dir/a.txt", "/home/x/dir/sub", "/home/x/dir/locked", Failed,
             "folder /home/x/dir/sub 2/3", "/home/x/dir/sub/b.txt", "/home/x/dir/sub/deeper",
             "folder /home/x/dir/locked 3/4", "/home/x/dir/locked/c", "folder /home/x/dir/sub/deeper 4/4",
             "/home/x/dir/sub/deeper/e", "done"}},
    };
    Sink.ErrorsInLog = true;
    for (const TCase& Case : Cases) {
        Fs.SetReadFailsAfter("/home/x/dir/sub", Case.After);
        for (unsigned Threads : {1u, 4u}) {
            SCOPED_TRACE("after " + std::to_string(Case.After) + " entries, threads " + std::to_string(Threads));
            Sink.Log.clear();
            Sink.Errors.clear();
            EXPECT_TRUE(Run({{TKind::Argument, "dir"}}, {.Threads = Threads}));
            EXPECT_EQ(Sink.Log, Case.Log);
            EXPECT_EQ(Sink.Errors, Strings{Failed});
        }
    }
}

// Staying on one file system and following links, against the rule: a folder on another
// file system is listed but not read; a link to a folder is listed as a folder and read as one
// unless it leads back into a folder it was found in (said, not read); a link that dangles or
// points to a file is listed as itself. The same lines in the same order on every thread count.
TEST_F(ListingEngineTest, OneFileSystemAndFollowedLinksAgainstTheRule) {
    Fs.AddFile("/t/a.txt");
    Fs.AddFile("/t/d/b");
    Fs.AddFile("/t/m/c");
    Fs.AddFile("/t/m/n/e");
    Fs.AddLink("/t/ln", "/t/d");
    Fs.AddLink("/t/d/up", "..");
    Fs.AddLink("/t/dang", "none");
    Fs.AddLink("/t/lf", "a.txt");
    Fs.SetDevice("/t/m", 2);
    const std::string Loop = " " + std::to_string(ELOOP);
    using TType = TEntryFilter::TType;
    struct TCase {
        const char* Name;
        bool OneFileSystem;
        bool Follow;
        TType Type;
        Strings Lines;
    };
    const Strings Top{"a.txt", "d", "m", "ln", "dang", "lf"};
    auto Join = [](Strings A, const Strings& B) {
        A.insert(A.end(), B.begin(), B.end());
        return A;
    };
    const TCase Cases[] = {
        {"as always", false, false, TType::Any, Join(Top, {"d/b", "d/up", "m/c", "m/n", "m/n/e"})},
        {"-x", true, false, TType::Any, Join(Top, {"d/b", "d/up"})},
        {"-L", false, true, TType::Any,
         Join(Top, {"d/b", "d/up", "unreadable t/d/up" + Loop, "m/c", "m/n", "ln/b", "ln/up",
                    "unreadable t/ln/up" + Loop, "m/n/e"})},
        {"-x -L", true, true, TType::Any,
         Join(Top, {"d/b", "d/up", "unreadable t/d/up" + Loop, "ln/b", "ln/up", "unreadable t/ln/up" + Loop})},
        {"folders", false, false, TType::Folder, {"d", "m", "m/n"}},
        {"folders -L", false, true, TType::Folder,
         {"d", "m", "ln", "d/up", "unreadable t/d/up" + Loop, "m/n", "ln/up", "unreadable t/ln/up" + Loop}},
    };
    Fs.SetCurrentDirectory("/");
    Sink.ErrorsInLog = true;
    for (const TCase& Case : Cases) {
        for (unsigned Threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", threads " + std::to_string(Threads));
            Sink.Log.clear();
            TListingOptions Options{.Relative = true, .Threads = Threads};
            Options.Filter.Type = Case.Type;
            Options.OneFileSystem = Case.OneFileSystem;
            Options.FollowLinks = Case.Follow;
            EXPECT_TRUE(Run({{TKind::Argument, "t"}}, Options));
            Strings Lines;
            for (const std::string& Entry : Sink.Log)
                if (Entry.rfind("folder ", 0) != 0 && Entry.rfind("search ", 0) != 0 && Entry != "done")
                    Lines.push_back(Entry);
            EXPECT_EQ(Lines, Case.Lines);
        }
    }
}

TEST_F(ListingEngineTest, AStopEndsTheRunAtTheNextEntryOrFolder) {
    struct TCase {
        const char* Name;
        std::string StopAt;
        std::string LastLogged;
    };
    const TCase Cases[] = {
        {"at an entry", "/home/x/dir/a.txt", "/home/x/dir/a.txt"},
        // The folder's entries are all listed; the next folder is not.
        {"at a folder's last entry", "/home/x/dir/locked", "/home/x/dir/locked"},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Stop = false;
        Sink.Log.clear();
        Sink.OnLine = [&](std::string_view Line) {
            if (Line == Case.StopAt) Stop = true;
        };
        EXPECT_FALSE(Run({{TKind::Argument, "dir"}, {TKind::Argument, "notes.txt"}}));
        ASSERT_FALSE(Sink.Log.empty());
        EXPECT_EQ(Sink.Log.back(), "done");
        EXPECT_EQ(Sink.Log[Sink.Log.size() - 2], Case.LastLogged);
    }
    // A run that starts stopped lists nothing.
    Sink.Log.clear();
    EXPECT_FALSE(Run({{TKind::Argument, "dir"}}));
    EXPECT_TRUE(Sink.Log.empty());
}

// Asked for every entry's metadata, the engine has it read with each folder, relative to the
// folder that was opened to read it, on whichever thread read it: every entry is looked at
// once and no folder is opened again, and each line's entry says the same, for every thread
// count. A name pattern keeps the lazy look, which looks only at what it passes, as it
// passes it.
TEST_F(ListingEngineTest, EntryMetadataComesWithEachFolderRead) {
    class TSizes final : public IListingSink {
    public:
        explicit TSizes(const TMemoryFileSystem& Fs) : FFs(Fs), FReads(Fs.MetadataReads()) {}
        void Line(std::string_view Text) override { Lines.push_back(std::string(Text) + " -"); }
        void Entry(std::string_view Text, IListedEntry& Entry) override {
            if (Lines.empty()) ReadsBeforeFirstLine = FFs.MetadataReads() - FReads;
            const std::optional<TFindMetadata>& Metadata = Entry.Metadata();
            Lines.push_back(std::string(Text) + " " + (Metadata ? std::to_string(Metadata->Size) : "?") +
                            ((Metadata && (Metadata->Attributes & faDirectory)) ? "/" : ""));
        }
        Strings Lines;
        int ReadsBeforeFirstLine = -1;

    private:
        const TMemoryFileSystem& FFs;
        const int FReads;
    };
    std::uint64_t Size = 0;
    for (const char* Path : {"/home/x/dir/a.txt", "/home/x/dir/sub/b.txt", "/home/x/dir/locked/c", "/home/x/dir/sub/deeper/e"})
    {
        TMemoryEntryInfo Info;
        Info.Size = Size += 7;
        Fs.AddFile(Path, Info);
    }
    const Strings All{"a.txt 7", "locked 0/", "locked/c 21", "sub 0/", "sub/b.txt 14", "sub/deeper 0/", "sub/deeper/e 28"};
    struct TCase {
        const char* Name;
        bool Pattern;
        int Reads;
        // Looked at before the first line: at least the first folder's three entries when
        // they come with it.
        bool Ahead;
        Strings Lines;
    };
    const TCase Cases[] = {
        {"every entry", false, 7, true, All},
        {"a name pattern", true, 3, false, {"a.txt 7", "locked/c 21", "sub/b.txt 14"}},
    };
    for (const TCase& Case : Cases) {
        for (unsigned Threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", threads " + std::to_string(Threads));
            TListingOptions Options{.Relative = true, .Threads = Threads, .WithEntries = true, .EntryMetadata = true};
            if (Case.Pattern) Options.Filter.NamePattern = "[abc]*";
            const int Opens = Fs.FolderOpens();
            const int Reads = Fs.MetadataReads();
            TSizes Sizes(Fs);
            EXPECT_TRUE(Engine.Run({{TKind::Argument, "dir"}}, Options, Stop, Sizes));
            EXPECT_EQ(Fs.MetadataReads() - Reads, Case.Reads);
            if (Case.Ahead) {
                EXPECT_EQ(Fs.FolderOpens() - Opens, 4);
                EXPECT_GE(Sizes.ReadsBeforeFirstLine, 3);
            } else {
                // The lazy look may open again a folder that a helper read and closed.
                EXPECT_EQ(Sizes.ReadsBeforeFirstLine, 0);
            }
            std::sort(Sizes.Lines.begin(), Sizes.Lines.end());
            EXPECT_EQ(Sizes.Lines, Case.Lines);
        }
    }
}

} // namespace
} // namespace tv
