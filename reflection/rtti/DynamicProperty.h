// The descriptor of a property of a class built at run time: it reads and writes one slot of a
// dynamic instance's atom array (reflection/rtti/DynamicInstance.h) and stores atoms as they come,
// without converting them. Its traits, when it has any, tell readers the values' type; without
// traits it is a variant (code 16). Descriptors come from the calling thread's pool.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "reflection/rtti/AbstractProperty.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TMetaClass;

class TDynamicProperty final : public IAbstractProperty {
public:
  // A descriptor of the slot; the traits (may be null) are deleted with it when owned.
  TDynamicProperty(TPropertyNameToken name, std::int32_t slotIndex,
                   const TAbstractPropertyTraits *traits, bool ownsTraits, bool accessFlag);
  ~TDynamicProperty() override;
  TDynamicProperty(const TDynamicProperty &) = delete;
  TDynamicProperty &operator=(const TDynamicProperty &) = delete;

  // The traits' code; 16 (variant) without traits.
  std::int32_t GetTypeCode() const override;
  bool GetAccessFlag() const override { return AccessFlag; }
  // Stores in the target the atom read from the source.
  void CopyValue(const TBaseClass &from, TBaseClass &to) const override;
  // The slot's atom, else the resolver's answer (then stored), else null. Null for an object that
  // is not a dynamic instance.
  TAtomRef CreateAtom(const TBaseClass &object) const override;
  // Stores the atom itself in the slot, growing the array for a non-null atom; a null atom past
  // the end changes nothing. Nothing for an object that is not a dynamic instance.
  void SetFromAtom(TBaseClass &object, const TAtomRef &atom) const override;
  // The traits, or the variant traits when there are none.
  const TAbstractPropertyTraits &GetTraits() const override;

  std::int32_t GetSlotIndex() const { return SlotIndex; }
  // The stored traits, or null.
  const TAbstractPropertyTraits *GetStoredTraits() const { return Traits; }

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocationThreadLocal, TDynamicProperty)

private:
  std::int32_t SlotIndex;
  const TAbstractPropertyTraits *Traits;
  bool OwnsTraits;
  bool AccessFlag;
};

// Adds a dynamic property to a class built at run time: its slot is the class's current number of
// properties. Returns RegisterProperty's status.
std::int32_t AddDynamicProperty(TMetaClass &metaClass, TPropertyNameToken name,
                                const TAbstractPropertyTraits *traits, bool ownsTraits,
                                bool accessFlag);

} // namespace Qelvane::RTTI
