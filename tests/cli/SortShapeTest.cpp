// Sort keys, templates, JSON Lines and the size and time limits, on real files, against
// GNU find where find can say the same.
#include "cli/CommandLine.h"
#include "fs/FileSystem.h"
#include "testing/TempFolder.h"
#include "PrintedListing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace tv {
namespace {

// Records ended by NUL, sorted so that two listings compare as sets.
std::vector<AnsiString> Records(const AnsiString& Text, bool Sorted = true) {
    // Text must end in NUL, since Start moves to one past the NUL that closes a record. The bytes
    // `a`, NUL, `b`, NUL give two records, and an empty text gives none. Tests that check order
    // pass false for Sorted, because sorting here would hide a wrong order.
    std::vector<AnsiString> Result;
    for (std::size_t Start = 0; Start < Text.size();) {
        const std::size_t End = Text.find('\0', Start);
        Result.push_back(Text.substr(Start, End - Start));
        Start = End + 1;
    }
    if (Sorted) std::sort(Result.begin(), Result.end());
    return Result;
}

AnsiString Quoted(const AnsiString& Text) {
    AnsiString Result = "'";
    // A single quote cannot stand inside single quotes, so it closes the string, adds an escaped
    // quote and opens a new string: it's becomes 'it'\''s'. Spaces, newlines and bytes that are
    // not UTF-8 pass through unchanged.
    for (char C : Text) Result += C == '\'' ? AnsiString("'\\''") : AnsiString(1, C);
    return Result + "'";
}

// What a shell command writes on standard output.
AnsiString Output(const AnsiString& Command) {
    std::FILE* Pipe = popen(Command.c_str(), "r");
    EXPECT_NE(Pipe, nullptr) << Command;
    if (!Pipe) return {};
    AnsiString Text;
    char Buffer[4096];
    // The count from fread goes to append, so NUL bytes in the output are kept. Records needs them
    // to split the text.
    for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Text.append(Buffer, Got);
    // For a pipeline such as find | sort | cut the shell reports the status of its last command,
    // cut; for a lone find the status is find's own.
    EXPECT_EQ(pclose(Pipe), 0) << Command;
    return Text;
}

// Files whose sizes lie on both sides of every unit (sparse, so the large ones cost
// nothing), times set with touch -d, names with digits, spaces, a newline, a leading dash
// and bytes that are not UTF-8, a folder and a link.
class SortShapeTest : public testing::Test {
protected:
    static constexpr std::uint64_t K = 1000, Ki = 1024;
    SortShapeTest() {
        // The programs started by Output and Touch inherit both variables, so find and sort work
        // in one fixed locale and a date without a zone means UTC to touch and find. tzset makes
        // this process reread TZ; the JSON test expects the offset +00:00 for that reason.
        setenv("LC_ALL", "C.UTF-8", 1);
        setenv("TZ", "UTC", 1);
        tzset();
        mkdir((Folder / "sub 1").c_str(), 0700);
        std::uint64_t Sizes[] = {0, 1};
        // N runs on through both loops. Eight units with three sizes each make s0.bin to s23.bin:
        // s0 to s2 hold 999, 1000 and 1001 bytes, s3 to s5 hold 1023, 1024 and 1025, and so on.
        // The sizes 0 and 1 then become s24.bin and s25.bin.
        int N = 0;
        for (std::uint64_t Unit : {K, Ki, K * K, Ki * Ki, K * K * K, Ki * Ki * Ki, K * K * K * K, Ki * Ki * Ki * Ki})
            for (std::uint64_t Size : {Unit - 1, Unit, Unit + 1}) Make("s" + std::to_string(N++) + ".bin", Size);
        for (std::uint64_t Size : Sizes) Make("s" + std::to_string(N++) + ".bin", Size);
        Make("sub 1/file10.txt", 10);
        Make("sub 1/file2.txt", 2);
        Make("sub 1/File11.txt", 11);
        Make("-dash\nline", 3);
        Make(AnsiString("bad\xff\xfe name.txt"), 5);
        for (const char* Name : {"tie B", "tie a", "tie c"}) Make(Name, 7);
        // A link's own size is the length of its target's name, here 6 bytes, so find counts it as
        // a small entry that is not a folder.
        EXPECT_EQ(symlink("s0.bin", (Folder / "link").c_str()), 0);
        // Times far from each other and from now; the link keeps the time it was made.
        const char* Times[] = {"2001-02-03 04:05:06", "2019-12-31 23:59:59", "2020-01-01 00:00:01",
                               "2020-06-01 12:00:00", "2020-06-01 12:00:01", "1999-01-01 00:00:00"};
        // `sub 1` comes last in the list and gets 1999. Its files must exist by then, because
        // making a file in a folder renews the folder's time; touching a file inside it does not.
        int T = 0;
        for (const char* Name : {"s0.bin", "s1.bin", "s2.bin", "sub 1/file2.txt", "-dash\nline", "sub 1"})
            Touch(Name, Times[T++]);
    }

    void Make(const AnsiString& Name, std::uint64_t Size) {
        const int Fd = open((Folder / Name).c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        // A failed ASSERT leaves Make alone, not its caller, so the constructor goes on to the
        // next file after reporting the name.
        ASSERT_GE(Fd, 0) << Name;
        ASSERT_EQ(ftruncate(Fd, static_cast<off_t>(Size)), 0) << Name;
        close(Fd);
    }
    void Touch(const AnsiString& Name, const char* When) {
        // With -h a link would get the time itself instead of its target. The path begins with the
        // folder, so touch does not take `-dash` for an option.
        ASSERT_EQ(std::system(("touch -h -d " + Quoted(When) + " " + Quoted(Folder / Name)).c_str()), 0);
    }

    // --print -0 with Args before the folder.
    AnsiString Print(std::vector<AnsiString> Args, int* Status = nullptr) {
        Args.push_back("-0");
        Args.push_back(Folder.Path());
        TCommandLine Line;
        AnsiString Error;
        EXPECT_TRUE(ParseCommandLine(Args, Line, Error)) << Error;
        return test::PrintedListing(Line, DefaultFileSystem(), Status);
    }
    // find's records for Expression, each ended by NUL.
    AnsiString Find(const AnsiString& Expression, const AnsiString& Print = "-print0") {
        // -mindepth 1 leaves out the starting folder itself. Expression goes to the shell
        // unquoted, so callers quote their own patterns and may add a pipeline; they then pass an
        // empty Print and write the records with -printf.
        return Output("find " + Quoted(Folder.Path()) + " -mindepth 1 " + Expression + " " + Print);
    }

    // Members are built before the constructor's body runs, so the body can fill this folder.
    // GoogleTest makes a new fixture object for each test, so a file that one test adds or touches
    // is not seen by the next.
    test::TTempFolder Folder{"torvane-shape"};
};

// A signed size limit includes its bound, while find's + and - exclude theirs. So +1k, at least
// 1000 bytes, is written -size +999c, and -1k, at most 1000 bytes, is -size -1001c. Size limits
// drop folders, hence ! -type d; time limits keep them.
TEST_F(SortShapeTest, SizeAndTimeLimitsKeepWhatFindKeeps) {
    struct TCase {
        std::vector<AnsiString> Args;
        AnsiString Find;
    };
    // Units ignore case, and the i changes the factor: 1k is 1000 and 1KI is 1024. Repeated limits
    // must all hold, so +1k with +1m comes down to +1m. The window from 2019-12-31 23:59:58 to
    // 2020-06-01 keeps just s1.bin and s2.bin. The spans are measured from slightly different
    // moments by the two programs, which is harmless because the files are either new or years
    // old.
    const TCase Cases[] = {
        {{"-S", "+1k"}, "! -type d -size +999c"},
        {{"--size=-1k"}, "! -type d -size -1001c"},
        {{"-S1k"}, "! -type d -size 1000c"},
        {{"-S", "+1ki"}, "! -type d -size +1023c"},
        {{"-S", "-1KI"}, "! -type d -size -1025c"},
        {{"-S", "1Ki"}, "! -type d -size 1024c"},
        {{"-S", "+1m"}, "! -type d -size +999999c"},
        {{"-S", "-1mi"}, "! -type d -size -1048577c"},
        {{"-S", "1M"}, "! -type d -size 1000000c"},
        {{"-S", "+1g"}, "! -type d -size +999999999c"},
        {{"-S", "-1Gi"}, "! -type d -size -1073741825c"},
        {{"-S", "1t"}, "! -type d -size 1000000000000c"},
        {{"-S", "+1TI"}, "! -type d -size +1099511627775c"},
        {{"-S", "0b"}, "! -type d -size 0c"},
        {{"-S", "+1k", "-S", "-1mi"}, "! -type d -size +999c -size -1048577c"},
        {{"-S", "+1k", "-S", "+1m"}, "! -type d -size +999999c"},
        {{"--changed-within", "2020-01-01"}, "-newermt '2020-01-01'"},
        {{"--changed-before", "2020-01-01"}, "! -newermt '2020-01-01'"},
        {{"--changed-within", "2019-12-31 23:59:58", "--changed-before", "2020-06-01"},
         "-newermt '2019-12-31 23:59:58' ! -newermt '2020-06-01'"},
        {{"--changed-within", "3d"}, "-newermt '3 days ago'"},
        {{"--changed-before", "2weeks"}, "! -newermt '2 weeks ago'"},
        {{"--changed-before", "1y", "-S", "-1k"}, "! -type d -size -1001c ! -newermt '1 year ago'"},
    };
    for (const TCase& Case : Cases) {
        const std::vector<AnsiString> Listed = Records(Print(Case.Args));
        EXPECT_EQ(Listed, Records(Find(Case.Find))) << Case.Args[0] << " " << Case.Find;
        // Without this check a case in which both sides list nothing would pass and prove nothing.
        EXPECT_FALSE(Listed.empty()) << Case.Find;
    }
}

// find puts the key and a tab before each path, sort orders by that number, and cut removes the
// key again. The -z flags make NUL the end of a record, so the name with a newline stays whole.
// The size limit also drops the folder `sub 1`, which matches s* too. The date limit leaves the
// six entries with set times: `sub 1`, s0.bin, s1.bin, s2.bin, file2.txt and the dash file, oldest
// first.
TEST_F(SortShapeTest, SortKeysOrderAsFindAndSortDo) {
    struct TCase {
        std::vector<AnsiString> Args;
        AnsiString Find;
    };
    // Distinct sizes and distinct times: the order is the key's alone.
    const TCase Cases[] = {
        {{"--sort=size", "-S", "+2b", "-n", "s*"}, "-name 's*' ! -type d -size +1c -printf '%s\\t%p\\0' | sort -z -n | cut -z -f2-"},
        {{"--sort=size", "--reverse", "-S", "+2b", "-n", "s*"},
         "-name 's*' ! -type d -size +1c -printf '%s\\t%p\\0' | sort -z -n -r | cut -z -f2-"},
        {{"--sort=time", "--changed-before", "2021-01-01"},
         "! -newermt 2021-01-01 -printf '%T@\\t%p\\0' | sort -z -n | cut -z -f2-"},
        {{"--sort=time", "--reverse", "--changed-before", "2021-01-01"},
         "! -newermt 2021-01-01 -printf '%T@\\t%p\\0' | sort -z -n -r | cut -z -f2-"},
    };
    // Both sides keep the order in which they were written, so a difference in order alone fails.
    for (const TCase& Case : Cases)
        EXPECT_EQ(Records(Print(Case.Args), false), Records(Find(Case.Find, ""), false)) << Case.Find;
}

TEST_F(SortShapeTest, TiesGoByNameAndNaturalCountsDigitRuns) {
    // Letters compare without case, so File11 follows file10 although F comes before f as a byte.
    // The digit runs compare as the numbers 2, 10 and 11. The expected paths start below the
    // folder because of -r.
    const std::vector<AnsiString> Natural = Records(Print({"--sort=natural", "-r", "-n", "*.txt", "-t", "f"}), false);
    EXPECT_EQ(Natural, (std::vector<AnsiString>{AnsiString("bad\xff\xfe name.txt"), "sub 1/file2.txt",
                                                  "sub 1/file10.txt", "sub 1/File11.txt"}));
    // By name, the digits are characters: 1 < 2.
    EXPECT_EQ(Records(Print({"--sort", "-r", "-n", "[fF]ile*"}), false),
              (std::vector<AnsiString>{"sub 1/file10.txt", "sub 1/File11.txt", "sub 1/file2.txt"}));
    // The short option -s sorts by name as a bare --sort does, and --reverse gives the exact
    // mirror of the list above.
    EXPECT_EQ(Records(Print({"-s", "--reverse", "-r", "-n", "[fF]ile*"}), false),
              (std::vector<AnsiString>{"sub 1/file2.txt", "sub 1/File11.txt", "sub 1/file10.txt"}));
    // Equal sizes and equal times go by name, in both directions.
    EXPECT_EQ(Records(Print({"--sort=size", "-r", "-n", "tie*"}), false), (std::vector<AnsiString>{"tie a", "tie B", "tie c"}));
    EXPECT_EQ(Records(Print({"--sort=size", "--reverse", "-r", "-n", "tie*"}), false),
              (std::vector<AnsiString>{"tie c", "tie B", "tie a"}));
    // `tie a` keeps the time it was made and so comes last as the newest. The other two now share
    // one time and fall back to their names, B before c.
    Touch("tie B", "2010-01-01");
    Touch("tie c", "2010-01-01");
    EXPECT_EQ(Records(Print({"--sort=time", "-r", "-n", "tie*"}), false), (std::vector<AnsiString>{"tie B", "tie c", "tie a"}));
}

// Digit runs that differ only in leading zeros are the same number: such lines go by name.
TEST_F(SortShapeTest, NaturalTiesGoByName) {
    mkdir((Folder / "nat").c_str(), 0700);
    // The files are made in an order that is neither the expected one nor its reverse, so a
    // listing that skips the sort is unlikely to pass.
    for (const char* Name : {"n1", "n00001", "n10", "n01", "n2", "n0001", "n09", "n001"}) Make(AnsiString("nat/") + Name, 0);
    // The first five all mean 1. As names, the one with more zeros comes first, because at the
    // first difference a 0 meets the 1: n0001 goes before n001. The run 09 counts as 9 and stays
    // ahead of 10.
    const std::vector<AnsiString> Order{"nat/n00001", "nat/n0001", "nat/n001", "nat/n01", "nat/n1",
                                        "nat/n2",     "nat/n09",   "nat/n10"};
    // The sorted result must not depend on how many threads walk the tree. The pattern wants a
    // digit after the n, which keeps the folder `nat` itself out of the list.
    for (const char* Threads : {"1", "3"}) {
        EXPECT_EQ(Records(Print({"--sort=natural", "-j", Threads, "-r", "-n", "n[0-9]*"}), false), Order) << Threads;
        EXPECT_EQ(Records(Print({"--sort=natural", "--reverse", "-j", Threads, "-r", "-n", "n[0-9]*"}), false),
                  std::vector<AnsiString>(Order.rbegin(), Order.rend()))
            << Threads;
    }
}

TEST_F(SortShapeTest, TemplatePlaceholdersSayWhatFindPrintfSays) {
    struct TCase {
        AnsiString Template, Printf, Type;
    };
    // The forms {}, {/} and {//} stand for path, name and parent. Doubled braces give one literal
    // brace, so {{{size}}}:{name} prints {999}:s0.bin for s0.bin. A folder's {size} is empty, so
    // the last case prints just `sub 1`.
    const TCase Cases[] = {
        {"{path}|{name}|{parent}|{type}|{mtime}", "%p|%f|%h|%y|%TY-%Tm-%Td %TT", ""},
        {"{}|{/}|{//}", "%p|%f|%h", ""},
        {"{{{size}}}:{name}", "{%s}:%f", "f"},
        {"{size}{name}", "%f", "d"},
    };
    for (const TCase& Case : Cases) {
        // For type f the find side says ! -type d, as the link is expected among the files. The
        // loop below cuts a dot and its ten digits where the dot stands three characters after a
        // colon: 04:05:06.0000000000 becomes 04:05:06. The dot in s0.bin fails that test and
        // stays.
        AnsiString Found = Find(Case.Type == "f" ? "! -type d" : Case.Type == "d" ? "-type d" : "", "-printf " + Quoted(Case.Printf + "\\0"));
        // find writes the seconds' fraction too.
        for (std::size_t Dot = 0; (Dot = Found.find('.', Dot)) != AnsiString::npos; ++Dot)
            if (Dot >= 8 && Found[Dot - 3] == ':' && Found.find_first_not_of("0123456789", Dot + 1) == Dot + 11)
                Found.erase(Dot, 11);
        std::vector<AnsiString> Args{"--format", Case.Template};
        if (!Case.Type.empty()) Args.insert(Args.end(), {"-t", Case.Type});
        EXPECT_EQ(Records(Print(Args)), Records(Found)) << Case.Template;
    }
}

TEST_F(SortShapeTest, JsonLinesReadBackAsThePrintedPaths) {
    // Parsed by a JSON reader, each path's bytes come back by the rule the manual states.
    const AnsiString Json = Print({"--json", "--sort=name"});
    // The script and its input go in a second folder, because the fixture's folder is listed once
    // more below and new files there would change that listing.
    test::TTempFolder Out{"torvane-json"};
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before python3 opens it.
    std::ofstream(Out / "list.json", std::ios::binary) << Json;
    const AnsiString Script = R"(
import json, sys
for record in open(sys.argv[1], 'rb').read().split(b'\0')[:-1]:
    o = json.loads(record.decode('utf-8'))
    assert set(o) == {'path', 'type', 'size', 'modified'}, o
    assert o['type'] in 'fdl' and len(o['type']) == 1, o
    assert (o['size'] is None) == (o['type'] == 'd'), o
    assert o['modified'][10] == 'T' and o['modified'][-6] in '+-', o
    sys.stdout.buffer.write(o['path'].encode('utf-8', 'surrogateescape') + b'\0')
)";
    std::ofstream(Out / "read.py") << Script;
    // Neither side goes through Records, so the paths must match byte for byte and in the same
    // order.
    EXPECT_EQ(Output("python3 " + Quoted(Out / "read.py") + " " + Quoted(Out / "list.json")), Print({"--sort"}));
    // The doubled backslash in the C++ literal means that the JSON text holds the escape itself,
    // not the raw byte.
    EXPECT_NE(Json.find("bad\\udcff\\udcfe name.txt"), AnsiString::npos);
    EXPECT_NE(Json.find("-dash\\nline\",\"type\":\"f\",\"size\":3,\"modified\":\"2020-06-01T12:00:01+00:00\""),
              AnsiString::npos);
}

// --print -0 of Folder with Args before it.
AnsiString PrintFolder(const test::TTempFolder& Folder, std::vector<AnsiString> Args) {
    Args.push_back("-0");
    Args.push_back(Folder.Path());
    TCommandLine Line;
    AnsiString Error;
    EXPECT_TRUE(ParseCommandLine(Args, Line, Error)) << Error;
    return test::PrintedListing(Line, DefaultFileSystem());
}

// Each kind of entry has its own letter, the one find's %y gives it, in a template and in
// JSON, found by the walk or named as an argument, and for every thread count. Device nodes
// are made only where the system lets this process make them.
TEST(SortShapeKinds, EachKindHasTheLetterFindGivesIt) {
    setenv("LC_ALL", "C.UTF-8", 1);
    test::TTempFolder Folder{"torvane-kinds"};
    // Each entry is named after its letter.
    std::ofstream(Folder / "f") << "x";
    ASSERT_EQ(mkdir((Folder / "d").c_str(), 0700), 0);
    ASSERT_EQ(symlink("f", (Folder / "l").c_str()), 0);
    ASSERT_EQ(mkfifo((Folder / "p").c_str(), 0600), 0);
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const AnsiString SocketPath = Folder / "s";
    // The path must be shorter than the array to leave room for the closing NUL, which the zeroed
    // Address already holds.
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path);
    std::copy(SocketPath.begin(), SocketPath.end(), Address.sun_path);
    ASSERT_EQ(bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0);
    // bind made the entry in the folder, and closing the descriptor does not remove it.
    close(Socket);
    AnsiString Letters = "dflps";
    // Making a device node usually needs privileges. A refusal is no failure: the letter is left
    // out of Letters, and the expectations below are built from that string.
    if (mknod((Folder / "b").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) Letters += 'b';
    if (mknod((Folder / "c").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0) Letters += 'c';
    if (Letters.size() < 7) std::printf("device nodes could not be made here: only %s checked\n", Letters.c_str());

    const AnsiString Found = Output("find " + Quoted(Folder.Path()) + " -mindepth 1 -printf '%f %y\\0'");
    std::vector<AnsiString> Expected;
    for (char Letter : Letters) Expected.push_back(AnsiString(1, Letter) + " " + Letter);
    std::sort(Expected.begin(), Expected.end());
    // This checks the entries against find first, so a later mismatch points at the listing and
    // not at the setup.
    ASSERT_EQ(Records(Found), Expected);
    for (const char* Threads : {"1", "3"}) {
        SCOPED_TRACE(Threads);
        EXPECT_EQ(Records(PrintFolder(Folder, {"-j", Threads, "--format", "{name} {type}"})), Expected);
        const std::vector<AnsiString> Json = Records(PrintFolder(Folder, {"-j", Threads, "--json", "-r"}));
        // The loop below compares each line with its own path letter, so it would not notice a
        // missing entry; this count does.
        ASSERT_EQ(Json.size(), Letters.size());
        // The opening {"path":" is 9 characters long, so the one-letter name stands at index 9.
        // With the type it makes 22 characters, such as {"path":"p","type":"p". This needs -r,
        // which leaves the bare name as the path.
        for (const AnsiString& Line : Json)
            EXPECT_EQ(Line.substr(0, 22), "{\"path\":\"" + Line.substr(9, 1) + "\",\"type\":\"" + Line.substr(9, 1) + "\"")
                << Line;
    }
    // Named on the command line, an entry is looked at by its path.
    for (char Letter : Letters) {
        // A folder named as an argument has its contents listed, so it gives no single record of
        // its own.
        if (Letter == 'd') continue;
        TCommandLine Line;
        AnsiString Error;
        ASSERT_TRUE(ParseCommandLine({"--format", "{type}", "-0", Folder / AnsiString(1, Letter)}, Line, Error)) << Error;
        EXPECT_EQ(test::PrintedListing(Line, DefaultFileSystem()), AnsiString(1, Letter) + '\0');
    }
}

// Folders sort by their own size, as find's %s gives it, and by their own time, among the
// files; with distinct values the order is the key's alone.
TEST(SortShapeKinds, FoldersSortByTheirOwnSizeAndTime) {
    setenv("LC_ALL", "C.UTF-8", 1);
    test::TTempFolder Folder{"torvane-folder-sizes"};
    ASSERT_EQ(mkdir((Folder / "empty").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((Folder / "full").c_str(), 0700), 0);
    // Long names grow a folder past its first block.
    for (int I = 0; I < 300; ++I) std::ofstream(Folder / ("full/" + AnsiString(200, 'x') + std::to_string(I)));
    struct stat Empty{}, Full{};
    ASSERT_EQ(stat((Folder / "empty").c_str(), &Empty), 0);
    ASSERT_EQ(stat((Folder / "full").c_str(), &Full), 0);
    // The size `between` gets below lies between the two folders only if `full` is larger than
    // `empty`.
    ASSERT_LT(Empty.st_size, Full.st_size);
    // Odd sizes tie with no folder.
    for (const auto& [Name, Size] : {std::pair<const char*, off_t>{"one", 1}, {"between", Empty.st_size + 1},
                                     {"beyond", Full.st_size + 1}}) {
        const int Fd = open((Folder / Name).c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(Fd, 0);
        ASSERT_EQ(ftruncate(Fd, Size), 0);
        close(Fd);
    }
    // Followed as a folder, a link is still described as itself.
    ASSERT_EQ(symlink("full", (Folder / "link").c_str()), 0);
    // The times follow another order than the sizes, so sorting by the wrong key shows. The link
    // is not touched and stays the newest. Touching comes last because filling `full` renewed its
    // time.
    int Day = 1;
    for (const char* Name : {"full", "beyond", "empty", "one", "between"})
        ASSERT_EQ(std::system(("touch -d '2001-01-0" + std::to_string(Day++) + "' " + Quoted(Folder / Name)).c_str()), 0);
    struct TCase {
        std::vector<AnsiString> Args;
        AnsiString Printf, SortFlags;
    };
    // With 4096 bytes for `empty`, the size order is one (1), link (4, the length of `full`),
    // empty, between (4097), full, beyond. Under --follow the same order is expected of find,
    // which does not follow links here.
    const TCase Cases[] = {
        {{"--sort=size"}, "%s", "-n"},
        {{"--sort=size", "--reverse"}, "%s", "-n -r"},
        {{"--sort=size", "--follow"}, "%s", "-n"},
        {{"--sort=time"}, "%T@", "-n"},
        {{"--sort=time", "--reverse"}, "%T@", "-n -r"},
    };
    for (const TCase& Case : Cases) {
        for (const char* Threads : {"1", "3"}) {
            std::vector<AnsiString> Args = Case.Args;
            // The depth limit matches -maxdepth 1 and keeps the 300 long names out of the
            // comparison, and -r gives the same paths as %P.
            Args.insert(Args.end(), {"--max-depth", "1", "-r", "-j", Threads});
            const AnsiString Sorted = Output("find " + Quoted(Folder.Path()) + " -mindepth 1 -maxdepth 1 -printf '" +
                                             Case.Printf + "\\t%P\\0' | sort -z " + Case.SortFlags + " | cut -z -f2-");
            EXPECT_EQ(Records(PrintFolder(Folder, Args), false), Records(Sorted, false)) << Case.Args.back() << " " << Threads;
        }
    }
}

TEST(SortShapeCommandLine, WrongValuesAreUsageErrorsThatSayWhy) {
    struct TCase {
        std::vector<AnsiString> Args;
        AnsiString Error;
    };
    // Two cases overflow at different steps: 99999999999999999999 does not fit in 64 bits as a
    // number, while 20000000 does but its product with 2 to the 40th, about 2.2e19, does not.
    // Template positions count from 1, so the brace in a{nam} is at position 2.
    const TCase Cases[] = {
        {{"-S", "1q"}, "invalid size '1q' for -S: unknown unit 'q'"},
        {{"--size", "k"}, "invalid size 'k' for --size: a size is [+|-]N[UNIT]"},
        {{"-S", "+99999999999999999999"}, "the number is too large"},
        {{"-S", "20000000ti"}, "the size is too large"},
        {{"--changed-within", "3x"}, "invalid time '3x' for --changed-within: unknown unit 'x'"},
        {{"--changed-within", "3"}, "a unit must follow each number"},
        {{"--changed-before", "2023-02-30"}, "invalid time '2023-02-30' for --changed-before: no such date or time"},
        {{"--changed-before", "2023-1-3"}, "not a span such as 2d or a date"},
        {{"--changed-before", ""}, "empty time"},
        {{"--sort=size2"}, "invalid sort key 'size2' for --sort (name, natural, size or time)"},
        {{"--format", "{name"}, "a '{' that is never closed at position 1 of the template"},
        {{"--format", "a{nam}"}, "unknown placeholder '{nam}' at position 2 of the template"},
        {{"--format", "{a{name}}"}, "a '{' that is never closed at position 1"},
        {{"--format", "x}"}, "a '}' alone at position 2"},
        {{"--format", "{}", "--json"}, "give one of them"},
        {{"--json", "-l"}, "give one of them"},
    };
    for (const TCase& Case : Cases) {
        std::vector<AnsiString> Args = Case.Args;
        Args.insert(Args.begin(), "-p");
        Args.push_back("dir");
        TCommandLine Line;
        AnsiString Error;
        EXPECT_FALSE(ParseCommandLine(Args, Line, Error)) << Case.Error;
        // The expected text may be just a part of the message, so most cases leave out the words
        // around it.
        EXPECT_NE(Error.find(Case.Error), AnsiString::npos) << Error;
    }
}

} // namespace
} // namespace tv
