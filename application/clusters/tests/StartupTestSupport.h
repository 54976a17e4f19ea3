#pragma once
// Fixtures of the start-up step tests: NDF binaries written by the engine's own writer, the
// database and file system a step expects around it, a stand-in window object, and reading a file
// back through the virtual file system.
#include "application/bootstrap/FormApplication.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/MemoryStream.h"
#include "core/files/VirtualFileSystem.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"

#include <string>
#include <utility>
#include <vector>

namespace Qelvane::StartupTest {

// The bytes of an NDF binary holding the objects under their names (null: unnamed).
inline std::string NdfBinBytes(const std::vector<std::pair<RTTI::TBaseClass *, const char *>> &objects) {
  TNdfBinWriter writer;
  for (const auto &[object, name] : objects) {
    writer.AddObject(object, name != nullptr ? TNdfName(name) : TNdfName());
  }
  refptr<TMemoryStream> stream(new TMemoryStream());
  writer.Write(*stream, false);
  return std::string(static_cast<const char *>(stream->GetData()), stream->GetSize());
}

// Where a transaction of that base name finds its generated binary, under the "Plovar" folder.
inline std::string GeneratedBinaryPath(const std::string &baseName) {
  return "GenPlovar/" + baseName + ".cpp.PlovarNDFBin";
}

// The whole file read through the virtual file system; "<none>" when it cannot be opened.
inline std::string ReadThroughFileSystem(const char *name) {
  TVirtualFileSystem *files = TVirtualFileSystem::GetInstance();
  refptr<TAbstractMemoryStream> stream =
      files != nullptr ? files->OpenStream(TFileName(name), FileOpenRead | FileOpenTolerant)
                       : nullptr;
  if (!stream) {
    return "<none>";
  }
  return std::string(static_cast<const char *>(stream->GetData()), stream->GetSize());
}

// The NDF database for one test.
class DatabaseScope {
public:
  DatabaseScope() { new TNdfDatabase(); }
  ~DatabaseScope() { delete TNdfDatabase::GetInstance(); }
  DatabaseScope(const DatabaseScope &) = delete;
  DatabaseScope &operator=(const DatabaseScope &) = delete;
};

// A file system for one test with a disk folder mounted under each alias given.
class FileSystemScope {
public:
  FileSystemScope(const std::string &root, std::initializer_list<const char *> aliases) {
    TVirtualFileSystem *files = new TVirtualFileSystem();
    for (const char *alias : aliases) {
      files->Mount(TMountAliasToken(alias),
                   new TFileSystemComponentRealDisk(TQelString<char>(root.c_str()), false));
    }
  }
  FileSystemScope() : FileSystemScope(std::string(), {}) {}
  ~FileSystemScope() { delete TVirtualFileSystem::GetInstance(); }
  FileSystemScope(const FileSystemScope &) = delete;
  FileSystemScope &operator=(const FileSystemScope &) = delete;
};

// A window object that does nothing but carry the request words.
class FakeFormApplication final : public TFormApplication {
public:
  void GetClientSize(std::int32_t &width, std::int32_t &height) const override {
    width = 0;
    height = 0;
  }
  void GetWindowPosition(std::int32_t &x, std::int32_t &y) const override {
    x = 0;
    y = 0;
  }
  void SetPlacement(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) override {}
  void Show() override {}
  QelVector<float, 2> GetCursorPosition() const override { return {}; }
  void SetCursorPosition(float, float) override {}
  QelVector<float, 2> ScreenToRender(const QelVector<float, 2> &point) const override {
    return point;
  }
  QelVector<float, 2> RenderToScreen(const QelVector<float, 2> &point) const override {
    return point;
  }
  QelVector<float, 2> ScreenToNormalised(const QelVector<float, 2> &point) const override {
    return point;
  }
  bool IsInsideRenderArea(const QelVector<float, 2> &) const override { return true; }
  bool HasFocus() const override { return true; }
};

} // namespace Qelvane::StartupTest
