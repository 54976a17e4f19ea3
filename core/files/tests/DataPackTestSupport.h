// Fixtures of the data-pack tests: packs built by the test writer, written to the temporary folder
// and opened as the game opens them.
#pragma once

#include "core/files/DataPackComponent.h"
#include "core/files/DataPackComponentInMemory.h"
#include "core/files/FileSystemComponentRealDisk.h"
#include "core/files/MemoryStream.h"
#include "core/files/tests/FilesTestSupport.h"
#include "core/testsupport/DataPackWriter.h"

#include <string>
#include <vector>

namespace Qelvane::FilesTest {

// A pack holding each (name, content).
inline std::string MakePack(const std::vector<std::pair<std::string, std::string>> &files,
                            bool namesBeforeLeaves = false) {
  TestSupport::DataPackWriter writer;
  writer.SetNamesBeforeLeaves(namesBeforeLeaves);
  for (const auto &[name, content] : files) {
    writer.AddFile(name, content);
  }
  return writer.Build();
}

// A memory stream holding the bytes.
inline refptr<TAbstractMemoryStream> InMemory(const std::string &bytes) {
  refptr<TMemoryStream> stream(new TMemoryStream());
  stream->Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  stream->SetPosition(0);
  return refptr<TAbstractMemoryStream>(stream.Get());
}

class DataPackTest : public FileSystemTest {
protected:
  // Mounts the temporary folder as "ProgDir" (read-only).
  void SetUp() override {
    FileSystemTest::SetUp();
    Vfs().Mount(TVirtualFileSystem::GetProgDirAlias(),
                new TFileSystemComponentRealDisk(temporary_.Path().c_str(), false));
  }
  // Writes the bytes as a file and opens it as a pack component through the file system.
  std::unique_ptr<TDataPackComponent> OpenPack(const std::string &bytes,
                                               const std::string &relative = "pack.edat") {
    EXPECT_TRUE(temporary_.WriteFile(relative, bytes));
    return OpenDataPackComponent(TFileName(("ProgDir:" + relative).c_str()));
  }
};

} // namespace Qelvane::FilesTest
