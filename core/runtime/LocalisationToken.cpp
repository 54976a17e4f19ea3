#include "core/runtime/LocalisationToken.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/QelString.h"
#include "core/runtime/StringStreamable.h"

#include <climits>
#include <cstring>
#include <string>

namespace Qelvane {

namespace {

// Code i is character i: the hyphen only ever comes out of decoding a zero group.
constexpr char kAlphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
constexpr int kBitsPerCharacter = 6;
// Any of bits 60 to 63 set marks a reserved value that no text can produce.
constexpr std::uint64_t kReservedBits = 0xF000000000000000ull;

// Message-box positions of the two reports; they key the "ignore always" memory.
constexpr std::int32_t kTooLongSourceLine = 54;
constexpr std::int32_t kInvalidCharacterSourceLine = 87;

int CodeOf(char c) {
  if (c >= '0' && c <= '9') {
    return c - 47;
  }
  if (c >= 'A' && c <= 'Z') {
    return c - 54;
  }
  if (c == '_') {
    return 37;
  }
  if (c >= 'a' && c <= 'z') {
    return c - 59;
  }
  return -1;
}

TMessageBoxDescription ErrorBox(std::int32_t sourceLine) {
  TMessageBoxDescription box;
  box.SourceFile = 0;
  box.SourceLine = sourceLine;
  box.Icon = 16;
  box.Buttons = 7;
  box.Caption = "Quit game ?";
  box.QuitAfter = false;
  return box;
}

} // namespace

TLocalisationToken::TLocalisationToken(const char *text) {
  Build(text, INT_MAX);
}

TLocalisationToken::TLocalisationToken(const char *text, int length) {
  Build(text, length);
}

TLocalisationToken TLocalisationToken::FromValue(std::uint64_t value) {
  TLocalisationToken token;
  token.Value = value;
  return token;
}

void TLocalisationToken::Build(const char *text, int length) {
  Value = 0;
  if (text == nullptr || length <= 0) {
    return;
  }
  // The text as given, for the reports; never read past `length` or the terminator.
  auto givenText = [&] {
    return std::string(text, strnlen(text, static_cast<std::size_t>(length)));
  };
  std::uint64_t value = 0;
  for (int i = 0; i < length && text[i] != '\0'; ++i) {
    if (i == kMaxLength) {
      const std::string given = givenText();
      const TStringStreamableImpl<std::string> p1(given);
      const TStringStreamable *params[] = {&p1};
      ErrorBox(kTooLongSourceLine)
          .Show("Value is too long for a TLocalisationToken: %1", params, 1);
      return;
    }
    const int code = CodeOf(text[i]);
    if (code < 0) {
      const std::string character(1, text[i]);
      const std::string given = givenText();
      const TStringStreamableImpl<std::string> p1(character);
      const TStringStreamableImpl<std::string> p2(given);
      const TStringStreamable *params[] = {&p1, &p2};
      ErrorBox(kInvalidCharacterSourceLine)
          .Show("Caractère invalide pour la formation d'un TLocalisationToken: %1 in %2", params,
                2);
      return;
    }
    value = (value << kBitsPerCharacter) | static_cast<std::uint64_t>(code);
  }
  Value = value;
}

int TLocalisationToken::ToText(char *buffer) const {
  if ((Value & kReservedBits) != 0) {
    std::memcpy(buffer, "RESERVED!", sizeof "RESERVED!");
    return 0;
  }
  if (Value == 0) {
    std::memcpy(buffer, "INVALID!", sizeof "INVALID!");
    return 0;
  }
  char reversed[kMaxLength];
  int length = 0;
  for (std::uint64_t v = Value; v != 0; v >>= kBitsPerCharacter) {
    reversed[length++] = kAlphabet[v & 63u];
  }
  for (int i = 0; i < length; ++i) {
    buffer[i] = reversed[length - 1 - i];
  }
  buffer[length] = '\0';
  return length;
}

TQelString<char> TLocalisationToken::ToString() const {
  char buffer[kTextBufferSize];
  ToText(buffer);
  return TQelString<char>(buffer);
}

} // namespace Qelvane
