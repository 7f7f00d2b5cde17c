// The walk with one visitor: its answers, a folder's failure in the walk's order, and the
// stop token, the same for every thread count.
#include "search/Walker.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

using tv::TWalkAnswer;
using Strings = std::vector<std::string>;

// Writes down each visit and answers as its table says, by "folder PATH" or "sub PATH"
// (Continue where it says nothing).
class TLoggingVisitor final : public tv::IWalkVisitor {
public:
    // The count is of the entries read before any failure, so /w/c logs 2 and then " failed". The
    // token is set before the answer goes back, while the walk is still busy with this folder.
    TWalkAnswer Folder(const tv::TWalkFolder& Folder) override {
        Log.push_back("folder " + Folder.Path + " #" + std::to_string(Folder.Visit) + " " +
                      std::to_string(Folder.Entries.Count()) + (Folder.Readable ? "" : " failed"));
        if (Folder.Path == StopTokenAt) Stop = true;
        return Answer("folder " + Folder.Path);
    }
    // Of the entries, those that the walk would enter.
    TWalkAnswer Entry(const tv::TWalkEntry& Entry) override {
        // Plain files leave no line, so a folder's count can be higher than the number of its sub
        // lines: /w/b counts 2 but logs only d.
        if (!Entry.Enters) return TWalkAnswer::Continue;
        Log.push_back("sub " + Entry.Path + " #" + std::to_string(Entry.Visit));
        return Answer("sub " + Entry.Path);
    }

    // Keys are the log line without its number, such as "sub /w/b", so a case can prune or stop at
    // a place without knowing its number.
    std::map<std::string, TWalkAnswer> Answers;
    std::string StopTokenAt;
    // The walker is given this flag's address, so the visitor has to live until Walk returns.
    std::atomic<bool> Stop{false};
    Strings Log;

private:
    TWalkAnswer Answer(const std::string& Visit) const {
        const auto it = Answers.find(Visit);
        return it == Answers.end() ? TWalkAnswer::Continue : it->second;
    }
};

TEST(Walker, AnswersFailuresAndTheStopTokenInTheWalksOrder) {
    struct TCase {
        const char* Name;
        std::map<std::string, TWalkAnswer> Answers;
        std::string StopTokenAt;
        bool Completes;
        Strings Log;
    };
    // All three subfolders get their numbers while /w is being listed, before any of them is
    // visited. The folder lines then follow in number order, level by level.
    const Strings Head{"folder /w #0 3", "sub /w/a #1", "sub /w/b #2", "sub /w/c #3"};
    // Copies Head and appends the tail, so a case spells out only what follows the listing of /w.
    auto With = [&Head](Strings Tail) {
        Strings Log = Head;
        Log.insert(Log.end(), Tail.begin(), Tail.end());
        return Log;
    };
    // Numbers go only to folders that are met: with /w/b pruned, c is still #3, but e drops from
    // #5 to #4 because /w/b/d is not seen. The stop at "sub /w/b" keeps three lines of Head, that
    // line being the last. In the stop token case d is still logged after /w/b sets the flag,
    // since the folder under way gives out its entries, and /w/c is not begun.
    const TCase Cases[] = {
        {"every folder entered", {}, "", true,
         With({"folder /w/a #1 1", "folder /w/b #2 2", "sub /w/b/d #4", "folder /w/c #3 2 failed", "sub /w/c/e #5",
               "folder /w/b/d #4 0", "folder /w/c/e #5 0"})},
        {"a pruned folder is not read", {{"sub /w/b", TWalkAnswer::Prune}}, "", true,
         With({"folder /w/a #1 1", "folder /w/c #3 2 failed", "sub /w/c/e #4", "folder /w/c/e #4 0"})},
        {"a stop at a subfolder", {{"sub /w/b", TWalkAnswer::Stop}}, "", false, Strings(Head.begin(), Head.begin() + 3)},
        {"a stop at a folder", {{"folder /w/a", TWalkAnswer::Stop}}, "", false, With({"folder /w/a #1 1"})},
        {"the stop token", {}, "/w/b", false, With({"folder /w/a #1 1", "folder /w/b #2 2", "sub /w/b/d #4"})},
    };
    tv::TMemoryFileSystem Fs(tv::TMemoryFileSystem::TProfile::Posix);
    // Entries come in the order they are added, so the two that /w/c gives before failing are h
    // and e, and z stays unseen. The names d and e are made folders below and still count as one
    // entry each: /w/b is expected with 2.
    for (const char* Path : {"/w/a/f", "/w/b/g", "/w/b/d", "/w/c/h", "/w/c/e", "/w/c/z"}) Fs.AddFile(Path);
    Fs.AddFolder("/w/b/d");
    Fs.AddFolder("/w/c/e");
    // /w/c gives two entries and then fails.
    Fs.SetReadFailsAfter("/w/c", 2);
    for (const TCase& Case : Cases) {
        // The log must be the same with one thread and with four, so reading in parallel may not
        // change the order of visits or the numbers.
        for (unsigned Threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", threads " + std::to_string(Threads));
            // Visitor and walker are new for each run because the log and the flag keep their
            // state. The file system is shared by all runs.
            TLoggingVisitor Visitor;
            Visitor.Answers = Case.Answers;
            Visitor.StopTokenAt = Case.StopTokenAt;
            tv::TWalker Walker(Fs, Visitor);
            Walker.SetReadThreads(Threads);
            Walker.SetStopToken(&Visitor.Stop);
            EXPECT_EQ(Walker.Walk("/w"), Case.Completes);
            EXPECT_EQ(Visitor.Log, Case.Log);
            // The walker is still alive here, so Walk itself must have closed its folders by the
            // time it returns, after a stop as well.
            EXPECT_EQ(Fs.OpenHandles(), 0);
        }
    }
}

} // namespace

namespace {

// Writes down every record: a folder with its number and error, an entry with its index,
// its kind (d a folder, l a link), whether the walk enters it and under which number, a
// loop's error, and a file's size from its metadata.
class TRecordingVisitor final : public tv::IWalkVisitor {
public:
    TWalkAnswer Folder(const tv::TWalkFolder& Folder) override {
        Log.push_back("folder " + Folder.Path + " #" + std::to_string(Folder.Visit) + Error(Folder.Error));
        // A folder that gave some entries before it failed counts as not readable too: /w/part has
        // an error and still delivers p1.
        EXPECT_EQ(Folder.Readable, Folder.Error == 0);
        // Pruning here comes later than pruning at the entry: the folder already has its number
        // and its record, and only its entries are held back.
        return Folder.Path == PruneFolder ? TWalkAnswer::Prune : TWalkAnswer::Continue;
    }
    TWalkAnswer Entry(const tv::TWalkEntry& Entry) override {
        // The same entry is reached in three ways, by index in the folder's list, by path and by
        // handle, and they must agree on the name.
        EXPECT_EQ(Entry.Entries.Name(Entry.Index), Entry.Name);
        EXPECT_EQ(Entry.Path, Entry.Folder + "/" + std::string(Entry.Name));
        EXPECT_EQ(Entry.Handle.FileName(), Entry.Name);
        // An entry with no kind letter leaves two spaces before its size: "a.txt", index 0 and
        // size 7 give "  a.txt 0  size 7".
        std::string Line = "  " + std::string(Entry.Name) + " " + std::to_string(Entry.Index) + " " +
                           (Entry.IsDirectory ? "d" : "") + (Entry.IsLink ? "l" : "") +
                           (Entry.Enters ? " enters #" + std::to_string(Entry.Visit) : "") + Error(Entry.Error);
        // Sizes are asked for only when the entry is neither a folder nor a link, so the dangling
        // link logs no size.
        if (!Entry.IsDirectory && !Entry.IsLink) Line += " size " + std::to_string(Entry.Handle.Metadata().Size);
        Log.push_back(Line);
        return TWalkAnswer::Continue;
    }

    std::string PruneFolder;
    Strings Log;

private:
    static std::string Error(int Number) { return Number == 0 ? "" : " error " + std::to_string(Number); }
};

TEST(Walker, EachEntryIsOneRecordWithItsPlaceKindAndError) {
    tv::TMemoryFileSystem Fs(tv::TMemoryFileSystem::TProfile::Posix);
    tv::TMemoryEntryInfo Sized;
    Sized.Size = 7;
    Fs.AddFile("/w/a.txt", Sized);
    Sized.Size = 3;
    Fs.AddFile("/w/d/f", Sized);
    Fs.AddFile("/w/m/g");
    // The three links differ in their targets: up leads back to the root of the walk, ln names its
    // neighbour d by a relative path, and dang points to nothing. When links are followed, up
    // becomes a loop error, ln is entered, and dang stays a plain link without an error.
    Fs.AddLink("/w/up", "/w");
    Fs.AddLink("/w/ln", "d");
    Fs.AddLink("/w/dang", "none");
    Fs.AddFolder("/w/locked");
    // The folder is still listed and numbered by its parent. EACCES appears only at its own
    // record.
    Fs.SetUnreadable("/w/locked");
    Fs.AddFile("/w/part/p1");
    Fs.AddFile("/w/part/p2");
    // One entry is read before the failure, so p1 is logged and p2 is not.
    Fs.SetReadFailsAfter("/w/part", 1, ENXIO);
    // The device differs from that of /w, which is what keeps m from being entered when the walk
    // stays on one file system.
    Fs.SetDevice("/w/m", 2);
    // Built from the errno constants because their numbers differ between platforms.
    const std::string Denied = " error " + std::to_string(EACCES), Cut = " error " + std::to_string(ENXIO),
                      Loop = " error " + std::to_string(ELOOP);
    struct TCase {
        const char* Name;
        // Turns on both options at once, staying on one file system and following links.
        bool StayAndFollow;
        std::string PruneFolder;
        Strings Log;
    };
    // In the second case m takes no number and ln takes #2 in its place, so locked and part remain
    // #3 and #4. File f is then logged twice, once through d and once through ln. In the third
    // case /w/d keeps #1 and only the line for f is gone.
    const TCase Cases[] = {
        {"as always", false, "",
         {"folder /w #0", "  a.txt 0  size 7", "  d 1 d enters #1", "  m 2 d enters #2", "  up 3 l", "  ln 4 l",
          "  dang 5 l", "  locked 6 d enters #3", "  part 7 d enters #4", "folder /w/d #1", "  f 0  size 3",
          "folder /w/m #2", "  g 0  size 0", "folder /w/locked #3" + Denied, "folder /w/part #4" + Cut,
          "  p1 0  size 0"}},
        // Another file system is a folder not entered, a followed link to a folder is one, and
        // a link back up is a loop.
        {"-x -L", true, "",
         {"folder /w #0", "  a.txt 0  size 7", "  d 1 d enters #1", "  m 2 d", "  up 3 dl" + Loop,
          "  ln 4 dl enters #2", "  dang 5 l", "  locked 6 d enters #3", "  part 7 d enters #4", "folder /w/d #1",
          "  f 0  size 3", "folder /w/ln #2", "  f 0  size 3", "folder /w/locked #3" + Denied,
          "folder /w/part #4" + Cut, "  p1 0  size 0"}},
        {"a folder pruned at its record", false, "/w/d",
         {"folder /w #0", "  a.txt 0  size 7", "  d 1 d enters #1", "  m 2 d enters #2", "  up 3 l", "  ln 4 l",
          "  dang 5 l", "  locked 6 d enters #3", "  part 7 d enters #4", "folder /w/d #1", "folder /w/m #2",
          "  g 0  size 0", "folder /w/locked #3" + Denied, "folder /w/part #4" + Cut, "  p1 0  size 0"}},
    };
    for (const TCase& Case : Cases) {
        for (unsigned Threads : {1u, 3u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", threads " + std::to_string(Threads));
            TRecordingVisitor Visitor;
            Visitor.PruneFolder = Case.PruneFolder;
            tv::TWalker Walker(Fs, Visitor);
            Walker.SetReadThreads(Threads);
            Walker.SetOneFileSystem(Case.StayAndFollow);
            Walker.SetFollowLinks(Case.StayAndFollow);
            // Unreadable folders, loops and pruning leave the walk complete. In these tests only a
            // Stop answer or the stop token makes Walk return false.
            EXPECT_TRUE(Walker.Walk("/w"));
            EXPECT_EQ(Visitor.Log, Case.Log);
            EXPECT_EQ(Fs.OpenHandles(), 0);
        }
    }
}

} // namespace
