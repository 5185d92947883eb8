#include "server/registration_script.h"

#include <algorithm>
#include <utility>

#include "platform/unicode.h"

namespace verdiq {

// The words and quoted texts of a script, which white space separates.
class RegistrationScript::Tokens {
 public:
  Tokens(std::u16string_view text, const Replacements& replacements)
      : rest_(text), replacements_(replacements) {
    Advance();
  }

  bool AtEnd() const { return next_.empty(); }

  // Takes the next token if it is this keyword or sign.
  bool Accept(std::u16string_view word) {
    if (!EqualsIgnoreCase(next_, word)) return false;
    Advance();
    return true;
  }

  // Replacements are made inside the finished token, so a quote or a brace in the module's path
  // cannot change what the script does.
  HRESULT TakeText(std::u16string* text) {
    std::u16string_view token = next_;
    if (token.empty()) return kInvalidData;
    if (token.front() == u'\'') {
      if (token.size() < 2 || token.back() != u'\'') return kInvalidData;
      token = token.substr(1, token.size() - 2);
    }
    Advance();
    return Expand(token, text);
  }

  // What follows a "=": the type, of which "s" for a string is the only one, and the value.
  HRESULT TakeValue(std::u16string name, std::vector<RegistryValue>* values) {
    if (!Accept(u"s")) return kInvalidData;
    std::u16string text;
    RETURN_IF_FAILED(TakeText(&text));
    values->push_back({std::move(name), std::move(text)});
    return S_OK;
  }

 private:
  static constexpr size_t kNone = std::u16string_view::npos;

  void Advance() {
    constexpr std::u16string_view kSpace = u" \t\r\n";
    rest_.remove_prefix(std::min(rest_.find_first_not_of(kSpace), rest_.size()));
    const size_t closing_quote = rest_.starts_with(u'\'') ? rest_.find(u'\'', 1) : 0;
    next_ = rest_.substr(0, rest_.find_first_of(kSpace, closing_quote));
    rest_.remove_prefix(next_.size());
  }

  HRESULT Expand(std::u16string_view token, std::u16string* text) const {
    for (size_t open = token.find(u'%'); open != kNone; open = token.find(u'%')) {
      const size_t close = token.find(u'%', open + 1);
      if (close == kNone) return kInvalidData;
      const auto replacement = replacements_.find(token.substr(open + 1, close - open - 1));
      if (replacement == replacements_.end()) return kInvalidData;
      text->append(token.substr(0, open)).append(replacement->second);
      token.remove_prefix(close + 1);
    }
    text->append(token);
    return S_OK;
  }

  std::u16string_view next_;
  std::u16string_view rest_;
  const Replacements& replacements_;
};

HRESULT RegistrationScript::Parse(std::u16string_view text, const Replacements& replacements) {
  keys_ = {Key{std::u16string(kClassesKey), Removal::kNever, {}}};
  Tokens tokens(text, replacements);
  if (!tokens.Accept(u"HKCR") || !tokens.Accept(u"{")) return kInvalidData;
  RETURN_IF_FAILED(ParseBlock(tokens, 0));
  return tokens.AtEnd() ? S_OK : kInvalidData;
}

// The values and subkeys of a key, up to its closing brace.
HRESULT RegistrationScript::ParseBlock(Tokens& tokens, size_t owner) {
  while (!tokens.Accept(u"}")) {
    if (tokens.Accept(u"val")) {
      std::u16string name;
      RETURN_IF_FAILED(tokens.TakeText(&name));
      if (!tokens.Accept(u"=")) return kInvalidData;
      RETURN_IF_FAILED(tokens.TakeValue(std::move(name), &keys_[owner].values));
    } else {
      RETURN_IF_FAILED(ParseKey(tokens, owner));
    }
  }
  return S_OK;
}

HRESULT RegistrationScript::ParseKey(Tokens& tokens, size_t parent) {
  Key key;
  if (tokens.Accept(u"NoRemove")) {
    key.removal = Removal::kNever;
  } else if (tokens.Accept(u"ForceRemove")) {
    key.removal = Removal::kAlsoBeforeRegistering;
  }
  std::u16string name;
  RETURN_IF_FAILED(tokens.TakeText(&name));
  if (name.empty()) return kInvalidData;  // It would stand for the parent, and remove that.
  key.path = keys_[parent].path + u'\\' + name;
  if (tokens.Accept(u"=")) RETURN_IF_FAILED(tokens.TakeValue(u"", &key.values));
  keys_.push_back(std::move(key));
  return tokens.Accept(u"{") ? ParseBlock(tokens, keys_.size() - 1) : S_OK;
}

HRESULT RegistrationScript::Register(Hive hive) const {
  for (const Key& key : keys_) {
    // A shared key comes into being with its first subkey.
    if (key.removal == Removal::kNever && key.values.empty()) continue;
    if (key.removal == Removal::kAlsoBeforeRegistering) {
      RETURN_IF_FAILED(DeleteRegistryKey(hive, key.path));
    }
    RETURN_IF_FAILED(WriteRegistryKey(hive, key.path, key.values));
  }
  return S_OK;
}

HRESULT RegistrationScript::Unregister(Hive hive) const {
  for (const Key& key : keys_) {
    if (key.removal != Removal::kNever) RETURN_IF_FAILED(DeleteRegistryKey(hive, key.path));
  }
  return S_OK;
}

}  // namespace verdiq
