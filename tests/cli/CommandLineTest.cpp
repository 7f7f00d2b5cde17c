/*
 * Checks how the argument list becomes a TCommandLine, or an error text when parsing fails.
 * Options are read up to the first path or a "--"; what follows is kept as paths, dashes and all.
 * Several tests parse twice into the same Line, which works because a parse starts again from the
 * defaults. The error cases compare whole messages, so a change of wording has to be made here
 * too.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(CommandLine, OptionsCountOnlyBeforeTheFirstPath) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--print", "--sort", "dir", "--relative", "-x"}, Line, Error));
    EXPECT_TRUE(Line.Print);
    EXPECT_TRUE(Line.Start.Sort);
    EXPECT_FALSE(Line.Start.Listing.Relative);
    // "dir" ends the options, so the two arguments after it are paths although they look like
    // options.
    EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"dir", "--relative", "-x"}));
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--relative", "--", "--print", "-"}, Line, Error));
    EXPECT_TRUE(Line.Start.Listing.Relative);
    EXPECT_FALSE(Line.Print);
    // The "--" itself is dropped, and a lone "-" is a path, not an option without a letter.
    EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"--print", "-"}));
    ASSERT_TRUE(ParseCommandLine({"-", "a"}, Line, Error));
    // The paths of the first parse are gone, not added to.
    EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"-", "a"}));
}

TEST(CommandLine, ShortOptionsCombineAndTakeValues) {
    TCommandLine Line;
    AnsiString Error;
    // Four flags in one argument, a value joined to its letter, and a value in the next argument.
    ASSERT_TRUE(ParseCommandLine({"-prs0", "-tf", "-n", "*.txt", "dir"}, Line, Error));
    EXPECT_TRUE(Line.Print && Line.Start.Listing.Relative && Line.Start.Sort && Line.Null);
    EXPECT_EQ(Line.Start.Listing.Filter.Type, TEntryFilter::TType::File);
    EXPECT_EQ(Line.Start.Listing.Filter.NamePattern, AnsiString("*.txt"));
    EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"dir"}));
    // In "-pt" the t comes last, so its value is the next argument, "d". The "-r" after "--" is a
    // path, which is why Relative is false below.
    ASSERT_TRUE(ParseCommandLine({"-pt", "d", "--name=[ab]*", "--null", "--", "-r"}, Line, Error));
    EXPECT_EQ(Line.Start.Listing.Filter.Type, TEntryFilter::TType::Folder);
    EXPECT_EQ(Line.Start.Listing.Filter.NamePattern, AnsiString("[ab]*"));
    EXPECT_TRUE(Line.Null);
    EXPECT_FALSE(Line.Start.Listing.Relative);
    EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"-r"}));
    // An empty pattern is a pattern: it matches no name.
    ASSERT_TRUE(ParseCommandLine({"--name", ""}, Line, Error));
    EXPECT_EQ(Line.Start.Listing.Filter.NamePattern, AnsiString());
    ASSERT_TRUE(ParseCommandLine({"-V"}, Line, Error));
    EXPECT_TRUE(Line.Version);
    // A pattern that was not given differs from an empty one; the empty pattern of the parse
    // before must not linger.
    EXPECT_FALSE(Line.Start.Listing.Filter.NamePattern.has_value());
}

TEST(CommandLine, OneFileSystemAndFollowReachTheListing) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"dir"}, Line, Error));
    EXPECT_FALSE(Line.Start.Listing.OneFileSystem || Line.Start.Listing.FollowLinks);
    // The short and the long forms must set the same two fields.
    for (const std::vector<AnsiString>& Args : {std::vector<AnsiString>{"-pxL", "dir"},
                                                std::vector<AnsiString>{"--one-file-system", "--follow", "dir"}}) {
        ASSERT_TRUE(ParseCommandLine(Args, Line, Error)) << Error;
        EXPECT_TRUE(Line.Start.Listing.OneFileSystem) << Args[0];
        EXPECT_TRUE(Line.Start.Listing.FollowLinks) << Args[0];
        EXPECT_EQ(Line.Start.Paths, std::vector<AnsiString>{"dir"});
    }
}

TEST(CommandLine, WrongCommandLinesSayWhatIsWrong) {
    // Messages name the option as it was typed, -t or --type, but without its "=value" part. In a
    // cluster such as "-pqs" only the letter at fault is named, and "-pn" fails because no
    // argument is left to serve as the value.
    const std::pair<std::vector<AnsiString>, AnsiString> Cases[] = {
        {{"--bogus", "d"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus"},
        {{"-pqs"}, "unknown option -q"},
        {{"-p", "-q"}, "unknown option -q"},
        {{"--print=yes"}, "option --print takes no value"},
        {{"--type", "x"}, "invalid type 'x' for --type (f: files, d: folders)"},
        {{"-tq"}, "invalid type 'q' for -t (f: files, d: folders)"},
        {{"--type=file"}, "invalid type 'file' for --type (f: files, d: folders)"},
        {{"-p", "--type"}, "option --type needs a value"},
        {{"-pn"}, "option -n needs a value"},
        {{"--screenshot"}, "option --screenshot needs a value"},
    };
    for (const auto& [Args, Expected] : Cases) {
        // A new Line and Error for each case, so no message can be left over from the one before.
        TCommandLine Line;
        AnsiString Error;
        EXPECT_FALSE(ParseCommandLine(Args, Line, Error)) << Expected;
        EXPECT_EQ(Error, Expected);
    }
}

TEST(CommandLine, ThreadsTakeAPositiveWholeNumber) {
    // 0 is what remains when the option is not given, so it cannot be asked for and "-j 0" is an
    // error below. Leading zeros are accepted: 007 is 7.
    const std::pair<std::vector<AnsiString>, unsigned> Good[] = {
        {{"dir"}, 0u},
        {{"-j", "1", "dir"}, 1u},
        {{"-pj8", "dir"}, 8u},
        {{"--threads", "12", "dir"}, 12u},
        {{"--threads=3", "dir"}, 3u},
        {{"-j", "007", "dir"}, 7u},
        {{"-j", "4294967295", "dir"}, 4294967295u},
    };
    for (const auto& [Args, Threads] : Good) {
        TCommandLine Line;
        AnsiString Error;
        ASSERT_TRUE(ParseCommandLine(Args, Line, Error)) << Error;
        EXPECT_EQ(Line.Start.Listing.Threads, Threads) << Args[0];
        EXPECT_EQ(Line.Start.Paths, (std::vector<AnsiString>{"dir"}));
    }
    // "-2" is taken as the value of --threads and refused as a number, not read as an option. A
    // plus sign, trailing letters and fractions are refused as well. 4294967296 is one more than
    // 32 bits hold and must fail instead of wrapping round to 0.
    const std::pair<std::vector<AnsiString>, AnsiString> Bad[] = {
        {{"-j", "0"}, "invalid thread count '0' for -j (a positive whole number)"},
        {{"--threads", "-2"}, "invalid thread count '-2' for --threads (a positive whole number)"},
        {{"--threads=+2"}, "invalid thread count '+2' for --threads (a positive whole number)"},
        {{"-j2x"}, "invalid thread count '2x' for -j (a positive whole number)"},
        {{"-j", ""}, "invalid thread count '' for -j (a positive whole number)"},
        {{"-j", "1.5"}, "invalid thread count '1.5' for -j (a positive whole number)"},
        {{"-j", "4294967296"}, "invalid thread count '4294967296' for -j (a positive whole number)"},
        {{"-p", "--threads"}, "option --threads needs a value"},
        {{"-pj"}, "option -j needs a value"},
    };
    for (const auto& [Args, Expected] : Bad) {
        TCommandLine Line;
        AnsiString Error;
        EXPECT_FALSE(ParseCommandLine(Args, Line, Error)) << Expected;
        EXPECT_EQ(Error, Expected);
    }
    EXPECT_NE(UsageText().find("-j, --threads N"), AnsiString::npos);
}

TEST(CommandLine, ScreenshotTakesAFileName) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--screenshot", "shot.png", "d"}, Line, Error));
    // The file name is used up by the option and does not turn up among the paths.
    EXPECT_EQ(Line.Start.Screenshot, "shot.png");
    ASSERT_TRUE(ParseCommandLine({"--screenshot=s.png"}, Line, Error));
    EXPECT_EQ(Line.Start.Screenshot, "s.png");
}

TEST(CommandLine, HelpAndVersion) {
    TCommandLine Line;
    AnsiString Error;
    // Reading does not stop at --help, so both flags end up set; which one wins is left to the
    // caller.
    ASSERT_TRUE(ParseCommandLine({"--help", "--version"}, Line, Error));
    EXPECT_TRUE(Line.Help);
    EXPECT_TRUE(Line.Version);
    // An option added to this list must also appear in the usage text with exactly this spacing.
    for (const char* Option : {"-p, --print", "-r, --relative", "-s, --sort", "-0, --null", "-t, --type f|d",
                               "-n, --name PATTERN", "--screenshot FILE", "-h, --help", "-V, --version"})
        EXPECT_NE(UsageText().find(Option), AnsiString::npos) << Option;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(VersionText().rfind("torvane ", 0), 0u);
}

} // namespace
} // namespace tv
