// Holds the type library's definition and the public headers together.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "verdiq/key_records.h"

namespace verdiq {
namespace {

const std::filesystem::path kSourceRoot = VERDIQ_SOURCE_DIR;

// A source file on one line, without its comments.
std::string ReadCode(const std::filesystem::path& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  std::string code;
  // Without a "//" find returns npos, and substr then takes the whole line. The space stands for
  // the line break, so that words on neighbouring lines stay apart.
  for (std::string line; std::getline(file, line);) code += line.substr(0, line.find("//")) + ' ';
  return code;
}

std::string Idl() { return ReadCode(kSourceRoot / "src/server/resources/verdiq.idl"); }

std::string Headers() {
  std::string code;
  // The order of the entries is unspecified, which does no harm because definitions are looked up
  // by name.
  for (const auto& entry : std::filesystem::directory_iterator(kSourceRoot / "include/verdiq")) {
    if (entry.is_regular_file()) code += ReadCode(entry.path());
  }
  return code;
}

// The members of a definition, in a spelling that both languages come down to.
std::string Members(const std::string& code, const std::string& name) {
  // Applied from top to bottom, and the order counts. "unsigned int" has to go before "int", or it
  // would end as "unsigned int32_t". Spaces go last, since the earlier patterns need them and the
  // word boundaries. Both "[in] int x" and "int x" end as "int32_tx".
  static const std::pair<std::regex, std::string> kRespellings[] = {
      {std::regex(R"(static constexpr [^;]*;|\[(in|out)\]|\b(virtual|const)\b)"), ""},
      {std::regex(R"(\) = 0;)"), ");"},
      {std::regex(R"(\bunsigned int\b)"), "uint32_t"},
      {std::regex(R"(\b(int|long|BOOL)\b)"), "int32_t"},
      {std::regex(R"(\bshort\b)"), "int16_t"},
      {std::regex(R"(\bhyper\b)"), "int64_t"},
      {std::regex(R"(\btagRECT\b)"), "RECT"},
      {std::regex("verdiq::kMaxKeys"), std::to_string(kMaxKeys)},
      {std::regex(R"(, *$| )"), ""},
  };
  std::smatch head;
  if (!std::regex_search(code, head,
                         std::regex("(enum|struct|interface) " + name + R"(( : \w+)? \{)"))) {
    ADD_FAILURE() << name << " is not defined";
    return {};
  }
  const auto start = static_cast<size_t>(head.position() + head.length());
  // The definition is taken to end at the first closing brace, so its body must not contain
  // braces.
  std::string members = code.substr(start, code.find('}', start) - start);
  for (const auto& [pattern, spelling] : kRespellings) {
    members = std::regex_replace(members, pattern, spelling);
  }
  return members;
}

template <typename Check>
int ForEachMatch(const std::string& code, const char* pattern, Check check) {
  const std::regex expression(pattern);
  int count = 0;
  // The matches point into code, so the string has to outlive the loop; a temporary argument does,
  // up to the end of the caller's statement.
  for (std::sregex_iterator it(code.begin(), code.end(), expression), end; it != end; ++it) {
    check(*it);
    ++count;
  }
  return count;
}

TEST(Idl, DefinesEveryTypeAsTheHeadersDo) {
  const std::string idl = Idl();
  const std::string headers = Headers();
  const int definitions = ForEachMatch(
      idl, R"((?:enum|struct|interface) (\w+)(?: : IUnknown)? \{)", [&](const std::smatch& match) {
        EXPECT_EQ(Members(idl, match[1]), Members(headers, match[1])) << match[1];
      });
  // Without the count the test would pass if the pattern matched nothing. A type added to the IDL
  // changes this number; one that is in the headers alone is not noticed.
  EXPECT_EQ(definitions, 30);
}

TEST(Idl, HasTheIdentifiersOfTheHeaders) {
  const std::string headers = Headers();
  const int identifiers =
      ForEachMatch(Idl(), R"(uuid\((.{36})\)[^\]]*\] +\w+ (\w+))", [&](const std::smatch& match) {
        // "ID_" is the common end of the prefixes IID_ and CLSID_, so one search serves interfaces
        // and classes. The text of the identifier is compared as written, with the case of its
        // digits.
        const std::string constant =
            "ID_" + match.str(2) + " = verdiq::MakeGuid(\"" + match.str(1) + "\")";
        EXPECT_NE(headers.find(constant), std::string::npos) << constant;
      });
  EXPECT_EQ(identifiers, 9);
}

}  // namespace
}  // namespace verdiq
