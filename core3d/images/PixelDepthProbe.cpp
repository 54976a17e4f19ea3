#include "core3d/images/PixelDepthProbe.h"

#include "core3d/images/PictureFileReader.h"
#include "core3d/images/PictureHolder.h"

#include "core/files/FileSystemComponent.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/Exception.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"

namespace Qelvane {

namespace {

// The file's bytes, held by the stream; throws when it cannot be opened.
refptr<TAbstractMemoryStream> OpenPictureFile(const TFileName &name) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  refptr<TAbstractMemoryStream> stream;
  if (fileSystem != nullptr) {
    stream = fileSystem->OpenStream(name, FileOpenRead | FileOpenTolerant);
  }
  if (!stream) {
    throw EException("The file cannot be opened");
  }
  return stream;
}

int ReadPixelDepth(const TFileName &name) {
  const EPictureFileKind kind = PictureFileKindOf(name);
  refptr<TAbstractMemoryStream> stream = OpenPictureFile(name);
  return ReadPictureFileHeader(static_cast<const std::uint8_t *>(stream->GetData()),
                               stream->GetSize(), kind)
      .PixelDepth;
}

EMessageBoxResult AskAfterDepthError(const TFileName &name, const EException &error) {
  TMessageBoxDescription box;
  box.SourceLine = __LINE__;
  box.Icon = MBI_Error;
  box.Buttons = MBB_CancelRetryContinue;
  box.Caption = "Retry ?";
  const TStringStreamableImpl<TFileName> file(name);
  const TQelString<char> reason(error.what());
  const TStringStreamableImpl<TQelString<char>> message(reason);
  const TStringStreamable *parameters[] = {&file, &message};
  return ShowMessageBox(box,
                        u"Error while retrieving pixel depth from '%1':\n%2\n\nDo you want to "
                        u"retry or use 32bits pixel format ?",
                        parameters, 2);
}

template <class TPixel> TPictureHolder *HolderOf(const TFileName &name) {
  refptr<TAbstractMemoryStream> stream = OpenPictureFile(name);
  refptr<TImage<TPixel>> image =
      ReadPictureFile<TPixel>(static_cast<const std::uint8_t *>(stream->GetData()),
                              stream->GetSize(), PictureFileKindOf(name));
  auto *holder = new TPictureHolder(*image);
  holder->AddReference();
  return holder;
}

} // namespace

int GetPixelDepth(const TFileName &name) {
  for (;;) {
    try {
      return ReadPixelDepth(name);
    } catch (const EException &error) {
      switch (AskAfterDepthError(name, error)) {
      case MBR_Cancel:
        throw;
      case MBR_Continue:
        return kPixelDepth32;
      default:
        break;
      }
    }
  }
}

TPictureHolder *LoadPicture(const TFileName &name) {
  return GetPixelDepth(name) == kPixelDepth64 ? HolderOf<std::uint64_t>(name)
                                              : HolderOf<std::uint32_t>(name);
}

} // namespace Qelvane
