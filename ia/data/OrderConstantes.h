// The feedback effects launched where orders are given: reconnaissance or move feedback at the
// order's point, an extra one for flying units, and the attack and capture feedback. The table
// is an NDF object and the one instance: the object the data loader creates becomes the instance
// that order feedback reads (null before the data is loaded and after the object is gone).
#pragma once

#include "core/memory/RefPtr.h"
#include "core/memory/Singleton.h"
#include "reflection/rtti/BaseClass.h"

namespace Qelvane::IA {

class TOrderConstantes : public RTTI::TBaseClass, public Meta::TSingleton<TOrderConstantes, 0> {
  QEL_DECLARE_CLASS(TOrderConstantes, RTTI::TBaseClass)
  // "FXBinderFeedbackReco", "FXFeedbackMove", "FXFeedbackFlyingUnit", "FXBinderFeedbackAttack",
  // "FXFeedbackCapture".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Becomes the instance (a later one replaces it).
  TOrderConstantes() : Meta::TSingleton<TOrderConstantes, 0>(this) {}

  // Effect actions, each none by default (nothing is launched for none). They are held as plain
  // objects until the effect action descriptors exist.
  refptr<RTTI::TBaseClass> FXBinderFeedbackReco;
  refptr<RTTI::TBaseClass> FXFeedbackMove;
  refptr<RTTI::TBaseClass> FXFeedbackFlyingUnit;
  refptr<RTTI::TBaseClass> FXBinderFeedbackAttack;
  refptr<RTTI::TBaseClass> FXFeedbackCapture;
};

} // namespace Qelvane::IA
