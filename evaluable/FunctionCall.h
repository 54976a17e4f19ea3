// Functions declared in NDF data: a TFunctionDeclaration holds a body ("Code") written over
// formal parameters ("Params", TAlias nodes), or names an intrinsic it binds to directly; a
// TFunctionCall applies a declaration to argument expressions. A call is expanded at typing time:
// each parameter stands for its argument while the body is typed, so calls with different
// arguments give different typed trees and calls with the same arguments share one. There are no
// call frames at run time.
#pragma once

#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "evaluable/Evaluable.h"
#include "evaluable/Intrinsic.h"

namespace Qelvane::RTTI {
class TAbstractPropertyTraits;
}

namespace Qelvane::Evaluable {

class TAlias final : public TRebindableEvaluable {
  QEL_DECLARE_CLASS(TAlias, TRebindableEvaluable)
  // "ExpectedType" and "NoImplicitCast".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Its own dependency list: whatever uses a parameter depends on its binding.
  void CollectRebindableDependencies(TDependencyCollector &collector) override;
  // The typed form of the bound argument, converted to the declared type unless NoImplicitCast
  // is set or the caller expects a type of its own; throws EStatificationException unbound.
  TAbstractTypedEvaluable *CreateBoundTypedEvaluable(std::int32_t expectedType, bool statify,
                                                     TGlobalEvaluableCache &cache,
                                                     const TEvaluationContext *context,
                                                     TTypingFrame *frame) override;

  // Makes the parameter stand for the argument (bindings nest).
  void Bind(TEvaluable *argument) { Bindings.push_back(argument); }
  // Ends the innermost binding; nothing when unbound.
  void Unbind() {
    if (!Bindings.empty()) {
      Bindings.pop_back();
    }
  }
  std::uint32_t GetBindingDepth() const { return Bindings.size(); }

  RTTI::TAbstractPropertyTraits *ExpectedType = nullptr;
  bool NoImplicitCast = false;

private:
  // Not owned: the call that bound them holds its arguments while it types the body.
  evector<TEvaluable *> Bindings;
};

class TFunctionDeclaration final : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TFunctionDeclaration, RTTI::TBaseClass)
  // The source position, "Code", "Intrinsic", "Params" (also read as "InParameters"),
  // "ForceResultType" and "NoImplicitCast".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Binds argument i to parameter i; throws EStatificationException when the counts differ
  // (nothing is bound then).
  void BindParams(TEvaluable *const *arguments, std::uint32_t count);
  // Ends the innermost binding of every parameter.
  void UnbindParams();
  // Releases the body, the intrinsic and the parameters without recursion (TreeRelease.h).
  ~TFunctionDeclaration() override;

  TFastToken10 _ShortDatabaseName;
  refptr<TEvaluable> Code;
  refptr<TIntrinsic> Intrinsic;
  evector<refptr<TAlias>> Params;
  RTTI::TAbstractPropertyTraits *ForceResultType = nullptr;
  bool NoImplicitCast = false;
};

class TFunctionCall final : public TEvaluable {
  QEL_DECLARE_CLASS(TFunctionCall, TEvaluable)
  // "EffectiveParams" and "Function".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // The arguments' dependency lists.
  void CollectRebindableDependencies(TDependencyCollector &collector) override;
  // The declaration's body, then the arguments.
  void VisitChildren(TEvaluableVisitor &visitor) override;
  // The intrinsic's call on the arguments when the declaration names one, else the body typed
  // with the parameters bound to the arguments (unbound again whatever happens).
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;
  // Releases the arguments and the declaration without recursion (TreeRelease.h).
  ~TFunctionCall() override;

  evector<refptr<TEvaluable>> EffectiveParams;
  refptr<TFunctionDeclaration> Function;
};

} // namespace Qelvane::Evaluable
