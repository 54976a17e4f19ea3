#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>

namespace Qelvane {
namespace {

using namespace ImagesTest;

// The 3 x 2 image 0 1 2 / 3 4 5 (pixel values are their old positions).
refptr<TImage32> SixPixels() {
  return ImageOf<std::uint32_t>(3, 2, {0, 1, 2, 3, 4, 5});
}

TEST(Image, RotationsFollowTheTurnTable) {
  struct TCase {
    const char *Name;
    std::vector<int> Kinds;
    std::uint32_t Width, Height;
    std::vector<std::uint32_t> Pixels;
  };
  // Kind 1: new (x, y) = old (y, H - 1 - x); kind 3: old (W - 1 - y, x); kind 2: old
  // (W - 1 - x, H - 1 - y).
  const TCase cases[] = {
      {"quarter clockwise", {1}, 2, 3, {3, 0, 4, 1, 5, 2}},
      {"quarter counter-clockwise", {3}, 2, 3, {2, 5, 1, 4, 0, 3}},
      {"half", {2}, 3, 2, {5, 4, 3, 2, 1, 0}},
      {"1 then 3", {1, 3}, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"3 then 1", {3, 1}, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"2 then 2", {2, 2}, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"kind 0", {0}, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"kind 4", {4}, 3, 2, {0, 1, 2, 3, 4, 5}},
      {"kind -1", {-1}, 3, 2, {0, 1, 2, 3, 4, 5}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    refptr<TImage32> image = SixPixels();
    for (int kind : c.Kinds) {
      image->Rotate(kind);
    }
    EXPECT_EQ(image->GetWidth(), c.Width);
    EXPECT_EQ(image->GetHeight(), c.Height);
    EXPECT_EQ(PixelsOf(*image), c.Pixels);
  }
  // Kind 1 puts old (0, 1) at new (0, 0).
  refptr<TImage32> turned = SixPixels();
  turned->Rotate(1);
  EXPECT_EQ(turned->GetRow(0)[0], 3u);
  for (int kind = 0; kind <= 4; ++kind) {
    refptr<TImage64> single = ImageOf<std::uint64_t>(1, 1, {0x1122334455667788ull});
    single->Rotate(kind);
    EXPECT_EQ(PixelsOf(*single), std::vector<std::uint64_t>{0x1122334455667788ull}) << kind;
  }
  refptr<TImage64> wide = ImageOf<std::uint64_t>(3, 2, {0, 1, 2, 3, 4, 5});
  wide->Rotate(3);
  EXPECT_EQ(PixelsOf(*wide), (std::vector<std::uint64_t>{2, 5, 1, 4, 0, 3}));
}

TEST(Image, SetAlphaChangesOnlyTheAlphaChannel) {
  refptr<TImage32> image = ImageOf<std::uint32_t>(2, 1, {0x00123456, 0x80FFFFFF});
  image->SetAlpha(255);
  EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0xFF123456, 0xFFFFFFFF}));
  image->SetAlpha(0);
  EXPECT_EQ(PixelsOf(*image), (std::vector<std::uint32_t>{0x00123456, 0x00FFFFFF}));
  refptr<TImage64> wide =
      ImageOf<std::uint64_t>(2, 1, {0x0000111122223333ull, 0x8000FFFFFFFFFFFFull});
  wide->SetAlpha(65535);
  EXPECT_EQ(PixelsOf(*wide),
            (std::vector<std::uint64_t>{0xFFFF111122223333ull, 0xFFFFFFFFFFFFFFFFull}));
}

TEST(Image, CopyRectCopiesTheAreaOnly) {
  refptr<TImage32> source = ImageOf<std::uint32_t>(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  refptr<TImage32> target = ImageOf<std::uint32_t>(4, 3, std::vector<std::uint32_t>(12, 0));
  // An empty rectangle copies nothing.
  target->CopyRect(*source, {0, 0}, {1, 0, 1, 3});
  target->CopyRect(*source, {0, 0}, {0, 2, 4, 2});
  EXPECT_EQ(PixelsOf(*target), std::vector<std::uint32_t>(12, 0));
  // Source area from (1, 1) lands at (2, 1).
  target->CopyRect(*source, {1, 1}, {2, 1, 4, 3});
  EXPECT_EQ(PixelsOf(*target), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 5, 6, 0, 0, 8, 9}));
}

TEST(Image, CopiesOwnTheirPixels) {
  refptr<TImage32> original = SixPixels();
  refptr<TImage32> copy(new TImage32(*original));
  copy->GetPixels()[0] = 99;
  EXPECT_EQ(original->GetPixels()[0], 0u);
  EXPECT_EQ(original->GetDataSize(), 24u);

  TImage32 assigned(1, 1);
  assigned = *original;
  EXPECT_EQ(assigned.GetSize(), (TImageSize{3, 2}));
  EXPECT_EQ(PixelsOf(assigned), PixelsOf(*original));
  EXPECT_NE(assigned.GetPixels(), original->GetPixels());
  EXPECT_TRUE(assigned.HasAlpha());

  // A new image's count word is 1; each reference adds 2.
  TImage32 *counted = new TImage32(2, 2);
  EXPECT_EQ(counted->GetCountWordValue(), 1u);
  refptr<TImage32> first(counted);
  refptr<TImage32> second(first);
  EXPECT_EQ(counted->GetCountWordValue(), 5u);

  TImage32 empty(0, 7);
  EXPECT_EQ(empty.GetPixels(), nullptr);
  EXPECT_EQ(empty.GetDataSize(), 0u);
}

TEST(Image, SixtyFourBitResizeChangesNothingAndConversionWidensBy257) {
  refptr<TImage64> wide = ImageOf<std::uint64_t>(2, 1, {1, 2});
  wide->Resize({5, 5});
  EXPECT_EQ(wide->GetSize(), (TImageSize{2, 1}));
  EXPECT_EQ(PixelsOf(*wide), (std::vector<std::uint64_t>{1, 2}));

  refptr<TImage32> narrow = ImageOf<std::uint32_t>(2, 1, {Bgra(0, 1, 128, 255), Bgra(7, 0, 0, 0)});
  refptr<TImage64> converted = ConvertToImage64(*narrow);
  EXPECT_EQ(PixelsOf(*converted), (std::vector<std::uint64_t>{Bgra64(0, 257, 128 * 257, 65535),
                                                              Bgra64(7 * 257, 0, 0, 0)}));
}

} // namespace
} // namespace Qelvane
