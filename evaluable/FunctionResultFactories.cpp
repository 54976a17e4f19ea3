#include "evaluable/FunctionResultFactories.h"

#include "reflection/rtti/Atom.h"
#include "reflection/rtti/AtomTemplate.h"

namespace Qelvane::Evaluable {

namespace {

// Every result class takes the smallest pool block that holds it.
template <class R> constexpr bool FunctionResultFitsItsBlock() {
  return R::BlockSize >= sizeof(R) && R::BlockSize < sizeof(R) + 16;
}

#define QEL_CHECK_RESULT_BLOCKS(Type, CodeName, HasTemporaryKind)                                  \
  static_assert(FunctionResultFitsItsBlock<TFunctionResult<Type, 1>>());                           \
  static_assert(FunctionResultFitsItsBlock<TFunctionResult<Type, 2>>());
QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CHECK_RESULT_BLOCKS)
#undef QEL_CHECK_RESULT_BLOCKS

// The value an atom holds as the result's type: the atoms of codes 22 and 27 hold plain pointers
// (and, for 27, counted ones too), which the result counts.
template <class T> T FunctionResultValueOfAtom(const RTTI::TAbstractAtom &atom) {
  return RTTI::GetAtomValue<T>(atom);
}
template <> TRefCountedValue FunctionResultValueOfAtom(const RTTI::TAbstractAtom &atom) {
  return TRefCountedValue(RTTI::GetAtomValue<RTTI::TRefCountableWithVirtualDestructor *>(atom));
}
template <> TThreadSafeRefCountedValue FunctionResultValueOfAtom(const RTTI::TAbstractAtom &atom) {
  using TPlain = RTTI::TRefCountableThreadSafeWithVirtualDestructor *;
  if (RTTI::TAtom<TPlain>::SameClass(atom) != nullptr) {
    return TThreadSafeRefCountedValue(RTTI::GetAtomValue<TPlain>(atom));
  }
  return RTTI::GetAtomValue<TThreadSafeRefCountedValue>(atom);
}

} // namespace

TAbstractFunctionResult *CreateDefaultSingleResult(std::int32_t valueKind) {
#define QEL_CREATE_SINGLE(Type, CodeName, HasTemporaryKind)                                        \
  case RTTI::TypeCode::CodeName:                                                                   \
    return new TFunctionResult<Type, 1>();
  switch (valueKind) {
    QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CREATE_SINGLE)
  default:
    return nullptr;
  }
#undef QEL_CREATE_SINGLE
}

TAbstractFunctionResult *CreateBatchResult(std::int32_t valueKind,
                                           const TEvaluationContext &context,
                                           std::uint32_t variabilityIndex) {
#define QEL_CREATE_BATCH(Type, CodeName, HasTemporaryKind)                                         \
  case RTTI::TypeCode::CodeName:                                                                   \
    return new TFunctionResult<Type, 2>(context, variabilityIndex, false);
  switch (valueKind) {
    QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CREATE_BATCH)
  default:
    return nullptr;
  }
#undef QEL_CREATE_BATCH
}

TAbstractFunctionResult *CreateSingleResultFromAtom(const RTTI::TAbstractAtom &atom) {
  const std::int32_t code = atom.GetTypeCode();
  // Object pointers are not taken from atoms: the object's life is not the atom's to give.
  if (code == RTTI::TypeCode::BaseClassPointer) {
    return nullptr;
  }
#define QEL_CREATE_FROM_ATOM(Type, CodeName, HasTemporaryKind)                                     \
  case RTTI::TypeCode::CodeName: {                                                                 \
    auto *result = new TFunctionResult<Type, 1>();                                                 \
    try {                                                                                          \
      result->GetValues()[0] = FunctionResultValueOfAtom<Type>(atom);                              \
    } catch (...) {                                                                                \
      delete result;                                                                               \
      throw;                                                                                       \
    }                                                                                              \
    return result;                                                                                 \
  }
  switch (code) {
    QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CREATE_FROM_ATOM)
  default:
    return nullptr;
  }
#undef QEL_CREATE_FROM_ATOM
}

} // namespace Qelvane::Evaluable
