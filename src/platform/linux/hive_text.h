// A registry hive in memory, and the text of its file:
//
//   [Software\Vantrel\Tesmora\Verdiq]
//   background=text:checker
//   detect.blocks=dword:48
//
// The third type is "qword". Text is UTF-8, and bytes that are not UTF-8 stand for themselves
// (Utf8ToUtf16KeepingBytes). A control character, one of % = [, and a lone surrogate that cannot
// be written as its byte are written as % and four hexadecimal digits.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace verdiq {

struct HiveKey {
  std::u16string path;
  std::vector<RegistryValue> values = {};
  // Lines of the key that are no value this program reads, such as another program's binary data
  // or a person's note. They are written back as they stood, after the values.
  std::vector<std::string> unread_lines = {};
  // The lines that the key and each of its values were read from; none for those made since. A
  // line that still says what is stored is written back as it stood.
  std::string path_line = {};
  std::vector<std::string> value_lines = {};

  friend bool operator==(const HiveKey&, const HiveKey&) = default;
};

// By path with the case folded. The keys above a listed one exist without being listed.
using HiveKeys = std::map<std::u16string, HiveKey>;

struct HiveContents {
  // Some editors begin a UTF-8 file with the mark of its byte order. It is kept.
  bool byte_order_mark = false;
  std::vector<std::string> unread_lines;  // Those above the first key.
  HiveKeys keys;

  friend bool operator==(const HiveContents&, const HiveContents&) = default;
};

// Keeps the lines that it cannot read apart, so that one bad edit does not cost the rest.
HiveContents ParseHive(std::string_view text);
std::string FormatHive(const HiveContents& hive);

// The name of the value that a line sets, whether or not its type is read: empty without "=".
std::u16string ValueNameOfLine(std::string_view line);

}  // namespace verdiq
