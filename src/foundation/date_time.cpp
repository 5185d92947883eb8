#include "foundation/date_time.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

#include "foundation/numbers.h"

namespace verdiq {
namespace {

// Adds up a time from its last character to its first, because only the end of the text tells
// which unit a number has.
class BackwardTimeReader {
 public:
  void Take(char16_t c, bool is_first_character) {
    if (IsDigit(c)) {
      number_ += (c - u'0') * place_;
      place_ *= 10;
    }
    if (is_first_character || kSeparators.find(c) != std::u16string_view::npos) {
      BookNumber(c);
      SelectField(c);
    }
  }

  // A time that shows neither hours nor seconds ends in minutes: "10:20" is twenty past ten.
  double Seconds() const { return units_known_ ? seconds_ : seconds_ * 60; }

 private:
  enum Field { kLast, kSeconds, kMinutes, kHours, kIgnored };
  static constexpr std::u16string_view kSeparators = u":.hHmMsS";

  void BookNumber(char16_t separator) {
    if (field_ == kLast && separator == u'.') {
      seconds_ += number_ / place_;
      units_known_ = true;
    } else if (field_ == kLast || field_ == kSeconds) {
      seconds_ += number_;
      field_ = kSeconds;
    } else if (field_ == kMinutes) {
      seconds_ += number_ * 60;
    } else if (field_ == kHours) {
      seconds_ += number_ * 3600;
      units_known_ = true;
    }
    number_ = 0;
    place_ = 1;
  }

  void SelectField(char16_t separator) {
    constexpr Field kFieldOfLetter[] = {kHours, kMinutes, kSeconds};
    const size_t letter = std::u16string_view(u"hHmMsS").find(separator);
    if (letter != std::u16string_view::npos) {
      field_ = kFieldOfLetter[letter / 2];
      units_known_ = true;
    } else if (field_ != kIgnored) {
      field_ = static_cast<Field>(field_ + 1);
    }
  }

  Field field_ = kLast;
  double number_ = 0;
  double place_ = 1;
  double seconds_ = 0;
  bool units_known_ = false;
};

struct TimeOfDay {
  DateTime time;
  // Set when the milliseconds round up to the next midnight.
  bool next_day = false;
};

TimeOfDay ParseTime(std::u16string_view text) {
  BackwardTimeReader reader;
  for (size_t at = text.size(); at-- > 0;) reader.Take(text[at], at == 0);

  constexpr int kMillisecondsPerDay = 24 * 3600 * 1000;
  int32_t milliseconds = RoundToInt(std::fmod(reader.Seconds() * 1000, kMillisecondsPerDay));
  const bool next_day = milliseconds == kMillisecondsPerDay;
  if (next_day) milliseconds = 0;
  const int32_t seconds = milliseconds / 1000;
  return {{.hour = static_cast<uint16_t>(seconds / 3600),
           .minute = static_cast<uint16_t>(seconds / 60 % 60),
           .second = static_cast<uint16_t>(seconds % 60),
           .millisecond = static_cast<uint16_t>(milliseconds % 1000)},
          next_day};
}

bool IsLeapYear(uint32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Of the Gregorian calendar, in the years that the record holds (0 to 65535).
uint16_t DaysInMonth(uint32_t year, uint32_t month) {
  constexpr uint16_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsDayOfCalendar(const DateTime& value) {
  return value.month >= 1 && value.month <= 12 && value.day >= 1 &&
         value.day <= DaysInMonth(value.year, value.month);
}

// A date that is no day of the calendar stays as it is. The last day that the record can hold has
// no next one: its time stays at the last millisecond of that day instead.
void AdvanceOneDay(DateTime& value) {
  constexpr uint16_t kLastYear = std::numeric_limits<uint16_t>::max();
  if (!IsDayOfCalendar(value)) return;
  if (value.day < DaysInMonth(value.year, value.month)) {
    ++value.day;
  } else if (value.month < 12) {
    ++value.month;
    value.day = 1;
  } else if (value.year < kLastYear) {
    ++value.year;
    value.month = 1;
    value.day = 1;
  } else {
    value.hour = 23;
    value.minute = 59;
    value.second = 59;
    value.millisecond = 999;
  }
}

std::optional<std::array<uint16_t, 3>> ScanThreeNumbers(std::u16string_view text,
                                                        char16_t separator) {
  std::array<uint16_t, 3> numbers{};
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) {
      if (!text.starts_with(separator)) return std::nullopt;
      text.remove_prefix(1);
    }
    const ScannedNumber<int32_t> number = ScanInt32(text, Radix::kDecimal);
    if (number.length == 0) return std::nullopt;
    numbers[i] = static_cast<uint16_t>(number.value);
    text.remove_prefix(number.length);
  }
  return numbers;
}

// False when the text starts with no date.
bool ParseDate(std::u16string_view text, DateTime& value) {
  for (const char16_t separator : {u'-', u'/', u'.'}) {
    const auto numbers = ScanThreeNumbers(text, separator);
    if (!numbers) continue;
    const bool year_first = separator == u'-';
    value.year = (*numbers)[year_first ? 0 : 2];
    value.month = (*numbers)[1];
    value.day = (*numbers)[year_first ? 2 : 0];
    return true;
  }
  return false;
}

}  // namespace

DateTime ParseDateTime(std::u16string_view text) {
  const size_t gap = text.find_last_of(u" \t\r\n");
  if (gap == std::u16string_view::npos) return ParseTime(text).time;
  auto [value, next_day] = ParseTime(text.substr(gap));
  if (ParseDate(text, value) && next_day) AdvanceOneDay(value);
  return value;
}

std::u16string FormatDateTime(const DateTime& value) {
  std::u16string text;
  if (value.year != 0) {
    text = FormatDecimal(value.year, 4) + u'-' + FormatDecimal(value.month, 2) + u'-' +
           FormatDecimal(value.day, 2) + u' ';
  }
  text += FormatDecimal(value.hour, 2) + u':' + FormatDecimal(value.minute, 2) + u':' +
          FormatDecimal(value.second, 2);
  if (value.millisecond != 0) text += u'.' + FormatDecimal(value.millisecond, 3);
  return text;
}

}  // namespace verdiq
