// A resource descriptor that data packs fill. Its usefulness mask says which packs serve it; its
// resource kind (fixed by the concrete class) says which slot of the resource container manages
// it. Once loaded it registers in that slot when the slot is active, and is then filled by the
// packs' fill requests; otherwise it loads itself directly, deferred on the loading context.
//
// In the reflection its parent is the root class: "Domain" is not one of its properties.
#pragma once

#include "core/runtime/MessageBox.h"
#include "reflection/resources/ResourceDescriptor.h"

#include <cstdint>

namespace Qelvane {

class TResourceDescriptorWithUsefulnessMask : public TResourceDescriptor {
  QEL_DECLARE_CLASS(TResourceDescriptorWithUsefulnessMask, RTTI::TBaseClass)
  // "UsefulnessMask".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Unregistered, of the given resource kind (a container slot index).
  explicit TResourceDescriptorWithUsefulnessMask(std::int32_t resourceKind = 0)
      : ResourceKind(resourceKind) {}
  // A registered descriptor leaves its slot while the container and the slot live.
  ~TResourceDescriptorWithUsefulnessMask() override;

  // Registers in the kind's active slot, or defers LoadDirect onto the context's write port
  // (without a context, as for a clone, LoadDirect runs at once).
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Checks the file names and loads with Fill(0); answers the last box shown, MBR_Ok otherwise.
  virtual EMessageBoxResult LoadDirect() = 0;

  // True when a request of the two 16-bit masks (a, b) serves this descriptor.
  bool Matches(std::uint16_t a, std::uint16_t b) const;
  std::int32_t GetResourceKind() const { return ResourceKind; }
  bool IsRegistered() const { return Registered; }

  // Bits 16 to 31: first mask; bits 0 to 15: second mask.
  std::uint32_t UsefulnessMask = 0;

private:
  std::int32_t ResourceKind;
  bool Registered = false;
};

// The matching rule of usefulness masks: both halves share a bit with the request.
inline bool UsefulnessMaskMatches(std::uint32_t mask, std::uint16_t a, std::uint16_t b) {
  return (mask & (static_cast<std::uint32_t>(a) << 16)) != 0 &&
         (mask & static_cast<std::uint32_t>(b)) != 0;
}

} // namespace Qelvane
