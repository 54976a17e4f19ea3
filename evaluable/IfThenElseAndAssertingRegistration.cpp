#include "evaluable/IfThenElseAndAssertingRegistration.h"

#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/TypedAsserting.h"
#include "evaluable/TypedIfThenElse.h"

namespace Qelvane::Evaluable {

template <class T>
TAbstractTypedEvaluable *CreateTypedIfThenElse(TAbstractTypedEvaluable *const *arguments,
                                               std::uint32_t, TTypingFrame *) {
  return new TTypedIfThenElse<T>(arguments[0], arguments[1], arguments[2]);
}

template <class T>
TAbstractTypedEvaluable *CreateTypedAsserting(TAbstractTypedEvaluable *const *arguments,
                                              std::uint32_t count, TTypingFrame *) {
  return new TTypedAsserting<T>(arguments[0], arguments[1], arguments[2],
                                count == 4 ? arguments[3] : nullptr);
}

template <class T>
void RegisterIfThenElseAndAsserting(TEvaluableOverloadRegistry &registry, std::int32_t typeCode) {
  constexpr std::int32_t boolCode = TFunctionResultValueTraits<bool>::Code;
  constexpr std::int32_t stringCode = TFunctionResultValueTraits<TQelString<char>>::Code;
  registry.Register("ifte", boolCode, typeCode, typeCode, &CreateTypedIfThenElse<T>);
  registry.Register("asserting", stringCode, boolCode, typeCode, &CreateTypedAsserting<T>);
  TOverloadSignature withFallback;
  withFallback.Name = TIntrinsicNameToken("asserting");
  for (std::int32_t code : {stringCode, boolCode, typeCode, typeCode}) {
    withFallback.ArgumentTypes.push_back(code);
  }
  registry.RegisterOverload(withFallback, &CreateTypedAsserting<T>);
}

// Every value type, in registration order.
#define QEL_FOR_EACH_IFTE_TYPE(Macro)                                                              \
  Macro(float) Macro(QelVector<float QEL_RESULT_COMMA 2>) Macro(QelVector<float QEL_RESULT_COMMA 3>) \
  Macro(QelVector<float QEL_RESULT_COMMA 4>) Macro(std::int32_t)                                  \
  Macro(QelVector<int QEL_RESULT_COMMA 2>) Macro(QelVector<int QEL_RESULT_COMMA 3>)                \
  Macro(QelVector<int QEL_RESULT_COMMA 4>) Macro(std::uint32_t) Macro(bool)                        \
  Macro(TQelString<char>) Macro(TQelString<char16_t>) Macro(RTTI::TBaseClass *)                    \
  Macro(RTTI::TClassWithVirtualDestructor *) Macro(RTTI::TClassWithoutVirtualDestructor *)         \
  Macro(TLocalisationToken)

void RegisterIfThenElseAndAssertingOverloads(TEvaluableOverloadRegistry &registry) {
#define QEL_REGISTER_IFTE_TYPE(T)                                                                  \
  RegisterIfThenElseAndAsserting<T>(registry, TFunctionResultValueTraits<T>::Code);
  QEL_FOR_EACH_IFTE_TYPE(QEL_REGISTER_IFTE_TYPE)
#undef QEL_REGISTER_IFTE_TYPE
}

#define QEL_INSTANTIATE_IFTE_TYPE(T)                                                               \
  template void RegisterIfThenElseAndAsserting<T>(TEvaluableOverloadRegistry &, std::int32_t);    \
  template TAbstractTypedEvaluable *CreateTypedIfThenElse<T>(TAbstractTypedEvaluable *const *,    \
                                                             std::uint32_t, TTypingFrame *);       \
  template TAbstractTypedEvaluable *CreateTypedAsserting<T>(TAbstractTypedEvaluable *const *,     \
                                                            std::uint32_t, TTypingFrame *);
QEL_FOR_EACH_IFTE_TYPE(QEL_INSTANTIATE_IFTE_TYPE)
#undef QEL_INSTANTIATE_IFTE_TYPE
#undef QEL_FOR_EACH_IFTE_TYPE

} // namespace Qelvane::Evaluable
