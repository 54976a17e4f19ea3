// The root of every data-driven class. A reflected object is created by class name through its
// meta-class (so data files can name the classes they instantiate), filled through the property
// descriptors of that meta-class, then told once that its loading is over (QelLoaded). Objects
// that the NDF database exports under a name know it through their state byte.
//
// A reflected class writes QEL_DECLARE_CLASS(TClass, TParent) in its body and
// QEL_IMPLEMENT_CLASS(TClass, flags, propertyRegistration) in its source file
// (reflection/rtti/ClassImplementation.h); its instances then come from, and go back to, the
// storage its meta-class chooses (a class pool or the heap), and the start-up registration finds
// the class through its static record.
#pragma once

#include "core/memory/MemoryDomain.h"
#include "reflection/rtti/AbstractBaseClass.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Qelvane {
class TNdfName;
} // namespace Qelvane

namespace Qelvane::RTTI {

class TMetaClass;
class TQelLoadedContext;

class TBaseClass : public TAbstractBaseClass {
public:
  // The meta-class type of ordinary classes (reflection/rtti/MetaClass.h).
  class TInScopeMetaClass;

  // State bits.
  // Set when the object's QelLoaded chain reached TBaseClass::QelLoaded.
  static constexpr std::uint8_t StateLoaded = 1;
  // Cleared at construction; kept for the classes that use it.
  static constexpr std::uint8_t StateReserved = 2;
  // Set while the NDF database holds the object under a name.
  static constexpr std::uint8_t StateExported = 4;
  // Set on expression nodes whose meaning is bound after loading (kept here for them).
  static constexpr std::uint8_t StateRebindable = 8;

  // A new object: count word 1 (no reference yet), not loaded, not exported.
  TBaseClass() = default;
  // A copy is a new object: own count, state cleared.
  TBaseClass(const TBaseClass &other);
  // Assignment keeps this object's count and state.
  TBaseClass &operator=(const TBaseClass &) { return *this; }
  // An exported object leaves the NDF database first.
  ~TBaseClass() override;

  // The database name (empty when not exported), " de type : " and the class name.
  TQelString<char> GetDebugName() const override;
  // The class's meta-class.
  virtual TMetaClass *GetMetaClass() const;
  // A copy through the class's creator and its copyable properties; an exported object is
  // shared, not copied (the object itself is returned). The caller takes the first reference of
  // a new copy; null when the class cannot be created.
  virtual TBaseClass *Clone();
  // The database name, or the name parsed from "NOT IN DATABASE RECOVERY : " when not exported.
  virtual void GetNdfNameForDisplay(TNdfName &name) const;
  // The database name, or the empty name when not exported.
  virtual void GetNdfName(TNdfName &name) const;
  // The object itself.
  virtual TBaseClass *GetSelf();
  // Post-load handler. Every override calls its parent class's QelLoaded; this one marks the
  // object loaded.
  virtual void QelLoaded(TQelLoadedContext *context);
  // Called on a copy made by Clone: a copy of a loaded object runs its own QelLoaded once.
  virtual void OnClonedFrom(const TBaseClass &source);

  // Runs QelLoaded once per object; a chain that did not reach TBaseClass is reported and the
  // object counts as loaded all the same.
  void CallQelLoaded(TQelLoadedContext *context);
  // True once the post-load handler ran.
  bool IsQelLoaded() const { return (GetStateBits() & StateLoaded) != 0; }
  // True while the NDF database holds the object under a name.
  bool IsExportedInNdfDatabase() const { return (GetStateBits() & StateExported) != 0; }
  // Set and cleared by the NDF database only (under its lock, from any thread).
  void SetExportedInNdfDatabase(bool exported);
  // The state byte. The database changes the exported bit from other threads than the owner's,
  // so the byte is read and changed atomically.
  std::uint8_t GetStateBits() const {
    return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t &>(State))
        .load(std::memory_order_acquire);
  }

  // True when the object's class marked it rebindable.
  bool HasRebindableFlag() const { return (GetStateBits() & StateRebindable) != 0; }

  // The root meta-class "TBaseClass" (no parent, no property), made on first use.
  static TMetaClass *StaticMetaClass();
  // Registers the root; the end of every class's parent chain.
  static void EnsureMetaClassRegistered(std::uint32_t flags, Domain::TMemoryDomainTag *domain);
  // The creator of the root class.
  static TBaseClass *CreateInstanceOfClass();
  // Instances come from their meta-class (class pool or heap) and go back to it.
  static void *operator new(std::size_t size);
  static void operator delete(void *block) noexcept;
  static void *operator new(std::size_t, void *where) noexcept { return where; }
  static void operator delete(void *, void *) noexcept {}

protected:
  // Sets or clears the rebindable bit; only the expression classes use it, in their constructors.
  void SetRebindableFlag(bool rebindable);

private:
  std::uint8_t State = 0;
};

} // namespace Qelvane::RTTI

// In the public interface of every reflected class, with its direct reflected parent: declares
// the class's meta-class getter, registration function, creator and the allocation through its
// meta-class. Leaves the class body in a public section.
#define QEL_DECLARE_CLASS(Class, Parent)                                                           \
public:                                                                                            \
  using TParentClass = Parent;                                                                     \
  static ::Qelvane::RTTI::TMetaClass *StaticMetaClass();                                           \
  static void EnsureMetaClassRegistered(std::uint32_t flags,                                       \
                                        ::Qelvane::Domain::TMemoryDomainTag *domain);              \
  static ::Qelvane::RTTI::TBaseClass *CreateInstanceOfClass();                                     \
  ::Qelvane::RTTI::TMetaClass *GetMetaClass() const override;                                      \
  static void *operator new(std::size_t size);                                                     \
  static void operator delete(void *block) noexcept;                                               \
  static void *operator new(std::size_t, void *where) noexcept {                                   \
    return where;                                                                                  \
  }                                                                                                \
  static void operator delete(void *, void *) noexcept {}
