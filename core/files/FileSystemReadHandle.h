// The read handle of a file on the disk: each read opens the file, reads at the position and
// closes it again, so the handle holds no descriptor and concurrent reads of one handle are safe.
#pragma once

#include "core/files/FileSystemComponent.h"

#include <string>

namespace Qelvane {

class TFileSystemReadHandle : public TAbstractReadHandle {
public:
  // The file at the native path, of the length found when the handle was opened.
  TFileSystemReadHandle(std::string nativePath, std::uint32_t length, const TFileName &name);

  // Up to length bytes at position; 0 when the file cannot be opened (a refused access is tried
  // three times, 500 ms apart) or the position is at or past the end.
  std::uint32_t Read(void *buffer, std::uint32_t length, std::uint32_t position) override;
  std::uint32_t GetLength() const override { return Length; }
  const TFileName &GetFileName() const override { return Name; }

private:
  std::uint32_t Length;
  std::string NativePath;
  TFileName Name;
};

} // namespace Qelvane
