#include "core/runtime/FileNameDigest.h"

#include "core/runtime/AsciiCase.h"
#include "core/runtime/Crc.h"
#include "core/runtime/FileName.h"
#include "core/runtime/FileNameTable.h"
#include "core/runtime/MD5Digest.h"
#include "core/runtime/QelString.h"

#include <string>

namespace Qelvane {

namespace {

// Opens every identity fed to a digest, so that a name's words cannot run into the previous
// value's.
constexpr std::uint32_t kDigestMarker = 0xFACAB0B0u;

std::string LowerPath(const TFileName &name) {
  std::string text = name.GetPathString('\\').ToStdString();
  for (char &c : text) {
    c = static_cast<char>(AsciiToLower(static_cast<signed char>(c)));
  }
  return text;
}

void FeedWord(MD5Context &context, std::uint32_t word) {
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(word), static_cast<unsigned char>(word >> 8),
      static_cast<unsigned char>(word >> 16), static_cast<unsigned char>(word >> 24)};
  MD5Update(context, bytes, 4);
}

} // namespace

std::uint64_t Crc64OfFileName(const TFileName &name) {
  const std::string text = LowerPath(name);
  return Crc64(text.data(), text.size());
}

MD5Digest MD5OfFileName(const TFileName &name) {
  const std::string text = LowerPath(name);
  return ComputeMD5(text.data(), text.size());
}

void FeedFileNameDigest(MD5Context &context, const TFileName &name) {
  FeedWord(context, kDigestMarker);
  for (const Detail::TFileNameNode *node = name.GetNode();
       node != nullptr && node->Parent != nullptr; node = node->Parent) {
    FeedWord(context, node->ComponentId);
  }
}

} // namespace Qelvane
