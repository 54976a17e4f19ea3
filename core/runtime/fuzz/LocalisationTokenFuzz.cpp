// Fuzzes localisation keys: a text of one to ten characters of [0-9A-Za-z_] packs into a key that
// writes back as the same text; any other text is reported and gives the invalid key; and any
// 64-bit value writes a text that fits the documented buffer.
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <memory>
#include <string>

namespace Qelvane::Fuzz {
namespace {

bool IsKeyCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  for (const char *key : {"A", "Menu_Quit", "zzzzzzzzzz", "Unit_T72B"}) {
    seeds.Add(key, TLocalisationToken(key).ToString().ToStdString());
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  const char *text = reinterpret_cast<const char *>(data);
  const std::size_t length = strnlen(text, size);
  bool valid = length >= 1 && length <= std::size_t(TLocalisationToken::kMaxLength);
  for (std::size_t i = 0; valid && i < length; ++i) {
    valid = Fuzz::IsKeyCharacter(text[i]);
  }
  // Exactly the documented room, so that a longer write is caught.
  auto buffer = std::make_unique<char[]>(TLocalisationToken::kTextBufferSize);
  const TLocalisationToken token(text, int(std::min<std::size_t>(size, 1u << 20)));
  if (valid) {
    QEL_FUZZ_CHECK(token.ToText(buffer.get()) == int(length));
    QEL_FUZZ_CHECK(std::string(buffer.get()) == std::string(text, length));
    QEL_FUZZ_CHECK(TLocalisationToken(std::string(text, size).c_str()) == token);
  } else {
    QEL_FUZZ_CHECK(token.GetValue() == 0);
  }

  std::uint64_t value = 0;
  std::memcpy(&value, data, std::min(size, sizeof value));
  const int written = TLocalisationToken::FromValue(value).ToText(buffer.get());
  QEL_FUZZ_CHECK(written >= 0 && written <= TLocalisationToken::kMaxLength);
  QEL_FUZZ_CHECK(std::strlen(buffer.get()) < std::size_t(TLocalisationToken::kTextBufferSize));
  return 0;
}
