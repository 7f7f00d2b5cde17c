/*
 * Turns the argument words into a TCommandLine and holds the help and version texts.
 * ParseCommandLine copies the words into a writable argv, lets getopt_long walk it and switches on
 * each option; the Take functions check a value and store it only when it is allowed. The first
 * refusal ends the scan with a message in Error that names the option concerned. Rules that span
 * several options, such as clashing line shapes, are checked after the scan. The scan works
 * through getopt's global variables, so two calls must not overlap.
 */
#include "CommandLine.h"

#include "listing/ListingRules.h"

#include <climits>
#include <getopt.h>

namespace tv {

namespace {

// Options with no letter of their own.
enum : int { kScreenshot = 256, kReverse, kChangedWithin, kChangedBefore, kFormat, kJson };

// "+": options end at the first path, whatever POSIXLY_CORRECT says; the leading ":" makes
// a missing value its own case.
constexpr const char* kShortOptions = "+:prs0t:n:E:d:lxLj:S:hV";

// The null flag field makes getopt_long return the last field, so "--print" and "-p" reach the
// same case. An optional value has to be attached: "--sort=size" sets a key, while in "--sort
// size" the word "size" is already the first path. The short "s" takes no value at all. The
// all-zero entry ends the table.
const option kLongOptions[] = {
    {"print", no_argument, nullptr, 'p'},
    {"relative", no_argument, nullptr, 'r'},
    {"sort", optional_argument, nullptr, 's'},
    {"reverse", no_argument, nullptr, kReverse},
    {"null", no_argument, nullptr, '0'},
    {"type", required_argument, nullptr, 't'},
    {"name", required_argument, nullptr, 'n'},
    {"exclude", required_argument, nullptr, 'E'},
    {"max-depth", required_argument, nullptr, 'd'},
    {"long", no_argument, nullptr, 'l'},
    {"one-file-system", no_argument, nullptr, 'x'},
    {"follow", no_argument, nullptr, 'L'},
    {"threads", required_argument, nullptr, 'j'},
    {"size", required_argument, nullptr, 'S'},
    {"changed-within", required_argument, nullptr, kChangedWithin},
    {"changed-before", required_argument, nullptr, kChangedBefore},
    {"format", required_argument, nullptr, kFormat},
    {"json", no_argument, nullptr, kJson},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {nullptr, 0, nullptr, 0},
};

// The word of the command line that getopt_long has just stopped at: the one it finished,
// or the one it is still inside (an unknown letter in the middle of "-pxs").
const char* CurrentWord(char* const* Argv, int WordBefore) { return optind > WordBefore ? Argv[optind - 1] : Argv[optind]; }

// The option as the user wrote it: a long one up to its "=", or the short letter.
AnsiString OptionAsTyped(const AnsiString& Word, int Letter) {
    // "--max-depth=0" gives "--max-depth"; without a "=" find returns npos and substr takes the
    // whole word.
    if (Word.rfind("--", 0) == 0) return Word.substr(0, Word.find('='));
    // The letter comes from getopt, not from the word, because in "-pqs" only getopt knows that it
    // stopped at "q".
    return AnsiString("-") + static_cast<char>(Letter);
}

// Accepts exactly "f" or "d"; for anything else Filter keeps what it had and the caller words the
// error.
bool TakeType(const char* Value, TEntryFilter& Filter) {
    const AnsiString Text = Value;
    if (Text == "f") Filter.Type = TEntryFilter::TType::File;
    else if (Text == "d") Filter.Type = TEntryFilter::TType::Folder;
    else return false;
    return true;
}

// The user's own pattern, or why it is refused.
bool TakePattern(const char* Value, const AnsiString& Option, std::vector<AnsiString>& Patterns, AnsiString& Error) {
    // Each refusing case returns from inside the switch, so only a pattern without a fault reaches
    // the push_back below.
    switch (CheckPattern(Value)) {
    case TPatternFault::Empty: Error = "empty pattern for " + Option; return false;
    case TPatternFault::UnmatchedBracket:
        Error = "invalid pattern '" + AnsiString(Value) + "' for " + Option + " (a '[' without its ']')";
        return false;
    case TPatternFault::None: break;
    }
    Patterns.push_back(Value);
    return true;
}

// A whole number from 1 to the largest int, written in decimal digits alone.
bool TakeDepth(const char* Value, int& Depth) {
    // ParseDepth may yield 0, which is refused here because depth 1 already means a folder's own
    // entries.
    const std::optional<int> Number = ParseDepth(Value);
    if (!Number || *Number < 1) return false;
    Depth = *Number;
    return true;
}

// A positive whole number in decimal digits, no sign.
bool TakeThreads(const char* Value, unsigned& Threads) {
    // Wider than the result, so that the range test can follow each digit: Number is at most
    // UINT_MAX before a step, and ten times that plus 9 still fits. With a 32-bit unsigned,
    // "4294967296" reaches 429496729 after nine digits, becomes 4294967296 with the tenth and is
    // refused.
    unsigned long long Number = 0;
    if (*Value == 0) return false;
    for (const char* C = Value; *C; ++C) {
        if (*C < '0' || *C > '9') return false;
        Number = Number * 10 + static_cast<unsigned>(*C - '0');
        if (Number > UINT_MAX) return false;
    }
    // Catches "0" and "000"; leading zeros before another digit are accepted, so "08" gives 8.
    if (Number == 0) return false;
    Threads = static_cast<unsigned>(Number);
    return true;
}

// A size or time limit, or why it is refused.
bool TakeLimit(const char* Value, const AnsiString& Option, TEntryLimits& Limits, AnsiString& Error) {
    // Filled by ParseSize or ParseWhen with the reason that ends the message below.
    AnsiString Why;
    // Option is the name used for messages, so both spellings of the size option must be tested;
    // whatever else arrives is taken as a time. A new option routed here needs a branch of its
    // own.
    if (Option == "-S" || Option == "--size") {
        if (const std::optional<TSizeBound> Bound = ParseSize(Value, Why)) {
            Limits.Add(*Bound);
            return true;
        }
    } else if (const std::optional<TFileTime> Instant = ParseWhen(Value, FileTimeNow(), Why)) {
        // ParseWhen was given the present time for this one option, so a span such as "2d" becomes
        // a fixed instant here and does not move while the listing runs.
        if (Option == "--changed-within") Limits.ChangedWithin(*Instant);
        else Limits.ChangedBefore(*Instant);
        return true;
    }
    // Both failed parses fall through to here; the option name decides once more which noun the
    // message uses.
    Error = "invalid " + AnsiString(Option == "-S" || Option == "--size" ? "size" : "time") + " '" + Value + "' for " +
            Option + ": " + Why;
    return false;
}

// The ways of shaping a line exclude one another.
bool CheckShapes(const TCommandLine& Line, AnsiString& Error) {
    // Counts the shapes asked for: --json with --long makes 2 and is refused, while none or one
    // passes.
    const int Shapes = (Line.Format ? 1 : 0) + (Line.Json ? 1 : 0) + (Line.Start.Listing.Long ? 1 : 0);
    if (Shapes < 2) return true;
    Error = "--format, --json and --long each shape the whole line; give one of them";
    return false;
}

} // namespace

// Works on a private copy of Args, then cuts the paths out of Args itself by the index at which
// getopt stopped. After a refusal Result may hold the options read before it, so a caller should
// use it only when true is returned.
bool ParseCommandLine(const std::vector<AnsiString>& Args, TCommandLine& Result, AnsiString& Error) {
    // Options from an earlier call must not linger, since the switch below mostly sets fields and
    // seldom clears them.
    Result = TCommandLine();
    // getopt_long may reorder nothing (the "+"), but it wants writable strings.
    std::vector<AnsiString> Words;
    Words.reserve(Args.size() + 1);
    // getopt_long skips the first word as the program's name, so the word at index i here is
    // Args[i - 1].
    Words.push_back("torvane");
    Words.insert(Words.end(), Args.begin(), Args.end());
    std::vector<char*> Argv;
    // These pointers lead into the strings of Words, which must not grow or change from here until
    // the scan is over.
    for (AnsiString& Word : Words) Argv.push_back(Word.data());
    // An argv ends with a null pointer that Argc does not count.
    Argv.push_back(nullptr);
    const int Argc = static_cast<int>(Words.size());

    // Gathered across every -n and handed to the filter in one call after the scan.
    std::vector<AnsiString> Names;
    optind = 0; // a fresh scan, also when called again
    // Keeps getopt from printing messages itself; the caller prints Error instead.
    opterr = 0;
    for (;;) {
        // getopt_long sets this when it accepts a long option, so a value of 0 or more tells Typed
        // to take the name from the table.
        int LongIndex = -1;
        // Cleared before each step, so that a nonzero value in the error cases belongs to this
        // step and not to an earlier one.
        optopt = 0;
        // The 0 that asks for a fresh scan is not a word index; the first word scanned is 1. If
        // optind has moved past this value after the call, a word was finished; if not, getopt is
        // still inside a cluster of letters.
        const int WordBefore = optind > 0 ? optind : 1;
        const int Option = getopt_long(Argc, Argv.data(), kShortOptions, kLongOptions, &LongIndex);
        if (Option == -1) break;
        auto Typed = [&](int Letter) {
            // The table's full name is used even if the user shortened it: "--rev" is reported as
            // "--reverse".
            if (LongIndex >= 0) return AnsiString("--") + kLongOptions[LongIndex].name;
            return OptionAsTyped(CurrentWord(Argv.data(), WordBefore), Letter);
        };
        // Returns false so that a case can refuse and leave in one statement. It quotes optarg and
        // therefore serves only options that were given a value.
        auto Refuse = [&](const char* What, const char* Allowed) {
            Error = "invalid " + AnsiString(What) + " '" + AnsiString(optarg) + "' for " + Typed(Option) + " (" + Allowed + ")";
            return false;
        };
        switch (Option) {
        case 'p': Result.Print = true; break;
        case 'r': Result.Start.Listing.Relative = true; break;
        case 's':
            Result.Start.Sort = true;
            // Without a value optarg is null and SortKey stays as it was, so "--sort=size -s"
            // still sorts by size.
            if (optarg && !ParseSortKey(optarg, Result.Start.SortKey))
                return Refuse("sort key", "name, natural, size or time");
            break;
        // Turns sorting on but leaves the key alone, so --reverse and --sort=KEY may come in
        // either order.
        case kReverse: Result.Start.Sort = Result.Start.Reverse = true; break;
        case 'S':
        case kChangedWithin:
        case kChangedBefore:
            // TakeLimit tells its kinds of limit apart by this name. The two time options have no
            // letter, so their name comes from the table.
            if (!TakeLimit(optarg, Typed(Option), Result.Start.Listing.Limits, Error)) return false;
            break;
        case kFormat: {
            AnsiString Why;
            // A later --format replaces the template of an earlier one; an empty result means the
            // template was refused.
            Result.Format = TLineTemplate::Parse(optarg, Why);
            if (!Result.Format) {
                Error = "invalid template for --format: " + Why;
                return false;
            }
            break;
        }
        case kJson: Result.Json = true; break;
        case '0': Result.Null = true; break;
        case 'h': Result.Help = true; break;
        case 'V': Result.Version = true; break;
        case 'n':
            // An empty name stays what it always was: a pattern that matches no name.
            if (*optarg == 0) Names.emplace_back();
            else if (!TakePattern(optarg, Typed('n'), Names, Error)) return false;
            break;
        case 'E':
            // Excludes go straight into the listing options, unlike the -n patterns, which wait in
            // Names.
            if (!TakePattern(optarg, Typed('E'), Result.Start.Listing.Excludes, Error)) return false;
            break;
        case 'd':
            if (!TakeDepth(optarg, Result.Start.Listing.MaxDepth)) return Refuse("depth", "a whole number from 1");
            break;
        case 'l': Result.Start.Listing.Long = true; break;
        case 'x': Result.Start.Listing.OneFileSystem = true; break;
        case 'L': Result.Start.Listing.FollowLinks = true; break;
        case kScreenshot: Result.Start.Screenshot = optarg; break;
        case 't':
            if (!TakeType(optarg, Result.Start.Listing.Filter)) return Refuse("type", "f: files, d: folders");
            break;
        case 'j':
            if (!TakeThreads(optarg, Result.Start.Listing.Threads)) return Refuse("thread count", "a positive whole number");
            break;
        case ':':
            // LongIndex is still -1 here, so the name comes from the word itself: a final "--name"
            // gives "option --name needs a value", a final "-n" names "-n".
            Error = "option " + Typed(optopt) + " needs a value";
            return false;
        default: {
            // A known long option given a value it does not take still names its letter.
            const AnsiString Name = Typed(optopt);
            // For a known long option with an unwanted value, as in "--json=1", getopt leaves the
            // option's code in optopt; for an unknown long option it leaves 0. An unknown letter
            // also sets optopt, but its name starts with a single dash.
            if (optopt != 0 && Name.rfind("--", 0) == 0) Error = "option " + Name + " takes no value";
            else Error = "unknown option " + Name;
            return false;
        }
        }
    }
    // optind counts the program's name, which Args lacks, hence the step back by one. For "-p --
    // a" the scan stops at index 3 of Words, and Args from index 2 on is just "a".
    Result.Start.Paths.assign(Args.begin() + (optind > 1 ? optind - 1 : 0), Args.end());
    // Without any -n the filter's names are left untouched.
    if (!Names.empty()) Result.Start.Listing.Filter.SetNames(std::move(Names));
    // Runs whatever else was given, so clashing shapes are refused even beside --help.
    if (!CheckShapes(Result, Error)) return false;
    // --help and --version need no path, so they lift this requirement.
    if (Result.Print && Result.Start.Paths.empty() && !Result.Help && !Result.Version) {
        Error = "no PATH to list for --print";
        return false;
    }
    return true;
}

// Kept by hand beside the parser: a new option needs a row in kLongOptions, its letter if it has
// one in kShortOptions, a case in the switch and its lines here.
AnsiString UsageText() {
    return "Usage: torvane [OPTION]... [--] [PATH]...\n"
           "  or:  torvane --print [OPTION]... [--] PATH...\n"
           "Lists the full path of every file and folder below each folder PATH, and each\n"
           "file PATH as it is typed, in an editable window.\n"
           "\n"
           "  -p, --print           write the list to standard output instead; no window\n"
           "  -r, --relative        paths relative to the folder that was searched\n"
           "  -s, --sort[=KEY]      sort the list: by name as the sort command does (the\n"
           "                        default), natural (digit runs as numbers), size or\n"
           "                        time (last modification); ties go by name\n"
           "      --reverse         sort the other way round (by name if no KEY is given)\n"
           "  -0, --null            end each path with a NUL byte instead of a line break\n"
           "  -t, --type f|d        only files (f: anything that is not a folder) or only\n"
           "                        folders (d)\n"
           "  -n, --name PATTERN    only entries whose own name matches the shell wildcard\n"
           "                        PATTERN (*, ?, [...]); every folder is still searched;\n"
           "                        given more than once, a name matching any of them\n"
           "  -E, --exclude PATTERN leave out every entry whose own name matches PATTERN,\n"
           "                        and do not read such a folder at all; may be given more\n"
           "                        than once; a folder PATH itself is always searched\n"
           "  -d, --max-depth N     only entries at most N levels below each folder PATH\n"
           "                        (1: its own entries); folders at depth N are not read\n"
           "  -l, --long            add a tab, the size in bytes (empty for a folder), a tab\n"
           "                        and the local time of last modification\n"
           "                        (YYYY-MM-DD HH:MM:SS) to each path; links are described\n"
           "                        as themselves\n"
           "  -x, --one-file-system list a folder on another file system than the folder\n"
           "                        PATH it is found under, but do not read it\n"
           "  -L, --follow          follow links to folders and list what is in them; a\n"
           "                        link that leads back into a folder it is found in is\n"
           "                        said on standard error and not followed\n"
           "  -S, --size [+|-]N[UNIT]  only files (not folders) of at least (+), at most (-)\n"
           "                        or exactly N bytes; UNIT b, k, m, g, t (powers of 1000)\n"
           "                        or ki, mi, gi, ti (powers of 1024), any letter case\n"
           "      --changed-within WHEN  only entries last modified after WHEN\n"
           "      --changed-before WHEN  only entries last modified before WHEN: a span back\n"
           "                        from now (30min, 12h, 2d, 3weeks, 1y) or a local date\n"
           "                        YYYY-MM-DD or \"YYYY-MM-DD HH:MM:SS\"; all limits given\n"
           "                        must hold\n"
           "      --format TEMPLATE each line from TEMPLATE: {path} {name} {parent} {stem}\n"
           "                        {ext} {size} {mtime} {type} (f file, d folder, l link,\n"
           "                        p fifo, s socket, b/c block/character device), {} {/}\n"
           "                        {//} {.} {/.} as in fd; {{ and }} are braces\n"
           "      --json            each line a JSON object: path, type, size, modified\n"
           "  -j, --threads N       read folders on N threads (1: one thread; default: one\n"
           "                        per core, 32 where folder reads wait, as on a share);\n"
           "                        the list and its order are the same\n"
           "      --screenshot FILE save a picture of the window as PNG and exit\n"
           "  -h, --help            show this help and exit\n"
           "  -V, --version         show the version and exit\n"
           "\n"
           "Options count only before the first PATH; \"--\" ends them. ? and [...] match\n"
           "whole UTF-8 characters in every locale. When no display can be opened, the list\n"
           "is written to standard output as with --print.\n"
           "\n"
           "Exit status: 0 when all went well; 1 when a PATH does not exist, a folder could\n"
           "not be read, a link led into a loop or the list could not be written (each said\n"
           "on standard error);\n"
           "2 for a wrong command line.\n";
}

// TORVANE_VERSION must expand to a string literal, because the compiler joins it with its
// neighbours.
AnsiString VersionText() { return "torvane " TORVANE_VERSION "\n"; }

} // namespace tv
