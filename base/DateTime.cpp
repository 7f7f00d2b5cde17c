/*
 * Converts calendar dates and clock times to day counts and fractions of a day. The Try functions
 * check ranges and compute; the Encode functions wrap them and throw on failure.
 */
#include "DateTime.h"

namespace tv {

namespace {

constexpr std::int64_t kMSecsPerDay = 24LL * 60 * 60 * 1000;

// Day number of 30 December 1899, counting 1 January of year 1 as day 1.
constexpr std::int64_t kEpochOffset = 693594;

std::int64_t DaysBeforeYear(int Year) {
    const std::int64_t y = Year - 1;
    // Each past year counts 365 days plus its leap days. For 1900, y is 1899: 693135 + 474 - 18 +
    // 4 = 693595. Adding day 1 and subtracting kEpochOffset makes 1 January 1900 day 2.
    return y * 365 + y / 4 - y / 100 + y / 400;
}

} // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInMonth(int Year, int Month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Zero for a bad month, so no day number can fit it.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsLeapYear(Year) ? 29 : kDays[Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result) {
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInMonth(Year, Month))
        return false;
    std::int64_t days = DaysBeforeYear(Year);
    for (int m = 1; m < Month; ++m) days += DaysInMonth(Year, m);
    days += Day;
    Result = static_cast<TDateTime>(days - kEpochOffset);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day) {
    TDateTime result = 0;
    if (!TryEncodeDate(Year, Month, Day, result)) throw EConvertError("Invalid argument to date encode");
    return result;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result) {
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999)
        return false;
    const std::int64_t ms = ((static_cast<std::int64_t>(Hour) * 60 + Min) * 60 + Sec) * 1000 + MSec;
    // The cast comes before the division, since whole-number division would always give 0. 18:00
    // is 64800000 ms, or 0.75.
    Result = static_cast<TDateTime>(ms) / kMSecsPerDay;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec) {
    TDateTime result = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, result)) throw EConvertError("Invalid argument to time encode");
    return result;
}

TDateTime ComposeDateTime(TDateTime Date, TDateTime Time) {
    // Day -1 at 18:00 is -1.75, not -0.25.
    return Date < 0 ? Date - Time : Date + Time;
}

} // namespace tv
