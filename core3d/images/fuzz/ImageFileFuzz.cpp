// Fuzzes the picture file readers on any bytes: the first byte chooses TGA or PNG and the channel
// width; the rest is the file. A file reads as a picture of the size its header announces or is
// refused with an EException; nothing is read outside the bytes, and libpng's errors never jump
// over a C++ frame (the sanitizers and the leak check see either). Seeds are files written by
// the engine's own encoders.
#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/fuzz/FuzzStreams.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "core3d/images/PictureFileReader.h"

#include <string>
#include <vector>

namespace Qelvane::Fuzz {
namespace {

// Pixels a fuzzed header may claim: large enough for every seed, small enough to stay fast.
constexpr std::uint64_t kLargestFuzzedPixels = 1 << 18;

// Selector bits of the first byte.
constexpr std::uint8_t kPngBit = 1;
constexpr std::uint8_t kWideBit = 2;

template <class TPixel> std::string Encoded(const TImage<TPixel> &image, bool png) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  if (png) {
    image.SavePng(*stream);
  } else {
    image.SaveTga(*stream);
  }
  return BytesOf(stream);
}

template <class TPixel> refptr<TImage<TPixel>> Sample(std::uint32_t width, std::uint32_t height) {
  refptr<TImage<TPixel>> image(new TImage<TPixel>(width, height));
  for (std::uint32_t i = 0; i < image->GetPixelCount(); ++i) {
    image->GetPixels()[i] = TPixel(0x9E3779B97F4A7C15ull * (i + 1));
  }
  return image;
}

template <class TPixel>
void ReadAs(const std::uint8_t *bytes, std::size_t size, EPictureFileKind kind) {
  TPictureFileHeader header;
  try {
    header = ReadPictureFileHeader(bytes, size, kind);
  } catch (const EException &) {
    return;
  }
  try {
    refptr<TImage<TPixel>> image = ReadPictureFile<TPixel>(bytes, size, kind, kLargestFuzzedPixels);
    QEL_FUZZ_CHECK(image->GetSize() == header.Size);
  } catch (const EException &) {
  }
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  const refptr<TImage32> narrow = Sample<std::uint32_t>(5, 3);
  const refptr<TImage64> wide = Sample<std::uint64_t>(3, 4);
  seeds.Add("tga-32", std::string(1, '\0') + Encoded(*narrow, false));
  seeds.Add("png-8", std::string(1, char(kPngBit)) + Encoded(*narrow, true));
  seeds.Add("png-16", std::string(1, char(kPngBit | kWideBit)) + Encoded(*wide, true));
  seeds.Add("tga-from-64", std::string(1, char(kWideBit)) + Encoded(*wide, false));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size == 0) {
    return 0;
  }
  const EPictureFileKind kind =
      (data[0] & Fuzz::kPngBit) != 0 ? EPictureFileKind::Png : EPictureFileKind::Targa;
  // An exact copy of the file, so that a read past its end is caught.
  const std::vector<std::uint8_t> file(data + 1, data + size);
  const std::uint8_t *bytes = file.data();
  if ((data[0] & Fuzz::kWideBit) != 0) {
    Fuzz::ReadAs<std::uint64_t>(bytes, file.size(), kind);
  } else {
    Fuzz::ReadAs<std::uint32_t>(bytes, file.size(), kind);
  }
  return 0;
}
