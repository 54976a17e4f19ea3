#include "reflection/rtti/DynamicProperty.h"

#include "reflection/rtti/DynamicInstance.h"
#include "reflection/rtti/PropertyTraits.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::RTTI {

// The traits of a descriptor without traits: values of any type.
class TVariantPropertyTraits final : public TAbstractPropertyTraits {
public:
  std::int32_t GetTypeCode() const override { return TypeCode::Variant; }
};

TDynamicProperty::TDynamicProperty(TPropertyNameToken name, std::int32_t slotIndex,
                                   const TAbstractPropertyTraits *traits, bool ownsTraits,
                                   bool accessFlag)
    : IAbstractProperty(name), SlotIndex(slotIndex), Traits(traits),
      OwnsTraits(ownsTraits && traits != nullptr), AccessFlag(accessFlag) {}

TDynamicProperty::~TDynamicProperty() {
  if (OwnsTraits) {
    delete Traits;
  }
}

std::int32_t TDynamicProperty::GetTypeCode() const {
  return Traits != nullptr ? Traits->GetTypeCode() : TypeCode::Variant;
}

void TDynamicProperty::CopyValue(const TBaseClass &from, TBaseClass &to) const {
  SetFromAtom(to, CreateAtom(from));
}

static TDynamicInstance *AsDynamicInstance(const TBaseClass &object) {
  const TMetaClass *metaClass = object.GetMetaClass();
  if (metaClass == nullptr || !metaClass->IsDynamic()) {
    return nullptr;
  }
  return static_cast<TDynamicInstance *>(const_cast<TBaseClass *>(&object));
}

TAtomRef TDynamicProperty::CreateAtom(const TBaseClass &object) const {
  TDynamicInstance *instance = AsDynamicInstance(object);
  if (instance == nullptr || SlotIndex < 0) {
    return TAtomRef();
  }
  const auto slot = static_cast<std::uint32_t>(SlotIndex);
  if (slot < instance->GetValues().size() && instance->GetValues()[slot]) {
    return instance->GetValues()[slot];
  }
  if (TAbstractDynamicPropertyResolver *resolver = instance->GetResolver()) {
    TAtomRef resolved;
    resolver->Resolve(resolved, *instance, *this);
    if (resolved) {
      SetFromAtom(*instance, resolved);
    }
    return resolved;
  }
  return TAtomRef();
}

void TDynamicProperty::SetFromAtom(TBaseClass &object, const TAtomRef &atom) const {
  TDynamicInstance *instance = AsDynamicInstance(object);
  if (instance == nullptr || SlotIndex < 0) {
    return;
  }
  const auto slot = static_cast<std::uint32_t>(SlotIndex);
  TDynamicInstance::TValues &values = instance->GetValues();
  if (atom && slot >= values.size()) {
    values.Resize(slot + 1);
  }
  if (slot < values.size()) {
    values[slot] = atom;
  }
}

const TAbstractPropertyTraits &TDynamicProperty::GetTraits() const {
  static const TVariantPropertyTraits variant;
  return Traits != nullptr ? *Traits : variant;
}

std::int32_t AddDynamicProperty(TMetaClass &metaClass, TPropertyNameToken name,
                                const TAbstractPropertyTraits *traits, bool ownsTraits,
                                bool accessFlag) {
  const auto slot = static_cast<std::int32_t>(metaClass.GetProperties().size());
  return metaClass.RegisterProperty(
      refptr<IAbstractProperty>(new TDynamicProperty(name, slot, traits, ownsTraits, accessFlag)));
}

} // namespace Qelvane::RTTI
