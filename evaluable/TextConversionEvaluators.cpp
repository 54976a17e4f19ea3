#include "evaluable/TextConversionEvaluators.h"

namespace Qelvane::Evaluable {

TQelString<char16_t> DecodeUtf8Prefix(const TQelString<char> &text) {
  std::u16string wide;
  const char *p = text.c_str();
  const char *const end = p + text.length();
  while (p < end) {
    char16_t units[2];
    int count = 0;
    if (DecodeUtf8Step(p, end, units, count) != EUnicodeStep::Ok) {
      break;
    }
    wide.append(units, std::size_t(count));
  }
  return TQelString<char16_t>(wide);
}

} // namespace Qelvane::Evaluable
