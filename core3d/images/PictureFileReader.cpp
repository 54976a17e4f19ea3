#include "core3d/images/PictureFileReader.h"

#include "core3d/images/PngFileReader.h"
#include "core3d/images/TargaFileReader.h"

#include "core/runtime/Exception.h"
#include "core/runtime/FileName.h"

namespace Qelvane {

EPictureFileKind PictureFileKindOf(const TFileName &name) {
  static const TFileExtension tga("tga");
  static const TFileExtension png("png");
  const TFileExtension extension = name.GetExtension();
  if (extension == tga) {
    return EPictureFileKind::Targa;
  }
  if (extension == png) {
    return EPictureFileKind::Png;
  }
  throw EException("Not a TGA or PNG file name");
}

TPictureFileHeader ReadPictureFileHeader(const std::uint8_t *bytes, std::size_t size,
                                         EPictureFileKind kind) {
  return kind == EPictureFileKind::Targa ? PictureFiles::ReadTargaHeader(bytes, size)
                                         : PictureFiles::ReadPngHeader(bytes, size);
}

template <class TPixel>
refptr<TImage<TPixel>> ReadPictureFile(const std::uint8_t *bytes, std::size_t size,
                                       EPictureFileKind kind, std::uint64_t largestPixels) {
  if (kind == EPictureFileKind::Png) {
    return PictureFiles::ReadPng<TPixel>(bytes, size, largestPixels);
  }
  refptr<TImage32> picture = PictureFiles::ReadTarga(bytes, size, largestPixels);
  if constexpr (sizeof(TPixel) == sizeof(std::uint64_t)) {
    return ConvertToImage64(*picture);
  } else {
    return picture;
  }
}

template refptr<TImage32> ReadPictureFile<std::uint32_t>(const std::uint8_t *, std::size_t,
                                                         EPictureFileKind, std::uint64_t);
template refptr<TImage64> ReadPictureFile<std::uint64_t>(const std::uint8_t *, std::size_t,
                                                         EPictureFileKind, std::uint64_t);

} // namespace Qelvane
