#include "evaluable/TypedEvaluableConstant.h"

#include "evaluable/GlobalEvaluableCache.h"

namespace Qelvane::Evaluable {

TAbstractTypedEvaluableConstant::TAbstractTypedEvaluableConstant(std::int32_t valueType)
    : TAbstractTypedEvaluable(GetVariabilityAt(TVariabilities::Constant), valueType, nullptr, 0,
                              false, false) {}

template <class T>
TAbstractTypedEvaluable *CreateTypedConstant(const T &value, TGlobalEvaluableCache &cache,
                                             TTypingFrame *) {
  constexpr std::int32_t code = TTypedEvaluableConstant<T>::Code;
  if (TAbstractTypedEvaluable *held = cache.FindConstant(code, &value)) {
    return held;
  }
  auto *constant = new TTypedEvaluableConstant<T>(value);
  return cache.AddConstant(code, &constant->GetValue(), constant);
}

namespace {

template <class T>
TAbstractTypedEvaluable *FoldValueOf(const TAbstractTypedEvaluable &node,
                                     const TEvaluationContext &context,
                                     TGlobalEvaluableCache &cache, TTypingFrame *frame) {
  T value{};
  node.EvaluateInto(value, context);
  return CreateTypedConstant(value, cache, frame);
}

} // namespace

// The value types a constant class exists for.
#define QEL_FOR_EACH_CONSTANT_TYPE(Macro)                                                          \
  Macro(bool, Bool) Macro(std::int32_t, Int) Macro(std::uint32_t, Unsigned) Macro(float, Float)    \
      Macro(TQelString<char>, String) Macro(TQelString<char16_t>, WideString)                      \
          Macro(QelVector<float QEL_RESULT_COMMA 3>, Float3)                                       \
              Macro(QelVector<float QEL_RESULT_COMMA 4>, Float4)                                   \
                  Macro(QelVector<int QEL_RESULT_COMMA 3>, Int3) Macro(TFileName, FileName)        \
                      Macro(TLocalisationToken, LocalisationToken)                                 \
                          Macro(QelVector<int QEL_RESULT_COMMA 2>, Int2)                           \
                              Macro(QelVector<int QEL_RESULT_COMMA 4>, Int4)                       \
                                  Macro(QelVector<float QEL_RESULT_COMMA 2>, Float2)               \
                                      Macro(RTTI::TBaseClass *, BaseClassPointer)                  \
                                          Macro(RTTI::TClassWithoutVirtualDestructor *,            \
                                                ClassWithoutVirtualDestructorPointer)

#define QEL_INSTANTIATE_CONSTANT(Type, CodeName)                                                   \
  template TAbstractTypedEvaluable *CreateTypedConstant<Type>(                                     \
      Type const &, TGlobalEvaluableCache &, TTypingFrame *);
QEL_FOR_EACH_CONSTANT_TYPE(QEL_INSTANTIATE_CONSTANT)
#undef QEL_INSTANTIATE_CONSTANT

TAbstractTypedEvaluable *FoldToTypedConstant(const TAbstractTypedEvaluable &node,
                                             const TEvaluationContext *context,
                                             TGlobalEvaluableCache &cache, TTypingFrame *frame) {
  if (dynamic_cast<const TAbstractTypedEvaluableConstant *>(&node) != nullptr) {
    return nullptr;
  }
  TEvaluationContext defaultContext;
  const TEvaluationContext &used = context != nullptr ? *context : defaultContext;
#define QEL_FOLD_CONSTANT(Type, CodeName)                                                          \
  case RTTI::TypeCode::CodeName:                                                                   \
    return FoldValueOf<Type>(node, used, cache, frame);
  switch (node.GetValueType()) {
    QEL_FOR_EACH_CONSTANT_TYPE(QEL_FOLD_CONSTANT)
  default:
    return nullptr;
  }
#undef QEL_FOLD_CONSTANT
}

#undef QEL_FOR_EACH_CONSTANT_TYPE

} // namespace Qelvane::Evaluable
