// The data side's constant of any value type, "TConstant": "Value" is a value cell of any kind
// (TQelBBase). Typing it answers the shared typed constant of the cell's value, a double being
// read as the nearest float and an object reference as a plain object pointer.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"

namespace Qelvane {
class TQelBBase;
}

namespace Qelvane::Evaluable {

class TConstant final : public TEvaluable {
  QEL_DECLARE_CLASS(TConstant, TEvaluable)
  // "Value".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The shared typed constant of the value; throws EStatificationException without a value or
  // for a value type constants do not exist for.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  refptr<TQelBBase> Value;
};

// The data side's call of a parameterless built-in function ("UnitRand"...): "Function" names it
// exactly as registered.
class TAparametricFunction final : public TEvaluable {
  QEL_DECLARE_CLASS(TAparametricFunction, TEvaluable)
  // "Function".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The registry's exact parameterless overload; throws EStatificationException when the name
  // has none.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  TFastToken0 Function;
};

} // namespace Qelvane::Evaluable
