// A named value that an evaluation context carries for the expressions evaluated in it (an
// action's parameters, the object an evaluation is about): its name, the type code of the value
// and the object it refers to. The context's look-up of a named value hands entries out; the two
// getters below answer the entry's object only for the pointer kinds their callers can use.
#pragma once

#include "core/runtime/ClassWithVirtualDestructor.h"
#include "core/runtime/QelString.h"
#include "reflection/rtti/TypeCodes.h"

#include <cstdint>
#include <utility>

namespace Qelvane::Evaluable {

class TEvaluationContextEntry : public RTTI::TClassWithVirtualDestructor {
public:
  TEvaluationContextEntry(const TQelString<char> &name, std::int32_t valueTypeCode, void *object)
      : Name(name), ValueTypeCode(valueTypeCode), Object(object) {}
  // An entry of kind unsigned (3) holding its own value: its object is that value.
  TEvaluationContextEntry(const TQelString<char> &name, std::uint32_t value)
      : Name(name), ValueTypeCode(RTTI::TypeCode::Unsigned), Object(&OwnedValue),
        OwnedValue(value) {}
  // Moves keep an entry's own value its object.
  TEvaluationContextEntry(TEvaluationContextEntry &&other) noexcept
      : Name(std::move(other.Name)), ValueTypeCode(other.ValueTypeCode),
        Object(other.Object == &other.OwnedValue ? &OwnedValue : other.Object),
        OwnedValue(other.OwnedValue) {}
  TEvaluationContextEntry(const TEvaluationContextEntry &) = delete;
  TEvaluationContextEntry &operator=(const TEvaluationContextEntry &) = delete;

  const TQelString<char> &GetName() const { return Name; }
  std::int32_t GetValueTypeCode() const { return ValueTypeCode; }
  void *GetObject() const { return Object; }

private:
  TQelString<char> Name;
  std::int32_t ValueTypeCode;
  void *Object;
  std::uint32_t OwnedValue = 0;
};

// The entry's object when it is a pointer to a class without virtual destructor (code 36), else
// null.
void *GetEntryRawPointer(const TEvaluationContextEntry &entry);
// The entry's object when it is an object pointer or counted reference (codes 9, 21, 22, 23, 27
// and 35), else null.
void *GetEntryObjectPointer(const TEvaluationContextEntry &entry);

} // namespace Qelvane::Evaluable
