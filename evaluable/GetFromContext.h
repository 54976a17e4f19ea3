// The data side's context reads: "TGetFromContext_Float", "TGetFromContext_I32"... one class per
// value type, naming the context value by "Name". Whoever evaluates an expression binds the names
// it may read (an action its parameters, a particle system its slices, a panel its inputs); the
// getter knows none of them. Typing builds a new executable getter at every request
// (TypedEvaluableGetFromContext.h): the memory-view form when "IsMemoryView" is set, at the
// variability of "Variability" or "Frame" when the data names none.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/FileName.h"
#include "core/runtime/LocalisationToken.h"
#include "core/runtime/QelString.h"
#include "evaluable/Evaluable.h"
#include "evaluable/FunctionResultValueTraits.h"
#include "evaluable/TypedEvaluableGetFromContext.h"

namespace Qelvane::Evaluable {

class TVariability;

class TGetFromContext : public TEvaluable {
  QEL_DECLARE_CLASS(TGetFromContext, TEvaluable)
  // "Name", "Variability" and "IsMemoryView", in that order.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The variability the executable form gets: "Variability", or "Frame" when unset.
  const TVariability *GetEffectiveVariability() const;

  TContextNameToken Name;
  const TVariability *Variability = nullptr;
  bool IsMemoryView = false;
};

template <class T> class TGetFromContextWithExpectedType : public TGetFromContext {
public:
  // A new executable getter of T (memory view or single value); the arguments are not consulted.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;
};

#define QEL_DECLARE_GET_FROM_CONTEXT(Class, Type)                                                  \
  class Class final : public TGetFromContextWithExpectedType<Type> {                               \
    QEL_DECLARE_CLASS(Class, TGetFromContext)                                                      \
  };

// The data classes, one per value type: Macro(class name, value type).
// clang-format off
#define QEL_FOR_EACH_GET_FROM_CONTEXT(Macro) \
  Macro(TGetFromContext_Float, float) \
  Macro(TGetFromContext_Float2, QelVector<float QEL_RESULT_COMMA 2>) \
  Macro(TGetFromContext_Float3, QelVector<float QEL_RESULT_COMMA 3>) \
  Macro(TGetFromContext_Float4, QelVector<float QEL_RESULT_COMMA 4>) \
  Macro(TGetFromContext_I32, std::int32_t) \
  Macro(TGetFromContext_U32, std::uint32_t) \
  Macro(TGetFromContext_String, TQelString<char>) \
  Macro(TGetFromContext_WString, TQelString<char16_t>) \
  Macro(TGetFromContext_FileName, TFileName) \
  Macro(TGetFromContext_LocalisationToken, TLocalisationToken) \
  Macro(TGetFromContext_Bool, bool)
// clang-format on

QEL_FOR_EACH_GET_FROM_CONTEXT(QEL_DECLARE_GET_FROM_CONTEXT)
#undef QEL_DECLARE_GET_FROM_CONTEXT

} // namespace Qelvane::Evaluable
