#include "core/files/FileExceptions.h"

#include "core/platform/SystemErrorText.h"
#include "core/runtime/FileName.h"

#include <string>

namespace Qelvane {

namespace {

constexpr const char16_t *kFileNotFoundPrefix = u"File not found : ";
constexpr const char16_t *kMappingFailedPrefix = u"File mapping failed : ";
constexpr const char16_t *kVolumeFullPrefix = u"The volume is full";

} // namespace

TQelString<char16_t> ComposeFileExceptionMessage(int errorCode, const char16_t *prefix,
                                                 const TFileName &name) {
  TQelString<char16_t> message(prefix);
  // The name is rendered whole: a long name is never cut in a report.
  message += StringToWideString(name.ToString());
  std::string systemText;
  if (errorCode != 0 && Platform::GetSystemErrorText(errorCode, systemText)) {
    message += u": ";
    message += StringToWideString(TQelString<char>(systemText));
  }
  return message;
}

EFileException MakeFileException(int errorCode, const char16_t *prefix, const TFileName &name) {
  return EFileException(ComposeFileExceptionMessage(errorCode, prefix, name));
}

EFileNotFound::EFileNotFound(const TFileName &name)
    : EFileNotFound(Platform::LastSystemErrorCode(), name) {}

EFileNotFound::EFileNotFound(int errorCode, const TFileName &name)
    : EFileException(ComposeFileExceptionMessage(errorCode, kFileNotFoundPrefix, name)) {}

EFileMappingFailed::EFileMappingFailed(const TFileName &name)
    : EFileMappingFailed(Platform::LastSystemErrorCode(), name) {}

EFileMappingFailed::EFileMappingFailed(int errorCode, const TFileName &name)
    : EFileException(ComposeFileExceptionMessage(errorCode, kMappingFailedPrefix, name)) {}

EVolumeFull::EVolumeFull() : EVolumeFull(Platform::LastSystemErrorCode()) {}

EVolumeFull::EVolumeFull(int errorCode)
    : EFileException(ComposeFileExceptionMessage(errorCode, kVolumeFullPrefix, TFileName())) {}

} // namespace Qelvane
