// Fixtures of the .INI tests: texts given as bytes, parsed through a memory stream, and the
// outcome of a parse as one comparable value.
#pragma once

#include "core/files/MemoryStream.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/CoreExceptions.h"
#include "core/runtime/IniDocument.h"

#include <cstring>
#include <string>

namespace Qelvane::TestSupport {

inline refptr<TMemoryStream> StreamOfText(const std::string &bytes) {
  refptr<TMemoryStream> stream(new TMemoryStream(std::uint32_t(bytes.size())));
  if (!bytes.empty()) {
    std::memcpy(stream->GetData(), bytes.data(), bytes.size());
  }
  return stream;
}

// "ok", or the error's text and line as "text@line".
inline std::string ParseOutcome(const std::string &bytes, TIniDocument *document = nullptr) {
  TIniDocument local;
  TIniDocument &target = document != nullptr ? *document : local;
  refptr<TMemoryStream> stream = StreamOfText(bytes);
  try {
    target.Parse(*stream);
    return "ok";
  } catch (const EIniParsingException &error) {
    return std::string(error.what()) + "@" + std::to_string(error.GetLine());
  }
}

// The value text of [S] key, "<missing>" when absent, "<error ...>" when the text does not parse.
inline std::u16string ValueOf(const std::string &bytes, const char16_t *key = u"k",
                              const char16_t *section = u"S") {
  TIniDocument document;
  const std::string outcome = ParseOutcome(bytes, &document);
  if (outcome != "ok") {
    return u"<error " + std::u16string(outcome.begin(), outcome.end()) + u">";
  }
  TQelString<char16_t> value;
  return document.Find(section, key, value) ? value.ToStdString() : u"<missing>";
}

using IniTest = ThreadLocalServicesTest;

} // namespace Qelvane::TestSupport
