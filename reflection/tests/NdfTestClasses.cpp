#include "reflection/tests/NdfTestClasses.h"

#include "reflection/ndf/NdfNameProperty.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::RTTI::ReflectionTest {

namespace {

template <class T, class C>
void RegisterNdfTestField(TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(
      refptr<IAbstractProperty>(TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace

QEL_IMPLEMENT_CLASS(TNdfTestLink, 0, &TNdfTestLink::RegisterProperties)

void TNdfTestLink::RegisterProperties(TMetaClass *metaClass) {
  RegisterNdfTestField(metaClass, "Ref", &TNdfTestLink::Ref);
  RegisterNdfTestField(metaClass, "Value", &TNdfTestLink::Value);
  RegisterNdfTestField(metaClass, "Label", &TNdfTestLink::Label);
}

TNdfTestLink::~TNdfTestLink() {
  Alive.store(0xDEADu);
}

void TNdfTestLink::QelLoaded(TQelLoadedContext *context) {
  ++LoadedCount;
  if (LoadOrder != nullptr) {
    LoadOrder->push_back(Value);
  }
  TBaseClass::QelLoaded(context);
}

QEL_IMPLEMENT_CLASS(TNdfTestTypedLink, 0, &TNdfTestTypedLink::RegisterProperties)

void TNdfTestTypedLink::RegisterProperties(TMetaClass *metaClass) {
  RegisterNdfTestField(metaClass, "Link", &TNdfTestTypedLink::Link);
}

QEL_IMPLEMENT_CLASS(TNdfTestForbidden, 0, nullptr)

QEL_IMPLEMENT_CLASS(TNdfTestValues, 0, &TNdfTestValues::RegisterProperties)

void TNdfTestValues::RegisterProperties(TMetaClass *metaClass) {
  RegisterNdfTestField(metaClass, "Flag", &TNdfTestValues::Flag);
  RegisterNdfTestField(metaClass, "Byte", &TNdfTestValues::Byte);
  RegisterNdfTestField(metaClass, "Int", &TNdfTestValues::Int);
  RegisterNdfTestField(metaClass, "Unsigned", &TNdfTestValues::Unsigned);
  RegisterNdfTestField(metaClass, "Long", &TNdfTestValues::Long);
  RegisterNdfTestField(metaClass, "Float", &TNdfTestValues::Float);
  RegisterNdfTestField(metaClass, "Double", &TNdfTestValues::Double);
  RegisterNdfTestField(metaClass, "Text", &TNdfTestValues::Text);
  RegisterNdfTestField(metaClass, "OtherText", &TNdfTestValues::OtherText);
  RegisterNdfTestField(metaClass, "WideText", &TNdfTestValues::WideText);
  RegisterNdfTestField(metaClass, "Object", &TNdfTestValues::Object);
  RegisterNdfTestField(metaClass, "Kind", &TNdfTestValues::Kind);
  RegisterNdfTestField(metaClass, "Float3", &TNdfTestValues::Float3);
  RegisterNdfTestField(metaClass, "Float4", &TNdfTestValues::Float4);
  RegisterNdfTestField(metaClass, "Color", &TNdfTestValues::Color);
  RegisterNdfTestField(metaClass, "Integers3", &TNdfTestValues::Integers3);
  RegisterNdfTestField(metaClass, "Matrix", &TNdfTestValues::Matrix);
  RegisterNdfTestField(metaClass, "Numbers", &TNdfTestValues::Numbers);
  RegisterNdfTestField(metaClass, "Weights", &TNdfTestValues::Weights);
  RegisterNdfTestField(metaClass, "ULong", &TNdfTestValues::ULong);
  RegisterNdfTestField(metaClass, "Raw", &TNdfTestValues::Raw);
  RegisterNdfTestField(metaClass, "Short", &TNdfTestValues::Short);
  RegisterNdfTestField(metaClass, "UShort", &TNdfTestValues::UShort);
  RegisterNdfTestField(metaClass, "Guid", &TNdfTestValues::Guid);
  RegisterNdfTestField(metaClass, "File", &TNdfTestValues::File);
  RegisterNdfTestField(metaClass, "Token", &TNdfTestValues::Token);
  RegisterNdfTestField(metaClass, "Packed", &TNdfTestValues::Packed);
  RegisterNdfTestField(metaClass, "Integers2", &TNdfTestValues::Integers2);
  RegisterNdfTestField(metaClass, "Integers4", &TNdfTestValues::Integers4);
  RegisterNdfTestField(metaClass, "Float2", &TNdfTestValues::Float2);
  RegisterNdfTestField(metaClass, "Range", &TNdfTestValues::Range);
  RegisterNdfTestField(metaClass, "Digest", &TNdfTestValues::Digest);
  RegisterNdfTestField(metaClass, "Native", &TNdfTestValues::Native);
  RegisterNdfTestField(metaClass, "Links", &TNdfTestValues::Links);
  RegisterNdfTestField(metaClass, "Titles", &TNdfTestValues::Titles);
  RegisterNdfTestField(metaClass, "Path", &TNdfTestValues::Path);
  RegisterNdfTestField(metaClass, "Kinds", &TNdfTestValues::Kinds);
}

QEL_IMPLEMENT_CLASS(TNdfTextFoo, 0, &TNdfTextFoo::RegisterProperties)

void TNdfTextFoo::RegisterProperties(TMetaClass *metaClass) {
  RegisterNdfTestField(metaClass, "Size", &TNdfTextFoo::Size);
  RegisterNdfTestField(metaClass, "Ratio", &TNdfTextFoo::Ratio);
  RegisterNdfTestField(metaClass, "Tags", &TNdfTextFoo::Tags);
}

} // namespace Qelvane::RTTI::ReflectionTest
