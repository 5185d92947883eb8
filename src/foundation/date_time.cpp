#include "foundation/date_time.h"

#include <array>
#include <chrono>
#include <cmath>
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

// A date that is no day of the calendar stays as it is.
void AdvanceOneDay(DateTime& value) {
  namespace chrono = std::chrono;
  const chrono::year_month_day date{chrono::year(value.year), chrono::month(value.month),
                                    chrono::day(value.day)};
  if (!date.ok()) return;
  const chrono::year_month_day next{chrono::sys_days(date) + chrono::days(1)};
  value.year = static_cast<uint16_t>(static_cast<int>(next.year()));
  value.month = static_cast<uint16_t>(static_cast<unsigned>(next.month()));
  value.day = static_cast<uint16_t>(static_cast<unsigned>(next.day()));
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
