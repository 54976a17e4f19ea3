// The typed form of a data variable: reads one reflected property of a data object at every
// evaluation (straight from the object's memory when the property is a plain field, through the
// property otherwise). T is the value type expressions see, S the property's stored type (they
// differ only for a double property, read as float). The object is observed through a weak
// reference: once it is destroyed the variable yields T's default instead of reading freed memory.
#pragma once

#include "core/memory/WeakPtr.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "reflection/rtti/TypedProperty.h"

#include <cstdint>
#include <new>

namespace Qelvane::Evaluable {

template <class T, class S>
class TTypedEvaluableVariable final : public TAparametricTypedEvaluable<T> {
public:
  // Observes the object's property at the variability; resolves the field offset once when the
  // property is a plain field (-1 otherwise).
  TTypedEvaluableVariable(RTTI::TBaseClass *object, const RTTI::ITypedProperty<S> *property,
                          const TVariability *variability)
      : TAparametricTypedEvaluable<T>(variability, false, false), Object(object),
        Property(property) {
    if (const auto *field =
            dynamic_cast<const RTTI::TBasePropertyFastAndDumbReadWriteField<S> *>(property)) {
      MemberOffset = field->GetOffset();
    }
  }

  // Writes the property's current value into each of the count values (a batch of a per-element
  // variability gets copies); T's default once the object is gone.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &) const override {
    T value{};
    if (const RTTI::TBaseClass *object = Object.Get()) {
      value = static_cast<T>(Read(*object));
    }
    T *out = static_cast<T *>(values);
    for (std::uint32_t i = 0; i < (count == 0 ? 1u : count); ++i) {
      out[i] = value;
    }
  }

  std::int32_t GetMemberOffset() const { return MemberOffset; }

  // From the general heap of the expression memory, not the node pools.
  static void *operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void *block) noexcept { ::operator delete(block); }

private:
  S Read(const RTTI::TBaseClass &object) const {
    if (MemberOffset != -1) {
      return *reinterpret_cast<const S *>(reinterpret_cast<const unsigned char *>(&object) +
                                          MemberOffset);
    }
    return Property->GetValue(object);
  }

  weakptr<RTTI::TBaseClass> Object;
  const RTTI::ITypedProperty<S> *Property;
  std::int32_t MemberOffset = -1;
};

// The typed variable of the property's type code (float, int, unsigned, file name, string, wide
// string, float2, float3, float4, bool, int2, int3, int4, localisation token, double read as
// float), or null for any other type.
TAbstractTypedEvaluable *CreateTypedVariable(RTTI::TBaseClass *object,
                                             const RTTI::IAbstractProperty &property,
                                             const TVariability *variability);

} // namespace Qelvane::Evaluable
