// Reflected classes that the reflection tests create, register and copy, published through the
// engine's own property descriptors with the access kinds the tests need. Classes with a record in
// the default list are registered by the test environment; the others register inside their tests,
// where the reports they give are captured.
#pragma once

#include "core/memory/MemoryDomain.h"
#include "reflection/rtti/AbstractProperty.h"
#include "reflection/rtti/BaseClass.h"

#include <atomic>
#include <string>
#include <vector>

namespace Qelvane::RTTI::ReflectionTest {

// How a test property may be reached.
enum class EAccess { ReadWrite, ReadOnly, WriteOnly, Flagged };

// Names of the classes whose property registration ran, in order.
std::vector<std::string> &RegistrationLog();

// A second memory domain, to see which domain a class keeps.
inline constinit Domain::TMemoryDomainTag TestDomain{"ReflectionTestDomain"};
inline constinit Domain::TMemoryDomainTag OtherTestDomain{"ReflectionOtherTestDomain"};

// Heap instances, properties of every access kind, a post-load counter (default list).
class TTestShape : public TBaseClass {
  QEL_DECLARE_CLASS(TTestShape, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
  void QelLoaded(TQelLoadedContext *context) override;

  int Width = 1;
  int Height = 2;
  int Area = 3;   // read-only
  int Sink = 4;   // write-only
  int Secret = 5; // access flag set
  int LoadedCount = 0;
};

// A pooled (shared pool) subclass with a property of its own (default list).
class TTestCircle : public TTestShape {
  QEL_DECLARE_CLASS(TTestCircle, TTestShape)
  static void RegisterProperties(TMetaClass *metaClass);
  void QelLoaded(TQelLoadedContext *context) override;

  int Radius = 6;
  int CircleLoadedCount = 0;
};

// Two classes of one size in the shared pool, and one with its own pool (default list).
class TTestSharedPoolA : public TBaseClass {
  QEL_DECLARE_CLASS(TTestSharedPoolA, TBaseClass)
  int Payload[4] = {};
};
class TTestSharedPoolB : public TBaseClass {
  QEL_DECLARE_CLASS(TTestSharedPoolB, TBaseClass)
  int Payload[4] = {};
};
class TTestOwnPool : public TBaseClass {
  QEL_DECLARE_CLASS(TTestOwnPool, TBaseClass)
  int Payload[4] = {};
};

// Its post-load handler forgets its parent's (default list).
class TTestBrokenLoad : public TBaseClass {
  QEL_DECLARE_CLASS(TTestBrokenLoad, TBaseClass)
  void QelLoaded(TQelLoadedContext *context) override;
  int LoadedCount = 0;
};

// Its post-load handler defers work into the context's write port (default list).
class TTestDeferredLoad : public TBaseClass {
  QEL_DECLARE_CLASS(TTestDeferredLoad, TBaseClass)
  void QelLoaded(TQelLoadedContext *context) override;
  std::atomic<bool> DeferredWorkDone{false};
};

// Cannot be instantiated: no creator result (default list).
class TTestAbstract : public TBaseClass {
  QEL_DECLARE_CLASS(TTestAbstract, TBaseClass)
  virtual void Pure() = 0;
};

// Its constructor throws while ThrowOnConstruction is set (default list).
class TTestThrowingConstructor : public TBaseClass {
  QEL_DECLARE_CLASS(TTestThrowingConstructor, TBaseClass)
  TTestThrowingConstructor();
  static inline bool ThrowOnConstruction = false;
};

// Records in list 0, the child's linked before its parent's.
class TTestListParent : public TBaseClass {
  QEL_DECLARE_CLASS(TTestListParent, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
};
class TTestListChild : public TTestListParent {
  QEL_DECLARE_CLASS(TTestListChild, TTestListParent)
  static void RegisterProperties(TMetaClass *metaClass);
};

// A chain without records, registered from its leaf.
class TTestChainRoot : public TBaseClass {
  QEL_DECLARE_CLASS(TTestChainRoot, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
};
class TTestChainMiddle : public TTestChainRoot {
  QEL_DECLARE_CLASS(TTestChainMiddle, TTestChainRoot)
  static void RegisterProperties(TMetaClass *metaClass);
};
class TTestChainLeaf : public TTestChainMiddle {
  QEL_DECLARE_CLASS(TTestChainLeaf, TTestChainMiddle)
  static void RegisterProperties(TMetaClass *metaClass);
};

// Registered twice with different flags (no record).
class TTestFirstFlags : public TBaseClass {
  QEL_DECLARE_CLASS(TTestFirstFlags, TBaseClass)
};

// A class without record whose parent is registered through the map of a test.
class TTestOrphanParent : public TBaseClass {
  QEL_DECLARE_CLASS(TTestOrphanParent, TBaseClass)
};
class TTestOrphan : public TTestOrphanParent {
  QEL_DECLARE_CLASS(TTestOrphan, TTestOrphanParent)
};

// Registers "X" twice and an alias of it (no record).
class TFoo : public TBaseClass {
  QEL_DECLARE_CLASS(TFoo, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
  // The first descriptor registered as "X".
  static inline IAbstractProperty *FirstX = nullptr;

  int X = 0;
  int OtherX = 0;
};

// Registers its own "X" (dropped for the inherited one) and "Y" (no record).
class TFooChild : public TFoo {
  QEL_DECLARE_CLASS(TFooChild, TFoo)
  static void RegisterProperties(TMetaClass *metaClass);

  int ChildX = 0;
  int Y = 0;
};

// Registers an alias whose target does not exist (no record).
class TTestBrokenAlias : public TBaseClass {
  QEL_DECLARE_CLASS(TTestBrokenAlias, TBaseClass)
  static void RegisterProperties(TMetaClass *metaClass);
  int Value = 0;
};

} // namespace Qelvane::RTTI::ReflectionTest
