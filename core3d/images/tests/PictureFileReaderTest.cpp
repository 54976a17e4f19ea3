// Picture files read back: files the engine's encoders wrote, and hand-made ones (a 24-bit
// bottom-up TGA laid out byte by byte, grey and palette PNGs written with libpng's own writer).
#include "core3d/images/PictureFileReader.h"
#include "core/files/MemoryStream.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FileName.h"
#include "core/runtime/MessageBox.h"
#include "core3d/images/PictureHolder.h"
#include "core3d/images/PixelDepthProbe.h"
#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>

namespace Qelvane {
namespace {

using namespace ImagesTest;
using TestSupport::TByteWriter;

// A PNG written by libpng's simplified writer from 8-bit samples in the format's order.
TBytes LibpngFile(std::uint32_t width, std::uint32_t height, png_uint_32 format,
                  const std::vector<std::uint8_t> &samples,
                  const std::vector<std::uint8_t> &colourMap = {}) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = format;
  image.colormap_entries = png_uint_32(colourMap.size() / 3);
  png_alloc_size_t size = 0;
  EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0,
                                        colourMap.empty() ? nullptr : colourMap.data()));
  TBytes bytes(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0,
                                        colourMap.empty() ? nullptr : colourMap.data()));
  bytes.resize(size);
  return bytes;
}

template <class TPixel> TBytes EncodedWith(const TImage<TPixel> &image, bool png) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  EXPECT_TRUE(png ? image.SavePng(*stream) : image.SaveTga(*stream));
  const auto *data = static_cast<const std::uint8_t *>(stream->GetData());
  return TBytes(data, data + stream->GetSize());
}

class PictureFileReaderTest : public PicturesTest {
protected:
  void Write(const std::string &relative, const TBytes &bytes) {
    ASSERT_TRUE(temporary_.WriteFile(relative, std::string(bytes.begin(), bytes.end())));
  }
};

TEST_F(PictureFileReaderTest, FilesLoadToTheirPixelsAndDepth) {
  const refptr<TImage32> narrow =
      ImageOf<std::uint32_t>(3, 2,
                             {Bgra(0, 0, 255, 128), Bgra(1, 2, 3, 4), Bgra(5, 6, 7, 8),
                              Bgra(9, 10, 11, 12), Bgra(13, 14, 15, 16), Bgra(255, 0, 0, 0)});
  const refptr<TImage64> wide =
      ImageOf<std::uint64_t>(2, 1, {Bgra64(1, 0x1234, 0xFEDC, 0x8001), Bgra64(65535, 256, 255, 0)});

  // A 24-bit TGA stored bottom row first, with a 2-byte identification field.
  TByteWriter bottomUp;
  bottomUp.U8(2).U8(0).U8(2).Zeros(9).U16(2).U16(2).U8(24).U8(0).Tag("id");
  bottomUp.Append({30, 20, 10, 60, 50, 40}).Append({3, 2, 1, 6, 5, 4});
  const std::vector<std::uint32_t> bottomUpPixels = {Bgra(3, 2, 1, 255), Bgra(6, 5, 4, 255),
                                                     Bgra(30, 20, 10, 255), Bgra(60, 50, 40, 255)};

  Write("narrow.tga", EncodedWith(*narrow, false));
  Write("narrow.png", EncodedWith(*narrow, true));
  Write("wide.png", EncodedWith(*wide, true));
  Write("bottomup.tga", bottomUp.Bytes());
  Write("grey.png", LibpngFile(2, 1, PNG_FORMAT_GRAY, {0, 200}));
  // Palette entries: red and a dark blue.
  Write("palette.png", LibpngFile(2, 1, PNG_FORMAT_RGB_COLORMAP, {1, 0}, {255, 0, 0, 0, 0, 90}));

  struct TCase {
    const char *Name;
    int Depth;
    std::vector<std::uint32_t> Pixels32;
    std::vector<std::uint64_t> Pixels64;
  };
  const TCase cases[] = {
      {"narrow.tga", kPixelDepth32, PixelsOf(*narrow), {}},
      {"narrow.png", kPixelDepth32, PixelsOf(*narrow), {}},
      {"wide.png", kPixelDepth64, {}, PixelsOf(*wide)},
      {"bottomup.tga", kPixelDepth32, bottomUpPixels, {}},
      {"grey.png", kPixelDepth32, {Bgra(0, 0, 0, 255), Bgra(200, 200, 200, 255)}, {}},
      {"palette.png", kPixelDepth32, {Bgra(90, 0, 0, 255), Bgra(0, 0, 255, 255)}, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TFileName name(("Shots:" + std::string(c.Name)).c_str());
    EXPECT_EQ(GetPixelDepth(name), c.Depth);
    TPictureHolder *holder = LoadPicture(name);
    EXPECT_EQ(holder->GetReferenceCount(), 1);
    if (c.Depth == kPixelDepth32) {
      ASSERT_EQ(holder->GetKind(), TPictureHolder::Kind32);
      EXPECT_EQ(PixelsOf(*holder->GetImage32()), c.Pixels32);
    } else {
      ASSERT_EQ(holder->GetKind(), TPictureHolder::Kind64);
      EXPECT_EQ(PixelsOf(*holder->GetImage64()), c.Pixels64);
    }
    holder->Release();
  }
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(PictureFileReaderTest, ChannelWidthsConvertBothWays) {
  const refptr<TImage64> wide =
      ImageOf<std::uint64_t>(1, 1, {Bgra64(0x0080, 0x7F80, 0xFFFF, 0x0000)});
  const TBytes png = EncodedWith(*wide, true);
  // 16-bit samples scaled to 8 bits with rounding: v x 255 / 65535.
  refptr<TImage32> narrow =
      ReadPictureFile<std::uint32_t>(png.data(), png.size(), EPictureFileKind::Png);
  EXPECT_EQ(PixelsOf(*narrow), (std::vector<std::uint32_t>{Bgra(0, 127, 255, 0)}));
  // 8-bit files widened by 257.
  const TBytes tga = EncodedWith(*ImageOf<std::uint32_t>(1, 1, {Bgra(1, 2, 3, 255)}), false);
  refptr<TImage64> widened =
      ReadPictureFile<std::uint64_t>(tga.data(), tga.size(), EPictureFileKind::Targa);
  EXPECT_EQ(PixelsOf(*widened), (std::vector<std::uint64_t>{Bgra64(257, 514, 771, 65535)}));
}

TEST_F(PictureFileReaderTest, UnreadableFilesAskWhetherToRetry) {
  const TBytes png = EncodedWith(*ImageOf<std::uint32_t>(1, 1, {1}), true);
  Write("cut.png", TBytes(png.begin(), png.begin() + 20));
  const TFileName name("Shots:cut.png");

  boxes_.AddAnswer(MBA_Continue);
  EXPECT_EQ(GetPixelDepth(name), kPixelDepth32);
  ASSERT_EQ(boxes_.Count(), 1u);
  const Platform::MessageBoxRequest box = boxes_.Requests()[0];
  EXPECT_EQ(box.caption, u"Retry ?");
  EXPECT_EQ(box.buttons, 6u);
  const std::string text = BoxTexts(boxes_);
  EXPECT_EQ(text.rfind("Retry ? | Error while retrieving pixel depth from 'Shots:\\cut.png':\n", 0),
            0u)
      << text;
  EXPECT_NE(text.find("\n\nDo you want to retry or use 32bits pixel format ?"), std::string::npos);

  // Retry reads again; cancel passes the error on.
  boxes_.AddAnswer(MBA_Retry);
  boxes_.AddAnswer(MBA_Cancel);
  EXPECT_THROW(GetPixelDepth(name), EException);
  EXPECT_EQ(boxes_.Count(), 3u);

  // Another extension, or a missing file, is an error too.
  boxes_.AddAnswer(MBA_Continue);
  EXPECT_EQ(GetPixelDepth(TFileName("Shots:shot.bmp")), kPixelDepth32);
  boxes_.AddAnswer(MBA_Cancel);
  EXPECT_THROW(LoadPicture(TFileName("Shots:missing.tga")), EException);
}

TEST_F(PictureFileReaderTest, DamagedFilesAreRefused) {
  const TBytes tga = EncodedWith(*ImageOf<std::uint32_t>(2, 2, {1, 2, 3, 4}), false);
  struct TCase {
    const char *Name;
    TBytes Bytes;
  };
  TBytes compressed = tga;
  compressed[2] = 10;
  TBytes mapped = tga;
  mapped[1] = 1;
  TBytes sixteen = tga;
  sixteen[16] = 16;
  TBytes rightToLeft = tga;
  rightToLeft[17] |= 0x10;
  TBytes longId = tga;
  longId[0] = 200;
  const TCase cases[] = {{"header cut", TBytes(tga.begin(), tga.begin() + 17)},
                         {"pixels cut", TBytes(tga.begin(), tga.end() - 1)},
                         {"run-length", compressed},
                         {"colour map", mapped},
                         {"16-bit pixels", sixteen},
                         {"right to left", rightToLeft},
                         {"identification past the end", longId}};
  for (const TCase &c : cases) {
    EXPECT_THROW(
        ReadPictureFile<std::uint32_t>(c.Bytes.data(), c.Bytes.size(), EPictureFileKind::Targa),
        EException)
        << c.Name;
  }
  // Larger than the caller allows: refused before the pixels are allocated.
  EXPECT_THROW(ReadPictureFile<std::uint32_t>(tga.data(), tga.size(), EPictureFileKind::Targa, 3),
               EException);
  const TBytes png = EncodedWith(*ImageOf<std::uint32_t>(2, 2, {1, 2, 3, 4}), true);
  EXPECT_THROW(ReadPictureFile<std::uint32_t>(png.data(), png.size(), EPictureFileKind::Png, 3),
               EException);
  EXPECT_THROW(ReadPictureFile<std::uint32_t>(tga.data(), tga.size(), EPictureFileKind::Png),
               EException);
}

} // namespace
} // namespace Qelvane
