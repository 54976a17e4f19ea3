// Fixtures of the typing tests: a global evaluable cache and an empty overload registry per test,
// and untyped test nodes: a call of a named intrinsic, a leaf that builds a typed node of the
// test's choice (counting its typings), and an action parameter read from the context.
#pragma once

#include "core/memory/RefPtr.h"
#include "evaluable/EvaluableOverloadRegistry.h"
#include "evaluable/FixedTypeConstant.h"
#include "evaluable/FxMapLoaderManager.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/TypingDriver.h"
#include "evaluable/TypingFrame.h"
#include "evaluable/tests/EvaluableTestSupport.h"
#include "evaluable/tests/EvaluatorTestSupport.h"
#include "reflection/rtti/ClassImplementation.h"

#include <functional>
#include <memory>
#include <vector>

namespace Qelvane::Evaluable::TestSupport {

// A call of the intrinsic Name on the arguments, typed through the registry.
class TTypingTestCall : public TEvaluable {
  QEL_DECLARE_CLASS(TTypingTestCall, TEvaluable)
  void CollectRebindableDependencies(TDependencyCollector &collector) override;
  void VisitChildren(TEvaluableVisitor &visitor) override;
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  const char *Name = "";
  std::vector<refptr<TEvaluable>> Arguments;
  std::uint32_t Typings = 0;
};

// A leaf whose typed form the test builds (null: no typed form).
class TTypingTestLeaf : public TEvaluable {
  QEL_DECLARE_CLASS(TTypingTestLeaf, TEvaluable)
  TAbstractTypedEvaluable *CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *context,
                                                TTypingFrame *frame) override;

  std::function<TAbstractTypedEvaluable *()> Build;
  std::uint32_t Typings = 0;
};

// An action parameter: rebindable, typed at every request to a float read from the context
// (its first entry's value, through a leaf the test builds).
class TTypingTestParameter : public TRebindableEvaluable {
  QEL_DECLARE_CLASS(TTypingTestParameter, TRebindableEvaluable)
  TAbstractTypedEvaluable *CreateBoundTypedEvaluable(std::int32_t expectedType, bool statify,
                                                     TGlobalEvaluableCache &cache,
                                                     const TEvaluationContext *context,
                                                     TTypingFrame *frame) override;

  std::function<TAbstractTypedEvaluable *()> Build;
  std::uint32_t Typings = 0;
};

class TypingTest : public EvaluatorNodeTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Registers the catalogue's entries of that name (every argument type).
  void RegisterCatalogue(const char *name);
  // A call node on the arguments; kept for the test.
  TTypingTestCall *Call(const char *name, std::initializer_list<TEvaluable *> arguments);
  // A leaf node building a typed value leaf of T at the level; kept for the test.
  template <class T> TTypingTestLeaf *ValueLeaf(T value, TVariabilities::ELevel level) {
    auto *leaf = Untyped(new TTypingTestLeaf());
    const TVariability *variability = Level(level);
    leaf->Build = [value, variability] { return new TValuesLeaf<T>(variability, {value}); };
    return leaf;
  }
  // A data-side constant of class C holding the value; kept for the test.
  template <class C, class T> C *Constant(const T &value) {
    auto *constant = Untyped(new C());
    constant->Value = value;
    return constant;
  }
  template <class N> N *Untyped(N *node) {
    Nodes.emplace_back(node);
    return node;
  }
  // TypeAndStatify with a frame of no calling site.
  TAbstractTypedEvaluable *Type(TEvaluable &node, std::int32_t expected = NoExpectedType);

  std::unique_ptr<TFxMapLoaderManager> Manager;
  std::unique_ptr<TGlobalEvaluableCache> Cache;
  std::unique_ptr<TEvaluableOverloadRegistry> Registry;
  std::vector<refptr<TEvaluable>> Nodes;
};

// A typing fixture whose registry holds the whole built-in vocabulary.
class BuiltInTypingTest : public TypingTest {
protected:
  void SetUp() override;
};

// The script name a typed node describes itself with ("" when it has none).
const char *ScriptNameOf(const TAbstractTypedEvaluable &node);

} // namespace Qelvane::Evaluable::TestSupport
