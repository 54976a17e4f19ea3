#include "reflection/tests/ReflectionTestClasses.h"

#include "core/commandbuffers/DeferredFunctionCall.h"
#include "core/commandbuffers/SoftwareCommandBufferWritePort.h"
#include "core/platform/Thread.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/Property.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelLoadedContext.h"

#include <stdexcept>

namespace Qelvane::RTTI::ReflectionTest {

namespace {

// A field descriptor for read-write members; accessor descriptors reading or writing the field
// for the others, and both kinds NoStoredValue for the flagged one.
template <class C>
refptr<IAbstractProperty> IntProperty(const char *name, int C::*member,
                                      EAccess access = EAccess::ReadWrite) {
  if (access == EAccess::ReadWrite) {
    return refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<int>::Create(name, member));
  }
  refptr<TProperty<int, C>> property = TProperty<int, C>::Create(name);
  if (access == EAccess::ReadOnly) {
    property->SetGetterField(member);
  } else if (access == EAccess::WriteOnly) {
    property->SetSetterField(member);
  } else {
    property->SetReadAccessKind(PropertyAccessKind::NoStoredValue);
    property->SetWriteAccessKind(PropertyAccessKind::NoStoredValue);
  }
  return refptr<IAbstractProperty>(property.Get());
}

// Runs later, on an evaluator thread, for TTestDeferredLoad.
void FinishDeferredLoad(TTestDeferredLoad *object) {
  // Long enough that the context's end must really wait for it.
  Platform::Sleep(20);
  object->DeferredWorkDone.store(true);
}

} // namespace

std::vector<std::string> &RegistrationLog() {
  static std::vector<std::string> log;
  return log;
}

// TTestShape
QEL_IMPLEMENT_CLASS(TTestShape, 0, &TTestShape::RegisterProperties)

void TTestShape::RegisterProperties(TMetaClass *metaClass) {
  metaClass->RegisterProperty(IntProperty("Width", &TTestShape::Width));
  metaClass->RegisterProperty(IntProperty("Height", &TTestShape::Height));
  metaClass->RegisterProperty(IntProperty("Area", &TTestShape::Area, EAccess::ReadOnly));
  metaClass->RegisterProperty(IntProperty("Sink", &TTestShape::Sink, EAccess::WriteOnly));
  metaClass->RegisterProperty(IntProperty("Secret", &TTestShape::Secret, EAccess::Flagged));
}

void TTestShape::QelLoaded(TQelLoadedContext *context) {
  ++LoadedCount;
  TBaseClass::QelLoaded(context);
}

// TTestCircle
QEL_IMPLEMENT_CLASS(TTestCircle, TMetaClass::FlagPooled, &TTestCircle::RegisterProperties)

void TTestCircle::RegisterProperties(TMetaClass *metaClass) {
  metaClass->RegisterProperty(IntProperty("Radius", &TTestCircle::Radius));
}

void TTestCircle::QelLoaded(TQelLoadedContext *context) {
  ++CircleLoadedCount;
  TTestShape::QelLoaded(context);
}

// Pools
QEL_IMPLEMENT_CLASS(TTestSharedPoolA, TMetaClass::FlagPooled, nullptr)
QEL_IMPLEMENT_CLASS(TTestSharedPoolB, TMetaClass::FlagPooled, nullptr)
QEL_IMPLEMENT_CLASS(TTestOwnPool, TMetaClass::FlagPooled | TMetaClass::FlagOwnPool, nullptr)

// TTestBrokenLoad
QEL_IMPLEMENT_CLASS(TTestBrokenLoad, 0, nullptr)

void TTestBrokenLoad::QelLoaded(TQelLoadedContext *) {
  ++LoadedCount;
}

// TTestDeferredLoad
QEL_IMPLEMENT_CLASS(TTestDeferredLoad, 0, nullptr)

void TTestDeferredLoad::QelLoaded(TQelLoadedContext *context) {
  context->GetWritePort()->PushCall(
      CreateDeferredCall("FinishDeferredLoad", &FinishDeferredLoad, this));
  TBaseClass::QelLoaded(context);
}

// TTestAbstract
QEL_IMPLEMENT_CLASS(TTestAbstract, 0, nullptr)

// TTestThrowingConstructor
QEL_IMPLEMENT_CLASS(TTestThrowingConstructor, 0, nullptr)

TTestThrowingConstructor::TTestThrowingConstructor() {
  if (ThrowOnConstruction) {
    throw std::runtime_error("construction refused");
  }
}

// List 0: the parent's record first, so the child's is linked in front of it.
QEL_IMPLEMENT_CLASS_MEMBERS(TTestListParent, &TTestListParent::RegisterProperties)
QEL_CLASS_RECORD(TTestListParent, 0, TMetaClass::FlagOptionA | TMetaClass::FlagOptionB)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestListChild, &TTestListChild::RegisterProperties)
QEL_CLASS_RECORD(TTestListChild, 0, TMetaClass::FlagPooled)

void TTestListParent::RegisterProperties(TMetaClass *) {
  RegistrationLog().push_back("TTestListParent");
}

void TTestListChild::RegisterProperties(TMetaClass *) {
  RegistrationLog().push_back("TTestListChild");
}

// The chain without records.
QEL_IMPLEMENT_CLASS_MEMBERS(TTestChainRoot, &TTestChainRoot::RegisterProperties)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestChainMiddle, &TTestChainMiddle::RegisterProperties)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestChainLeaf, &TTestChainLeaf::RegisterProperties)

void TTestChainRoot::RegisterProperties(TMetaClass *) {
  RegistrationLog().push_back("TTestChainRoot");
}

void TTestChainMiddle::RegisterProperties(TMetaClass *) {
  RegistrationLog().push_back("TTestChainMiddle");
}

void TTestChainLeaf::RegisterProperties(TMetaClass *) {
  RegistrationLog().push_back("TTestChainLeaf");
}

QEL_IMPLEMENT_CLASS_MEMBERS(TTestFirstFlags, nullptr)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestOrphanParent, nullptr)
QEL_IMPLEMENT_CLASS_MEMBERS(TTestOrphan, nullptr)

// TFoo and TFooChild
QEL_IMPLEMENT_CLASS_MEMBERS(TFoo, &TFoo::RegisterProperties)

void TFoo::RegisterProperties(TMetaClass *metaClass) {
  refptr<IAbstractProperty> first = IntProperty("X", &TFoo::X);
  FirstX = first.Get();
  metaClass->RegisterProperty(first);
  metaClass->RegisterProperty(IntProperty("X", &TFoo::OtherX));
  metaClass->RegisterPropertyAlias(TPropertyNameToken("XAlias"), TPropertyNameToken("X"));
}

QEL_IMPLEMENT_CLASS_MEMBERS(TFooChild, &TFooChild::RegisterProperties)

void TFooChild::RegisterProperties(TMetaClass *metaClass) {
  metaClass->RegisterProperty(IntProperty("X", &TFooChild::ChildX));
  metaClass->RegisterProperty(IntProperty("Y", &TFooChild::Y));
}

QEL_IMPLEMENT_CLASS_MEMBERS(TTestBrokenAlias, &TTestBrokenAlias::RegisterProperties)

void TTestBrokenAlias::RegisterProperties(TMetaClass *metaClass) {
  metaClass->RegisterProperty(IntProperty("Value", &TTestBrokenAlias::Value));
  metaClass->RegisterPropertyAlias(TPropertyNameToken("Broken"), TPropertyNameToken("Missing"));
}

} // namespace Qelvane::RTTI::ReflectionTest
