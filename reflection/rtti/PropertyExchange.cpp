#include "reflection/rtti/PropertyExchange.h"

#include "reflection/rtti/AtomConversionException.h"
#include "reflection/rtti/MetaClass.h"

namespace Qelvane::RTTI::Detail {

refptr<TBaseClass> ClonePropertyObject(const refptr<TBaseClass> &object) {
  return object ? refptr<TBaseClass>(object->Clone()) : refptr<TBaseClass>();
}

void CheckPropertyObjectClass(const TBaseClass *object, const TMetaClass *required) {
  if (object != nullptr && required != nullptr && !required->IsKindOf(object)) {
    throw EInvalidCast(TypeCode::Object, TypeCode::Object);
  }
}

} // namespace Qelvane::RTTI::Detail
