#include "core3d/images/PngFileReader.h"

#include "core/runtime/Exception.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

namespace Qelvane::PictureFiles {

namespace {

// The most bytes of libpng's message kept for the exception.
constexpr std::size_t kMessageBytes = 200;
// Alpha added to pictures without one: opaque in 8 and 16 bits (libpng cuts it to the depth).
constexpr png_uint_32 kOpaqueFiller = 0xFFFF;

// What libpng's callbacks see: the bytes and, after an error, its message. Plain data: the
// error path longjmps over the frames that use it.
struct TPngReadState {
  const std::uint8_t *Bytes;
  std::size_t Size;
  std::size_t Position;
  char Message[kMessageBytes];
};

[[noreturn]] void OnPngReadError(png_structp png, png_const_charp message) {
  auto *state = static_cast<TPngReadState *>(png_get_error_ptr(png));
  std::strncpy(state->Message, message != nullptr ? message : "", kMessageBytes - 1);
  state->Message[kMessageBytes - 1] = '\0';
  png_longjmp(png, 1);
}

void OnPngReadWarning(png_structp, png_const_charp) {}

void OnPngRead(png_structp png, png_bytep out, png_size_t length) {
  auto *state = static_cast<TPngReadState *>(png_get_io_ptr(png));
  if (length > state->Size - state->Position) {
    png_error(png, "PNG file shorter than its data");
  }
  std::memcpy(out, state->Bytes + state->Position, length);
  state->Position += length;
}

struct TPngHeaderFields {
  png_uint_32 Width;
  png_uint_32 Height;
  int BitDepth;
  int ColourType;
};

// The calls into libpng, each in a frame of its own that holds no C++ object, since libpng's error
// path longjmps back here; false when it did.
bool ReadInfo(png_structp png, png_infop info, TPngHeaderFields *fields) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_info(png, info);
  png_get_IHDR(png, info, &fields->Width, &fields->Height, &fields->BitDepth, &fields->ColourType,
               nullptr, nullptr, nullptr);
  return true;
}

// Asks for blue, green, red, alpha of `outputDepth` bits whatever the file holds, and answers the
// bytes of a row so transformed.
bool SetTransformations(png_structp png, png_infop info, const TPngHeaderFields *fields,
                        int outputDepth, png_size_t *rowBytes) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  png_set_expand(png);
  if (transparency) {
    png_set_tRNS_to_alpha(png);
  }
  if ((fields->ColourType & PNG_COLOR_MASK_COLOR) == 0) {
    png_set_gray_to_rgb(png);
  }
  if ((fields->ColourType & PNG_COLOR_MASK_ALPHA) == 0 && !transparency) {
    png_set_add_alpha(png, kOpaqueFiller, PNG_FILLER_AFTER);
  }
  if (outputDepth == 8 && fields->BitDepth == 16) {
    png_set_scale_16(png);
  }
  if (outputDepth == 16) {
    // 8-bit samples become v x 257; every 16-bit sample arrives low byte first.
    png_set_expand_16(png);
    png_set_swap(png);
  }
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  *rowBytes = png_get_rowbytes(png, info);
  return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_read_image(png, rows);
  png_read_end(png, nullptr);
  return true;
}

// libpng's read and info structures over the bytes, freed with the reader.
class TPngReader {
public:
  TPngReader(const std::uint8_t *bytes, std::size_t size) : State{bytes, size, 0, {}} {
    Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &State, OnPngReadError, OnPngReadWarning);
    if (Png == nullptr) {
      throw std::bad_alloc();
    }
    Info = png_create_info_struct(Png);
    if (Info == nullptr) {
      png_destroy_read_struct(&Png, nullptr, nullptr);
      throw std::bad_alloc();
    }
    png_set_read_fn(Png, &State, OnPngRead);
    // libpng's row buffers follow the width: no side passes what the engine writes.
    png_set_user_limits(Png, kLargestPictureSide, kLargestPictureSide);
  }
  ~TPngReader() { png_destroy_read_struct(&Png, &Info, nullptr); }
  TPngReader(const TPngReader &) = delete;
  TPngReader &operator=(const TPngReader &) = delete;

  TPngHeaderFields ReadHeader() {
    TPngHeaderFields fields{};
    if (!ReadInfo(Png, Info, &fields)) {
      Fail();
    }
    return fields;
  }

  // Throws libpng's message.
  [[noreturn]] void Fail() const { throw EException(State.Message); }

  png_structp Png = nullptr;
  png_infop Info = nullptr;
  TPngReadState State;
};

} // namespace

TPictureFileHeader ReadPngHeader(const std::uint8_t *bytes, std::size_t size) {
  TPngReader reader(bytes, size);
  const TPngHeaderFields fields = reader.ReadHeader();
  return {{fields.Width, fields.Height}, fields.BitDepth == 16 ? kPixelDepth64 : kPixelDepth32};
}

template <class TPixel>
refptr<TImage<TPixel>> ReadPng(const std::uint8_t *bytes, std::size_t size,
                               std::uint64_t largestPixels) {
  constexpr int kOutputDepth = TImage<TPixel>::kBitsPerChannel;
  TPngReader reader(bytes, size);
  const TPngHeaderFields fields = reader.ReadHeader();
  if (std::uint64_t(fields.Width) * fields.Height > largestPixels) {
    throw EException("PNG picture larger than allowed");
  }
  png_size_t rowBytes = 0;
  if (!SetTransformations(reader.Png, reader.Info, &fields, kOutputDepth, &rowBytes)) {
    reader.Fail();
  }
  if (rowBytes != std::size_t(fields.Width) * sizeof(TPixel)) {
    throw EException("PNG rows do not expand to four channels");
  }
  refptr<TImage<TPixel>> image(new TImage<TPixel>(fields.Width, fields.Height));
  std::vector<png_bytep> rows(fields.Height);
  for (png_uint_32 y = 0; y < fields.Height; ++y) {
    rows[y] = reinterpret_cast<png_bytep>(image->GetRow(y));
  }
  if (!ReadRows(reader.Png, rows.data())) {
    reader.Fail();
  }
  return image;
}

template refptr<TImage32> ReadPng<std::uint32_t>(const std::uint8_t *, std::size_t, std::uint64_t);
template refptr<TImage64> ReadPng<std::uint64_t>(const std::uint8_t *, std::size_t, std::uint64_t);

} // namespace Qelvane::PictureFiles
