// A scripted file-system component for the routing tests: it holds named files in memory, answers
// a chosen status for the names it does not have, and records what it was asked.
#pragma once

#include "core/files/FileListCollector.h"
#include "core/files/FileSystemComponent.h"
#include "core/files/MemoryStream.h"

#include <map>
#include <string>
#include <vector>

namespace Qelvane::FilesTest {

class FakeComponent : public TAbstractFileSystemComponent {
public:
  explicit FakeComponent(std::string label, bool writable = false)
      : Label(std::move(label)), Writable(writable) {}

  // Adds a file (path with '\'); its content is the component's label.
  FakeComponent &With(const std::string &path) {
    Files[Key(TFileName::FromPath(path.c_str()))] = path;
    return *this;
  }

  bool FileExists(const TFileName &name) override {
    ++Calls;
    return Files.count(Key(name)) != 0;
  }
  bool GetFileInfo(const TFileName &name, std::uint32_t *size, std::uint32_t *time) override {
    if (!FileExists(name)) {
      return false;
    }
    if (size != nullptr) {
      *size = static_cast<std::uint32_t>(Label.size());
    }
    if (time != nullptr) {
      *time = 7;
    }
    return true;
  }
  std::unique_ptr<TAbstractReadHandle> OpenReadHandle(const TFileName &, int &status) override {
    status = MissingStatus;
    return nullptr;
  }
  refptr<TAbstractMemoryStream> OpenStream(TMountAliasToken, const TFileName &name, int flags,
                                           std::uint32_t, std::uint32_t, int &status) override {
    ++Opens;
    LastFlags = flags;
    if (!FileExists(name) && (flags & FileOpenWrite) == 0) {
      status = MissingStatus;
      return nullptr;
    }
    refptr<TMemoryStream> stream(new TMemoryStream());
    stream->Write(Label.data(), static_cast<std::uint32_t>(Label.size()));
    stream->SetPosition(0);
    status = FileStatusDone;
    return refptr<TAbstractMemoryStream>(stream.Get());
  }
  refptr<TNativeFileStream> OpenNativeStream(TMountAliasToken, const TFileName &, int,
                                             std::uint32_t &, std::uint32_t &,
                                             int &status) override {
    ++Opens;
    status = MissingStatus;
    return nullptr;
  }
  bool DeleteFile(const TFileName &name) override {
    Deleted.push_back(name.GetPathString().ToStdString());
    return Files.erase(Key(name)) != 0;
  }
  // Lists the files directly in the folder (or anywhere below it when recursive) that have the
  // extension (any without one).
  void ListDirectory(TFileListCollector &list, const TFileName &directory,
                     TFileExtension extension, bool recursive) override {
    const TFileName folder = directory.WithAlias(TMountAliasToken());
    for (const auto &file : Files) {
      const TFileName name = TFileName::FromPath(file.second.c_str());
      const bool inside = folder.IsEmpty() || name.IsStrictlyUnder(folder);
      const bool direct = name.GetParent().WithAlias(TMountAliasToken()) == folder;
      if (inside && (recursive || direct) &&
          (extension.IsNone() || name.GetExtension() == extension)) {
        list.Add(name);
      }
    }
  }
  bool IsWritable() override { return Writable; }
  TFileName GetRootName() override { return TFileName::FromPath(Label.c_str()); }
  bool SaveFile(const TFileName &name, const void *, std::uint32_t, int &status) override {
    if (!Writable) {
      status = FileStatusWriteRefused;
      return false;
    }
    Saved.push_back(name.GetPathString().ToStdString());
    status = FileStatusDone;
    return true;
  }

  std::string Label;
  bool Writable;
  // What the component answers for a name it does not have.
  int MissingStatus = FileStatusNotFound;
  int Calls = 0;
  int Opens = 0;
  int LastFlags = 0;
  std::vector<std::string> Deleted;
  std::vector<std::string> Saved;

private:
  // Names compare ignoring case, as in the engine.
  static std::string Key(const TFileName &name) {
    return name.WithAlias(TMountAliasToken()).GetPathString().ToLower().ToStdString();
  }
  std::map<std::string, std::string> Files;
};

// The text a stream holds.
inline std::string Content(TStream &stream) {
  std::string text(stream.GetSize(), '\0');
  stream.SetPosition(0);
  int status = 0;
  stream.ReadWithStatus(text.data(), static_cast<std::uint32_t>(text.size()), status);
  return text;
}

} // namespace Qelvane::FilesTest
