#include "core3d/images/PNGImageEncoder.h"

#include "core/files/Stream.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

namespace Qelvane {

namespace {

// The box of libpng's errors; its objects are gone when it returns, before the handler longjmps.
void ShowPngEncoderErrorBox(const char *message) {
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  const TQelString<char> text(message != nullptr ? message : "");
  const TStringStreamableImpl<TQelString<char>> parameter(text);
  const TStringStreamable *parameters[] = {&parameter};
  ShowMessageBox(box, u"PNG Encoder Error: %1", parameters, 1);
}

[[noreturn]] void OnPngEncoderError(png_structp png, png_const_charp message) {
  ShowPngEncoderErrorBox(message);
  // libpng forbids returning: back to the setjmp of the call that failed.
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

bool WriteToStream(TStream &stream, const void *data, png_size_t length) noexcept {
  try {
    stream.Write(data, std::uint32_t(length));
    return true;
  } catch (...) {
    return false;
  }
}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
  if (length > UINT32_MAX ||
      !WriteToStream(*static_cast<TStream *>(png_get_io_ptr(png)), data, length)) {
    png_error(png, "Write Error");
  }
}

// The stream is flushed when its owner releases it.
void OnPngFlush(png_structp) {}

// The calls into libpng, each in a frame of its own that holds no C++ object, since libpng's error
// path longjmps back here; false when it did.
bool WriteHeader(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
                 int bitDepth, int colourType) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_set_IHDR(png, info, width, height, bitDepth, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_set_bgr(png);
  if (bitDepth == 16) {
    png_set_swap(png);
  }
  return true;
}

bool WriteRowOf(png_structp png, png_const_bytep row) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_write_row(png, row);
  return true;
}

bool WriteEnd(png_structp png, png_infop info) {
  if (setjmp(png_jmpbuf(png))) {
    return false;
  }
  png_write_end(png, info);
  return true;
}

} // namespace

TPNGImageEncoder::TPNGImageEncoder(TStream &stream, int bitDepth, int colourType)
    : Stream(stream), BitDepth(bitDepth), ColourType(colourType) {
  Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, this, OnPngEncoderError, OnPngWarning);
  if (Png == nullptr) {
    throw std::bad_alloc();
  }
  Info = png_create_info_struct(Png);
  if (Info == nullptr) {
    png_destroy_write_struct(&Png, nullptr);
    throw std::bad_alloc();
  }
  png_set_compression_level(Png, Z_DEFAULT_COMPRESSION);
  png_set_write_fn(Png, &Stream, OnPngWrite, OnPngFlush);
}

TPNGImageEncoder::~TPNGImageEncoder() {
  Finish();
  png_destroy_write_struct(&Png, &Info);
}

void TPNGImageEncoder::Begin(TImageSize size, int) {
  Width = size.Width;
  Height = size.Height;
  if (!Failed && !WriteHeader(Png, Info, Width, Height, BitDepth, ColourType)) {
    Failed = true;
  }
}

void TPNGImageEncoder::WriteRow(const void *row) {
  if (!Failed && !WriteRowOf(Png, static_cast<png_const_bytep>(row))) {
    Failed = true;
  }
}

bool TPNGImageEncoder::Finish() {
  if (!Finished) {
    Finished = true;
    if (!Failed && !WriteEnd(Png, Info)) {
      Failed = true;
    }
  }
  return !Failed;
}

} // namespace Qelvane
