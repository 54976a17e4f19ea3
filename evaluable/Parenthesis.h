// Parentheses of the expression data: TParenthesis groups a sub-expression ("Code"), optionally
// marking its typed tree for inspection ("ShowStatification"); TParenthesisProxy replaces the code
// of another parenthesis for as long as the proxy lives, so data loaded later can patch an
// expression of earlier data; TParenthesisToBeStrippedAtNDFCompileTimeIFP only carries its values
// for the data compiler.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/Evaluable.h"

#include <cstdint>

namespace Qelvane::Evaluable {

class TParenthesis final : public TEvaluable {
  QEL_DECLARE_CLASS(TParenthesis, TEvaluable)
  // "Code", "TimeRepCount", "DebugValue", "TraceValue" and "ShowStatification".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  void CollectRebindableDependencies(TDependencyCollector &collector) override;
  void VisitChildren(TEvaluableVisitor &visitor) override;
  // The typed form of Code, marked when ShowStatification is set; throws EStatificationException
  // without code.
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;
  // Releases the code without recursion (TreeRelease.h).
  ~TParenthesis() override;

  refptr<TEvaluable> Code;
  std::uint32_t TimeRepCount = 0;
  bool DebugValue = false;
  bool TraceValue = false;
  bool ShowStatification = false;
};

class TParenthesisToBeStrippedAtNDFCompileTimeIFP final : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TParenthesisToBeStrippedAtNDFCompileTimeIFP, RTTI::TBaseClass)
  // The same properties as TParenthesis.
  static void RegisterProperties(RTTI::TMetaClass *metaClass);
  // Releases the code without recursion (TreeRelease.h).
  ~TParenthesisToBeStrippedAtNDFCompileTimeIFP() override;

  refptr<TEvaluable> Code;
  std::uint32_t TimeRepCount = 0;
  bool DebugValue = false;
  bool TraceValue = false;
  bool ShowStatification = false;
};

class TParenthesisProxy final : public RTTI::TBaseClass {
  QEL_DECLARE_CLASS(TParenthesisProxy, RTTI::TBaseClass)
  // "Code" and "Parenthesis".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  // Gives the target the proxy's code after saving the target's own.
  void QelLoaded(RTTI::TQelLoadedContext *context) override;
  // Gives the target back its saved code when the proxy replaced it.
  ~TParenthesisProxy() override;

  refptr<TEvaluable> Code;
  refptr<TParenthesis> Parenthesis;

private:
  // The target's code before the proxy (null included) and whether the proxy replaced it.
  refptr<TEvaluable> SavedCode;
  bool Patched = false;
};

} // namespace Qelvane::Evaluable
