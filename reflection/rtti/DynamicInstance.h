// Objects whose shape is not fixed by compiled code: a dynamic instance keeps one atom per
// property of its dynamic meta-class, a class built at run time, possibly as the mirror of an
// ordinary class (one dynamic property per writable property of the source, same names), so an
// object graph can be copied into dynamic instances (CloneIntoDynamicInstances) and handled
// without the source classes' code. Dynamic instances live in memory only: loading one from data
// is reported as an upstream error.
//
// Instances and their descriptors come from the creating thread's pools; a release on another
// thread hands the block back to its owner's pool.
#pragma once

#include "core/memory/PoolAllocation.h"
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "core/runtime/Vector.h"
#include "reflection/rtti/Atom.h"
#include "reflection/rtti/BaseClass.h"
#include "reflection/rtti/MetaClass.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TDynamicInstance;
class TDynamicProperty;

// Supplies the values a dynamic instance has not stored yet.
class TAbstractDynamicPropertyResolver {
public:
  virtual ~TAbstractDynamicPropertyResolver() = default;
  // Sets `out` to the property's value for the instance, or leaves it null.
  virtual void Resolve(TAtomRef &out, TDynamicInstance &instance,
                       const TDynamicProperty &property) = 0;
};

class TDynamicInstance final : public TBaseClass {
public:
  class TInScopeMetaClass;
  using TParentClass = TBaseClass;
  // Eight values fit without a heap block.
  static constexpr std::uint32_t InPlaceValues = 8;
  using TValues = TContiguousVectorWithInSituStorage<TAtomRef, InPlaceValues>;

  // An empty instance of the class: one null value per property, no name, no resolver.
  explicit TDynamicInstance(TInScopeMetaClass *metaClass);
  // Never leaves the NDF database through this destructor: the exported bit is cleared first.
  ~TDynamicInstance() override;

  // The meta-class "TDynamicInstance" (no source, registered like any class).
  static TMetaClass *StaticMetaClass();
  static void EnsureMetaClassRegistered(std::uint32_t flags, Domain::TMemoryDomainTag *domain);
  // An instance of the meta-class "TDynamicInstance".
  static TBaseClass *CreateInstanceOfClass();
  // A new instance of the class (the caller takes the first reference).
  static TDynamicInstance *Create(TInScopeMetaClass *metaClass);

  // The instance's own dynamic meta-class.
  TMetaClass *GetMetaClass() const override;
  // The name given by SetNameAndExport, through the database's parser.
  void GetNdfNameForDisplay(TNdfName &name) const override;
  void GetNdfName(TNdfName &name) const override;
  // Reports that a dynamic instance was loaded from data (an upstream fault); loading goes on.
  void QelLoaded(TQelLoadedContext *context) override;

  // Installs a resolver (owned); the previous one is deleted.
  void SetResolver(TAbstractDynamicPropertyResolver *resolver);
  TAbstractDynamicPropertyResolver *GetResolver() const { return Resolver; }
  // Gives the instance the database name of the object it copies and marks it exported.
  void SetNameAndExport(const TQelString<char> &name);
  const TQelString<char> &GetNameText() const { return NameText; }

  // The value array, one entry per slot; entries may be null.
  const TValues &GetValues() const { return Values; }
  TValues &GetValues() { return Values; }

  // Dynamic instances alive in the process.
  static std::int32_t GetLiveInstanceCount();

  QEL_DECLARE_POOL_ALLOCATION(TPoolAllocationThreadLocal, TDynamicInstance)

private:
  // The "MetaClass" property of the classes made from a token or as mirrors.
  const TMetaClass *GetMetaClassForProperty() const { return GetMetaClass(); }
  friend class TInScopeMetaClass;

  refptr<TInScopeMetaClass> MetaClass;
  TValues Values;
  TQelString<char> NameText;
  TAbstractDynamicPropertyResolver *Resolver = nullptr;
};

class TDynamicInstance::TInScopeMetaClass final : public TBaseClass::TInScopeMetaClass {
public:
  // The meta-class "TDynamicInstance" itself: no source, built.
  TInScopeMetaClass(TMetaClass *parent, TCreator creator, const char *name,
                    std::uint32_t instanceSize, bool isAbstract);
  // A class of that name with no property (parent null: "TDynamicInstance").
  TInScopeMetaClass(const char *name, TMetaClass *parent);
  // The same from a token; also publishes the read-only property "MetaClass".
  TInScopeMetaClass(TClassNameToken name, TMetaClass *parent);
  // The mirror of an ordinary class, named like it, publishing "MetaClass"; built at once when
  // the source is registered.
  explicit TInScopeMetaClass(const TMetaClass *source);

  bool IsDynamic() const override { return true; }
  // A new dynamic instance of this class.
  TBaseClass *CreateInstance() const override;

  // The ordinary class mirrored, or null.
  const TMetaClass *GetSourceMetaClass() const { return Source; }
  bool IsBuilt() const { return Built; }
  // Makes the mirror's properties once its source is registered (later calls do nothing).
  void BuildFromSource();

private:
  void PublishMetaClassProperty();

  const TMetaClass *Source = nullptr;
  bool Built = false;
  bool Building = false;
};

// The class a value's class stands for: a dynamic class's source (null when it mirrors nothing),
// any other class itself.
const TMetaClass *GetStaticClassOf(const TMetaClass *metaClass);

// The mirror of an ordinary class, made and recorded on first request; a dynamic class is its own
// mirror. Any thread.
TDynamicInstance::TInScopeMetaClass *GetMirrorMetaClass(const TMetaClass *source);

// Drops the record of the mirrors (each lives on while something refers to it); the reflection
// module's shut-down does it, before the pools go.
void ReleaseMirrorMetaClasses();

// Copies already made, by source object.
using TDynamicCloneMap = TFastHashMap<const TBaseClass *, refptr<TBaseClass>>;

// Copies the object graph into dynamic instances of the mirrors of its classes: every writable
// property that copies may read is copied, references through CloneIntoDynamicInstances, lists,
// dictionaries and pairs element by element; an object met twice is copied once (cycles too).
// Null gives null; the caller takes the first reference of a new copy.
refptr<TBaseClass> CloneIntoDynamicInstances(const TBaseClass *source, TDynamicCloneMap &copies);
// A copy of the atom for the copies above: object references, lists, dictionaries and pairs are
// copied, other atoms shared.
TAtomRef DeepCopyAtom(const TAtomRef &atom, TDynamicCloneMap &copies);

} // namespace Qelvane::RTTI
