// The description of a kind of simulation object. Here only its "DescriptorId": saves store a
// unit kind as this 4-byte value, and the registry turns it back into the descriptor. The first
// descriptor registered under an id keeps it.
#pragma once

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor {
public:
  // Registers under the id when it is not 0 and not taken.
  explicit TModularUnitDescriptor(std::uint32_t descriptorId);
  TModularUnitDescriptor(const TModularUnitDescriptor &) = delete;
  TModularUnitDescriptor &operator=(const TModularUnitDescriptor &) = delete;
  // Leaves the registry when the entry is this descriptor's.
  virtual ~TModularUnitDescriptor();

  std::uint32_t GetId() const { return DescriptorId; }
  // The descriptor registered under the id; null for 0 and unknown ids.
  static TModularUnitDescriptor *FindById(std::uint32_t descriptorId);
  // The descriptor's id, 0 for null.
  static std::uint32_t GetDescriptorId(const TModularUnitDescriptor *descriptor) {
    return descriptor != nullptr ? descriptor->DescriptorId : 0;
  }

private:
  std::uint32_t DescriptorId;
};

} // namespace Qelvane::IA
