// Dates and times of day as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace verdiq {

struct DateTime {
  uint16_t year = 0;  // 0 for a time without a date.
  uint16_t month = 0;
  uint16_t day_of_week = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

// A time ("10:20", "10:20:30.5", "1h30m"), with an optional date ("2015-05-07", "07/05/2015" or
// "07.05.2015") and white space before it.
DateTime ParseDateTime(std::u16string_view text);

// "2015-05-07 10:20:30.500", without the date in year 0 and without milliseconds when they are 0.
std::u16string FormatDateTime(const DateTime& value);

}  // namespace verdiq
