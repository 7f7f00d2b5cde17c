// The program file run as a user runs it: its output bytes, its diagnostics and its exit status,
// and which libraries it loads.
#include "cli/CommandLine.h"
#include "fs/FileDescriptor.h"
#include "testing/FaultSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace tv {
namespace {

// Runs the built program as a child process and compares its output bytes, diagnostics and exit
// status with fixed texts or with what the system's find prints for the same tree. RunProgram is
// the shared path: it gives the child its arguments, environment and working folder, catches both
// streams in temporary files and returns them with the status. Small helpers then cut the text
// into lines or NUL-ended records. Two fixtures build scratch trees on disk, one for single
// command lines and one of awkward names for the comparison with find.
struct TOutcome {
    std::string Out;
    std::string Err;
    // RunProgram also gives -1 for a child that was ended by a signal.
    int Status = -1;
};

// A child shares the offset of a descriptor it inherits, and its writing leaves that offset at the
// end, so the file is rewound before it is read.
std::string Slurp(int Fd) {
    ::lseek(Fd, 0, SEEK_SET);
    return faults::ReadToEnd(Fd);
}

TFileDescriptor TemporaryFile() {
    char Name[] = "/tmp/torvane-program-XXXXXX";
    TFileDescriptor Fd(::mkstemp(Name));
    if (!Fd) throw std::runtime_error("mkstemp");
    ::unlink(Name);
    // The name is gone already; the file lives until the last descriptor to it is closed.
    return Fd;
}

// Runs the program with Args in Cwd, with exactly the environment Env; standard output goes
// to OutPath when one is given.
TOutcome RunProgram(const std::vector<std::string>& Args, const std::vector<std::string>& Env, const std::string& Cwd,
                    const char* OutPath = nullptr, const std::string& Program = TORVANE_PROGRAM) {
    // Files, unlike pipes, do not block the child when nobody reads, so the parent can wait for
    // its end first and read afterwards.
    const TFileDescriptor OutFile = TemporaryFile();
    const TFileDescriptor ErrFile = TemporaryFile();
    const int OutFd = OutFile.Get(), ErrFd = ErrFile.Get();
    std::vector<std::string> Words{Program};
    Words.insert(Words.end(), Args.begin(), Args.end());
    std::vector<char*> Argv, Envp;
    // The pointers go into the strings of Words, which must not grow or change from here until
    // execve.
    for (std::string& Word : Words) Argv.push_back(Word.data());
    Argv.push_back(nullptr);
    std::vector<std::string> EnvCopy = Env;
    for (std::string& Entry : EnvCopy) Envp.push_back(Entry.data());
    Envp.push_back(nullptr);
    const pid_t Child = ::fork();
    if (Child < 0) throw std::runtime_error("fork");
    if (Child == 0) {
        // Opened before chdir, so a relative OutPath counts from the caller's folder, and without
        // O_CREAT, so it must exist. When it is given, the outcome's Out stays empty.
        const int Out = OutPath ? ::open(OutPath, O_WRONLY) : OutFd;
        const int In = ::open("/dev/null", O_RDONLY);
        // 126 stands for a failed setup and 127 for a failed execve. _exit leaves without flushing
        // stdio buffers copied from the parent, whose text could otherwise land in the caught
        // output. chdir comes before execve, so a relative Program is looked up in Cwd.
        if (::chdir(Cwd.c_str()) != 0 || Out < 0 || In < 0 || ::dup2(In, 0) < 0 || ::dup2(Out, 1) < 0 ||
            ::dup2(ErrFd, 2) < 0)
            ::_exit(126);
        ::execve(Argv[0], Argv.data(), Envp.data());
        ::_exit(127);
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    return TOutcome{Slurp(OutFd), Slurp(ErrFd), WIFEXITED(Status) ? WEXITSTATUS(Status) : -1};
}

std::vector<std::string> Lines(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream Stream(Text);
    // getline drops the line break and gives no empty line after the last one, so empty
    // diagnostics compare equal to an empty list.
    for (std::string Line; std::getline(Stream, Line);) Result.push_back(Line);
    return Result;
}

// Every "@" stands for the fixture's folder.
std::string At(std::string Text, const std::string& Root) {
    // Pos moves past the inserted folder, so an '@' inside Root is not replaced again.
    for (size_t Pos = 0; (Pos = Text.find('@', Pos)) != std::string::npos; Pos += Root.size()) Text.replace(Pos, 1, Root);
    return Text;
}

template <size_t N>
std::string Bytes(const char (&Text)[N]) {
    return std::string(Text, N - 1);
}

// No display anywhere, and a collation whose order is known.
const std::vector<std::string> kEnv{"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8"};

class ProgramTest : public testing::Test {
protected:
    void SetUp() override {
        faults::MakeDeep(Root.Path(), {"docs", "sub"}, "d.txt");
        for (const char* Name : {"a.txt", "b.txt", "c.md"}) faults::WriteFile(Root / ("docs/" + std::string(Name)), "");
        faults::MakeDeep(Root.Path(), {"nl"}, "x\ny");
        faults::MakeDeep(Root.Path(), {"-r"}, "z");
    }

    // guarded/ holds a folder nobody may read and one with a file; returns a copy of the
    // program that the unprivileged user may run (the build folder may be closed to it).
    std::string GuardedTree() {
        faults::MakeDeep(Root.Path(), {"guarded", "locked"}, "secret");
        faults::MakeDeep(Root.Path(), {"guarded", "open"}, "x");
        // Closed after its file is written; with mode 0 an ordinary user could no longer add one.
        EXPECT_EQ(::chmod((Root / "guarded/locked").c_str(), 0), 0);
        const std::string Program = Root / "torvane";
        faults::Run({"cp", TORVANE_PROGRAM, Program});
        return Program;
    }

    faults::ScratchDir Root;
};

TEST_F(ProgramTest, CommandLinesGiveTheirBytesDiagnosticsAndStatus) {
    struct TCase {
        std::vector<std::string> Args;
        std::string Out;
        std::vector<std::string> Err;
        int Status;
    };
    const std::string Usage = "Try 'torvane --help'.";
    // Status 1 goes with a listing that ran but could not read a path, status 2 with a refused
    // command line, which also prints the usage hint. After the first path, -r is itself a path:
    // "docs/c.md -r" lists the folder of that name, and not relatively. In first place it is an
    // option, which leaves --print without a path.
    const TCase Cases[] = {
        {{"-p", "missing", "docs/c.md"}, "docs/c.md\n", {"torvane: missing: No such file or directory"}, 1},
        {{"-p", "docs/c.md/x"}, "", {"torvane: docs/c.md/x: Not a directory"}, 1},
        {{"-p", "docs/c.md"}, "docs/c.md\n", {}, 0},
        {{"-r0p", "nl"}, Bytes("x\ny\0"), {}, 0},
        {{"-prs0", "docs"}, Bytes("a.txt\0b.txt\0c.md\0sub\0sub/d.txt\0"), {}, 0},
        {{"-prs", "--type", "d", "docs"}, "sub\n", {}, 0},
        {{"-prs", "-tf", "docs"}, "a.txt\nb.txt\nc.md\nsub/d.txt\n", {}, 0},
        {{"-prs", "--name", "[ab].txt", "docs"}, "a.txt\nb.txt\n", {}, 0},
        {{"-prs", "--name=[!ab]*", "docs"}, "c.md\nsub\nsub/d.txt\n", {}, 0},
        {{"-prs", "-n", "*.txt", "docs", "docs/c.md", "docs/a.txt"}, "a.txt\nb.txt\ndocs/a.txt\nsub/d.txt\n", {}, 0},
        {{"-pr", "--", "-r"}, "z\n", {}, 0},
        {{"-p", "-r"}, "", {"torvane: no PATH to list for --print", Usage}, 2},
        {{"-p", "docs/c.md", "-r"}, "docs/c.md\n@/-r/z\n", {}, 0},
        {{"-p", "--type", "x", "docs"}, "", {"torvane: invalid type 'x' for --type (f: files, d: folders)", Usage}, 2},
        {{"-pq", "docs"}, "", {"torvane: unknown option -q", Usage}, 2},
        {{"--name"}, "", {"torvane: option --name needs a value", Usage}, 2},
        {{"-h", "docs"}, UsageText(), {}, 0},
        {{"-V"}, VersionText(), {}, 0},
        // Without a display the window's listing goes to standard output.
        {{"-r", "nl", "missing"},
         "x\ny\n",
         {"torvane: no display can be opened; the list goes to standard output instead",
          "torvane: missing: No such file or directory"},
         1},
    };
    for (const TCase& Case : Cases) {
        std::string Label;
        for (const std::string& Arg : Case.Args) Label += Arg + " ";
        const TOutcome Outcome = RunProgram(Case.Args, kEnv, Root.Path());
        EXPECT_EQ(Outcome.Out, At(Case.Out, Root.Path())) << Label;
        std::vector<std::string> Err;
        for (const std::string& Line : Case.Err) Err.push_back(At(Line, Root.Path()));
        EXPECT_EQ(Lines(Outcome.Err), Err) << Label;
        EXPECT_EQ(Outcome.Status, Case.Status) << Label;
    }
}

TEST_F(ProgramTest, AFolderThatCanNotBeReadIsSaidOnceAndTheRestIsListed) {
    const std::string Program = GuardedTree();
    // Root passes over permission bits and would read the locked folder, hence the unprivileged
    // run. Both modes are joined into one text, which is compared outside the lambda.
    const std::string Report = faults::Unprivileged([&] {
        std::string Text;
        for (const char* Mode : {"-ps", "-prs"}) {
            const TOutcome Outcome = RunProgram({Mode, Root / "guarded"}, kEnv, Root.Path(), nullptr, Program);
            Text += Outcome.Out + Outcome.Err + "status " + std::to_string(Outcome.Status) + "\n";
        }
        return Text;
    });
    // The diagnostic is the same in both modes: -r shortens the listed paths and not the one in
    // the message. The locked folder keeps its line, and the file inside it does not appear.
    const std::string Said = At("torvane: @/guarded/locked: Permission denied\nstatus 1\n", Root.Path());
    EXPECT_EQ(Report, At("@/guarded/locked\n@/guarded/open\n@/guarded/open/x\n", Root.Path()) + Said +
                          "locked\nopen\nopen/x\n" + Said);
}

// As find does: the folder as typed, and one below it as the walk reached it from there.
TEST_F(ProgramTest, AFolderThatCanNotBeReadIsSaidAsTyped) {
    const std::string Program = GuardedTree();
    const std::string Said = faults::Unprivileged([&] {
        const TOutcome Outcome = RunProgram({"-p", "guarded/locked/", "./guarded"}, kEnv, Root.Path(), nullptr, Program);
        return Outcome.Err + "status " + std::to_string(Outcome.Status) + "\n";
    });
    EXPECT_EQ(Said, "torvane: guarded/locked/: Permission denied\n"
                    "torvane: ./guarded/locked: Permission denied\n"
                    "status 1\n");
}

TEST_F(ProgramTest, AListThatCanNotBeWrittenIsSaid) {
    const TOutcome Outcome = RunProgram({"-p", "docs"}, kEnv, Root.Path(), "/dev/full");
    EXPECT_EQ(Lines(Outcome.Err), std::vector<std::string>{"torvane: cannot write the list: No space left on device"});
    EXPECT_EQ(Outcome.Status, 1);
}

// The dynamic loader names every library it loads when LD_DEBUG asks it to.
TEST_F(ProgramTest, OnlyTheWindowLoadsTheToolkit) {
    std::vector<std::string> Env = kEnv;
    Env.push_back("LD_DEBUG=libs");
    const std::vector<std::vector<std::string>> WithoutToolkit{
        {"--print", "docs"}, {"-rs0p", "-tf", "docs"}, {"--help"}, {"--version"}, {"docs"}, {"--bogus"}};
    for (const auto& Args : WithoutToolkit) {
        const TOutcome Outcome = RunProgram(Args, Env, Root.Path());
        // This library must show up in the loader's report; if it did not, the missing Qt name
        // would prove nothing.
        EXPECT_NE(Outcome.Err.find("libstdc++.so"), std::string::npos) << Args[0];
        EXPECT_EQ(Outcome.Err.find("libQt6"), std::string::npos) << Args[0];
    }
#ifndef TORVANE_WINDOW_BUILT
    // Placed after the loop so that the checks above run in a build without the window too.
    GTEST_SKIP() << "built without the window";
#endif
    Env.push_back("QT_QPA_PLATFORM=offscreen");
    Env.push_back("XDG_RUNTIME_DIR=" + Root.Path());
    ASSERT_EQ(::chmod(Root.Path().c_str(), 0700), 0);
    const TOutcome Window = RunProgram({"--screenshot", Root / "shot.png", "docs"}, Env, Root.Path());
    EXPECT_NE(Window.Err.find("libQt6Widgets.so"), std::string::npos);
    struct stat Shot {};
    EXPECT_EQ(::stat((Root / "shot.png").c_str(), &Shot), 0);
}

// Records ended by NUL, in their order.
std::vector<std::string> Records(const std::string& Text) {
    std::vector<std::string> Result;
    // Text after the last NUL makes no record: "a", NUL, "b" gives just "a".
    for (size_t Start = 0, End; (End = Text.find('\0', Start)) != std::string::npos; Start = End + 1)
        Result.push_back(Text.substr(Start, End - Start));
    return Result;
}

// Whether every record of Part comes in Whole, in the same order.
bool InOrderOf(const std::vector<std::string>& Part, const std::vector<std::string>& Whole) {
    // One cursor runs through Whole and steps past each match. With Part {b, a} and Whole {a, b},
    // b is found at 1, the cursor moves to 2 and a is not found, so the answer is false. A record
    // that comes twice in Part must come twice in Whole.
    size_t At = 0;
    for (const std::string& Record : Part) {
        while (At < Whole.size() && Whole[At] != Record) ++At;
        if (At++ >= Whole.size()) return false;
    }
    return true;
}

// A tree of awkward names: spaces, a leading dash, a line break, bytes that are not UTF-8,
// Japanese, wildcard characters, hidden and empty folders, a link to a folder.
class ListingAgainstFindTest : public testing::Test {
protected:
    ListingAgainstFindTest() {
        for (const char* File :
             {"a.jpg", "sp ace/b.JPG", "-dash/c.png", ".git/objects/ab/o", "nl\nname/x.jpg", "bad\xff\xfe/y.jpg",
              "bad\xff\xfe/\xff.txt", "日本語/写真.jpg", "[br]acket/*star", "src/node_modules/m/index.js",
              "src/deep/er/est/z.png", "src/.git/HEAD"})
        {
            std::filesystem::create_directories(std::filesystem::path(Root / std::string(File)).parent_path());
            faults::WriteFile(Root / File, "12345");
        }
        ::mkdir((Root / "empty").c_str(), 0755);
        // The target is relative, so the link leads to the src beside it wherever the scratch
        // folder lies.
        [[maybe_unused]] const int Linked = ::symlink("src", (Root / "link").c_str());
    }

    std::vector<std::string> Torvane(std::vector<std::string> Options) {
        Options.insert(Options.begin(), "-p0");
        Options.push_back(Root.Path());
        const TOutcome Outcome = RunProgram(Options, kEnv, Root.Path());
        EXPECT_EQ(Outcome.Status, 0) << Outcome.Err;
        return Records(Outcome.Out);
    }
    std::vector<std::string> Find(std::vector<std::string> Expression) {
        // -mindepth 1 leaves out the start folder, which the program does not list either.
        Expression.insert(Expression.begin(), {Root.Path(), "-mindepth", "1"});
        // Comes last to form the right side of a trailing -o: a pruned entry has already made the
        // left side true and is not printed.
        Expression.push_back("-print0");
        const TOutcome Outcome = RunProgram(Expression, kEnv, Root.Path(), nullptr, "/usr/bin/find");
        EXPECT_EQ(Outcome.Status, 0) << Outcome.Err;
        return Records(Outcome.Out);
    }

    faults::ScratchDir Root;
};

TEST_F(ListingAgainstFindTest, TheSameLinesAsFindInTheListingsOwnOrder) {
    struct TCase {
        std::vector<std::string> Options;
        std::vector<std::string> FindExpression;
    };
    // [[]* takes names that start with '[', *[*]* takes names that hold a star, and the ? in
    // nl?name takes a line break. No shell is involved, so the parentheses need no escape.
    const TCase Cases[] = {
        {{"--exclude", ".git"}, {"-name", ".git", "-prune", "-o"}},
        {{"-E", "node_modules", "-E", "[[]*"}, {"(", "-name", "node_modules", "-o", "-name", "[[]*", ")", "-prune", "-o"}},
        {{"-E", "*\xff*"}, {"-name", "*\xff*", "-prune", "-o"}},
        {{"-E", "nl?name"}, {"-name", "nl?name", "-prune", "-o"}},
        {{"--max-depth", "1"}, {"-maxdepth", "1"}},
        {{"-d2"}, {"-maxdepth", "2"}},
        {{"-d", "4", "-E", "est"}, {"-maxdepth", "4", "-name", "est", "-prune", "-o"}},
        {{"-n", "*.jpg", "--name", "*.png"}, {"(", "-name", "*.jpg", "-o", "-name", "*.png", ")"}},
        {{"-n", "?.txt", "-n", "写*"}, {"(", "-name", "?.txt", "-o", "-name", "写*", ")"}},
        {{"-n", "*[*]*", "-E", "src"}, {"-name", "src", "-prune", "-o", "-name", "*[*]*"}},
    };
    const std::vector<std::string> Whole = Torvane({});
    for (const TCase& Case : Cases) {
        std::string Label;
        for (const std::string& Word : Case.Options) Label += Word + " ";
        const std::vector<std::string> Ours = Torvane(Case.Options);
        std::vector<std::string> Theirs = Find(Case.FindExpression), Sorted = Ours;
        std::sort(Theirs.begin(), Theirs.end());
        std::sort(Sorted.begin(), Sorted.end());
        // Two empty lists would be equal, so a case that matches nothing must fail here.
        EXPECT_FALSE(Ours.empty()) << Label;
        EXPECT_EQ(Sorted, Theirs) << Label;
        // find has an order of its own, so contents are compared sorted. Here the unsorted result
        // is held against the full listing, because options may drop records but not move them.
        EXPECT_TRUE(InOrderOf(Ours, Whole)) << Label;
    }
}

std::vector<std::string> SortedLines(const std::string& Text) {
    std::vector<std::string> Result = Lines(Text);
    std::sort(Result.begin(), Result.end());
    return Result;
}

// Following links as find -L does: a link to a folder is read as one, a link back into a
// folder it is found in is said and listed but not read, a dangling link is listed as itself.
TEST_F(ListingAgainstFindTest, FollowedLinksAsFindFollowsThem) {
    // From src/deep the target ".." is src, a folder the link lies in. The walk meets it twice,
    // through src and through link.
    ASSERT_EQ(::symlink("..", (Root / "src/deep/up").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (Root / "dangling").c_str()), 0);
    for (const char* Threads : {"-j1", "-j4"}) {
        const TOutcome Ours = RunProgram({"-p0L", Threads, Root.Path()}, kEnv, Root.Path());
        const TOutcome Theirs =
            RunProgram({"-L", Root.Path(), "-mindepth", "1", "-print0"}, kEnv, Root.Path(), nullptr, "/usr/bin/find");
        std::vector<std::string> Listed = Records(Ours.Out), Found = Records(Theirs.Out);
        // find leaves a link that loops out; here it is an entry like any, listed and not read.
        Found.push_back(Root / "src/deep/up");
        Found.push_back(Root / "link/deep/up");
        std::sort(Listed.begin(), Listed.end());
        std::sort(Found.begin(), Found.end());
        EXPECT_EQ(Listed, Found) << Threads;
        // A path below link proves that the link was followed; without -L it would be an entry
        // with nothing under it.
        EXPECT_NE(std::find(Listed.begin(), Listed.end(), Root / "link/deep/er/est/z.png"), Listed.end());
        EXPECT_NE(std::find(Listed.begin(), Listed.end(), Root / "dangling"), Listed.end());
        // With several threads the two reports may come in either order, so both sides are sorted.
        EXPECT_EQ(SortedLines(Ours.Err), SortedLines(At("torvane: @/link/deep/up: File system loop detected\n"
                                                          "torvane: @/src/deep/up: File system loop detected\n",
                                                          Root.Path())))
            << Threads;
        EXPECT_EQ(Ours.Status, 1);
        EXPECT_EQ(Theirs.Status, 1);
    }
    // Without -L, links are entries only, as always.
    EXPECT_EQ(RunProgram({"-p", Root / "link"}, kEnv, Root.Path()).Out, Root / "link" + "\n");
}

// A real file system mounted below the folder listed: with -x it is listed and not read, as
// find -xdev does. Skipped where nothing can be mounted.
TEST_F(ListingAgainstFindTest, OneFileSystemStopsAtAMountAsFindDoes) {
    ::mkdir((Root / "mnt").c_str(), 0755);
    if (::mount("torvane-test", (Root / "mnt").c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Unmounts when the test body is left, also by an early return, and so before the fixture and
    // its Root are destroyed. MNT_DETACH lets it succeed while something still uses the mount.
    struct TUnmount {
        std::string Path;
        ~TUnmount() { ::umount2(Path.c_str(), MNT_DETACH); }
    } Unmount{Root / "mnt"};
    // Written after mounting, so it lies on the mounted file system; written before, it would be
    // hidden under it.
    faults::WriteFile(Root / "mnt/inside", "x");
    const std::vector<std::string> Whole = Torvane({});
    // Without -x the file must be listed, or its absence below would say nothing.
    EXPECT_NE(std::find(Whole.begin(), Whole.end(), Root / "mnt/inside"), Whole.end());
    for (const char* Option : {"-x", "--one-file-system"}) {
        std::vector<std::string> Ours = Torvane({Option}), Theirs = Find({"-xdev"});
        EXPECT_TRUE(InOrderOf(Ours, Whole));
        std::sort(Ours.begin(), Ours.end());
        std::sort(Theirs.begin(), Theirs.end());
        EXPECT_EQ(Ours, Theirs) << Option;
        EXPECT_NE(std::find(Ours.begin(), Ours.end(), Root / "mnt"), Ours.end());
        EXPECT_EQ(std::find(Ours.begin(), Ours.end(), Root / "mnt/inside"), Ours.end());
    }
}

TEST_F(ListingAgainstFindTest, LongFieldsAreWhatStatSays) {
    const std::vector<std::string> Long = Torvane({"-l"});
    // -l adds fields to records and must not change how many there are.
    ASSERT_EQ(Long.size(), Torvane({}).size());
    for (const std::string& Record : Long) {
        // The first tab ends the path, as no name in this tree holds one.
        const size_t Tab = Record.find('\t'), Tab2 = Record.find('\t', Tab + 1);
        ASSERT_NE(Tab2, std::string::npos) << Record;
        const std::string Path = Record.substr(0, Tab);
        struct stat St {};
        // lstat describes the link itself; stat would describe src, a folder, and the expected
        // size would be empty.
        ASSERT_EQ(::lstat(Path.c_str(), &St), 0) << Path;
        struct tm Local {};
        ::localtime_r(&St.st_mtime, &Local);
        char Time[32];
        std::strftime(Time, sizeof Time, "%Y-%m-%d %H:%M:%S", &Local);
        const std::string Size = S_ISDIR(St.st_mode) ? "" : std::to_string(St.st_size);
        EXPECT_EQ(Record.substr(Tab), "\t" + Size + "\t" + Time) << Path;
    }
    // The link is described as itself: its own size, the length of "src".
    const std::string Link = Root / "link" + "\t3\t";
    EXPECT_EQ(std::count_if(Long.begin(), Long.end(), [&](const std::string& R) { return R.rfind(Link, 0) == 0; }), 1);
}

} // namespace
} // namespace tv
