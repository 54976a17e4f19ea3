// A node of a cluster intrinsic ("ClusterPositiveUnitRandomDisc", "ClusterHomogeneousUnit"...):
// one int child, the group count, and an evaluator E that looks at the whole batch instead of
// computing element by element (see ClusterEvaluators.h). One class per evaluator and no
// single-value/batch pair: the one Evaluate serves any count. The node is volatile (its level is
// at least the creation context's volatile level) and cannot be cloned, so the replacement pass
// leaves it in place.
#pragma once

#include "core/runtime/ClassWithVirtualDestructor.h"
#include "evaluable/ClusterEvaluators.h"
#include "evaluable/TypedEvaluatorNodeSupport.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace Qelvane::Evaluable {

template <class E>
class TTypedUnaryEvaluableWithBatchAwareness final
    : public TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 1> {
  using TBase = TFixedArityTypedEvaluableWithInplaceValues<typename E::TResult, 1>;
  using TResult = typename E::TResult;

public:
  TTypedUnaryEvaluableWithBatchAwareness(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability)
      : TBase(children, true, false, contextVariability, nullptr) {}

  // Evaluates the group counts, then writes count values; the result buffer is not used.
  void Evaluate(void *values, std::uint32_t count, TAbstractFunctionResult *,
                const TEvaluationContext &context) const override {
    const TEvaluatorChildValues<std::int32_t> groupCounts(*this->GetChild(0), context);
    TClusterCountReader reader(groupCounts.Operand().Values, groupCounts.GetCount());
    E::Run(static_cast<TResult *>(values), count, reader, context);
  }
  TRawFunction GetRawFunction() const override { return &E::RawFunction; }
  const void *GetClassTag() const override { return &ClassTag; }
  // The evaluator's demangled type name cut to the text's room, the intrinsic's name, one
  // operand, no written form (an opaque parameter for the flattener).
  TTypedEvaluableDescription *Describe(TTypedEvaluableDescription *record) const override {
    this->TAbstractTypedEvaluable::Describe(record);
    const TQelString<char> name = RTTI::DemangledTypeName(typeid(E).name());
    const std::size_t length =
        std::min<std::size_t>(name.length(), TTypedEvaluableDescription::TextCapacity - 1);
    std::memcpy(record->Text, name.c_str(), length);
    record->Text[length] = '\0';
    record->ScriptName = E::ScriptName();
    record->OperandCount = 1;
    record->Form = TTypedEvaluableDescription::FormNone;
    record->VectorisedBatch = E::BlockBatch ? 1 : 0;
    return record;
  }

  // The factory: one class, whatever the child's level.
  static TAbstractTypedEvaluable *Create(TAbstractTypedEvaluable *const *children,
                                         const TVariability *contextVariability) {
    return new TTypedUnaryEvaluableWithBatchAwareness(children, contextVariability);
  }

  // One per class.
  static constexpr char ClassTag = 0;
};

} // namespace Qelvane::Evaluable
