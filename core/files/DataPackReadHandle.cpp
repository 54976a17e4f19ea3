#include "core/files/DataPackReadHandle.h"

#include "core/files/DataPackComponent.h"

namespace Qelvane {

TDataPackReadHandle::TDataPackReadHandle(TDataPackComponent &pack, std::uint32_t offset,
                                         std::uint32_t length, const TFileName &name)
    : Offset(offset), Length(length), Name(name), Pack(&pack) {}

std::uint32_t TDataPackReadHandle::Read(void *buffer, std::uint32_t length,
                                        std::uint32_t position) {
  return Pack->ReadFile(buffer, length, position, Offset, Length);
}

} // namespace Qelvane
