#include "core3d/images/tests/ImagesTestSupport.h"

#include "core/platform/Files.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Qelvane::ImagesTest {

namespace {

struct TMemorySource {
  const std::uint8_t *Bytes;
  std::size_t Size;
  std::size_t Position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto *source = static_cast<TMemorySource *>(png_get_io_ptr(png));
  if (length > source->Size - source->Position) {
    png_error(png, "short");
  }
  std::memcpy(out, source->Bytes + source->Position, length);
  source->Position += length;
}

void QuietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void QuietWarning(png_structp, png_const_charp) {}

// No C++ object lives in this frame: libpng's errors longjmp back into it.
bool ReadIdentity(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

} // namespace

std::vector<std::uint32_t> RandomPixels(std::size_t count, std::uint32_t seed) {
  std::vector<std::uint32_t> pixels(count);
  std::uint32_t state = seed;
  for (std::uint32_t &pixel : pixels) {
    state = state * 1664525u + 1013904223u;
    pixel = state ^ (state >> 13);
  }
  return pixels;
}

TDecodedPng DecodePng(const TBytes &bytes) {
  TDecodedPng decoded;
  TMemorySource source{bytes.data(), bytes.size(), 0};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
  png_infop info = png_create_info_struct(png);
  png_set_read_fn(png, &source, ReadFromMemory);
  if (ReadIdentity(png, info)) {
    decoded.Valid = true;
    decoded.Width = png_get_image_width(png, info);
    decoded.Height = png_get_image_height(png, info);
    decoded.BitDepth = png_get_bit_depth(png, info);
    decoded.ColourType = png_get_color_type(png, info);
    const std::size_t rowBytes = png_get_rowbytes(png, info);
    png_bytepp rows = png_get_rows(png, info);
    for (std::uint32_t y = 0; y < decoded.Height; ++y) {
      if (decoded.BitDepth == 16) {
        for (std::size_t i = 0; i + 1 < rowBytes; i += 2) {
          decoded.Samples.push_back(std::uint16_t(rows[y][i] << 8 | rows[y][i + 1]));
        }
      } else {
        decoded.Samples.insert(decoded.Samples.end(), rows[y], rows[y] + rowBytes);
      }
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return decoded;
}

std::string BoxTexts(const TestSupport::MessageBoxCapture &boxes) {
  std::string texts;
  for (const auto &request : boxes.Requests()) {
    texts += WideStringToString(TQelString<char16_t>(request.caption.c_str())).ToStdString() +
             " | " + WideStringToString(TQelString<char16_t>(request.text.c_str())).ToStdString() +
             "\n";
  }
  return texts;
}

void PicturesTest::SetUp() {
  fileSystem_ = std::make_unique<TVirtualFileSystem>();
  fileSystem_->Mount(TMountAliasToken("Shots"),
                     new TFileSystemComponentRealDisk(temporary_.Path().c_str(), true));
  fileSystem_->Mount(TMountAliasToken("Locked"),
                     new TFileSystemComponentRealDisk(locked_.Path().c_str(), false));
}

TBytes PicturesTest::FileBytes(const std::string &relative) const {
  // Data names ignore case, and a name renders with the spelling its components were first given
  // in the process: the file the engine wrote may differ from <relative> in case only.
  std::string path;
  Platform::ResolvePathCase(temporary_.PathOf(relative), &path);
  std::ifstream file(path, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool PicturesTest::FileExists(const std::string &relative) const {
  std::string path;
  return Platform::ResolvePathCase(temporary_.PathOf(relative), &path);
}

} // namespace Qelvane::ImagesTest
