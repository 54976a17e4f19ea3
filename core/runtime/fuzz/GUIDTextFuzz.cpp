// Fuzzes reading an identifier from its text form: a text is read or refused with "Wrong GUID
// Format", and an identifier read writes back as a text that reads as the same identifier.
#include "core/runtime/Exception.h"
#include "core/runtime/GUID.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

std::string TextOf(const TGUID &id) {
  char text[40];
  std::snprintf(text, sizeof text, "%x:%x:%x:%x", id.GetWord(0), id.GetWord(1), id.GetWord(2),
                id.GetWord(3));
  return text;
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("words", TextOf(TGUID(0x12345678u, 0x9abcdefu, 0u, 0xffffffffu)));
  seeds.Add("small", TextOf(TGUID(1, 2, 3, 4)));
  seeds.Add("long-words", TextOf(TGUID(0xdeadbeefu, 0xcafef00du, 0x80000000u, 0x7fffffffu)));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  const std::string text(reinterpret_cast<const char *>(data), size);
  try {
    const TGUID id = TGUID::FromText(text.c_str());
    QEL_FUZZ_CHECK(TGUID::FromText(Fuzz::TextOf(id).c_str()) == id);
    QEL_FUZZ_CHECK(TGUID::FromText(TQelString<char>(text.c_str())) == id);
  } catch (const EException &error) {
    QEL_FUZZ_CHECK(std::strcmp(error.what(), "Wrong GUID Format") == 0);
  }
  return 0;
}
