/*
 * Checks how ParseCommandLine splits arguments into options and paths, filling a TCommandLine and,
 * for an unknown option, an error text. Options end at the first path or at "--".
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(CommandLine, OptionsCountOnlyBeforeTheFirstPath) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--print", "--sort", "dir", "--relative", "-x"}, Line, Error));
    EXPECT_TRUE(Line.Print);
    EXPECT_TRUE(Line.Sort);
    // The option comes after "dir", so it is a path and leaves the flag alone.
    EXPECT_FALSE(Line.Relative);
    EXPECT_EQ(Line.Paths, (std::vector<AnsiString>{"dir", "--relative", "-x"}));
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--relative", "--", "--print", "-"}, Line, Error));
    EXPECT_TRUE(Line.Relative);
    EXPECT_FALSE(Line.Print);
    EXPECT_EQ(Line.Paths, (std::vector<AnsiString>{"--print", "-"}));
    // Line is used a second time and holds only the new paths, so a parse does not add to earlier
    // ones.
    ASSERT_TRUE(ParseCommandLine({"-", "a"}, Line, Error));
    EXPECT_EQ(Line.Paths, (std::vector<AnsiString>{"-", "a"}));
}

TEST(CommandLine, ScreenshotTakesAFileName) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--screenshot", "shot.png", "d"}, Line, Error));
    EXPECT_EQ(Line.Screenshot, "shot.png");
    ASSERT_TRUE(ParseCommandLine({"--screenshot=s.png"}, Line, Error));
    EXPECT_EQ(Line.Screenshot, "s.png");
    // No argument follows to serve as the file name.
    EXPECT_FALSE(ParseCommandLine({"--screenshot"}, Line, Error));
    EXPECT_FALSE(ParseCommandLine({"--bogus", "d"}, Line, Error));
    EXPECT_EQ(Error, "unknown option --bogus");
}

TEST(CommandLine, HelpAndVersion) {
    TCommandLine Line;
    AnsiString Error;
    ASSERT_TRUE(ParseCommandLine({"--help", "--version"}, Line, Error));
    EXPECT_TRUE(Line.Help);
    EXPECT_TRUE(Line.Version);
    EXPECT_NE(UsageText().find("--print"), AnsiString::npos);
    // rfind from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(VersionText().rfind("torvane ", 0), 0u);
}

} // namespace
} // namespace tv
