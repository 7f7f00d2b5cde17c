/*
 * Reads size and time limits from text, folds them into one byte range and one time range, and
 * tests entries against both. ParseSize and ParseWhen return nothing with Error filled in on bad
 * text, and leave Error alone on success. ParseWhen hands its text to a date reader or a span
 * reader; both end in a file time, so later comparisons need no local time. The parsed values
 * enter TEntryLimits through Add, ChangedWithin and ChangedBefore, which can only narrow the
 * ranges, and Accepts applies the result.
 */
#include "EntryLimits.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <limits>

namespace tv {

namespace {

constexpr std::uint64_t TicksPerSecond = 10'000'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t UnixEpoch = 11'644'473'600;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Decimal digits from At; false when there are none or the number would not fit.
bool TakeNumber(std::string_view Text, std::size_t& At, std::uint64_t& Number) {
    const std::size_t Start = At;
    Number = 0;
    for (; At < Text.size() && IsDigit(Text[At]); ++At) {
        const unsigned Digit = static_cast<unsigned>(Text[At] - '0');
        // Checked before multiplying, because unsigned overflow would wrap silently. With
        // 1844674407370955161 read so far, a digit 5 still fits and a 6 is refused. At then stays
        // on the refused digit, which is how the callers tell a number too large from a missing
        // one.
        if (Number > (std::numeric_limits<std::uint64_t>::max() - Digit) / 10) return false;
        Number = Number * 10 + Digit;
    }
    return At > Start;
}

AnsiString Lower(std::string_view Text) {
    AnsiString Result(Text);
    // std::tolower is defined for unsigned char values and EOF, so a negative char has to be
    // converted first.
    for (char& C : Result) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    return Result;
}

std::optional<std::uint64_t> SizeUnit(std::string_view Text) {
    const AnsiString Unit = Lower(Text);
    if (Unit.empty() || Unit == "b") return 1;
    constexpr const char* Decimal[] = {"k", "m", "g", "t"};
    constexpr const char* Binary[] = {"ki", "mi", "gi", "ti"};
    std::uint64_t Thousand = 1, Kibi = 1;
    // Both multipliers grow one step a round, in pace with the two name tables: "g" matches in the
    // third round as 1000000000, "gi" as 1073741824.
    for (int I = 0; I < 4; ++I) {
        Thousand *= 1000;
        Kibi *= 1024;
        if (Unit == Decimal[I]) return Thousand;
        if (Unit == Binary[I]) return Kibi;
    }
    return std::nullopt;
}

// Seconds in one of Unit, or 0 for no unit known. "M" is a month, "m" a minute.
std::int64_t SpanUnit(std::string_view Unit) {
    // Tested before Lower, which would turn it into the "m" of minutes.
    if (Unit == "M") return 2'630'016; // 30.44 days
    const AnsiString U = Lower(Unit);
    struct TName {
        const char* Name;
        std::int64_t Seconds;
    };
    // A year counts 365.25 days and a month 30.44, so twelve months (31560192 seconds) are
    // slightly longer than one year.
    static constexpr TName Names[] = {
        {"s", 1},          {"sec", 1},          {"secs", 1},         {"second", 1},        {"seconds", 1},
        {"m", 60},         {"min", 60},         {"mins", 60},        {"minute", 60},       {"minutes", 60},
        {"h", 3600},       {"hr", 3600},        {"hrs", 3600},       {"hour", 3600},       {"hours", 3600},
        {"d", 86400},      {"day", 86400},      {"days", 86400},     {"w", 604800},        {"week", 604800},
        {"weeks", 604800}, {"month", 2630016},  {"months", 2630016}, {"y", 31'557'600},    {"year", 31'557'600},
        {"years", 31'557'600},
    };
    for (const TName& Name : Names)
        if (U == Name.Name) return Name.Seconds;
    return 0;
}

std::optional<TFileTime> FromUnixSeconds(std::int64_t Seconds) {
    // An earlier instant would make the sum below negative, and the cast to unsigned would turn it
    // into a huge time.
    if (Seconds < -UnixEpoch) return std::nullopt;
    const std::uint64_t Since1601 = static_cast<std::uint64_t>(Seconds + UnixEpoch);
    if (Since1601 > std::numeric_limits<std::uint64_t>::max() / TicksPerSecond) return std::nullopt;
    return Since1601 * TicksPerSecond;
}

// Adds up pairs of number and unit and steps back from Now by the sum: "1h30m" gives 3600 + 1800 =
// 5400 seconds. Units may come in any order and may repeat. Empty text would yield Now itself, so
// ParseWhen turns it away first.
std::optional<TFileTime> ParseSpan(std::string_view Text, TFileTime Now, AnsiString& Error) {
    std::int64_t Seconds = 0;
    std::size_t At = 0;
    while (At < Text.size()) {
        std::uint64_t Count = 0;
        if (!TakeNumber(Text, At, Count)) {
            // At is still inside Text here: TakeNumber failed either before moving or on the digit
            // that would not fit.
            Error = IsDigit(Text[At]) ? "the number is too large" : "a number must come before each unit";
            return std::nullopt;
        }
        const std::size_t UnitStart = At;
        while (At < Text.size() && std::isalpha(static_cast<unsigned char>(Text[At]))) ++At;
        const std::string_view Unit = Text.substr(UnitStart, At - UnitStart);
        if (Unit.empty()) {
            Error = "a unit must follow each number (s, min, h, d, w, M, y)";
            return std::nullopt;
        }
        const std::int64_t Each = SpanUnit(Unit);
        if (Each == 0) {
            Error = "unknown unit '" + AnsiString(Unit) + "' (s, min, h, d, w, M, y)";
            return std::nullopt;
        }
        // The first test proves that Count * Each fits, so the second may multiply; swapped, the
        // product itself could overflow.
        if (Count > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / Each) ||
            Seconds > std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(Count) * Each) {
            Error = "the span is too long";
            return std::nullopt;
        }
        Seconds += static_cast<std::int64_t>(Count) * Each;
    }
    const std::uint64_t Back = static_cast<std::uint64_t>(Seconds);
    // Compared in whole seconds, so that Back * TicksPerSecond can neither overflow nor exceed
    // Now. Any fraction of a second in Now carries over to the result.
    if (Back > Now / TicksPerSecond) {
        Error = "the span reaches back before the year 1601";
        return std::nullopt;
    }
    return Now - Back * TicksPerSecond;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", each field its exact number of digits.
std::optional<TFileTime> ParseDate(std::string_view Text, AnsiString& Error) {
    const bool WithTime = Text.size() == 19;
    constexpr std::string_view Shape = "dddd-dd-dd dd:dd:dd";
    bool Fits = Text.size() == 10 || WithTime;
    // Fits is tested first, so Shape is read only for lengths 10 and 19 and the index stays inside
    // it. A date alone is matched against the first ten characters.
    for (std::size_t I = 0; Fits && I < Text.size(); ++I)
        Fits = Shape[I] == 'd' ? IsDigit(Text[I]) : Text[I] == Shape[I];
    if (!Fits) {
        Error = "not a span such as 2d or a date YYYY-MM-DD [HH:MM:SS]";
        return std::nullopt;
    }
    auto Field = [&](std::size_t From, std::size_t Length) {
        int Value = 0;
        for (std::size_t I = From; I < From + Length; ++I) Value = Value * 10 + (Text[I] - '0');
        return Value;
    };
    std::tm Parts{};
    Parts.tm_year = Field(0, 4) - 1900;
    Parts.tm_mon = Field(5, 2) - 1;
    Parts.tm_mday = Field(8, 2);
    if (WithTime) {
        Parts.tm_hour = Field(11, 2);
        Parts.tm_min = Field(14, 2);
        Parts.tm_sec = Field(17, 2);
    }
    // A negative value leaves it to mktime to work out whether summer time applies on that date.
    Parts.tm_isdst = -1;
    // mktime rewrites Parts in place, so the fields as typed are kept for the comparison.
    const std::tm Asked = Parts;
    const std::time_t Seconds = std::mktime(&Parts);
    // mktime moves a day or hour that does not exist (2023-02-30, 25:00) to one that does.
    const bool Same = Parts.tm_year == Asked.tm_year && Parts.tm_mon == Asked.tm_mon && Parts.tm_mday == Asked.tm_mday &&
                      Parts.tm_min == Asked.tm_min && Parts.tm_sec == Asked.tm_sec &&
                      (Parts.tm_hour == Asked.tm_hour || (Asked.tm_hour < 24 && Parts.tm_hour == Asked.tm_hour + 1));
    // Same also accepts an hour that came back one later: where clocks jump from 02:00 to 03:00,
    // 02:30 does not exist and mktime may answer 03:30. 2023-02-30 comes back as March 2 and is
    // refused.
    if (Seconds == static_cast<std::time_t>(-1) || !Same) {
        Error = "no such date or time";
        return std::nullopt;
    }
    const std::optional<TFileTime> Time = FromUnixSeconds(Seconds);
    if (!Time) Error = "the date is before the year 1601";
    return Time;
}

} // namespace

// "-2mi" sets AtMost, reads 2, takes "mi" as 1048576 and yields 2097152 bytes. All text after the
// digits is the unit, so "10 k" fails on the unit " k".
std::optional<TSizeBound> ParseSize(std::string_view Text, AnsiString& Error) {
    TSizeBound Bound;
    std::size_t At = 0;
    if (!Text.empty() && (Text[0] == '+' || Text[0] == '-')) {
        Bound.Kind = Text[0] == '+' ? TSizeBound::TKind::AtLeast : TSizeBound::TKind::AtMost;
        At = 1;
    }
    std::uint64_t Count = 0;
    if (!TakeNumber(Text, At, Count)) {
        Error = At < Text.size() && IsDigit(Text[At]) ? "the number is too large" : "a size is [+|-]N[UNIT]";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> Unit = SizeUnit(Text.substr(At));
    if (!Unit) {
        Error = "unknown unit '" + AnsiString(Text.substr(At)) + "' (b, k, m, g, t, ki, mi, gi, ti)";
        return std::nullopt;
    }
    if (Count > std::numeric_limits<std::uint64_t>::max() / *Unit) {
        Error = "the size is too large";
        return std::nullopt;
    }
    Bound.Bytes = Count * *Unit;
    return Bound;
}

// Units are not restored: "+10k" is written as "+10000b", which parses to an equal bound.
AnsiString FormatSize(const TSizeBound& Bound) {
    const char* Sign = Bound.Kind == TSizeBound::TKind::AtLeast ? "+" : Bound.Kind == TSizeBound::TKind::AtMost ? "-" : "";
    return Sign + std::to_string(Bound.Bytes) + "b";
}

std::optional<TFileTime> ParseWhen(std::string_view Text, TFileTime Now, AnsiString& Error) {
    if (Text.empty()) {
        Error = "empty time";
        return std::nullopt;
    }
    // A date has its dash after four digits; a span never does.
    if (Text.size() >= 5 && Text[4] == '-') return ParseDate(Text, Error);
    return ParseSpan(Text, Now, Error);
}

TFileTime FileTimeNow() {
    return FromUnixSeconds(static_cast<std::int64_t>(std::time(nullptr))).value_or(0);
}

AnsiString FormatWhen(TFileTime Time) {
    // Made signed before the subtraction, so that times before 1970 come out negative instead of
    // wrapping.
    const std::time_t Seconds = static_cast<std::time_t>(static_cast<std::int64_t>(Time / TicksPerSecond) - UnixEpoch);
    std::tm Parts{};
    localtime_r(&Seconds, &Parts);
    char Text[64];
    std::snprintf(Text, sizeof Text, "%04d-%02d-%02d %02d:%02d:%02d", Parts.tm_year + 1900, Parts.tm_mon + 1,
                  Parts.tm_mday, Parts.tm_hour, Parts.tm_min, Parts.tm_sec);
    return Text;
}

// Exactly passes both tests and sets both ends to the same value. "+10k" followed by "+20k" leaves
// a minimum of 20000. Contradictory bounds leave MinSize above MaxSize, which no size can satisfy.
void TEntryLimits::Add(const TSizeBound& Bound) {
    if (Bound.Kind != TSizeBound::TKind::AtMost) MinSize = MinSize ? std::max(*MinSize, Bound.Bytes) : Bound.Bytes;
    if (Bound.Kind != TSizeBound::TKind::AtLeast) MaxSize = MaxSize ? std::min(*MaxSize, Bound.Bytes) : Bound.Bytes;
}

void TEntryLimits::ChangedWithin(TFileTime Instant) { From = From ? std::max(*From, Instant) : Instant; }

void TEntryLimits::ChangedBefore(TFileTime Instant) { To = To ? std::min(*To, Instant) : Instant; }

bool TEntryLimits::Accepts(bool IsDirectory, const std::optional<TFindMetadata>& Metadata) const {
    // Comes before the metadata checks, so a size limit turns folders away whether or not they
    // have metadata.
    if (SizeLimited() && IsDirectory) return false;
    if (Empty()) return true;
    if (!Metadata) return false;
    if (MinSize && Metadata->Size < *MinSize) return false;
    if (MaxSize && Metadata->Size > *MaxSize) return false;
    // A time of 0 counts as unknown; without this line it would pass any To limit above 0.
    if ((From || To) && Metadata->LastWriteTime == 0) return false;
    if (From && Metadata->LastWriteTime <= *From) return false;
    if (To && Metadata->LastWriteTime >= *To) return false;
    return true;
}

} // namespace tv
