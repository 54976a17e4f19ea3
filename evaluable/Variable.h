// The data side's leaves that name a data object: TVariable reads one of the object's reflected
// properties at each evaluation ("Object", "PropertyName", "Variability", "Always" by default),
// TObjectEvaluable yields the object itself ("Object", "Variability", "Constant" by default).
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"
#include "reflection/rtti/ReflectionTokens.h"

namespace Qelvane::RTTI {
class IAbstractProperty;
}

namespace Qelvane::Evaluable {

class TVariability;

class TVariable final : public TEvaluable {
  QEL_DECLARE_CLASS(TVariable, TEvaluable)
  // "Object", "PropertyName" and "Variability".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The base's handler, then "Always" when the data gives no variability.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // The typed variable over the named property; throws EStatificationException without an
  // object, for a property the object lacks or one of a type variables cannot read.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  refptr<const RTTI::TBaseClass> Object;
  RTTI::TPropertyNameToken PropertyName;
  const TVariability *Variability = nullptr;
  // The property found at typing; not data.
  const RTTI::IAbstractProperty *ResolvedProperty = nullptr;
};

class TObjectEvaluable final : public TEvaluable {
  QEL_DECLARE_CLASS(TObjectEvaluable, TEvaluable)
  // "Object" and "Variability".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The base's handler, then "Constant" when the data gives no variability.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // The typed object node (value type TBaseClass*) at the variability.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  refptr<const RTTI::TBaseClass> Object;
  const TVariability *Variability = nullptr;
};

} // namespace Qelvane::Evaluable
