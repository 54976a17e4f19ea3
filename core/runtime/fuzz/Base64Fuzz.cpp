// Fuzzes Base64 decoding in both alphabets: a text is refused or decoded, a decoded text encodes
// back to itself (white space and the unused bits before the padding aside), and any bytes encode
// and decode back equal.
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
      // Fewer than four characters decode to nothing, whatever they are.
      if (size < 4) {
        QEL_FUZZ_CHECK(decoded.empty());
      } else {
        // The same text back, but for the bits of the last character that padding leaves
        // unused, which decoding does not look at.
        const std::string again =
            Detail::Base64EncodeBytes(decoded.data(), decoded.data() + decoded.size(), urlSafe);
        QEL_FUZZ_CHECK(again.size() == compact.size());
        const std::size_t padded = compact.find('=');
        for (std::size_t i = 0; i < again.size(); ++i) {
          QEL_FUZZ_CHECK(again[i] == compact[i] || i + 1 == padded);
        }
      }
    }
    const std::string encoded = Detail::Base64EncodeBytes(begin, end, urlSafe);
    std::string back;
    QEL_FUZZ_CHECK(
        Detail::Base64DecodeBytes(encoded.data(), encoded.data() + encoded.size(), urlSafe, back) &&
        back == std::string(begin, end));
  }
  TQelString<char> decoded;
  Base64Decode(begin, end, decoded);
  Base64DecodeUrl(begin, end, decoded);
  return 0;
}
