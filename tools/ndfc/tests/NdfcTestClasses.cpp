#include "tools/ndfc/tests/NdfcTestClasses.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/DroppedProperty.h"
#include "reflection/rtti/MetaClass.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

namespace Qelvane::NdfcTest {

namespace {

template <class T, class C>
void RegisterNdfcTestField(RTTI::TMetaClass *metaClass, const char *name, T C::*member) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<T>::Create(name, member)));
}

} // namespace

QEL_IMPLEMENT_CLASS(TNdfcValues, 0, &TNdfcValues::RegisterProperties)

void TNdfcValues::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterNdfcTestField(metaClass, "Flag", &TNdfcValues::Flag);
  RegisterNdfcTestField(metaClass, "Byte", &TNdfcValues::Byte);
  RegisterNdfcTestField(metaClass, "Short", &TNdfcValues::Short);
  RegisterNdfcTestField(metaClass, "UShort", &TNdfcValues::UShort);
  RegisterNdfcTestField(metaClass, "Int", &TNdfcValues::Int);
  RegisterNdfcTestField(metaClass, "Unsigned", &TNdfcValues::Unsigned);
  RegisterNdfcTestField(metaClass, "Long", &TNdfcValues::Long);
  RegisterNdfcTestField(metaClass, "ULong", &TNdfcValues::ULong);
  RegisterNdfcTestField(metaClass, "Float", &TNdfcValues::Float);
  RegisterNdfcTestField(metaClass, "Double", &TNdfcValues::Double);
  RegisterNdfcTestField(metaClass, "Text", &TNdfcValues::Text);
  RegisterNdfcTestField(metaClass, "WideText", &TNdfcValues::WideText);
  RegisterNdfcTestField(metaClass, "File", &TNdfcValues::File);
  RegisterNdfcTestField(metaClass, "Guid", &TNdfcValues::Guid);
  RegisterNdfcTestField(metaClass, "Digest", &TNdfcValues::Digest);
  RegisterNdfcTestField(metaClass, "Token", &TNdfcValues::Token);
  RegisterNdfcTestField(metaClass, "Position", &TNdfcValues::Position);
  RegisterNdfcTestField(metaClass, "Object", &TNdfcValues::Object);
  RegisterNdfcTestField(metaClass, "Links", &TNdfcValues::Links);
  RegisterNdfcTestField(metaClass, "Grid", &TNdfcValues::Grid);
  RegisterNdfcTestField(metaClass, "Names", &TNdfcValues::Names);
}

QEL_IMPLEMENT_CLASS(TNdfcDropped, 0, &TNdfcDropped::RegisterProperties)

void TNdfcDropped::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterNdfcTestField(metaClass, "Range", &TNdfcDropped::Range);
  RegisterNdfcTestField(metaClass, "Size2", &TNdfcDropped::Size2);
  RegisterNdfcTestField(metaClass, "Size4", &TNdfcDropped::Size4);
  RegisterNdfcTestField(metaClass, "Cell2", &TNdfcDropped::Cell2);
  RegisterNdfcTestField(metaClass, "Cell3", &TNdfcDropped::Cell3);
  RegisterNdfcTestField(metaClass, "Cell4", &TNdfcDropped::Cell4);
  RegisterNdfcTestField(metaClass, "Color", &TNdfcDropped::Color);
  RegisterNdfcTestField(metaClass, "Transform", &TNdfcDropped::Transform);
  RegisterNdfcTestField(metaClass, "Modules", &TNdfcDropped::Modules);
}

QEL_IMPLEMENT_CLASS(TNdfcNode, 0, &TNdfcNode::RegisterProperties)

void TNdfcNode::RegisterProperties(RTTI::TMetaClass *metaClass) {
  RegisterNdfcTestField(metaClass, "Ref", &TNdfcNode::Ref);
  RegisterNdfcTestField(metaClass, "Value", &TNdfcNode::Value);
  RegisterNdfcTestField(metaClass, "Label", &TNdfcNode::Label);
  RegisterNdfcTestField(metaClass, "Typed", &TNdfcNode::Typed);
  RTTI::RegisterDroppedProperty<TFileName, TNdfcNode>(metaClass, "Legacy");
}

} // namespace Qelvane::NdfcTest
