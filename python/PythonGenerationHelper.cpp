#include "python/PythonGenerationHelper.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/FileSystemConstants.h"
#include "core/runtime/FormatWithParameters.h"
#include "core/runtime/StringStreamable.h"

namespace Qelvane {

namespace {

// "xyz" among the resource extensions of the file-system constants.
constexpr std::size_t kCompiledScriptExtensionIndex = 2;

// The folder's numbered form: an empty qualifier, then the generation's version digits.
constexpr const char *kGenerationFolderFormat = "GenPython%1\\%2%3%4%5%6%7";
constexpr int kGenerationVersionDigits[6] = {1, 0, 0, 0, 0, 0};

TFileName MakeGenerationFolder() {
  const char qualifier[1] = "";
  const TStringStreamableImpl<char[1]> first(qualifier);
  const TStringStreamableImpl<int> d0(kGenerationVersionDigits[0]);
  const TStringStreamableImpl<int> d1(kGenerationVersionDigits[1]);
  const TStringStreamableImpl<int> d2(kGenerationVersionDigits[2]);
  const TStringStreamableImpl<int> d3(kGenerationVersionDigits[3]);
  const TStringStreamableImpl<int> d4(kGenerationVersionDigits[4]);
  const TStringStreamableImpl<int> d5(kGenerationVersionDigits[5]);
  const TStringStreamable *parameters[] = {&first, &d0, &d1, &d2, &d3, &d4, &d5};
  TQelString<char> path;
  FormatWithParameters(path, kGenerationFolderFormat, parameters, 7);
  return TFileName(TVirtualFileSystem::GetZZAlias(), TFileName::FromPath(path));
}

} // namespace

TPythonGenerationHelper::TPythonGenerationHelper()
    : TSingleton<TPythonGenerationHelper, 0>(this), GenerationFolder(MakeGenerationFolder()) {}

TFileName TPythonGenerationHelper::GetGeneratedFileName(const TFileName &name) const {
  const TFileExtension xyz =
      GetFileSystemConstants().ResourceExtensions[kCompiledScriptExtensionIndex];
  return GenerationFolder + name.ChangeExtension(xyz);
}

} // namespace Qelvane
