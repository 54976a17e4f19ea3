// The registry of every reflected class by name: data files name the classes they instantiate,
// and the loader finds their meta-classes here. Besides class names it maps class-name aliases
// (old names that data may still use) and keeps the names of classes whose objects the loader
// reads and drops. It exists from the reflection module's start-up hook to its shut-down hook;
// meta-classes outlive it.
#pragma once

#include "core/files/ReadersWriterLock.h"
#include "core/memory/Singleton.h"
#include "core/runtime/FastHashMap.h"
#include "reflection/rtti/ReflectionTokens.h"

#include <cstdint>

namespace Qelvane::RTTI {

class TMetaClass;

class TMetaClassRegistry final : public Meta::TSingleton<TMetaClassRegistry, 0> {
public:
  // Made and deleted by the reflection module's hooks.
  TMetaClassRegistry();
  // Forgets every name; the meta-classes stay.
  ~TMetaClassRegistry() override;
  TMetaClassRegistry(const TMetaClassRegistry &) = delete;
  TMetaClassRegistry &operator=(const TMetaClassRegistry &) = delete;

  // Maps the class's name to it; a name already mapped to another meta-class is reported and
  // keeps its first meta-class. Called when a class completes its registration.
  void Register(TMetaClass *metaClass);
  // The meta-class of a class name or alias (exact case), or null. Any thread. A text is looked
  // up without being interned, so unknown names read from data leave the name table as it was.
  TMetaClass *FindMetaClass(TClassNameToken name) const;
  TMetaClass *FindMetaClass(const char *name) const;
  // The same, but throws EMetaClassNotRegistered for a name that is not registered.
  TMetaClass *GetMetaClass(TClassNameToken name) const;
  TMetaClass *GetMetaClass(const char *name) const;

  // Adds a class name whose objects the loader drops (start-up only).
  void AddSkippedClassName(TClassNameToken name);
  // Whether the loader drops objects of that class name (read without lock after start-up).
  bool IsSkippedClassName(TClassNameToken name) const;

  // Makes `alias` name the class of `existing`. An unregistered existing name, or an alias
  // already naming another class, is reported and changes nothing; the same mapping again does
  // nothing.
  void AddClassAlias(TClassNameToken existing, TClassNameToken alias);
  void AddClassAlias(const char *existing, const char *alias);
  void AddClassAlias(TMetaClass *metaClass, TClassNameToken alias);

  // Forgets every class name and alias and releases the registration of every registered class
  // (TMetaClass::ReleaseRegistration): the property descriptors go back to their pools before the
  // core's clean-up deletes the pools. The reflection's shut-down, before the registry is deleted.
  void ReleaseRegisteredClasses();

  // Gives the free chunks of every registered class's pool back; returns the bytes.
  std::uint32_t TrimClassPools() const;
  // Number of registered meta-classes (aliases not counted).
  std::uint32_t GetRegisteredCount() const;

private:
  // Maps the name when free; returns the meta-class the name maps to afterwards.
  TMetaClass *MapName(TClassNameToken name, TMetaClass *metaClass, bool isClassName);

  mutable TReadersWriterLock Lock;
  TFastHashMap<TClassNameToken, TMetaClass *> Names;
  TFastHashSet<TMetaClass *> RegisteredClasses;
  TFastHashSet<TClassNameToken> SkippedClassNames;
};

} // namespace Qelvane::RTTI
