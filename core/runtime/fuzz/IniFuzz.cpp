// Fuzzes the .INI reader: any text is parsed or refused with a parsing error; the typed getters
// answer or refuse with a wrong-type error; what was parsed, written back by the .INI writer,
// reads back equal; and typed values the writer writes read back as the same values.
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/IniDocument.h"
#include "core/runtime/IniWriter.h"
#include "core/testsupport/fuzz/FuzzStreams.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

using TText = TQelString<char16_t>;

bool Parse(const void *data, std::size_t size, TIniDocument &document) {
  try {
    document.Parse(*MemoryStreamOf(data, size));
    return true;
  } catch (const EIniParsingException &) {
    return false;
  }
}

std::u16string Lower(std::u16string text) {
  for (char16_t &c : text) {
    if (c >= u'A' && c <= u'Z') {
      c = char16_t(c - u'A' + u'a');
    }
  }
  return text;
}

// The getters on every key: a boolean only from "true" or "false" in any case, a float or a
// wrong-type error, and the text itself.
void CheckGetters(const TIniDocument &document) {
  for (const auto &section : document.GetSections()) {
    for (const auto &key : section.second) {
      TText found;
      QEL_FUZZ_CHECK(document.Find(section.first, key.first, found) && found == key.second);
      QEL_FUZZ_CHECK(document.GetString(section.first, key.first, TText(u"?")) == key.second);
      const std::u16string lower = Lower(key.second.ToStdString());
      try {
        const bool value = document.GetBool(section.first, key.first, false);
        QEL_FUZZ_CHECK(lower == (value ? u"true" : u"false"));
      } catch (const EIniWrongTypeValue &) {
        QEL_FUZZ_CHECK(lower != u"true" && lower != u"false");
      }
      try {
        document.GetFloat(section.first, key.first, 0.0f);
      } catch (const EIniWrongTypeValue &) {
      }
    }
  }
}

// Writes the document's texts back (names the writer refuses are left out) and reads them again.
void CheckWrittenBack(const TIniDocument &document) {
  TIniWriter writer;
  std::vector<std::pair<TText, std::vector<std::pair<TText, TText>>>> written;
  for (const auto &section : document.GetSections()) {
    try {
      writer.SetSection(section.first.c_str());
    } catch (const EException &) {
      continue;
    }
    written.emplace_back(section.first, std::vector<std::pair<TText, TText>>());
    for (const auto &key : section.second) {
      try {
        // The writer takes terminated texts: a value holding U+0000 is given up to it.
        const TText given(key.second.c_str());
        writer.SetString(key.first.c_str(), given.c_str());
        written.back().second.emplace_back(key.first, given);
      } catch (const EException &) {
      }
    }
    if (written.back().second.empty()) {
      written.pop_back();
    }
  }
  const std::string text = BytesOf(writer.WriteToStream());
  TIniDocument reread;
  if (written.empty()) {
    return;
  }
  QEL_FUZZ_CHECK(Parse(text.data(), text.size(), reread));
  QEL_FUZZ_CHECK(reread.GetSections().size() == written.size());
  for (const auto &[section, keys] : written) {
    const auto found = reread.GetSections().Find(section);
    QEL_FUZZ_CHECK(found != nullptr && found->second.size() == keys.size());
    for (const auto &[key, value] : keys) {
      TText reread_value;
      QEL_FUZZ_CHECK(reread.Find(section, key, reread_value) && reread_value == value);
    }
  }
}

// A boolean, a float and a text taken from the input, written and read back.
void CheckTypedValues(const std::uint8_t *data, std::size_t size, const TIniDocument &document) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, std::min(size, sizeof bits));
  float number;
  std::memcpy(&number, &bits, sizeof number);
  if (std::isnan(number)) {
    number = 0.5f;
  }
  const bool flag = size > 4 && (data[4] & 1) != 0;
  TText text(u"");
  if (!document.GetSections().empty() && document.GetSections().begin()->second.size() != 0) {
    // Up to a U+0000, as the writer takes terminated texts.
    text = TText(document.GetSections().begin()->second.begin()->second.c_str());
  }
  TIniWriter writer;
  writer.SetSection(u"Typed");
  writer.SetFloat(u"number", number);
  writer.SetBool(u"flag", flag);
  writer.SetString(u"text", text.c_str());
  const std::string written = BytesOf(writer.WriteToStream());
  TIniDocument reread;
  QEL_FUZZ_CHECK(Parse(written.data(), written.size(), reread));
  const float readNumber = reread.GetFloat(u"Typed", u"number", 0.0f);
  QEL_FUZZ_CHECK(std::memcmp(&readNumber, &number, sizeof number) == 0 ||
                 (readNumber == 0.0f && number == 0.0f));
  QEL_FUZZ_CHECK(reread.GetBool(u"Typed", u"flag", !flag) == flag);
  QEL_FUZZ_CHECK(reread.GetString(u"Typed", u"text", TText(u"?")) == text);
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TIniWriter options;
  options.SetSection(u"Video");
  options.SetBool(u"Fullscreen", true);
  options.SetFloat(u"Gamma", 1.25f);
  options.SetString(u"Resolution", u"1920x1080");
  options.SetSection(u"Sound");
  options.SetFloat(u"Volume", 0.8f);
  options.SetBool(u"Muted", false);
  seeds.Add("options", BytesOf(options.WriteToStream()));

  TIniWriter texts;
  texts.SetSection(u"Texts");
  texts.SetString(u"empty", u"");
  texts.SetString(u"spaces", u"  leading and trailing  ");
  texts.SetString(u"syntax", u"a ; b = [c] \"d\" \\e");
  texts.SetString(u"lines", u"one\r\ntwo\nthree");
  texts.SetString(u"unicode", u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600");
  texts.SetFloat(u"tiny", 1e-30f);
  texts.SetFloat(u"huge", -3.4e38f);
  seeds.Add("texts", BytesOf(texts.WriteToStream()));

  // Longer than the reader's stack buffer, so that the fuzzer tries texts of that size too.
  TIniWriter large;
  large.SetSection(u"Large");
  for (int i = 0; i < 400; ++i) {
    const std::u16string key = u"key" + std::u16string(1, char16_t(u'a' + i % 26)) +
                               std::u16string(std::size_t(i / 26 + 1), u'x');
    large.SetString(key.c_str(), u"a value of some thirty characters");
  }
  seeds.Add("large", BytesOf(large.WriteToStream()));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > (1u << 20)) {
    return 0;
  }
  TIniDocument document;
  if (Fuzz::Parse(data, size, document)) {
    Fuzz::CheckGetters(document);
    Fuzz::CheckWrittenBack(document);
  }
  Fuzz::CheckTypedValues(data, size, document);
  return 0;
}
