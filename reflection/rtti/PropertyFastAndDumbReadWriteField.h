// The field descriptor: a property that is a data member at a fixed byte offset from the start of
// the object (its TBaseClass part, which reflected classes keep first). It reads and writes the
// member directly, without accessors; almost every data class publishes its members this way.
// Descriptors come from a shared pool of blocks of their size.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "reflection/rtti/PropertyMemberOffset.h"
#include "reflection/rtti/TypedProperty.h"

#include <cstdint>

namespace Qelvane::RTTI {

template <class T>
class TPropertyFastAndDumbReadWriteField final
    : public TBasePropertyFastAndDumbReadWriteField<TPropertyExchangeType<T>> {
  using X = TPropertyExchange<T>;
  using V = TPropertyExchangeType<T>;

public:
  TPropertyFastAndDumbReadWriteField(const char *name, std::int32_t offset)
      : TBasePropertyFastAndDumbReadWriteField<V>(name, offset) {}

  // A new descriptor (count 0) of the member at memberAddress - objectAddress; registration passes
  // 0 and the member's offset. The caller hands it at once to the meta-class's RegisterProperty.
  static TPropertyFastAndDumbReadWriteField *Create(const char *name, std::intptr_t objectAddress,
                                                    std::intptr_t memberAddress) {
    return new TPropertyFastAndDumbReadWriteField(
        name, static_cast<std::int32_t>(memberAddress - objectAddress));
  }
  // The same for a member of a reflected class.
  template <class C>
  static TPropertyFastAndDumbReadWriteField *Create(const char *name, T C::*member) {
    return new TPropertyFastAndDumbReadWriteField(name, GetPropertyMemberOffset(member));
  }

  V GetValue(const TBaseClass &object) const override { return X::Get(Member(object)); }
  void SetValue(TBaseClass &object, const V &value) const override {
    X::Set(Member(object), value);
  }
  // Assigns the member directly (a counted object reference gets a copy of the object).
  void CopyValue(const TBaseClass &from, TBaseClass &to) const override {
    X::Copy(Member(from), Member(to));
  }
  TAtomRef CreateAtom(const TBaseClass &object) const override {
    return X::ToAtom(X::Get(Member(object)));
  }
  void SetFromAtom(TBaseClass &object, const TAtomRef &atom) const override {
    X::Set(Member(object), X::FromAtom(atom));
  }
  const TAbstractPropertyTraits &GetTraits() const override {
    return TPropertyTraits<T>::Instance();
  }

  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated, IAbstractProperty,
                                                TPropertyFastAndDumbReadWriteField)

private:
  T &Member(TBaseClass &object) const {
    return *reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(&object) + this->Offset);
  }
  const T &Member(const TBaseClass &object) const {
    return *reinterpret_cast<const T *>(reinterpret_cast<const unsigned char *>(&object) +
                                        this->Offset);
  }
};

} // namespace Qelvane::RTTI
