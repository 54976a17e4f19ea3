#include "core/testsupport/TemporaryFolder.h"

#include "core/platform/Files.h"
#include "core/platform/System.h"

namespace Qelvane::TestSupport {

TemporaryFolder::TemporaryFolder() {
  int error = Platform::CreateUniqueFolder(Platform::TemporaryFolder(), "qelvane-test-", &path_);
  EXPECT_EQ(error, 0) << "cannot create a temporary folder in " << Platform::TemporaryFolder();
}

TemporaryFolder::~TemporaryFolder() {
  if (!path_.empty()) {
    Platform::DeleteFolderTree(path_);
  }
}

std::string TemporaryFolder::PathOf(std::string_view relative) const {
  return path_ + "/" + std::string(relative);
}

bool TemporaryFolder::WriteFile(std::string_view relative, std::string_view content) const {
  const std::string path = PathOf(relative);
  const std::size_t slash = path.rfind('/');
  if (Platform::CreateFolders(path.substr(0, slash)) != 0) {
    return false;
  }
  Platform::File file;
  if (file.Open(path, Platform::kOpenWrite | Platform::kOpenCreate | Platform::kOpenTruncate) !=
      0) {
    return false;
  }
  return file.Write(content.data(), content.size()) == 0 && file.Close() == 0;
}

std::string TemporaryFolder::ReadFile(std::string_view relative) const {
  Platform::File file;
  std::uint64_t size = 0;
  if (file.Open(PathOf(relative), Platform::kOpenRead) != 0 || file.Size(&size) != 0) {
    return {};
  }
  std::string content(size, '\0');
  std::uint64_t read = 0;
  if (file.Read(content.data(), size, &read) != 0) {
    return {};
  }
  content.resize(read);
  return content;
}

} // namespace Qelvane::TestSupport
