// Fuzzes byte-order-mark detection: the answer is the first encoding, in identifier order, whose
// mark the bytes begin with, and the stream is left just after that mark (at 0, as UTF-8, when
// none matches).
#include "core/files/MemoryStream.h"
#include "core/runtime/TextEncoding.h"
#include "core/testsupport/fuzz/FuzzSupport.h"

#include <cstring>
#include <string>

namespace Qelvane::Fuzz {
namespace {

struct TMark {
  int Encoding;
  std::string Bytes;
};

// The marks as the encodings define them, in identifier order.
const TMark kMarks[] = {{TextEncodingUtf8, "\xEF\xBB\xBF"},
                        {TextEncodingUtf16LE, "\xFF\xFE"},
                        {TextEncodingUtf16BE, "\xFE\xFF"},
                        {TextEncodingUtf32LE, std::string("\xFF\xFE\0\0", 4)},
                        {TextEncodingUtf32BE, std::string("\0\0\xFE\xFF", 4)}};

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  for (const TMark &mark : kMarks) {
    std::uint32_t length = 0;
    const std::uint8_t *bom = TextEncodingBom(mark.Encoding, length);
    seeds.Add(TextEncodingName(mark.Encoding),
              std::string(reinterpret_cast<const char *>(bom), length) + "text");
  }
  seeds.Add("no-mark", "[Section]");
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 64) {
    return 0;
  }
  refptr<TMemoryStream> stream(new TMemoryStream(std::uint32_t(size)));
  if (size != 0) {
    std::memcpy(stream->GetData(), data, size);
  }
  const int detected = DetectTextEncoding(*stream);
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  int expected = TextEncodingUtf8;
  std::size_t after = 0;
  for (const Fuzz::TMark &mark : Fuzz::kMarks) {
    if (bytes.compare(0, mark.Bytes.size(), mark.Bytes) == 0) {
      expected = mark.Encoding;
      after = mark.Bytes.size();
      break;
    }
  }
  QEL_FUZZ_CHECK(detected == expected);
  QEL_FUZZ_CHECK(stream->GetPosition() == after);
  return 0;
}
