// Fuzzes reading an MD5 digest from its text form: no character past the given length is read,
// and a digest read from a text writes back as that text's first 32 characters in lower case.
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cctype>
#include <string>

void Qelvane::Fuzz::WriteSeeds(TSeedWriter &seeds) {
  char text[MD5Digest::kTextLength];
  ComputeMD5OfText(std::string("a digest")).ToText(text);
  seeds.Add("digest", std::string(text, sizeof text));
  MD5Digest mixed;
  for (int i = 0; i < 16; ++i) {
    mixed.Bytes[i] = static_cast<unsigned char>(i * 17);
  }
  mixed.ToText(text);
  seeds.Add("every-digit", std::string(text, sizeof text));
  seeds.Add("upper", "0123456789ABCDEFABCDEF0123456789");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  const char *text = reinterpret_cast<const char *>(data);
  const MD5Digest digest = MD5Digest::FromText(text, size);
  if (!digest.IsNull()) {
    QEL_FUZZ_CHECK(size >= MD5Digest::kTextLength);
    char written[MD5Digest::kTextLength];
    QEL_FUZZ_CHECK(digest.TryToText(written));
    for (std::size_t i = 0; i < MD5Digest::kTextLength; ++i) {
      QEL_FUZZ_CHECK(written[i] == std::tolower(static_cast<unsigned char>(text[i])));
    }
  }
  const std::string terminated(text, size);
  QEL_FUZZ_CHECK(MD5Digest::FromText(terminated.c_str()) ==
                 MD5Digest::FromText(text, std::min(size, terminated.find('\0'))));
  QEL_FUZZ_CHECK(MD5Digest::FromText(TQelString<char>(terminated.c_str())) ==
                 MD5Digest::FromText(terminated.c_str()));
  return 0;
}
