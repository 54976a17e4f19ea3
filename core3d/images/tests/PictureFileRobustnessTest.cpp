// Picture files come from outside: every truncation, byte flip and damaged header field of files
// the encoders wrote reads as a picture of the header's size or is refused with an EException.
#include "core/files/MemoryStream.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/Exception.h"
#include "core/testsupport/Mutations.h"
#include "core3d/images/PictureFileReader.h"
#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using namespace ImagesTest;
using namespace TestSupport;

// Pixels a mutated header may claim at most here: enough for the fixtures, small for the run.
constexpr std::uint64_t kLargestMutatedPixels = 1 << 16;

template <class TPixel>
void ReadsOrRefuses(const TBytes &bytes, EPictureFileKind kind, int &refused) {
  TPictureFileHeader header;
  try {
    header = ReadPictureFileHeader(bytes.data(), bytes.size(), kind);
  } catch (const EException &) {
    ++refused;
    return;
  }
  try {
    refptr<TImage<TPixel>> image =
        ReadPictureFile<TPixel>(bytes.data(), bytes.size(), kind, kLargestMutatedPixels);
    EXPECT_EQ(image->GetSize(), header.Size);
  } catch (const EException &) {
    ++refused;
  }
}

template <class TPixel> TBytes Encoded(const TImage<TPixel> &image, EPictureFileKind kind) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  if (kind == EPictureFileKind::Png) {
    EXPECT_TRUE(image.SavePng(*stream));
  } else {
    EXPECT_TRUE(image.SaveTga(*stream));
  }
  const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
  return TBytes(data, data + stream->GetSize());
}

class PictureFileRobustness : public ThreadLocalServicesTest {};

TEST_F(PictureFileRobustness, MutatedTgaFilesReadOrAreRefused) {
  const TBytes file =
      Encoded(*ImageOf<std::uint32_t>(3, 2, RandomPixels(6, 1)), EPictureFileKind::Targa);
  const std::vector<TNamedField> fields = {{"identification length", 0, 1},
                                           {"image type", 2, 1},
                                           {"width", 12, 2},
                                           {"height", 14, 2},
                                           {"depth", 16, 1},
                                           {"descriptor", 17, 1}};
  int refused = 0;
  RunMutations(file, fields, [&](const TMutation &, const TBytes &bytes) {
    ReadsOrRefuses<std::uint32_t>(bytes, EPictureFileKind::Targa, refused);
    ReadsOrRefuses<std::uint64_t>(bytes, EPictureFileKind::Targa, refused);
  });
  EXPECT_GT(refused, 0);
}

TEST_F(PictureFileRobustness, MutatedPngFilesReadOrAreRefused) {
  const TBytes narrow =
      Encoded(*ImageOf<std::uint32_t>(3, 2, RandomPixels(6, 2)), EPictureFileKind::Png);
  refptr<TImage64> wideImage(new TImage64(2, 2));
  for (std::uint32_t i = 0; i < 4; ++i) {
    wideImage->GetPixels()[i] = 0x0123456789ABCDEFull * (i + 1);
  }
  const TBytes wide = Encoded(*wideImage, EPictureFileKind::Png);
  // The IHDR chunk: length, width, height (big-endian in the file), depth, colour type.
  const std::vector<TNamedField> fields = {{"IHDR length", 8, 4},  {"width", 16, 4},
                                           {"height", 20, 4},      {"bit depth", 24, 1},
                                           {"colour type", 25, 1}, {"interlace", 28, 1}};
  int refused = 0;
  for (const TBytes *file : {&narrow, &wide}) {
    RunMutations(*file, fields, [&](const TMutation &, const TBytes &bytes) {
      ReadsOrRefuses<std::uint32_t>(bytes, EPictureFileKind::Png, refused);
      ReadsOrRefuses<std::uint64_t>(bytes, EPictureFileKind::Png, refused);
    });
  }
  EXPECT_GT(refused, 0);
}

} // namespace
} // namespace Qelvane
