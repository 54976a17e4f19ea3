// Fuzzes Base64 decoding in both alphabets: a text is refused or decoded, a decoded text encodes
// back to itself (white space aside, as decoding is strict), and any bytes encode and decode back
// equal.
#include "core/runtime/Base64.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <string>

namespace Qelvane::Fuzz {
namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const std::string samples[] = {"", "f", "fo", "foo", "login data \xff\xfe\xfb\xbf"};
  int i = 0;
  for (const std::string &sample : samples) {
    const char *begin = sample.data();
    const char *end = begin + sample.size();
    seeds.Add("standard" + std::to_string(i), Detail::Base64EncodeBytes(begin, end, false));
    seeds.Add("url" + std::to_string(i), Detail::Base64EncodeBytes(begin, end, true));
    ++i;
  }
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  const char *begin = reinterpret_cast<const char *>(data);
  const char *end = begin + size;
  std::string compact;
  for (const char *c = begin; c != end; ++c) {
    if (!Fuzz::IsSpace(*c)) {
      compact += *c;
    }
  }
  for (bool urlSafe : {false, true}) {
    std::string decoded;
    if (Detail::Base64DecodeBytes(begin, end, urlSafe, decoded)) {
      QEL_FUZZ_CHECK(Detail::Base64EncodeBytes(decoded.data(), decoded.data() + decoded.size(),
                                               urlSafe) == compact);
    }
    const std::string encoded = Detail::Base64EncodeBytes(begin, end, urlSafe);
    std::string back;
    QEL_FUZZ_CHECK(Detail::Base64DecodeBytes(encoded.data(), encoded.data() + encoded.size(),
                                             urlSafe, back) &&
                   back == std::string(begin, end));
  }
  TQelString<char> decoded;
  Base64Decode(begin, end, decoded);
  Base64DecodeUrl(begin, end, decoded);
  return 0;
}
