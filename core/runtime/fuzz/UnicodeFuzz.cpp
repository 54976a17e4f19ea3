// Fuzzes the strict UTF-8 and UTF-16 conversions: the input read as UTF-8, and as UTF-16 units,
// converts whole or not at all, and what converts converts back to the same units (strict UTF-8
// has one spelling per character). The step decoder agrees with the whole-text one, and UTF-16
// goes through wide standard streams and back unchanged.
#include "core/runtime/UnicodeConversion.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

void CheckUtf8(const std::string &bytes) {
  std::u16string units;
  const bool decoded = DecodeUtf8(bytes.data(), bytes.size(), units);
  QEL_FUZZ_CHECK(decoded || units.empty());
  // Step by step: the same outcome and the same units.
  std::u16string stepped;
  const char *p = bytes.data();
  const char *end = p + bytes.size();
  bool stepsOk = true;
  while (p < end) {
    char16_t out[2];
    int count = 0;
    const char *before = p;
    if (DecodeUtf8Step(p, end, out, count) != EUnicodeStep::Ok) {
      QEL_FUZZ_CHECK(p == before);
      stepsOk = false;
      break;
    }
    QEL_FUZZ_CHECK(p > before && p <= end && (count == 1 || count == 2));
    stepped.append(out, std::size_t(count));
  }
  QEL_FUZZ_CHECK(stepsOk == decoded);
  if (!decoded) {
    return;
  }
  QEL_FUZZ_CHECK(stepped == units);
  std::string back;
  QEL_FUZZ_CHECK(EncodeUtf16(units.data(), units.size(), back));
  QEL_FUZZ_CHECK(back == bytes);
  std::string narrow;
  QEL_FUZZ_CHECK(WideTextToNarrow(units.data(), units.size(), narrow));
}

void CheckUtf16(const std::u16string &units) {
  std::string bytes;
  const bool encoded = EncodeUtf16(units.data(), units.size(), bytes);
  QEL_FUZZ_CHECK(encoded || bytes.empty());
  if (encoded) {
    std::u16string back;
    QEL_FUZZ_CHECK(DecodeUtf8(bytes.data(), bytes.size(), back) && back == units);
  }
  std::string narrow;
  WideTextToNarrow(units.data(), units.size(), narrow);
  std::wstring wide;
  AppendUtf16ToWchar(wide, units.data(), units.size());
  QEL_FUZZ_CHECK(WcharToUtf16(wide.data(), wide.size()) == units);
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const std::u16string texts[] = {u"plain ascii", u"\u00e9t\u00e9 \u20ac \u4e2d\u6587",
                                  u"\U0001F600\U0010FFFF\U00010000", u"\u07ff\u0800\uffff\ud7ff"};
  int i = 0;
  for (const std::u16string &text : texts) {
    std::string bytes;
    EncodeUtf16(text.data(), text.size(), bytes);
    seeds.Add("text" + std::to_string(i++), bytes);
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  Fuzz::CheckUtf8(std::string(reinterpret_cast<const char *>(data), size));
  std::u16string units(size / 2, u'\0');
  if (!units.empty()) {
    std::memcpy(units.data(), data, units.size() * 2);
  }
  Fuzz::CheckUtf16(units);
  return 0;
}
