/*
 * Checks the conversion of calendar dates and times of day to a day count with a fraction, where
 * day 0 is 30 December 1899, and the errors raised for values out of range.
 */
#include "base/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DateTime, EncodeDateCountsFromEpoch) {
    struct Case {
        int y, m, d;
        double expected;
    };
    // 1 March 1900 is 61 = 2 + 31 + 28, so February 1900 has no leap day. Earlier dates count down
    // below zero.
    const Case cases[] = {
        {1899, 12, 30, 0},     {1899, 12, 31, 1},  {1900, 1, 1, 2},  {1900, 3, 1, 61},
        {1980, 1, 1, 29221},   {2000, 2, 29, 36585}, {2107, 12, 31, 75971},
        {1899, 12, 29, -1},    {1, 1, 1, -693593},
    };
    for (const Case& c : cases) EXPECT_EQ(tv::EncodeDate(c.y, c.m, c.d), c.expected) << c.y << "-" << c.m;
}

TEST(DateTime, EncodeOutOfRangeRaises) {
    EXPECT_THROW(tv::EncodeDate(2001, 2, 29), tv::EConvertError);
    EXPECT_THROW(tv::EncodeDate(1980, 0, 1), tv::EConvertError);
    EXPECT_THROW(tv::EncodeDate(1980, 13, 1), tv::EConvertError);
    EXPECT_THROW(tv::EncodeDate(1980, 4, 31), tv::EConvertError);
    EXPECT_THROW(tv::EncodeDate(0, 1, 1), tv::EConvertError);
    EXPECT_THROW(tv::EncodeDate(10000, 1, 1), tv::EConvertError);
    EXPECT_THROW(tv::EncodeTime(24, 0, 0, 0), tv::EConvertError);
    EXPECT_THROW(tv::EncodeTime(0, 60, 0, 0), tv::EConvertError);
    EXPECT_THROW(tv::EncodeTime(0, 0, 60, 0), tv::EConvertError);
    EXPECT_THROW(tv::EncodeTime(0, 0, 0, 1000), tv::EConvertError);
    // A refused date must leave the caller's value as it was, which the 7 shows.
    tv::TDateTime kept = 7;
    EXPECT_FALSE(tv::TryEncodeDate(2001, 2, 29, kept));
    EXPECT_EQ(kept, 7);
}

TEST(DateTime, TimeIsAFractionOfTheDayComposedAwayFromTheEpoch) {
    EXPECT_DOUBLE_EQ(tv::EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(tv::EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(tv::EncodeTime(23, 59, 58, 0), 86398.0 / 86400);
    EXPECT_DOUBLE_EQ(tv::EncodeTime(0, 0, 1, 500), 1.5 / 86400);
    EXPECT_DOUBLE_EQ(tv::ComposeDateTime(tv::EncodeDate(2024, 2, 29), tv::EncodeTime(23, 59, 58, 0)),
                     45351 + 86398.0 / 86400);
    // Before the epoch the time of day still counts forward from midnight.
    EXPECT_DOUBLE_EQ(tv::ComposeDateTime(tv::EncodeDate(1899, 12, 29), tv::EncodeTime(6, 0, 0, 0)), -1.25);
}

} // namespace
