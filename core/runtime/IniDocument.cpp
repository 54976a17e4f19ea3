#include "core/runtime/IniDocument.h"

#include "core/files/Stream.h"
#include "core/memory/StackBasedAllocator.h"
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/IniSyntax.h"
#include "core/runtime/IniTokenizer.h"
#include "core/runtime/TextEncoding.h"
#include "core/runtime/UnicodeConversion.h"

#include <cstdio>

namespace Qelvane {

namespace {

// Texts up to this size (with 16 bytes of margin) are read into a buffer on the stack; larger
// ones take a block of the thread's stack-based allocator.
constexpr std::uint32_t kStackReadLimit = 16416;
constexpr std::uint32_t kStackReadMargin = 16;
// The longest text read on the stack; its buffer also holds the terminating NUL.
constexpr std::uint32_t kLongestStackText = kStackReadLimit - kStackReadMargin;

const char16_t *const kParsingError = u".INI parsing error";

[[noreturn]] void Fail(const char16_t *text, int line) {
  throw EIniParsingException(TQelString<char16_t>(text), line);
}

std::u16string WordText(const TIniToken &token) {
  return token.Word.ToStdString();
}

bool IsBlankWord(const TIniToken &token) {
  if (token.Kind != IniTokenWord) {
    return false;
  }
  for (char16_t c : WordText(token)) {
    if (!IsIniWhiteSpace(c)) {
      return false;
    }
  }
  return true;
}

// Builds the document from the tokens, one line (the tokens up to an end of line) at a time.
class TIniDocumentBuilder {
public:
  TIniDocumentBuilder(const evector<TIniToken> &tokens, TIniDocument::TSectionMap &sections)
      : Tokens(tokens), Sections(sections) {}

  void Build() {
    std::uint32_t begin = 0;
    int line = 0;
    while (begin < Tokens.size()) {
      std::uint32_t end = begin;
      while (end < Tokens.size() && Tokens[end].Kind != IniTokenEndOfLine) {
        ++end;
      }
      ReadLine(begin, end, line);
      begin = end + 1;
      ++line;
    }
  }

private:
  bool IsKind(std::uint32_t i, std::uint32_t end, EIniTokenKind kind) const {
    return i < end && Tokens[i].Kind == kind;
  }

  void ReadLine(std::uint32_t p, std::uint32_t end, int line) {
    while (p < end && IsBlankWord(Tokens[p])) {
      ++p;
    }
    if (p == end || Tokens[p].Kind == IniTokenSemicolon) {
      return;
    }
    if (Tokens[p].Kind == IniTokenOpenBracket) {
      if (!IsKind(p + 1, end, IniTokenWord) || !IsKind(p + 2, end, IniTokenCloseBracket)) {
        Fail(kParsingError, line);
      }
      const std::u16string name = TrimIniWhiteSpace(WordText(Tokens[p + 1]));
      if (!IsIniName(name)) {
        Fail(u"Invalid section name", line);
      }
      CurrentSection = TQelString<char16_t>(name);
      HasSection = true;
      return;
    }
    if (!IsKind(p, end, IniTokenWord) || !IsKind(p + 1, end, IniTokenEquals) ||
        !IsKind(p + 2, end, IniTokenWord) || !HasSection) {
      Fail(kParsingError, line);
    }
    const std::u16string key = TrimIniWhiteSpace(WordText(Tokens[p]));
    if (!IsIniName(key)) {
      Fail(u"Invalid key name", line);
    }
    const std::u16string value = ReadValue(p + 2, end, line);
    TIniDocument::TKeyMap &keys = Sections.FindOrInsert(CurrentSection).Item->second;
    const TQelString<char16_t> keyString(key);
    if (keys.Contains(keyString)) {
      Fail((u".INI parsing error duplicate key " + key + u" in section" +
            CurrentSection.ToStdString() + u"\n")
               .c_str(),
           line);
    }
    keys.InsertNew(keyString, TQelString<char16_t>(value));
  }

  // The value from the first token after the '=' to the end of the line.
  std::u16string ReadValue(std::uint32_t from, std::uint32_t end, int line) const {
    if (IsBlankWord(Tokens[from]) && IsKind(from + 1, end, IniTokenOpenBracket)) {
      return ReadBracketedValue(from + 1, end, line);
    }
    std::u16string value;
    bool quoting = false;
    bool afterClosingQuote = false;
    for (std::uint32_t i = from; i < end; ++i) {
      const TIniToken &token = Tokens[i];
      if (afterClosingQuote && token.Kind != IniTokenSemicolon) {
        Fail(kParsingError, line);
      }
      switch (token.Kind) {
      case IniTokenWord:
        value += WordText(token);
        break;
      case IniTokenQuote:
        value += u'"';
        quoting = !quoting;
        afterClosingQuote = !quoting;
        break;
      case IniTokenEquals:
      case IniTokenOpenBracket:
      case IniTokenCloseBracket:
        if (!quoting) {
          Fail(kParsingError, line);
        }
        value += token.Kind == IniTokenEquals        ? u'='
                 : token.Kind == IniTokenOpenBracket ? u'['
                                                     : u']';
        break;
      case IniTokenSemicolon:
        if (!quoting) {
          return TrimIniWhiteSpace(value);
        }
        value += u';';
        break;
      case IniTokenEndOfLine:
        break;
      }
    }
    if (quoting) {
      Fail(u"Mismatched quotes", line);
    }
    return TrimIniWhiteSpace(value);
  }

  // The escaped form "[...]" the writer uses for values that cannot stand as they are; only
  // blanks or a comment may follow it.
  std::u16string ReadBracketedValue(std::uint32_t open, std::uint32_t end, int line) const {
    std::uint32_t i = open + 1;
    std::u16string escaped;
    if (IsKind(i, end, IniTokenWord)) {
      escaped = WordText(Tokens[i]);
      ++i;
    }
    if (!IsKind(i, end, IniTokenCloseBracket)) {
      Fail(kParsingError, line);
    }
    ++i;
    while (i < end && IsBlankWord(Tokens[i])) {
      ++i;
    }
    std::u16string value;
    if ((i != end && Tokens[i].Kind != IniTokenSemicolon) || !DecodeIniEscapes(escaped, value)) {
      Fail(kParsingError, line);
    }
    return value;
  }

  const evector<TIniToken> &Tokens;
  TIniDocument::TSectionMap &Sections;
  TQelString<char16_t> CurrentSection;
  bool HasSection = false;
};

} // namespace

void TIniDocument::Parse(TStream &stream) {
  const std::uint32_t size = stream.GetSize();
  if (size == 0) {
    throw EIniParsingException(TQelString<char16_t>(u"Empty .INI file"), -1);
  }
  if (DetectTextEncoding(stream) != TextEncodingUtf8) {
    throw EIniParsingException(TQelString<char16_t>(kParsingError), -1);
  }
  const std::uint32_t position = stream.GetPosition();
  const std::uint32_t length = size - position;
  if (length == UINT32_MAX) {
    throw EIniParsingException(TQelString<char16_t>(kParsingError), -1);
  }
  unsigned char local[kLongestStackText + 1];
  const bool onStack = length <= kLongestStackText;
  TStackBasedBuffer buffer(onStack ? local : nullptr, length + 1);
  auto *bytes = static_cast<char *>(buffer.GetData());
  int status = 0;
  const std::uint32_t read = stream.ReadWithStatus(bytes, length, status);
  bytes[read] = '\0';

  // The terminating NUL is decoded too: it ends the last line.
  std::u16string text;
  if (!DecodeUtf8(bytes, std::size_t(read) + 1, text)) {
    throw EIniParsingException(TQelString<char16_t>(kParsingError), -1);
  }
  const evector<TIniToken> tokens = TokenizeIni(text);
  TSectionMap sections;
  TIniDocumentBuilder(tokens, sections).Build();
  Sections = std::move(sections);
}

bool TIniDocument::Find(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
                        TQelString<char16_t> &value) const {
  const auto *keys = Sections.Find(section);
  if (keys == nullptr) {
    return false;
  }
  const auto *entry = keys->second.Find(key);
  if (entry == nullptr) {
    return false;
  }
  value = entry->second;
  return true;
}

bool TIniDocument::GetBool(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
                           bool defaultValue) const {
  TQelString<char16_t> value;
  if (!Find(section, key, value)) {
    return defaultValue;
  }
  if (value.IsSameText(u"true")) {
    return true;
  }
  if (value.IsSameText(u"false")) {
    return false;
  }
  throw EIniWrongTypeValue(TQelString<char16_t>());
}

float TIniDocument::GetFloat(const TQelString<char16_t> &section, const TQelString<char16_t> &key,
                             float defaultValue) const {
  TQelString<char16_t> value;
  if (!Find(section, key, value)) {
    return defaultValue;
  }
  std::string narrow;
  float result = 0.0f;
  if (!EncodeUtf16(value.c_str(), value.length(), narrow) ||
      std::sscanf(narrow.c_str(), "%f", &result) != 1) {
    throw EIniWrongTypeValue(TQelString<char16_t>());
  }
  return result;
}

TQelString<char16_t> TIniDocument::GetString(const TQelString<char16_t> &section,
                                             const TQelString<char16_t> &key,
                                             const TQelString<char16_t> &defaultValue) const {
  TQelString<char16_t> value;
  return Find(section, key, value) ? value : defaultValue;
}

} // namespace Qelvane
