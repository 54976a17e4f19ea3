#include "core/files/CopyDirectory.h"

#include "core/platform/FileIdentity.h"
#include "core/platform/Files.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Qelvane {

namespace {

// Bytes moved per read while copying a file.
constexpr std::size_t kCopyChunkSize = 64 * 1024;

std::string NativePath(const TQelString<char> &path) {
  std::string text = Platform::ToNativePath(path.ToStdString());
  while (text.size() > 1 && text.back() == '/') {
    text.pop_back();
  }
  return text;
}

bool CopyFile(const std::string &from, const std::string &to) {
  Platform::File source;
  Platform::File target;
  if (source.Open(from, Platform::kOpenRead) != 0 ||
      target.Open(to, Platform::kOpenWrite | Platform::kOpenCreate | Platform::kOpenExclusive) !=
          0) {
    return false;
  }
  std::vector<char> buffer(kCopyChunkSize);
  for (;;) {
    std::uint64_t read = 0;
    if (source.Read(buffer.data(), buffer.size(), &read) != 0) {
      return false;
    }
    if (read == 0) {
      return target.Close() == 0;
    }
    if (target.Write(buffer.data(), read) != 0) {
      return false;
    }
  }
}

bool CopyFolder(const std::string &destination, const std::string &source, bool recursive,
                std::vector<Platform::FileIdentity> &ancestors) {
  Platform::FileIdentity identity;
  if (!Platform::FolderExists(source) || Platform::GetFileIdentity(source, &identity) != 0) {
    return false;
  }
  if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end()) {
    return true; // a link back to a folder being copied
  }
  if (Platform::CreateFolders(destination) != 0) {
    return false;
  }
  std::vector<Platform::FolderEntry> entries;
  if (Platform::ListFolder(source, "*", &entries) != 0) {
    return false;
  }
  ancestors.push_back(identity);
  bool copied = true;
  for (const Platform::FolderEntry &entry : entries) {
    const std::string from = source + "/" + entry.name;
    const std::string to = destination + "/" + entry.name;
    if (!entry.isFolder) {
      copied = CopyFile(from, to);
    } else if (recursive) {
      copied = CopyFolder(to, from, true, ancestors);
    }
    if (!copied) {
      break;
    }
  }
  ancestors.pop_back();
  return copied;
}

} // namespace

bool CopyDirectory(const TQelString<char> &destination, const TQelString<char> &source,
                   bool recursive) {
  std::vector<Platform::FileIdentity> ancestors;
  return CopyFolder(NativePath(destination), NativePath(source), recursive, ancestors);
}

} // namespace Qelvane
