#include "evaluable/tests/TypingTestSupport.h"

#include "evaluable/OperatorEvaluatorCatalogue.h"

#include <cstring>

namespace Qelvane::Evaluable::TestSupport {

QEL_IMPLEMENT_CLASS(TTypingTestCall, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTypingTestLeaf, 0, nullptr)
QEL_IMPLEMENT_CLASS(TTypingTestParameter, 0, nullptr)

void TTypingTestCall::CollectRebindableDependencies(TDependencyCollector &collector) {
  for (const refptr<TEvaluable> &argument : Arguments) {
    CollectChildDependencies(collector, argument.Get());
  }
}

void TTypingTestCall::VisitChildren(TEvaluableVisitor &visitor) {
  for (const refptr<TEvaluable> &argument : Arguments) {
    VisitChild(visitor, argument.Get());
  }
}

TAbstractTypedEvaluable *TTypingTestCall::CreateTypedEvaluable(TGlobalEvaluableCache &cache,
                                                               const TEvaluationContext *context,
                                                               TTypingFrame *frame) {
  ++Typings;
  std::vector<TEvaluable *> untyped;
  for (const refptr<TEvaluable> &argument : Arguments) {
    untyped.push_back(argument.Get());
  }
  evector<TAbstractTypedEvaluable *> typed;
  TypeAll(untyped.data(), std::uint32_t(untyped.size()), cache, context, frame, typed);
  return TEvaluableOverloadRegistry::GetInstance()->CreateTypedOverload(
      TIntrinsicNameToken(Name), typed.data(), untyped.data(), std::uint32_t(untyped.size()), cache,
      context, frame);
}

TAbstractTypedEvaluable *TTypingTestLeaf::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                               const TEvaluationContext *,
                                                               TTypingFrame *) {
  ++Typings;
  return Build ? Build() : nullptr;
}

TAbstractTypedEvaluable *
TTypingTestParameter::CreateBoundTypedEvaluable(std::int32_t, bool, TGlobalEvaluableCache &cache,
                                                const TEvaluationContext *, TTypingFrame *) {
  ++Typings;
  // Bound for this request only: the cache owns the node until the next sweep.
  TAbstractTypedEvaluable *node = Build();
  cache.KeepNode(node);
  return node;
}

void TypingTest::SetUp() {
  EvaluatorNodeTest::SetUp();
  Manager = std::make_unique<TFxMapLoaderManager>();
  Cache = std::make_unique<TGlobalEvaluableCache>();
  Registry = std::make_unique<TEvaluableOverloadRegistry>();
}

void TypingTest::TearDown() {
  Nodes.clear();
  Registry.reset();
  Cache.reset();
  Manager.reset();
  EvaluatorNodeTest::TearDown();
}

void TypingTest::RegisterCatalogue(const char *name) {
  const auto families = GetOperatorEvaluatorFamilies();
  for (std::uint32_t f = 0; f < families.Count; ++f) {
    const auto entries = families.Items[f]();
    for (std::uint32_t i = 0; i < entries.Count; ++i) {
      if (std::strcmp(entries.Items[i].ScriptName, name) == 0) {
        Registry->RegisterEvaluator(entries.Items[i]);
      }
    }
  }
}

TTypingTestCall *TypingTest::Call(const char *name, std::initializer_list<TEvaluable *> arguments) {
  auto *call = Untyped(new TTypingTestCall());
  call->Name = name;
  for (TEvaluable *argument : arguments) {
    call->Arguments.emplace_back(argument);
  }
  return call;
}

TAbstractTypedEvaluable *TypingTest::Type(TEvaluable &node, std::int32_t expected) {
  TTypingFrame frame;
  return TypeAndStatify(node, expected, &Context, &frame);
}

void BuiltInTypingTest::SetUp() {
  TypingTest::SetUp();
  Registry.reset();
  Registry = std::make_unique<TEvaluableOverloadRegistry>(
      TEvaluableOverloadRegistry::EContents::BuiltInOverloads);
}

const char *ScriptNameOf(const TAbstractTypedEvaluable &node) {
  TTypedEvaluableDescription description;
  const char *name = node.Describe(&description)->ScriptName;
  return name != nullptr ? name : "";
}

} // namespace Qelvane::Evaluable::TestSupport
