// The data side's intrinsic calls: an intrinsic object applied to argument expressions, with one,
// two, three or any number of arguments ("Param", "Param0".."Param2" or "Params", then
// "Intrinsic"). Typing a call types its arguments, then asks the intrinsic for the node on their
// types; the result is shared through the global evaluable cache, keyed by the intrinsic and the
// typed arguments, so every call of one intrinsic on the same arguments reads one node.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "evaluable/Evaluable.h"
#include "evaluable/Intrinsic.h"

#include <cstdint>

namespace Qelvane::Evaluable {

// The typed node of the intrinsic applied to the untyped arguments; throws
// EStatificationException when the intrinsic cannot build one.
TAbstractTypedEvaluable *TypeIntrinsicCall(TIntrinsic &intrinsic, TEvaluable *const *untyped,
                                           std::uint32_t count, TGlobalEvaluableCache &cache,
                                           const TEvaluationContext *context, TTypingFrame *frame);

// What the four call classes share: typing over the arguments they list.
class TIntrinsicCallBase : public TEvaluable {
  QEL_DECLARE_CLASS(TIntrinsicCallBase, TEvaluable)
  // Releases the intrinsic without recursion (TreeRelease.h), as the derived calls release their
  // arguments.
  ~TIntrinsicCallBase() override;

  // The argument lists' dependencies, in argument order.
  void CollectRebindableDependencies(TDependencyCollector &collector) override;
  // The arguments in order (the intrinsic is no expression).
  void VisitChildren(TEvaluableVisitor &visitor) override;
  // The intrinsic's node on the typed arguments; throws EStatificationException without an
  // intrinsic, without an argument or when the intrinsic builds nothing.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  refptr<TIntrinsic> Intrinsic;

protected:
  // Most calls take at most four arguments.
  using TArgumentList = TContiguousVectorWithInSituStorage<TEvaluable *, 4>;
  // Appends the arguments in call order (a null entry is an argument the data left out).
  virtual void GetArguments(TArgumentList &arguments) const = 0;
};

class TIntrinsicCall_1Param final : public TIntrinsicCallBase {
  QEL_DECLARE_CLASS(TIntrinsicCall_1Param, TIntrinsicCallBase)
  // "Param" and "Intrinsic".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TIntrinsicCall_1Param() override;
  refptr<TEvaluable> Param;

protected:
  void GetArguments(TArgumentList &arguments) const override;
};

class TIntrinsicCall_2Param final : public TIntrinsicCallBase {
  QEL_DECLARE_CLASS(TIntrinsicCall_2Param, TIntrinsicCallBase)
  // "Param0", "Param1" and "Intrinsic".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TIntrinsicCall_2Param() override;
  refptr<TEvaluable> Param0, Param1;

protected:
  void GetArguments(TArgumentList &arguments) const override;
};

class TIntrinsicCall_3Param final : public TIntrinsicCallBase {
  QEL_DECLARE_CLASS(TIntrinsicCall_3Param, TIntrinsicCallBase)
  // "Param0", "Param1", "Param2" and "Intrinsic".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TIntrinsicCall_3Param() override;
  refptr<TEvaluable> Param0, Param1, Param2;

protected:
  void GetArguments(TArgumentList &arguments) const override;
};

class TIntrinsicCall_NParam final : public TIntrinsicCallBase {
  QEL_DECLARE_CLASS(TIntrinsicCall_NParam, TIntrinsicCallBase)
  // "Params" and "Intrinsic".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  ~TIntrinsicCall_NParam() override;
  // Room for the arguments of most calls in place.
  static constexpr std::uint32_t InPlaceParamCount = 4;
  TContiguousVectorWithInSituStorage<refptr<TEvaluable>, InPlaceParamCount> Params;

protected:
  void GetArguments(TArgumentList &arguments) const override;
};

} // namespace Qelvane::Evaluable
