#include "core/testsupport/ByteWriter.h"

#include "core/files/MemoryStream.h"

#include <cstring>

namespace Qelvane::TestSupport {

namespace {

// Fields of the engine's files start on multiples of this many bytes after padding.
constexpr std::size_t kPaddingAlignment = 4;

} // namespace

TByteWriter &TByteWriter::U8(std::uint8_t value) {
  Bytes_.push_back(value);
  return *this;
}

TByteWriter &TByteWriter::U16(std::uint16_t value) {
  std::uint8_t bytes[2];
  StoreLittleEndian16(bytes, value);
  return Append(bytes, sizeof bytes);
}

TByteWriter &TByteWriter::U32(std::uint32_t value) {
  std::uint8_t bytes[4];
  StoreLittleEndian32(bytes, value);
  return Append(bytes, sizeof bytes);
}

TByteWriter &TByteWriter::U64(std::uint64_t value) {
  std::uint8_t bytes[8];
  StoreLittleEndian64(bytes, value);
  return Append(bytes, sizeof bytes);
}

TByteWriter &TByteWriter::Float(float value) {
  std::uint8_t bytes[4];
  StoreLittleEndianFloat(bytes, value);
  return Append(bytes, sizeof bytes);
}

TByteWriter &TByteWriter::Tag(const char *text) {
  return Append(text, std::strlen(text));
}

TByteWriter &TByteWriter::Append(const TBytes &bytes) {
  Bytes_.insert(Bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

TByteWriter &TByteWriter::Append(const void *bytes, std::size_t count) {
  const auto *first = static_cast<const std::uint8_t *>(bytes);
  Bytes_.insert(Bytes_.end(), first, first + count);
  return *this;
}

TByteWriter &TByteWriter::Zeros(std::size_t count) {
  Bytes_.resize(Bytes_.size() + count, 0);
  return *this;
}

TByteWriter &TByteWriter::PadTo4() {
  return Zeros((kPaddingAlignment - Bytes_.size() % kPaddingAlignment) % kPaddingAlignment);
}

TByteWriter &TByteWriter::PatchU32At(std::size_t offset, std::uint32_t value) {
  SetField(Bytes_, offset, value);
  return *this;
}

refptr<TMemoryStream> TByteWriter::Stream() const {
  return MemoryStreamOf(Bytes_);
}

refptr<TMemoryStream> MemoryStreamOf(const TBytes &bytes) {
  refptr<TMemoryStream> stream(new TMemoryStream(std::uint32_t(bytes.size())));
  if (!bytes.empty()) {
    std::memcpy(stream->GetData(), bytes.data(), bytes.size());
  }
  return stream;
}

} // namespace Qelvane::TestSupport
