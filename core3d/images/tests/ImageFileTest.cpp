// Pictures written as TGA and PNG files: TGA bytes exactly, PNG files judged by what libpng
// decodes from them, and Save's choice of format, its boxes and its failures.
#include "core/files/MemoryStream.h"
#include "core/runtime/FileName.h"
#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Qelvane {
namespace {

using namespace ImagesTest;

const TBytes kTgaHeader2x1 = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                              0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x20, 0x28};

TBytes StreamBytes(TMemoryStream &stream) {
  const auto *data = static_cast<const std::uint8_t *>(stream.GetData());
  return TBytes(data, data + stream.GetSize());
}

template <class TPixel> TBytes TgaOf(const TImage<TPixel> &image) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  EXPECT_TRUE(image.SaveTga(*stream));
  return StreamBytes(*stream);
}

template <class TPixel> TBytes PngOf(const TImage<TPixel> &image) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  EXPECT_TRUE(image.SavePng(*stream));
  return StreamBytes(*stream);
}

class ImageFileTest : public PicturesTest {};

TEST_F(ImageFileTest, TgaFilesHoldTheHeaderAndBgraRows) {
  refptr<TImage32> image = ImageOf<std::uint32_t>(2, 1, {Bgra(0, 0, 255, 128), Bgra(1, 2, 3, 4)});
  TBytes expected = kTgaHeader2x1;
  expected.insert(expected.end(), {0x00, 0x00, 0xFF, 0x80, 0x01, 0x02, 0x03, 0x04});
  EXPECT_EQ(TgaOf(*image), expected);

  // 16-bit channels are written with (v + 128) / 257.
  refptr<TImage64> wide =
      ImageOf<std::uint64_t>(2, 1, {Bgra64(0, 128, 129, 65535), Bgra64(385, 386, 65406, 65408)});
  expected = kTgaHeader2x1;
  expected.insert(expected.end(), {0x00, 0x00, 0x01, 0xFF, 0x01, 0x02, 0xFE, 0xFF});
  EXPECT_EQ(TgaOf(*wide), expected);

  // Rows top first.
  refptr<TImage32> tall = ImageOf<std::uint32_t>(1, 2, {Bgra(1, 1, 1, 1), Bgra(2, 2, 2, 2)});
  const TBytes bytes = TgaOf(*tall);
  ASSERT_EQ(bytes.size(), 26u);
  EXPECT_EQ(bytes[18], 1);
  EXPECT_EQ(bytes[22], 2);
}

TEST_F(ImageFileTest, PngFilesDecodeToTheImagesChannels) {
  refptr<TImage32> image =
      ImageOf<std::uint32_t>(2, 1, {Bgra(0, 0, 255, 128), Bgra(10, 20, 30, 40)});
  const TDecodedPng decoded = DecodePng(PngOf(*image));
  ASSERT_TRUE(decoded.Valid);
  EXPECT_EQ(decoded.Width, 2u);
  EXPECT_EQ(decoded.Height, 1u);
  EXPECT_EQ(decoded.BitDepth, 8);
  EXPECT_EQ(decoded.ColourType, 6);
  EXPECT_EQ(decoded.Samples, (std::vector<std::uint16_t>{255, 0, 0, 128, 30, 20, 10, 40}));

  refptr<TImage64> wide =
      ImageOf<std::uint64_t>(1, 2, {Bgra64(1, 0x1234, 0xFEDC, 0x8001), Bgra64(65535, 256, 255, 0)});
  const TDecodedPng deep = DecodePng(PngOf(*wide));
  ASSERT_TRUE(deep.Valid);
  EXPECT_EQ(deep.BitDepth, 16);
  EXPECT_EQ(deep.ColourType, 6);
  EXPECT_EQ(deep.Samples,
            (std::vector<std::uint16_t>{0xFEDC, 0x1234, 1, 0x8001, 255, 256, 65535, 0}));
}

TEST_F(ImageFileTest, SaveChoosesTheFormatByExtension) {
  refptr<TImage32> image = ImageOf<std::uint32_t>(2, 1, {Bgra(0, 0, 255, 128), Bgra(1, 2, 3, 4)});
  const TBytes tga = TgaOf(*image);

  EXPECT_TRUE(image->Save(TFileName("Shots:shot.tga")));
  EXPECT_EQ(FileBytes("shot.tga"), tga);
  EXPECT_EQ(boxes_.Count(), 0u);

  EXPECT_TRUE(image->Save(TFileName("Shots:shot.PNG")));
  EXPECT_TRUE(DecodePng(FileBytes("shot.PNG")).Valid);
  EXPECT_EQ(boxes_.Count(), 0u);

  // No extension: the TARGA warning names the file, and TGA data goes under that very name.
  EXPECT_TRUE(image->Save(TFileName("Shots:shot")));
  EXPECT_EQ(FileBytes("shot"), tga);
  EXPECT_EQ(BoxTexts(boxes_),
            "Quit game ? | Attention! Sauvegarde de (Shots:\\shot) en TARGA sans extension.\n");

  // "JPG": PNG data, then the developer box.
  EXPECT_TRUE(image->Save(TFileName("Shots:shot.JPG")));
  EXPECT_TRUE(DecodePng(FileBytes("shot.JPG")).Valid);
  ASSERT_EQ(boxes_.Count(), 2u);
  EXPECT_NE(BoxTexts(boxes_).find("26/01/09"), std::string::npos);
  EXPECT_EQ(boxes_.Requests()[1].icon, 16u);
}

TEST_F(ImageFileTest, UnopenableNamesWriteAndShowNothing) {
  refptr<TImage32> image = ImageOf<std::uint32_t>(1, 1, {1});
  EXPECT_FALSE(image->Save(TFileName("Locked:shot.tga")));
  EXPECT_FALSE(image->Save(TFileName("Nowhere:shot.png")));
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(locked_.Path()));
}

TEST_F(ImageFileTest, FailedPngWritesLeaveNoFile) {
  TImage32 empty(0, 5);
  EXPECT_FALSE(empty.Save(TFileName("Shots:empty.png")));
  EXPECT_FALSE(FileExists("empty.png"));
  const std::string texts = BoxTexts(boxes_);
  EXPECT_EQ(texts.rfind("Quit game ? | PNG Encoder Error: ", 0), 0u) << texts;
  EXPECT_EQ(boxes_.Count(), 1u);

  // The encoder gave up: nothing more reaches the stream, and Finish reports the failure.
  refptr<TMemoryStream> stream(new TMemoryStream());
  EXPECT_FALSE(empty.SavePng(*stream));
}

TEST_F(ImageFileTest, TgaRefusesSidesPastSixteenBits) {
  TImage32 wide(65536, 1);
  EXPECT_FALSE(wide.Save(TFileName("Shots:wide.tga")));
  EXPECT_FALSE(FileExists("wide.tga"));
  EXPECT_EQ(boxes_.Count(), 1u);
  EXPECT_NE(BoxTexts(boxes_).find("65536 x 1"), std::string::npos) << BoxTexts(boxes_);
  refptr<TMemoryStream> stream(new TMemoryStream());
  EXPECT_FALSE(wide.SaveTga(*stream));
  EXPECT_EQ(stream->GetSize(), 0u);
}

} // namespace
} // namespace Qelvane
