#include "core/runtime/LodFileNames.h"

#include "core/files/VirtualFileSystem.h"
#include "core/runtime/AsciiCase.h"
#include "core/runtime/FileSystemConstants.h"

#include <string>

namespace Qelvane {

namespace {

// "lod" and the level digit.
constexpr std::size_t kLodSuffixLength = 4;

} // namespace

bool IsLodName(const TFileName &name) {
  const TQelString<char> text = name.GetLastComponentText();
  const std::size_t n = text.length();
  return n > 3 && AsciiToLower(text[n - 4]) == 'l' && AsciiToLower(text[n - 3]) == 'o' &&
         AsciiToLower(text[n - 2]) == 'd';
}

TFileName RemoveLodSuffix(const TFileName &name) {
  if (!IsLodName(name)) {
    return name;
  }
  std::string text = name.ToString().ToStdString();
  text.resize(text.size() - kLodSuffixLength);
  return TFileName(text.c_str());
}

TFileName MakeLodName(const TFileName &name, int level) {
  TFileName lod = name;
  if (!IsLodName(name)) {
    lod.AppendSuffix("lodX", kLodSuffixLength);
  }
  std::string text = lod.ToString().ToStdString();
  text.back() = static_cast<char>('0' + level);
  return TFileName(text.c_str());
}

void TLodFileNames::SetSource(const TFileName &meshName) {
  if (meshName == Mesh && !Source.IsEmpty()) {
    return;
  }
  Mesh = meshName;
  TFileName mesh = meshName;
  if (!meshName.GetExtension().IsNone()) {
    mesh = meshName.GetParent() + TFileName::FromPath(meshName.GetNameWithoutExtension());
  }
  Source = MakeLodName(mesh, 0);
  Base = RemoveLodSuffix(Source);
  const std::string text = Base.ToString().ToStdString();
  const std::size_t marker = text.find_first_of("$`");
  MarkerFound = marker != std::string::npos;
  DollarMarker = MarkerFound && text[marker] == '$';
  BackquoteMarker = MarkerFound && text[marker] == '`';
  Variant = MarkerFound ? TQelString<char>(text.substr(marker + 1)) : TQelString<char>();
  Stem = TFileName(text.substr(0, marker).c_str());
  LevelZero = TFileName::Combine(Stem, "lod0");
}

TFileName TLodFileNames::GetCompiledName() const {
  return LevelZero + GetFileSystemConstants().DataExtensions[1];
}

bool TLodFileNames::CompiledLodFileExists() const {
  return VFS::FileExists(GetCompiledName());
}

} // namespace Qelvane
