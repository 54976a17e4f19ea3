// The definitions behind QEL_DECLARE_CLASS, written once in the source file of each reflected
// class:
//
//   QEL_IMPLEMENT_CLASS(TUnitDescriptor, 0, &TUnitDescriptor::RegisterProperties)
//
// defines the class's meta-class getter (the meta-class is made on first use, after its
// parent's), its creator (null for classes that cannot be default-constructed), its registration
// function (parents first) and its allocation through the meta-class, and links the class's
// static registration record into the default list with the given registration flags. The last
// argument is the class's property registration function, or nullptr when it publishes none.
// Use the macros inside the class's namespace, with the class's unqualified name: that name is
// the class name that data files use.
#pragma once

#include "core/memory/Allocation.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/MetaClassRegistration.h"

#include <new>
#include <type_traits>

namespace Qelvane::RTTI::Detail {

// Classes that data can instantiate: concrete and default-constructible.
template <class C>
inline constexpr bool IsInstantiableClass =
    !std::is_abstract_v<C> && std::is_default_constructible_v<C>;

// Makes the meta-class of C (of C's own meta-class type) in the default domain of the heap; the
// parent's meta-class exists already.
template <class C> TMetaClass *CreateStaticMetaClass(TMetaClass *parent, const char *name) {
  using TClassMeta = typename C::TInScopeMetaClass;
  void *memory =
      Qelvane_mallocEx(AllocationKindObject, sizeof(TClassMeta), true, Domain::DefaultDomain());
  try {
    return ::new (memory)
        TClassMeta(parent, &C::CreateInstanceOfClass, name, static_cast<std::uint32_t>(sizeof(C)),
                   !IsInstantiableClass<C>);
  } catch (...) {
    DeallocateBlock(memory);
    throw;
  }
}

// A new C (its storage from C's meta-class), or null when C cannot be instantiated.
template <class C> TBaseClass *CreateInstanceOf() {
  if constexpr (IsInstantiableClass<C>) {
    return new C();
  } else {
    return nullptr;
  }
}

// Registers C's parent chain when needed (with the flags a class gives its parent), then C.
template <class C>
void EnsureClassRegistered(TMetaClass::TRegisterProperties registerProperties, std::uint32_t flags,
                           Domain::TMemoryDomainTag *domain) {
  TMetaClass *metaClass = C::StaticMetaClass();
  if (!metaClass->GetParent()->IsRegistered()) {
    C::TParentClass::EnsureMetaClassRegistered(TMetaClass::FlagRegisteredAsParent, nullptr);
  }
  metaClass->EnsureRegistered(registerProperties, flags, domain);
}

} // namespace Qelvane::RTTI::Detail

// The members declared by QEL_DECLARE_CLASS, without a registration record (for classes that
// register explicitly).
#define QEL_IMPLEMENT_CLASS_MEMBERS(Class, RegisterPropertiesFunction)                             \
  ::Qelvane::RTTI::TMetaClass *Class::StaticMetaClass() {                                          \
    static ::Qelvane::RTTI::TMetaClass *const metaClass =                                          \
        ::Qelvane::RTTI::Detail::CreateStaticMetaClass<Class>(TParentClass::StaticMetaClass(),     \
                                                              #Class);                             \
    return metaClass;                                                                              \
  }                                                                                                \
  void Class::EnsureMetaClassRegistered(std::uint32_t flags,                                       \
                                        ::Qelvane::Domain::TMemoryDomainTag *domain) {             \
    ::Qelvane::RTTI::Detail::EnsureClassRegistered<Class>(RegisterPropertiesFunction, flags,       \
                                                          domain);                                 \
  }                                                                                                \
  ::Qelvane::RTTI::TBaseClass *Class::CreateInstanceOfClass() {                                    \
    return ::Qelvane::RTTI::Detail::CreateInstanceOf<Class>();                                     \
  }                                                                                                \
  ::Qelvane::RTTI::TMetaClass *Class::GetMetaClass() const {                                       \
    return StaticMetaClass();                                                                      \
  }                                                                                                \
  void *Class::operator new(std::size_t size) {                                                    \
    return StaticMetaClass()->AllocateInstance(size);                                              \
  }                                                                                                \
  void Class::operator delete(void *block) noexcept {                                              \
    StaticMetaClass()->FreeInstance(block);                                                        \
  }

// The class's static registration record in a list, with its registration flags.
#define QEL_CLASS_RECORD(Class, ListIndex, Flags)                                                  \
  static ::Qelvane::RTTI::TMetaClassRegistration QelClassRecord_##Class(                           \
      ListIndex, &Class::StaticMetaClass, &Class::EnsureMetaClassRegistered, Flags);

// Everything a reflected class defines, its record in the default list included.
#define QEL_IMPLEMENT_CLASS(Class, Flags, RegisterPropertiesFunction)                              \
  QEL_IMPLEMENT_CLASS_MEMBERS(Class, RegisterPropertiesFunction)                                   \
  QEL_CLASS_RECORD(Class, ::Qelvane::RTTI::TMetaClassRegistration::DefaultList, Flags)
