// The accessor descriptor: a property read and written through accessors of its class C, for
// properties whose writes must run code, read-only and write-only properties, and properties that
// data may name but the object does not keep. Each accessor has a kind:
//
//   0 None                 not readable / not writable
//   1 Field                the member at a byte offset
//   2 Method               a member function of C taking or returning the value
//   3 MethodByReference    a member function of C taking or returning a reference to it
//   4 NoStoredValue        known to the class, nothing kept: reads give the type's default
//                          without touching the object, writes are dropped, and the access flag
//                          makes copies and writers skip the property
//
// Registration builds one in steps on a counted reference: Create, then one getter and one setter
// step, then the meta-class's RegisterProperty. Descriptors come from a shared pool of blocks of
// their size.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/Exception.h"
#include "reflection/rtti/PropertyMemberOffset.h"
#include "reflection/rtti/TypedProperty.h"

#include <cstdint>
#include <utility>

namespace Qelvane::RTTI {

namespace PropertyAccessKind {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Field = 1;
inline constexpr std::int32_t Method = 2;
inline constexpr std::int32_t MethodByReference = 3;
inline constexpr std::int32_t NoStoredValue = 4;
} // namespace PropertyAccessKind

template <class T, class C> class TProperty final : public TPropertyBase<TPropertyExchangeType<T>> {
  using X = TPropertyExchange<T>;
  using V = TPropertyExchangeType<T>;

public:
  using TGetterByValue = T (C::*)() const;
  using TGetterByReference = const T &(C::*)() const;
  using TSetterByValue = void (C::*)(T);
  using TSetterByReference = void (C::*)(const T &);

  // Both accessors of kind None.
  explicit TProperty(TPropertyNameToken name) : TPropertyBase<V>(name) {}

  // A new descriptor of that name (interned), both accessors None, held by the caller.
  static refptr<TProperty> Create(const char *name) {
    return refptr<TProperty>(new TProperty(TPropertyNameToken(name)));
  }

  // Builder steps; each returns a new counted reference to this descriptor.
  refptr<TProperty> SetGetterField(std::int32_t offset) {
    GetterKind = PropertyAccessKind::Field;
    GetterOffset = offset;
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetGetterField(T C::*member) {
    return SetGetterField(GetPropertyMemberOffset(member));
  }
  refptr<TProperty> SetGetterMethod(TGetterByValue getter) {
    GetterKind = PropertyAccessKind::Method;
    GetterByValue = getter;
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetGetterMethodByReference(TGetterByReference getter) {
    GetterKind = PropertyAccessKind::MethodByReference;
    GetterByReference = getter;
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetSetterField(std::int32_t offset) {
    SetterKind = PropertyAccessKind::Field;
    SetterOffset = offset;
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetSetterField(T C::*member) {
    return SetSetterField(GetPropertyMemberOffset(member));
  }
  refptr<TProperty> SetSetterMethod(TSetterByValue setter) {
    SetterKind = PropertyAccessKind::Method;
    SetterByValue = setter;
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetSetterMethodByReference(TSetterByReference setter) {
    SetterKind = PropertyAccessKind::MethodByReference;
    SetterByReference = setter;
    return refptr<TProperty>(this);
  }
  // Sets an accessor kind that needs no accessor (None or NoStoredValue); throws EException for
  // the other kinds, which are set with their accessor by the steps above.
  refptr<TProperty> SetReadAccessKind(std::int32_t kind) {
    GetterKind = CheckedBareKind(kind);
    return refptr<TProperty>(this);
  }
  refptr<TProperty> SetWriteAccessKind(std::int32_t kind) {
    SetterKind = CheckedBareKind(kind);
    return refptr<TProperty>(this);
  }

  std::int32_t GetReadAccessKind() const { return GetterKind; }
  std::int32_t GetWriteAccessKind() const { return SetterKind; }

  bool IsReadable() const override { return GetterKind != PropertyAccessKind::None; }
  bool IsWritable() const override { return SetterKind != PropertyAccessKind::None; }
  bool GetAccessFlag() const override { return GetterKind == PropertyAccessKind::NoStoredValue; }

  // Through the getter; the type's default for a getter of kind None or NoStoredValue.
  V GetValue(const TBaseClass &object) const override {
    switch (GetterKind) {
    case PropertyAccessKind::Field:
      return V(X::Get(FieldAt(object, GetterOffset)));
    case PropertyAccessKind::Method: {
      const T value = (static_cast<const C &>(object).*GetterByValue)();
      return V(X::Get(value));
    }
    case PropertyAccessKind::MethodByReference:
      return V(X::Get((static_cast<const C &>(object).*GetterByReference)()));
    default:
      return V();
    }
  }
  // Through the setter; nothing for a setter of kind None or NoStoredValue.
  void SetValue(TBaseClass &object, const V &value) const override {
    switch (SetterKind) {
    case PropertyAccessKind::Field:
      X::Set(const_cast<T &>(FieldAt(object, SetterOffset)), value);
      break;
    case PropertyAccessKind::Method: {
      T converted{};
      X::Set(converted, value);
      (static_cast<C &>(object).*SetterByValue)(std::move(converted));
      break;
    }
    case PropertyAccessKind::MethodByReference: {
      T converted{};
      X::Set(converted, value);
      (static_cast<C &>(object).*SetterByReference)(converted);
      break;
    }
    default:
      break;
    }
  }
  // Read through the getter, written through the setter (a counted object reference gets a copy
  // of the object).
  void CopyValue(const TBaseClass &from, TBaseClass &to) const override {
    SetValue(to, X::Duplicate(GetValue(from)));
  }
  TAtomRef CreateAtom(const TBaseClass &object) const override {
    return X::ToAtom(GetValue(object));
  }
  void SetFromAtom(TBaseClass &object, const TAtomRef &atom) const override {
    SetValue(object, X::FromAtom(atom));
  }
  const TAbstractPropertyTraits &GetTraits() const override {
    return TPropertyTraits<T>::Instance();
  }

  QEL_DECLARE_POOL_ALLOCATION_REGION_SEGREGATED(TPoolAllocationRegionSegregated, IAbstractProperty,
                                                TProperty)

private:
  static std::int32_t CheckedBareKind(std::int32_t kind) {
    if (kind != PropertyAccessKind::None && kind != PropertyAccessKind::NoStoredValue) {
      throw EException("TProperty : this access kind needs an accessor");
    }
    return kind;
  }
  static const T &FieldAt(const TBaseClass &object, std::int32_t offset) {
    return *reinterpret_cast<const T *>(reinterpret_cast<const unsigned char *>(&object) + offset);
  }

  std::int32_t GetterKind = PropertyAccessKind::None;
  std::int32_t SetterKind = PropertyAccessKind::None;
  std::int32_t GetterOffset = 0;
  std::int32_t SetterOffset = 0;
  TGetterByValue GetterByValue = nullptr;
  TGetterByReference GetterByReference = nullptr;
  TSetterByValue SetterByValue = nullptr;
  TSetterByReference SetterByReference = nullptr;
};

} // namespace Qelvane::RTTI
