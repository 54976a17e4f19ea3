#include "core/runtime/IniTokenizer.h"

namespace Qelvane {

namespace {

// The kind of a special character, or IniTokenWord for an ordinary one.
EIniTokenKind KindOf(char16_t c) {
  switch (c) {
  case u'"':
    return IniTokenQuote;
  case u'=':
    return IniTokenEquals;
  case u'[':
    return IniTokenOpenBracket;
  case u']':
    return IniTokenCloseBracket;
  case u';':
    return IniTokenSemicolon;
  case u'\n':
  case u'\0':
    return IniTokenEndOfLine;
  default:
    return IniTokenWord;
  }
}

constexpr std::size_t kNoWord = std::u16string::npos;

} // namespace

evector<TIniToken> TokenizeIni(const std::u16string &text) {
  evector<TIniToken> tokens;
  std::size_t wordStart = kNoWord;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      continue;
    }
    const EIniTokenKind kind = KindOf(c);
    if (kind == IniTokenWord) {
      if (wordStart == kNoWord) {
        wordStart = i;
      }
      continue;
    }
    if (wordStart != kNoWord) {
      tokens.push_back(
          TIniToken{IniTokenWord, TQelString<char16_t>(text.data() + wordStart, text.data() + i)});
      wordStart = kNoWord;
    }
    tokens.push_back(TIniToken{kind, TQelString<char16_t>()});
  }
  return tokens;
}

} // namespace Qelvane
