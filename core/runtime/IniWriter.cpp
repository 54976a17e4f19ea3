#include "core/runtime/IniWriter.h"

#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/runtime/IniSyntax.h"
#include "core/runtime/TextEncoding.h"
#include "core/runtime/UnicodeConversion.h"

#include <cstdio>
#include <cstring>
#include <locale>
#include <sstream>

namespace Qelvane {

namespace {

// Digits of the default wide-stream float format, and the digits that always give the same
// float back: the text keeps the short form unless it would lose the value.
constexpr int kDefaultFloatDigits = 6;
constexpr int kExactFloatDigits = 9;

std::u16string FormatFloat(float value, int digits) {
  std::wostringstream stream;
  stream.imbue(std::locale::classic());
  stream.precision(digits);
  stream << value;
  const std::wstring text = stream.str();
  return WcharToUtf16(text.data(), text.size());
}

// Whether the reader's "%f" gives the value back from the text.
bool ReadsBackAs(const std::u16string &text, float value) {
  std::string narrow(text.begin(), text.end());
  float read = 0.0f;
  if (std::sscanf(narrow.c_str(), "%f", &read) != 1) {
    return false;
  }
  return std::memcmp(&read, &value, sizeof(float)) == 0 || (read != read && value != value);
}

std::u16string WrittenValue(const TIniWriter::TTypedValue &value) {
  switch (value.Type) {
  case TIniWriter::ValueBool:
    return value.Bool ? u"true" : u"false";
  case TIniWriter::ValueFloat: {
    std::u16string text = FormatFloat(value.Float, kDefaultFloatDigits);
    if (!ReadsBackAs(text, value.Float)) {
      text = FormatFloat(value.Float, kExactFloatDigits);
    }
    return text;
  }
  case TIniWriter::ValueText:
    break;
  }
  return EncodeIniValue(value.Text.ToStdString());
}

} // namespace

void TIniWriter::SetSection(const char16_t *name) {
  const std::u16string text = name != nullptr ? name : u"";
  if (!IsIniName(text)) {
    throw EException(u"Invalid section name");
  }
  CurrentSection = TQelString<char16_t>(text);
}

TIniWriter::TTypedValue &TIniWriter::Slot(const char16_t *key) {
  const std::u16string text = key != nullptr ? key : u"";
  if (!IsIniName(text)) {
    throw EException(u"Invalid key name");
  }
  if (CurrentSection.empty()) {
    throw EException(u"Invalid section name");
  }
  return Sections.FindOrInsert(CurrentSection).Item->second.FindOrInsert(text).Item->second;
}

void TIniWriter::SetBool(const char16_t *key, bool value) {
  TTypedValue &slot = Slot(key);
  slot = TTypedValue{};
  slot.Type = ValueBool;
  slot.Bool = value;
}

void TIniWriter::SetFloat(const char16_t *key, float value) {
  TTypedValue &slot = Slot(key);
  slot = TTypedValue{};
  slot.Type = ValueFloat;
  slot.Float = value;
}

void TIniWriter::SetString(const char16_t *key, const char16_t *value) {
  TTypedValue &slot = Slot(key);
  slot = TTypedValue{};
  slot.Type = ValueText;
  slot.Text = TQelString<char16_t>(value);
}

refptr<TMemoryStream> TIniWriter::WriteToStream() const {
  std::u16string text;
  for (const auto &section : Sections) {
    text += u"[" + section.first.ToStdString() + u"]\r\n";
    for (const auto &key : section.second) {
      text += u"\t" + key.first.ToStdString() + u" = " + WrittenValue(key.second) + u"\r\n";
    }
  }
  // Strict: escaped values leave no unpaired surrogate, so this cannot fail on a valid writer.
  std::string bytes;
  if (!EncodeUtf16(text.data(), text.size(), bytes)) {
    throw EException("TIniWriter::WriteToStream : text not encodable");
  }
  std::uint32_t bomLength = 0;
  const std::uint8_t *bom = TextEncodingBom(TextEncodingUtf8, bomLength);
  refptr<TMemoryStream> stream(new TMemoryStream(std::uint32_t(bomLength + bytes.size())));
  stream->Write(bom, bomLength);
  stream->Write(bytes.data(), std::uint32_t(bytes.size()));
  stream->SetPosition(0);
  return stream;
}

} // namespace Qelvane
