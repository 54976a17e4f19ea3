// How pictures are written: the image hands its rows to an encoder; Save picks the encoder from
// the file name's extension and tells the user when the name does not say what is written.
#include "core3d/images/Image.h"
#include "core3d/images/PNGImageEncoder.h"
#include "core3d/images/TargaImageEncoder.h"
#include "core3d/images/TargaLayout.h"

#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/Exception.h"
#include "core/runtime/FileName.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

namespace Qelvane {

namespace {

enum class EImageFormat { Targa, Png };

TMessageBoxDescription ErrorBox(std::int32_t line) {
  TMessageBoxDescription box;
  box.SourceLine = line;
  box.Icon = MBI_Error;
  box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
  box.Caption = "Quit game ?";
  return box;
}

// The sides do not fit the TGA header's 16-bit fields, or the file would pass what a stream holds.
bool FitsTarga(TImageSize size, std::size_t dataSize) {
  return size.Width <= TTargaImageEncoder::kLargestSide &&
         size.Height <= TTargaImageEncoder::kLargestSide &&
         dataSize <= UINT32_MAX - TargaLayout::kHeaderBytes;
}

void ShowTooLargeForTargaBox(TImageSize size) {
  const TStringStreamableImpl<std::uint32_t> width(size.Width);
  const TStringStreamableImpl<std::uint32_t> height(size.Height);
  const TStringStreamable *parameters[] = {&width, &height};
  ShowMessageBox(
      ErrorBox(__LINE__),
      u"Image trop grande pour le format TARGA (%1 x %2, au plus 65535 par c\u00f4t\u00e9) "
      u": rien n'est sauvegard\u00e9.",
      parameters, 2);
}

void ShowNoExtensionBox(const TFileName &name) {
  const TStringStreamableImpl<TFileName> parameter(name);
  const TStringStreamable *parameters[] = {&parameter};
  ShowMessageBox(ErrorBox(__LINE__), u"Attention! Sauvegarde de (%1) en TARGA sans extension.",
                 parameters, 1);
}

void ShowJpgBox() {
  ShowMessageBox(ErrorBox(__LINE__),
                 u"26/01/09 : cette bo\u00eete ne devrait jamais appara\u00eetre. L'image a "
                 u"\u00e9t\u00e9 sauvegard\u00e9e en PNG sous une extension JPG ; merci de le "
                 u"signaler aux d\u00e9veloppeurs.",
                 nullptr, 0);
}

// Removes what a failed encoder left; a name the file system cannot serve is left alone.
void RemovePartialFile(TVirtualFileSystem &fileSystem, const TFileName &name) {
  try {
    fileSystem.DeleteFile(name);
  } catch (const EException &) {
  }
}

} // namespace

template <class TPixel> void TImage<TPixel>::Encode(TAbstractImageEncoder &encoder) const {
  encoder.Begin(GetSize(), kBitsPerChannel);
  for (std::uint32_t y = 0; y < Height; ++y) {
    encoder.WriteRow(GetRow(y));
  }
}

template <class TPixel> bool TImage<TPixel>::SaveTga(TStream &stream) const {
  if (!FitsTarga(GetSize(), std::size_t(PixelCount) * 4)) {
    ShowTooLargeForTargaBox(GetSize());
    return false;
  }
  TTargaImageEncoder encoder(stream);
  Encode(encoder);
  return true;
}

template <class TPixel> bool TImage<TPixel>::SavePng(TStream &stream) const {
  TPNGImageEncoder encoder(stream, kBitsPerChannel, TPNGImageEncoder::kColourTypeRgba);
  Encode(encoder);
  return encoder.Finish();
}

template <class TPixel> bool TImage<TPixel>::Save(const TFileName &name) const {
  static const TFileExtension tga("tga");
  static const TFileExtension png("png");
  // Built once, on first use, under the thread-safe start of function-local statics.
  static const TFileExtension jpg("JPG");
  const TFileExtension extension = name.GetExtension();
  const bool named = extension == tga || extension == png || extension == jpg;
  const EImageFormat format =
      extension == png || extension == jpg ? EImageFormat::Png : EImageFormat::Targa;
  if (format == EImageFormat::Targa && !FitsTarga(GetSize(), std::size_t(PixelCount) * 4)) {
    ShowTooLargeForTargaBox(GetSize());
    return false;
  }
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return false;
  }
  refptr<TAbstractMemoryStream> stream;
  try {
    stream = fileSystem->OpenStream(name, FileOpenWrite | FileOpenTolerant);
  } catch (const EException &) {
    // An alias nothing mounts: the same as a file that cannot be opened.
  }
  if (!stream) {
    return false;
  }
  if (!named) {
    ShowNoExtensionBox(name);
  }
  const bool written = format == EImageFormat::Png ? SavePng(*stream) : SaveTga(*stream);
  if (extension == jpg) {
    ShowJpgBox();
  }
  if (!written) {
    stream->SetSize(0);
    stream = nullptr;
    RemovePartialFile(*fileSystem, name);
  }
  return written;
}

template void TImage<std::uint32_t>::Encode(TAbstractImageEncoder &) const;
template void TImage<std::uint64_t>::Encode(TAbstractImageEncoder &) const;
template bool TImage<std::uint32_t>::SaveTga(TStream &) const;
template bool TImage<std::uint64_t>::SaveTga(TStream &) const;
template bool TImage<std::uint32_t>::SavePng(TStream &) const;
template bool TImage<std::uint64_t>::SavePng(TStream &) const;
template bool TImage<std::uint32_t>::Save(const TFileName &) const;
template bool TImage<std::uint64_t>::Save(const TFileName &) const;

} // namespace Qelvane
