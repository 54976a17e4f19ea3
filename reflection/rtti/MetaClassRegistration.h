// The static registration records through which every reflected class makes itself known before
// the program's entry point runs: each record is linked into one of two lists by static
// initialisation, and the start-up step that registers classes walks the lists and registers
// every listed class, parents first, with the flags of its own record.
#pragma once

#include "core/memory/MemoryDomain.h"
#include "core/runtime/FastHashMap.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TMetaClass;

class TMetaClassRegistration {
public:
  // The class's StaticMetaClass.
  using TMetaClassGetter = TMetaClass *(*)();
  // The class's EnsureMetaClassRegistered.
  using TRegistrationFunction = void (*)(std::uint32_t flags, Domain::TMemoryDomainTag *domain);

  // Lists 0 and 1; the engine's classes all use list 1.
  static constexpr std::uint32_t ListCount = 2;
  static constexpr std::uint32_t DefaultList = 1;

  // Links the record at the head of its list (a list index out of range links nothing), with the
  // default memory domain.
  TMetaClassRegistration(std::uint32_t listIndex, TMetaClassGetter getter,
                         TRegistrationFunction registration, std::uint32_t flags);
  // Unlinks the record.
  ~TMetaClassRegistration();
  TMetaClassRegistration(const TMetaClassRegistration &) = delete;
  TMetaClassRegistration &operator=(const TMetaClassRegistration &) = delete;

  // The first record of a list (the one linked last), or null.
  static TMetaClassRegistration *GetFirst(std::uint32_t listIndex);
  // The next record of the same list, or null.
  TMetaClassRegistration *GetNext() const { return Next; }

  Domain::TMemoryDomainTag *GetMemoryDomain() const { return MemoryDomain; }
  std::uint32_t GetListIndex() const { return ListIndex; }
  TMetaClassGetter GetMetaClassGetter() const { return MetaClassGetter; }
  TRegistrationFunction GetRegistrationFunction() const { return Registration; }
  std::uint32_t GetFlags() const { return Flags; }

private:
  TMetaClassRegistration *Next = nullptr;
  Domain::TMemoryDomainTag *MemoryDomain;
  std::uint32_t ListIndex;
  TMetaClassGetter MetaClassGetter;
  TRegistrationFunction Registration;
  std::uint32_t Flags;
};

// The classes still to register during RegisterClassesOfList, with their records.
using TRegistrationMap = TFastHashMap<TMetaClass *, TMetaClassRegistration *>;

// Registers every class of a list, each parent before its subclasses and each with its own
// record's flags and domain; a class already registered keeps its first registration. Start-up
// thread only.
void RegisterClassesOfList(std::uint32_t listIndex);

// Registers the class after its parents and removes it from the map. A class that is neither
// registered nor in the map is reported and stays unregistered (its parents are registered).
void RegisterWithParentsFirst(TRegistrationMap &pending, TMetaClass *metaClass);

} // namespace Qelvane::RTTI
