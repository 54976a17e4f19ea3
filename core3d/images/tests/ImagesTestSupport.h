// Fixtures of the picture tests: images filled by the test, a virtual file system whose "Shots"
// alias is a writable temporary folder, captured message boxes, and PNG files decoded with
// libpng alone (identity transforms), independently of the engine's reader.
#pragma once

#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/CoreStartup.h"
#include "core/runtime/QelString.h"
#include "core/testsupport/ByteWriter.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "core/testsupport/TemporaryFolder.h"
#include "core3d/images/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Qelvane::ImagesTest {

using TestSupport::TBytes;

// An A8R8G8B8 pixel.
constexpr std::uint32_t Bgra(std::uint32_t b, std::uint32_t g, std::uint32_t r, std::uint32_t a) {
  return b | g << 8 | r << 16 | a << 24;
}
// A pixel of four 16-bit channels, blue lowest.
constexpr std::uint64_t Bgra64(std::uint64_t b, std::uint64_t g, std::uint64_t r, std::uint64_t a) {
  return b | g << 16 | r << 32 | a << 48;
}

// An image whose pixels are the values, row by row.
template <class TPixel>
refptr<TImage<TPixel>> ImageOf(std::uint32_t width, std::uint32_t height,
                               const std::vector<TPixel> &pixels) {
  refptr<TImage<TPixel>> image(new TImage<TPixel>(width, height));
  for (std::uint32_t i = 0; i < image->GetPixelCount(); ++i) {
    image->GetPixels()[i] = pixels.at(i);
  }
  return image;
}

template <class TPixel> std::vector<TPixel> PixelsOf(const TImage<TPixel> &image) {
  return std::vector<TPixel>(image.GetPixels(), image.GetPixels() + image.GetPixelCount());
}

// Pixels of a deterministic pseudo-random image.
std::vector<std::uint32_t> RandomPixels(std::size_t count, std::uint32_t seed);

// A PNG decoded with libpng's identity transforms: samples in file order (R, G, B, A for colour
// type 6), 8- or 16-bit.
struct TDecodedPng {
  bool Valid = false;
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth = 0;
  int ColourType = 0;
  std::vector<std::uint16_t> Samples;
};
TDecodedPng DecodePng(const TBytes &bytes);

// The texts of the boxes as "caption | text" lines.
std::string BoxTexts(const TestSupport::MessageBoxCapture &boxes);

// A started core, a virtual file system with "Shots" mounted writable on a temporary folder, and
// captured boxes.
class PicturesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    QelCoreStartup();
    TMountAliasToken("Shots");
    TMountAliasToken("Locked");
  }
  void SetUp() override;
  void TearDown() override { fileSystem_.reset(); }

  // The bytes of a file of the temporary folder; empty when it does not exist.
  TBytes FileBytes(const std::string &relative) const;
  bool FileExists(const std::string &relative) const;

  TestSupport::TemporaryFolder temporary_;
  TestSupport::TemporaryFolder locked_;
  TestSupport::MessageBoxCapture boxes_;
  std::unique_ptr<TVirtualFileSystem> fileSystem_;
};

} // namespace Qelvane::ImagesTest
