#include "evaluable/EvaluationContextEntry.h"

#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::Evaluable {

void *GetEntryRawPointer(const TEvaluationContextEntry &entry) {
  return entry.GetValueTypeCode() == RTTI::TypeCode::ClassWithoutVirtualDestructorPointer
             ? entry.GetObject()
             : nullptr;
}

void *GetEntryObjectPointer(const TEvaluationContextEntry &entry) {
  switch (entry.GetValueTypeCode()) {
  case RTTI::TypeCode::Object:
  case RTTI::TypeCode::ClassWithVirtualDestructorPointer:
  case RTTI::TypeCode::RefCountable:
  case RTTI::TypeCode::WeakAndRefCountable:
  case RTTI::TypeCode::RefCountableThreadSafe:
  case RTTI::TypeCode::BaseClassPointer:
    return entry.GetObject();
  default:
    return nullptr;
  }
}

} // namespace Qelvane::Evaluable
