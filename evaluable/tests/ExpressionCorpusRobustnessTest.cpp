// A corpus of valid expression objects and mutations of it (unknown or miscased intrinsic names,
// wrong argument counts, values of other types, NaN, infinities, the most negative int and zeros,
// empty lists, deep nesting), each written with the NDF writer, loaded back, typed and evaluated:
// every case ends in values, a statification failure or a report, never a crash. Nesting up to the
// language's limit types and evaluates; past it, typing fails with an error that names the limit.
#include "application/jobs/AsynchronousJobList.h"
#include "application/jobs/AsynchronousTicket.h"
#include "core/files/MemoryStream.h"
#include "core/testsupport/MessageBoxCapture.h"
#include "evaluable/Constant.h"
#include "evaluable/ExpressionDepth.h"
#include "evaluable/FunctionCall.h"
#include "evaluable/IntrinsicCall.h"
#include "evaluable/NamedBinaryFoldIntrinsic.h"
#include "evaluable/NamedNAryIntrinsic.h"
#include "evaluable/Parenthesis.h"
#include "evaluable/Select.h"
#include "evaluable/PropertyTraitsTraitsManager.h"
#include "evaluable/StatificationException.h"
#include "evaluable/Variable.h"
#include "evaluable/ChoiceEvaluation.h"
#include "evaluable/tests/TypingTestSupport.h"
#include "reflection/ndf/LoadNdfBin.h"
#include "reflection/ndf/NdfBinWriter.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/QelBValues.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <string>

namespace Qelvane::Evaluable::TestSupport {
namespace {

enum class ECorpusOutcome { Values, Failure, NotLoaded };

using TCorpusRef = refptr<TEvaluable>;

TCorpusRef CorpusFloat(float value) {
  auto *constant = new TConstantFloat();
  constant->Value = value;
  return TCorpusRef(constant);
}
TCorpusRef CorpusInt(std::int32_t value) {
  auto *constant = new TConstantInteger();
  constant->Value = value;
  return TCorpusRef(constant);
}
TCorpusRef CorpusText(const char *value) {
  auto *constant = new TConstantString();
  constant->Value = TQelString<char>(value);
  return TCorpusRef(constant);
}
TCorpusRef CorpusCell(TQelBBase *cell) {
  auto *constant = new TConstant();
  constant->Value = refptr<TQelBBase>(cell);
  return TCorpusRef(constant);
}
TCorpusRef CorpusFold(const char *op, std::vector<TCorpusRef> arguments) {
  auto *fold = new TNamedBinaryFoldIntrinsic();
  fold->Operator = TIntrinsicNameToken(op);
  auto *call = new TIntrinsicCall_NParam();
  call->Intrinsic = refptr<TIntrinsic>(fold);
  for (const TCorpusRef &argument : arguments) {
    call->Params.push_back(argument);
  }
  return TCorpusRef(call);
}
TCorpusRef CorpusNamed(const char *op, TCorpusRef first, TCorpusRef second) {
  auto *named = new TNamedBinaryIntrinsic();
  named->Operator = TIntrinsicNameToken(op);
  auto *call = new TIntrinsicCall_2Param();
  call->Intrinsic = refptr<TIntrinsic>(named);
  call->Param0 = first;
  call->Param1 = second;
  return TCorpusRef(call);
}
TCorpusRef CorpusUnary(const char *op, TCorpusRef argument) {
  auto *named = new TNamedUnaryIntrinsic();
  named->Operator = TIntrinsicNameToken(op);
  auto *call = new TIntrinsicCall_1Param();
  call->Intrinsic = refptr<TIntrinsic>(named);
  call->Param = argument;
  return TCorpusRef(call);
}
TCorpusRef CorpusVector(std::vector<TCorpusRef> components) {
  auto *call = new TIntrinsicCall_NParam();
  call->Intrinsic = refptr<TIntrinsic>(new TFloat3());
  for (const TCorpusRef &component : components) {
    call->Params.push_back(component);
  }
  return TCorpusRef(call);
}
TCorpusRef CorpusRandom(const char *name) {
  auto *function = new TAparametricFunction();
  function->Function = TFastToken0(name);
  return TCorpusRef(function);
}
// square(x) = x * x, x declared as the type named (none when null), called on the arguments.
TCorpusRef CorpusSquare(const char *declaredType, std::vector<TCorpusRef> arguments) {
  refptr<TAlias> x(new TAlias());
  if (declaredType != nullptr) {
    x->ExpectedType = const_cast<RTTI::TAbstractPropertyTraits *>(
        TPropertyTraitsTraitsManager::Get().Find(declaredType));
  }
  refptr<TFunctionDeclaration> square(new TFunctionDeclaration());
  square->Params.push_back(x);
  square->Code = CorpusFold("*", {TCorpusRef(x.Get()), TCorpusRef(x.Get())});
  auto *call = new TFunctionCall();
  call->Function = square;
  for (const TCorpusRef &argument : arguments) {
    call->EffectiveParams.push_back(argument);
  }
  return TCorpusRef(call);
}
TCorpusRef CorpusParenthesis(TCorpusRef code) {
  auto *parenthesis = new TParenthesis();
  parenthesis->Code = code;
  parenthesis->ShowStatification = true;
  return TCorpusRef(parenthesis);
}
TCorpusRef CorpusVariable(const char *property) {
  auto *variable = new TVariable();
  variable->Object = refptr<const RTTI::TBaseClass>(new TQelBFloat(2.5f));
  variable->PropertyName = RTTI::TPropertyNameToken(property);
  return TCorpusRef(variable);
}
// A left-deep chain of "+" and "max" of the given depth (the leaf counts as one level).
TCorpusRef CorpusDeep(std::uint32_t depth) {
  TCorpusRef chain = CorpusFloat(1.0f);
  for (std::uint32_t i = 1; i < depth; ++i) {
    chain = CorpusNamed(i % 2 == 0 ? "+" : "max", chain, CorpusRandom("UnitRand"));
  }
  return chain;
}
// Selections nested to the given depth, each over the choice count given: the index, a position
// in [0, 1), picks the first choice, the next selection, for every element of a batch; the other
// choices are one shared constant. Each level's per-element scratch is as large as the machine
// stack may hold for one selection.
TCorpusRef CorpusNestedSelects(std::uint32_t depth, std::uint32_t choices) {
  const TCorpusRef other = CorpusFloat(2.0f);
  TCorpusRef nested = CorpusFloat(1.0f);
  for (std::uint32_t i = 1; i < depth; ++i) {
    auto *select = new TSelect();
    select->IndexBetween0AndCountMinusOne = true;
    select->Values.push_back(nested);
    for (std::uint32_t c = 1; c < choices; ++c) {
      select->Values.push_back(other);
    }
    auto *call = new TIntrinsicCall_1Param();
    call->Intrinsic = refptr<TIntrinsic>(select);
    call->Param = CorpusRandom("UnitRand");
    nested = TCorpusRef(call);
  }
  return nested;
}

// A job of the given needs that runs the work on a working thread of the matching pool.
class TCorpusJob final : public TAsynchronousTicket {
public:
  TCorpusJob(TAsynchronousResources needs, std::function<void()> work)
      : TAsynchronousTicket(needs, nullptr), Work(std::move(work)) {}
  void Execute() override { Work(); }
  void OnCompleted() override {}

private:
  std::function<void()> Work;
};

struct TCorpusCase {
  const char *Name;
  std::function<TCorpusRef()> Build;
  // Set for the unmutated corpus: it must type and evaluate.
  bool Valid;
};

class ExpressionCorpusRobustnessTest : public BuiltInTypingTest {
protected:
  // Written, loaded back, typed and evaluated; a failure's message in failure when given.
  ECorpusOutcome Run(const TCorpusRef &source, std::string *failure = nullptr) {
    refptr<TEvaluable> root = WrittenAndLoaded(source);
    if (root == nullptr) {
      return ECorpusOutcome::NotLoaded;
    }
    return TypeAndEvaluate(*root, failure);
  }
  // Typed and evaluated for a particle batch.
  ECorpusOutcome TypeAndEvaluate(TEvaluable &root, std::string *failure = nullptr) {
    try {
      TTypingFrame frame(Level(TVariabilities::ParticleAlways));
      TAbstractTypedEvaluable *typed = TypeAndStatify(root, NoExpectedType, &Context, &frame);
      delete typed->CreateResultAndEvaluate(Context);
      return ECorpusOutcome::Values;
    } catch (const EStatificationException &e) {
      if (failure != nullptr) {
        *failure = e.what();
      }
      return ECorpusOutcome::Failure;
    }
  }
  // The root of the tree written with the NDF writer and loaded back; null when it did not load.
  refptr<TEvaluable> WrittenAndLoaded(const TCorpusRef &source) {
    TNdfBinWriter writer;
    writer.AddObject(source.Get(), TNdfName());
    refptr<TMemoryStream> stream(new TMemoryStream());
    writer.Write(*stream, false);
    stream->SetPosition(0);
    evector<refptr<RTTI::TBaseClass>> loaded;
    if (!LoadNdfBinStream(loaded, *stream, TFileName("corpus.ndfbin")) || loaded.empty()) {
      return refptr<TEvaluable>();
    }
    return refptr<TEvaluable>(dynamic_cast<TEvaluable *>(loaded[0].Get()));
  }
};

TEST_F(ExpressionCorpusRobustnessTest, EveryCaseEndsInValuesAFailureOrAReport) {
  Qelvane::TestSupport::MessageBoxCapture boxes;
  SetBatchSize(16);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  const std::vector<TCorpusCase> cases = {
      // The valid corpus.
      {"sum", [] { return CorpusFold("+", {CorpusFloat(1.5f), CorpusInt(2), CorpusFloat(0)}); },
       true},
      {"max of random", [] { return CorpusNamed("max", CorpusFloat(0.5f), CorpusRandom("UnitRand")); },
       true},
      {"square", [] { return CorpusSquare("float", {CorpusInt(3)}); }, true},
      {"sqrt of double", [] { return CorpusUnary("sqrt", CorpusCell(new TQelBDouble(2.0))); }, true},
      {"vector", [] { return CorpusVector({CorpusFloat(1), CorpusFloat(2), CorpusFloat(3)}); },
       true},
      {"parenthesis", [] { return CorpusParenthesis(CorpusFold("/", {CorpusRandom("UnitRand"),
                                                                    CorpusFloat(4)})); },
       true},
      {"variable", [] { return CorpusFold("*", {CorpusVariable("Value"), CorpusRandom("UnitRand")}); },
       true},
      {"text", [] { return CorpusFold("+", {CorpusText("a"), CorpusText("")}); }, true},
      {"deep", [] { return CorpusDeep(300); }, true},
      {"deep to the limit", [] { return CorpusDeep(MaxExpressionDepth); }, true},
      // Intrinsic names.
      {"unknown operator", [] { return CorpusNamed("nope", CorpusFloat(1), CorpusFloat(2)); }, false},
      {"empty operator", [] { return CorpusNamed("", CorpusFloat(1), CorpusFloat(2)); }, false},
      {"miscased operator", [] { return CorpusNamed("MAX", CorpusFloat(1), CorpusFloat(2)); }, false},
      {"unknown function", [] { return CorpusRandom("NoSuchRandom"); }, false},
      {"ifte as binary", [] { return CorpusNamed("ifte", CorpusFloat(1), CorpusFloat(2)); }, false},
      // Argument counts.
      {"fold of one", [] { return CorpusFold("+", {CorpusFloat(1)}); }, false},
      {"fold of none", [] { return CorpusFold("+", {}); }, false},
      {"fold of twelve",
       [] { return CorpusFold("+", std::vector<TCorpusRef>(12, CorpusFloat(1))); }, false},
      {"vector of two", [] { return CorpusVector({CorpusFloat(1), CorpusFloat(2)}); }, false},
      {"vector of none", [] { return CorpusVector({}); }, false},
      {"square of two", [] { return CorpusSquare(nullptr, {CorpusFloat(1), CorpusFloat(2)}); },
       false},
      {"square of none", [] { return CorpusSquare(nullptr, {}); }, false},
      {"missing argument", [] { return CorpusNamed("+", CorpusFloat(1), TCorpusRef()); }, false},
      // Value types.
      {"text times float", [] { return CorpusFold("*", {CorpusText("x"), CorpusFloat(2)}); }, false},
      {"square of text", [] { return CorpusSquare("float", {CorpusText("x")}); }, false},
      {"bool sqrt", [] { return CorpusUnary("sqrt", TCorpusRef(new TConstantBool())); }, false},
      {"file name sum",
       [] { return CorpusFold("+", {TCorpusRef(new TConstantFileName()), CorpusFloat(1)}); }, false},
      {"list cell", [] { return CorpusCell(new TQelBListInt()); }, false},
      {"empty cell", [] { return TCorpusRef(new TConstant()); }, false},
      {"guid variable", [] { return CorpusVariable("NoSuchProperty"); }, false},
      // Special values.
      {"nan", [=] { return CorpusFold("/", {CorpusFloat(nan), CorpusRandom("UnitRand")}); }, false},
      {"infinities", [=] { return CorpusFold("-", {CorpusFloat(infinity), CorpusFloat(-infinity)}); },
       false},
      {"nan square", [=] { return CorpusSquare(nullptr, {CorpusFloat(nan)}); }, false},
      {"int min over minus one", [] { return CorpusFold("/", {CorpusInt(INT_MIN), CorpusInt(-1)}); },
       false},
      {"int over zero", [] { return CorpusFold("/", {CorpusInt(7), CorpusInt(0)}); }, false},
      {"int min modulo", [] { return CorpusNamed("mod", CorpusInt(INT_MIN), CorpusInt(-1)); },
       false},
      {"int min negated", [] { return CorpusUnary("abs", CorpusInt(INT_MIN)); }, false},
      {"shift by int min", [] { return CorpusNamed("shl", CorpusInt(1), CorpusInt(INT_MIN)); },
       false},
      {"zero log", [] { return CorpusUnary("log", CorpusFloat(0)); }, false},
      {"ilog2 of zero", [] { return CorpusUnary("ilog2", CorpusInt(0)); }, false},
      {"random range of int min",
       [] { return CorpusNamed("randomRange", CorpusInt(INT_MIN), CorpusInt(INT_MAX)); }, false},
      {"division by slow zero",
       [] { return CorpusFold("/", {CorpusRandom("UnitRand"), CorpusFloat(0)}); }, false},
      // Empty lists and deep nesting.
      {"empty parenthesis", [] { return TCorpusRef(new TParenthesis()); }, false},
      {"call without declaration", [] { return TCorpusRef(new TFunctionCall()); }, false},
      {"call without intrinsic", [] { return TCorpusRef(new TIntrinsicCall_2Param()); }, false},
      {"very deep", [] { return CorpusDeep(2000); }, false},
      {"ten thousand levels", [] { return CorpusDeep(10000); }, false},
      {"a hundred thousand levels", [] { return CorpusDeep(100000); }, false},
  };
  std::uint32_t values = 0;
  std::uint32_t failures = 0;
  for (const TCorpusCase &c : cases) {
    const ECorpusOutcome outcome = Run(c.Build());
    values += outcome == ECorpusOutcome::Values;
    failures += outcome != ECorpusOutcome::Values;
    if (c.Valid) {
      EXPECT_EQ(outcome, ECorpusOutcome::Values) << c.Name;
    }
    Cache->ClearEverything();
  }
  EXPECT_GT(failures, 10u);
  EXPECT_GT(values, 9u);
}

TEST_F(ExpressionCorpusRobustnessTest, NestingPastTheLimitFailsNamingTheLimit) {
  SetBatchSize(16);
  const std::string limit = std::to_string(MaxExpressionDepth) + " niveaux";
  for (const std::uint32_t depth : {MaxExpressionDepth + 1, 10000u, 100000u}) {
    const TCorpusRef tree = CorpusDeep(depth);
    for (const bool loaded : {false, true}) {
      std::string failure;
      const refptr<TEvaluable> root = loaded ? WrittenAndLoaded(tree) : tree;
      ASSERT_NE(root, nullptr) << depth;
      EXPECT_EQ(TypeAndEvaluate(*root, &failure), ECorpusOutcome::Failure) << depth;
      EXPECT_NE(failure.find("Erreur lors de la statification d'un evaluable"), std::string::npos);
      EXPECT_NE(failure.find(limit), std::string::npos) << failure;
      Cache->ClearEverything();
    }
  }
}

TEST_F(ExpressionCorpusRobustnessTest, EveryWorkingThreadPoolTypesAndEvaluatesAtTheLimit) {
  SetBatchSize(16);
  TAsynchronousResources budget;
  budget.AsynchroneSlots = 1;
  budget.DiskSlots = 1;
  budget.NetworkSlots = 1;
  budget.HighPrioritySlots = 1;
  TAsynchronousJobList jobs(budget);
  const TAsynchronousResources pools[] = {TAsynchronousResources::Disk(),
                                          TAsynchronousResources::Asynchrone(),
                                          TAsynchronousResources::HighPriority(),
                                          TAsynchronousResources::Network()};
  for (const TAsynchronousResources &needs : pools) {
    const TCorpusRef chain = CorpusDeep(MaxExpressionDepth);
    const TCorpusRef selects = CorpusNestedSelects(MaxExpressionDepth, 2);
    ECorpusOutcome chainOutcome = ECorpusOutcome::NotLoaded;
    ECorpusOutcome selectsOutcome = ECorpusOutcome::NotLoaded;
    auto *job = new TCorpusJob(needs, [&] {
      chainOutcome = TypeAndEvaluate(*chain);
      selectsOutcome = TypeAndEvaluate(*selects);
    });
    job->Launch();
    job->Wait(true);
    TAsynchronousTicket::Release(job);
    EXPECT_EQ(chainOutcome, ECorpusOutcome::Values);
    EXPECT_EQ(selectsOutcome, ECorpusOutcome::Values);
    Cache->ClearEverything();
  }
}

TEST_F(ExpressionCorpusRobustnessTest, SelectionsNestedToTheLimitEvaluate) {
  SetBatchSize(16);
  // The most choices whose per-element buffers still fit the machine stack of one selection.
  constexpr std::uint32_t choices = ChoiceScratchStackLimit / sizeof(TChildBatchValues<float>) - 1;
  std::string failure;
  EXPECT_EQ(TypeAndEvaluate(*CorpusNestedSelects(MaxExpressionDepth, choices), &failure),
            ECorpusOutcome::Values)
      << failure;
  Cache->ClearEverything();
  EXPECT_EQ(TypeAndEvaluate(*CorpusNestedSelects(MaxExpressionDepth + 1, 2), &failure),
            ECorpusOutcome::Failure);
}

} // namespace
} // namespace Qelvane::Evaluable::TestSupport
