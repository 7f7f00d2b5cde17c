// The walk with one visitor: its answers, a folder's failure in the walk's order, and the
// stop token, the same for every thread count.
#include "search/Walker.h"

#include "testing/MemoryFileSystem.h"

#include <gtest/gtest.h>

#include <atomic>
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
    TWalkAnswer Folder(const tv::TWalkFolder& Folder) override {
        Log.push_back("folder " + Folder.Path + " #" + std::to_string(Folder.Visit) + " " +
                      std::to_string(Folder.Entries.Count()) + (Folder.Readable ? "" : " failed"));
        if (Folder.Path == StopTokenAt) Stop = true;
        return Answer("folder " + Folder.Path);
    }
    // Of the entries, those that the walk would enter.
    TWalkAnswer Entry(const tv::TWalkEntry& Entry) override {
        if (!Entry.Enters) return TWalkAnswer::Continue;
        Log.push_back("sub " + Entry.Path + " #" + std::to_string(Entry.Visit));
        return Answer("sub " + Entry.Path);
    }

    std::map<std::string, TWalkAnswer> Answers;
    std::string StopTokenAt;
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
    const Strings Head{"folder /w #0 3", "sub /w/a #1", "sub /w/b #2", "sub /w/c #3"};
    auto With = [&Head](Strings Tail) {
        Strings Log = Head;
        Log.insert(Log.end(), Tail.begin(), Tail.end());
        return Log;
    };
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
    for (const char* Path : {"/w/a/f", "/w/b/g", "/w/b/d", "/w/c/h", "/w/c/e", "/w/c/z"}) Fs.AddFile(Path);
    Fs.AddFolder("/w/b/d");
    Fs.AddFolder("/w/c/e");
    // /w/c gives two entries and then fails.
    Fs.SetReadFailsAfter("/w/c", 2);
    for (const TCase& Case : Cases) {
        for (unsigned Threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(Case.Name) + ", threads " + std::to_string(Threads));
            TLoggingVisitor Visitor;
            Visitor.Answers = Case.Answers;
            Visitor.StopTokenAt = Case.StopTokenAt;
            tv::TWalker Walker(Fs, Visitor);
            Walker.SetReadThreads(Threads);
            Walker.SetStopToken(&Visitor.Stop);
            EXPECT_EQ(Walker.Walk("/w"), Case.Completes);
            EXPECT_EQ(Visitor.Log, Case.Log);
            EXPECT_EQ(Fs.OpenHandles(), 0);
        }
    }
}

} // namespace
