#include "reflection/ndf/LoadNdfBin.h"

#include "core/files/AbstractMemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileName.h"
#include "core/runtime/StringStreamable.h"
#include "reflection/ndf/NDFBinLowLevelLoader.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/DataErrorReport.h"

#include <atomic>
#include <exception>

namespace Qelvane {

namespace LoadNdfBinDetail {

std::atomic<TNdfOpenFunction> OpenFunction{&OpenNdfFileFromFileSystem};

void ShowLoadError(const TFileName &fileName, const TQelString<char> &message) {
  const TQelString<char> name = fileName.ToString();
  const TStringStreamableImpl<TQelString<char>> nameParameter(name);
  const TStringStreamableImpl<TQelString<char>> messageParameter(message);
  RTTI::ReportDataError(__LINE__, u"Error loading ndfbin file \"%1\": %2",
                        {&nameParameter, &messageParameter});
}

} // namespace LoadNdfBinDetail

refptr<TAbstractMemoryStream> OpenNdfFileFromFileSystem(const TFileName &name, int mode,
                                                        std::uint32_t offset,
                                                        std::uint32_t length) {
  TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance();
  if (fileSystem == nullptr) {
    return {};
  }
  return fileSystem->OpenStream(name, mode, offset, length);
}

TNdfOpenFunction GetNdfOpenFunction() {
  return LoadNdfBinDetail::OpenFunction.load(std::memory_order_acquire);
}

TNdfOpenFunction SetNdfOpenFunction(TNdfOpenFunction function) {
  return LoadNdfBinDetail::OpenFunction.exchange(
      function != nullptr ? function : &OpenNdfFileFromFileSystem, std::memory_order_acq_rel);
}

bool LoadNdfBinFile(evector<refptr<RTTI::TBaseClass>> &objects, const TFileName &fileName,
                    std::uint32_t chunksToLoad) {
  const refptr<TAbstractMemoryStream> stream = GetNdfOpenFunction()(fileName, NdfOpenMode, 0, 0);
  if (stream == nullptr) {
    if (TVirtualFileSystem *fileSystem = TVirtualFileSystem::GetInstance()) {
      fileSystem->ReportCriticalError(fileName, TQelString<char16_t>());
    }
    return false;
  }
  return LoadNdfBinStream(objects, *stream, fileName, chunksToLoad);
}

bool LoadNdfBinStream(evector<refptr<RTTI::TBaseClass>> &objects, TAbstractMemoryStream &stream,
                      const TFileName &fileName, std::uint32_t chunksToLoad) {
  objects.Clear();
  try {
    TNDFBinLowLevelLoader loader;
    loader.LoadAndTakeTopLevelObjects(stream, objects, chunksToLoad, fileName);
    return true;
  } catch (const EException &exception) {
    objects.Clear();
    LoadNdfBinDetail::ShowLoadError(fileName, exception.GetNarrowMessage());
  } catch (const std::exception &exception) {
    objects.Clear();
    LoadNdfBinDetail::ShowLoadError(fileName, TQelString<char>(exception.what()));
  }
  return false;
}

refptr<RTTI::TBaseClass> NDFBinGetObjectByIndex(const evector<refptr<RTTI::TBaseClass>> &objects,
                                                std::uint32_t index) {
  if (index < objects.size()) {
    return objects[index];
  }
  const TStringStreamableImpl<std::uint32_t> number(index);
  RTTI::ReportDataInfo(__LINE__, u"Object number %1 not found in a NDFBin", {&number});
  return {};
}

} // namespace Qelvane
