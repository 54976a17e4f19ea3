#include "core3d/images/PictureHolder.h"
#include "core/memory/tests/ThreadLocalTestSupport.h"
#include "core/runtime/FileName.h"
#include "core3d/images/tests/ImagesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Qelvane {
namespace {

using namespace ImagesTest;

// A holder of a copy of the image, with the screenshot code's reference taken.
template <class TPixel> TPictureHolder *HolderOf(const TImage<TPixel> &image) {
  auto *holder = new TPictureHolder(image);
  holder->AddReference();
  return holder;
}

class PictureHolderTest : public TestSupport::ThreadLocalServicesTest {};

TEST_F(PictureHolderTest, SetAlphaScalesAndClamps) {
  struct TCase {
    float Alpha;
    std::uint32_t Alpha8;
    std::uint64_t Alpha16;
  };
  // trunc(alpha x 255) and trunc(alpha x 65535) in single precision; outside 0..1 and NaN
  // clamped (NaN as 0).
  const TCase cases[] = {{1.0f, 255, 65535},   {0.999f, 254, 65469}, {2.0f, 255, 65535},
                         {0.5f, 127, 32767},   {0.0f, 0, 0},         {-3.0f, 0, 0},
                         {std::nanf(""), 0, 0}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Alpha);
    TPictureHolder *narrow = HolderOf(*ImageOf<std::uint32_t>(1, 1, {0x00ABCDEF}));
    narrow->SetAlpha(c.Alpha);
    EXPECT_EQ(narrow->GetImage32()->GetPixels()[0], 0x00ABCDEFu | c.Alpha8 << 24);
    narrow->Release();
    TPictureHolder *wide = HolderOf(*ImageOf<std::uint64_t>(1, 1, {0x0000123456789ABCull}));
    wide->SetAlpha(c.Alpha);
    EXPECT_EQ(wide->GetImage64()->GetPixels()[0], 0x0000123456789ABCull | c.Alpha16 << 48);
    wide->Release();
  }
}

TEST_F(PictureHolderTest, ForwardsToTheHeldKind) {
  refptr<TImage32> narrowImage = ImageOf<std::uint32_t>(2, 2, {1, 2, 3, 4});
  TPictureHolder *narrow = HolderOf(*narrowImage);
  EXPECT_EQ(narrow->GetKind(), TPictureHolder::Kind32);
  // The holder owns a copy.
  EXPECT_NE(narrow->GetImage32(), narrowImage.Get());
  EXPECT_EQ(static_cast<std::uint32_t *>(narrow->GetRow(1))[0], 3u);
  narrow->Rotate(2);
  EXPECT_EQ(PixelsOf(*narrow->GetImage32()), (std::vector<std::uint32_t>{4, 3, 2, 1}));
  narrow->Resize({1, 1});
  EXPECT_EQ(narrow->GetImage32()->GetSize(), (TImageSize{1, 1}));
  TImage64 untouched(1, 1);
  untouched.GetPixels()[0] = 42;
  narrow->CopyTo(untouched);
  EXPECT_EQ(untouched.GetPixels()[0], 42u);
  narrow->Release();

  TPictureHolder *wide = HolderOf(*ImageOf<std::uint64_t>(2, 1, {7, 8}));
  wide->Resize({4, 4});
  EXPECT_EQ(wide->GetImage64()->GetSize(), (TImageSize{2, 1}));
  EXPECT_EQ(static_cast<std::uint64_t *>(wide->GetRow(0))[1], 8u);
  TImage64 copy(5, 5);
  wide->CopyTo(copy);
  EXPECT_EQ(copy.GetSize(), (TImageSize{2, 1}));
  EXPECT_EQ(PixelsOf(copy), (std::vector<std::uint64_t>{7, 8}));
  wide->Rotate(1);
  EXPECT_EQ(PixelsOf(*wide->GetImage64()), (std::vector<std::uint64_t>{7, 8}));
  EXPECT_EQ(wide->GetImage64()->GetSize(), (TImageSize{1, 2}));
  wide->Release();
}

// The holder goes with its last reference, and its image with it (the leak check of the asan
// preset sees anything left).
TEST_F(PictureHolderTest, AnEmptyHolderDoesNothing) {
  auto *empty = new TPictureHolder();
  empty->AddReference();
  EXPECT_EQ(empty->GetRow(0), nullptr);
  empty->SetAlpha(1.0f);
  empty->Rotate(1);
  empty->Resize({2, 2});
  EXPECT_EQ(empty->GetKind(), TPictureHolder::KindNone);
  empty->Release();
}

TEST_F(PictureHolderTest, ReleaseToZeroFreesTheHolderAndItsImage) {
  TPictureHolder *holder = HolderOf(*ImageOf<std::uint32_t>(1, 1, {1}));
  holder->AddReference();
  EXPECT_EQ(holder->GetReferenceCount(), 2);
  holder->Release();
  EXPECT_EQ(holder->GetReferenceCount(), 1);
  holder->Release();
}

class PictureHolderFileTest : public PicturesTest {};

TEST_F(PictureHolderFileTest, SavesTheHeldPicture) {
  TPictureHolder *holder = HolderOf(*ImageOf<std::uint32_t>(1, 1, {Bgra(1, 2, 3, 4)}));
  EXPECT_TRUE(holder->Save(TFileName("Shots:held.tga")));
  EXPECT_EQ(FileBytes("held.tga").size(), 22u);
  holder->Release();
}

} // namespace
} // namespace Qelvane
