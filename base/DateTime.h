// Date-time values: days since 30 December 1899, the fraction being the time of day.
#pragma once

#include "SysUtils.h"

#include <cstdint>

namespace tv {

using TDateTime = double;

bool IsLeapYear(int Year);
int DaysInMonth(int Year, int Month);

// Years 1 to 9999. Encode... raise EConvertError for a value out of range; TryEncode...
// return false and leave Result alone instead.
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Result);
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Result);
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);

// A date before the epoch is negative and its time of day still counts forward, so the
// time is subtracted from it.
TDateTime ComposeDateTime(TDateTime Date, TDateTime Time);

} // namespace tv
