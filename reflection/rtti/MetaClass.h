// The meta-class of a reflected class: its name, its parent, the size of an instance, how to
// create one and where instances live (a class pool or the heap of the class's memory domain),
// and the table of the properties that the data loader, the writer and Clone use. There is one
// meta-class per class, made on first use and kept until the process ends; it becomes registered
// once, by name, in the meta-class registry.
#pragma once

#include "core/memory/MemoryDomain.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/CriticalSection.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/AbstractBaseClass.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {
class TLockFreeBlockPool;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TClassPoolHolder;

class TMetaClass : public TAbstractBaseClass {
public:
  // Creates one instance (null for classes that cannot be instantiated).
  using TCreator = TBaseClass *(*)();
  // Registers the class's own properties on its meta-class.
  using TRegisterProperties = void (*)(TMetaClass *metaClass);

  // One property (or alias) of the table: its name and its descriptor.
  struct TPropertyEntry {
    TPropertyNameToken Name;
    refptr<IAbstractProperty> Property;
  };
  // Eight entries fit without a heap block: most classes publish a few properties.
  static constexpr std::uint32_t InPlaceProperties = 8;
  using TPropertyTable = TContiguousVectorWithInSituStorage<TPropertyEntry, InPlaceProperties>;
  using TAliasTable = evector<TPropertyEntry>;

  // Registration flags.
  // Instances come from a class pool.
  static constexpr std::uint32_t FlagPooled = 1;
  // Sets option A.
  static constexpr std::uint32_t FlagOptionA = 2;
  // The flags a class gives its parent when it registers it on the way (only stored).
  static constexpr std::uint32_t FlagRegisteredAsParent = 4;
  // With FlagPooled: the pool is the class's own instead of the one shared by size.
  static constexpr std::uint32_t FlagOwnPool = 8;
  // Sets option B.
  static constexpr std::uint32_t FlagOptionB = 16;

  // Results of RegisterProperty.
  static constexpr std::int32_t PropertyAdded = 0;
  static constexpr std::int32_t PropertyAlreadyRegistered = 1;

  // Not registered, no pool, no live instance, the default memory domain.
  TMetaClass(TMetaClass *parent, TCreator creator, const char *name, std::uint32_t instanceSize,
             bool isAbstract);
  TMetaClass(TMetaClass *parent, TCreator creator, TClassNameToken name, std::uint32_t instanceSize,
             bool isAbstract);
  // Releases the class pool and the property and alias descriptors.
  ~TMetaClass() override;
  TMetaClass(const TMetaClass &) = delete;
  TMetaClass &operator=(const TMetaClass &) = delete;

  // Null in every meta-class of the engine.
  virtual void *GetAuxiliaryPointer() const;
  // True only for the meta-classes of dynamic classes.
  virtual bool IsDynamic() const;

  // Raw memory for one instance of `size` bytes from the class pool (refused, std::bad_alloc,
  // when larger than its blocks) or the heap of the class's domain; std::bad_alloc when it
  // cannot be served. Counts one more live instance. Any thread.
  void *AllocateInstance(std::size_t size);
  // Gives an instance's memory back where it came from and counts one live instance less; null
  // is ignored. Any thread.
  void FreeInstance(void *block);
  // A new instance from the creator (the caller takes the first reference), or null. Dynamic
  // classes make their instances themselves.
  virtual TBaseClass *CreateInstance() const;
  // True when this class is the given one or derives from it.
  bool InheritsFrom(const TMetaClass *other) const;
  // True when the object is of this class or of a class derived from it (false for null).
  bool IsKindOf(const TBaseClass *object) const;

  // Adds the descriptor under its name (PropertyAdded); a name already present is reported and
  // the first descriptor kept (PropertyAlreadyRegistered).
  std::int32_t RegisterProperty(const refptr<IAbstractProperty> &property);
  // Adds an alias to an existing property; a missing target is reported and nothing is added.
  void RegisterPropertyAlias(TPropertyNameToken alias, TPropertyNameToken target);
  // The descriptor of a property or alias name, or null.
  IAbstractProperty *FindProperty(TPropertyNameToken name) const;
  // The same by text (interned first).
  IAbstractProperty *FindProperty(const char *name) const;
  // True when a property's name equals the text ignoring case but not exactly; gives its name.
  bool FindPropertyIgnoringCase(const char *name, TPropertyNameToken &found) const;

  // Registers the class once: its own properties, then flags, domain (when not null), options and
  // pool, the inherited property and alias tables, and its entry in the registry. Later calls do
  // nothing. The parent must be registered first (the classes' EnsureMetaClassRegistered see to
  // it). Throws EException when the registry does not exist yet; nothing is changed then.
  void EnsureRegistered(TRegisterProperties registerProperties, std::uint32_t flags,
                        Domain::TMemoryDomainTag *domain);

  // Gives the property and alias descriptors back and marks the class unregistered, so that a
  // later registration builds its tables again; the class pool and the domain stay. Only at the
  // reflection's shut-down, when no object is being loaded, written or cloned.
  void ReleaseRegistration();

  // The class pool's block pool, or null.
  TLockFreeBlockPool *GetPool() const;
  // Gives the free chunks of the class pool back to the heap; returns the bytes (0 without pool).
  std::uint32_t TrimPool();

  TClassNameToken GetName() const { return Name; }
  TMetaClass *GetParent() const { return Parent; }
  TCreator GetCreator() const { return Creator; }
  std::uint32_t GetInstanceSize() const { return InstanceSize; }
  // Instances allocated and not yet freed.
  std::int32_t GetLiveInstanceCount() const {
    return LiveInstances.load(std::memory_order_acquire);
  }
  bool IsRegistered() const { return Registered.load(std::memory_order_acquire); }
  std::uint32_t GetRegistrationFlags() const { return RegistrationFlags; }
  bool GetOptionA() const { return OptionA; }
  bool GetOptionB() const { return OptionB; }
  bool IsPooled() const { return Pooled; }
  bool IsAbstract() const { return Abstract; }
  Domain::TMemoryDomainTag *GetMemoryDomain() const {
    return MemoryDomain.load(std::memory_order_acquire);
  }
  // The property table (inherited entries first once registered) and the alias table.
  const TPropertyTable &GetProperties() const { return Properties; }
  const TAliasTable &GetPropertyAliases() const { return Aliases; }

protected:
  // For classes built at run time, which are complete without a registry entry.
  void MarkRegistered() { Registered.store(true, std::memory_order_release); }
  // Under the lock: takes option A and option B of the other class.
  void CopyOptionsFrom(const TMetaClass &other);

private:
  // Under the lock: attaches the class's own pool or the shared pool of its size.
  void AttachClassPool(bool ownPool);
  // Under the lock: the parent's entries first, then the own entries of new names.
  void InheritParentTables();

  std::uint32_t InstanceSize;
  std::atomic<std::int32_t> LiveInstances{0};
  TCreator Creator;
  TClassNameToken Name;
  TMetaClass *Parent;
  TPropertyTable Properties;
  TAliasTable Aliases;
  std::uint32_t RegistrationFlags = 0;
  std::atomic<bool> Registered{false};
  bool OptionA = false;
  bool Pooled = false;
  bool OptionB = false;
  bool Abstract;
  mutable TCriticalSection Lock;
  // Read by allocations on any thread; set once, during registration.
  std::atomic<TClassPoolHolder *> ClassPool{nullptr};
  std::atomic<Domain::TMemoryDomainTag *> MemoryDomain;
};

// The meta-class type of ordinary reflected classes.
class TBaseClass::TInScopeMetaClass : public TMetaClass {
public:
  using TMetaClass::TMetaClass;
};

} // namespace Qelvane::RTTI
