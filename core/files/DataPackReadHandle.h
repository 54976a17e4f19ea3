// The read handle of a file inside a data pack: reads go through the pack's shared stream.
#pragma once

#include "core/files/FileSystemComponent.h"

namespace Qelvane {

class TDataPackComponent;

class TDataPackReadHandle : public TAbstractReadHandle {
public:
  // The file at offset (absolute, in the pack's file) of the length, in the pack.
  TDataPackReadHandle(TDataPackComponent &pack, std::uint32_t offset, std::uint32_t length,
                      const TFileName &name);

  // Up to length bytes at position; 0 at or past the end, only what is left across it.
  std::uint32_t Read(void *buffer, std::uint32_t length, std::uint32_t position) override;
  std::uint32_t GetLength() const override { return Length; }
  const TFileName &GetFileName() const override { return Name; }

private:
  std::uint32_t Offset;
  std::uint32_t Length;
  TFileName Name;
  TDataPackComponent *Pack;
};

} // namespace Qelvane
