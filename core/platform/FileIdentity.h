// Which file or folder a path names, whatever the way to it: two paths name the same entry when
// their identities are equal. Recursive listings use it to stop at symbolic-link loops.
#pragma once

#include <cstdint>
#include <string_view>

namespace Qelvane::Platform {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t node = 0;
  bool operator==(const FileIdentity &other) const = default;
};

// Reads the identity of the entry the path names (following symbolic links); 0 or an errno value.
int GetFileIdentity(std::string_view path, FileIdentity *identity);

} // namespace Qelvane::Platform
