#include "evaluable/NamedBinaryFoldIntrinsic.h"

#include "core/math/QelVector.h"
#include "core/runtime/MessageBox.h"
#include "core/runtime/QelString.h"
#include "core/runtime/StringStreamable.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/GlobalEvaluableCache.h"
#include "evaluable/IntrinsicCall.h"
#include "evaluable/NamedNAryIntrinsic.h"
#include "evaluable/Statification.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedEvaluableConstant.h"
#include "evaluable/TypingDriver.h"
#include "reflection/ndf/NdfDatabase.h"
#include "reflection/ndf/NdfName.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <cstring>

namespace Qelvane::Evaluable {

namespace {

namespace Code = RTTI::TypeCode;

constexpr const char16_t *FoldMissingIntrinsicFormat =
    u"TNamedBinaryFoldIntrinsic::MakeOperator n'a pas trouvé l'intrinsèque %1 dans la base de "
    u"données";

// Which constant a node holds, as far as the simplifications care.
enum class EFoldValue { Other, Zero, One, EmptyText };

template <class T> T FoldRead(const TAbstractTypedEvaluable &node) {
  const TEvaluationContext context;
  T value{};
  node.EvaluateInto(value, context);
  return value;
}

// The value of a constant operand, after the registry's conversion.
EFoldValue FoldClassify(const TAbstractTypedEvaluable &node) {
  switch (node.GetValueType()) {
  case Code::Int: {
    const std::int32_t v = FoldRead<std::int32_t>(node);
    return v == 0 ? EFoldValue::Zero : v == 1 ? EFoldValue::One : EFoldValue::Other;
  }
  case Code::Unsigned: {
    const std::uint32_t v = FoldRead<std::uint32_t>(node);
    return v == 0 ? EFoldValue::Zero : v == 1 ? EFoldValue::One : EFoldValue::Other;
  }
  case Code::Float: {
    const float v = FoldRead<float>(node);
    return v == 0.0f ? EFoldValue::Zero : v == 1.0f ? EFoldValue::One : EFoldValue::Other;
  }
  case Code::Float3: {
    const Vector3 v = FoldRead<Vector3>(node);
    if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f) {
      return EFoldValue::Zero;
    }
    return v.x == 1.0f && v.y == 1.0f && v.z == 1.0f ? EFoldValue::One : EFoldValue::Other;
  }
  case Code::String:
    return FoldRead<TQelString<char>>(node).empty() ? EFoldValue::EmptyText : EFoldValue::Other;
  default:
    return EFoldValue::Other;
  }
}

bool FoldIs(TIntrinsicNameToken name, const char *text) {
  return std::strcmp(name.c_str(), text) == 0;
}

// A left operand of this value leaves the right one unchanged.
bool FoldIsLeftNeutral(TIntrinsicNameToken op, EFoldValue value) {
  if (value == EFoldValue::Zero || value == EFoldValue::EmptyText) {
    return FoldIs(op, "+");
  }
  return value == EFoldValue::One && FoldIs(op, "*");
}

// A right operand of this value leaves the left one unchanged.
bool FoldIsRightNeutral(TIntrinsicNameToken op, EFoldValue value, std::int32_t type) {
  switch (value) {
  case EFoldValue::Zero:
    return FoldIs(op, "+") || FoldIs(op, "-");
  case EFoldValue::One:
    return FoldIs(op, "*") || FoldIs(op, "/") || (FoldIs(op, "pow") && type != Code::Float3);
  case EFoldValue::EmptyText:
    return FoldIs(op, "+");
  default:
    return false;
  }
}

// Zero (every component) of the type, or null when the type has none.
template <class T> TAbstractTypedEvaluable *FoldFill(float scalar, TGlobalEvaluableCache &cache) {
  T value{};
  if constexpr (std::is_arithmetic_v<T>) {
    value = static_cast<T>(scalar);
  } else {
    using TComponent = std::remove_reference_t<decltype(value.x)>;
    auto *components = &value.x;
    for (std::size_t i = 0; i < sizeof(T) / sizeof(TComponent); ++i) {
      components[i] = static_cast<TComponent>(scalar);
    }
  }
  return CreateTypedConstant(value, cache);
}

// The constant of the type with every component set to the scalar (0 or 1), or null.
TAbstractTypedEvaluable *FoldConstantOf(std::int32_t type, float scalar,
                                        TGlobalEvaluableCache &cache) {
  switch (type) {
  case Code::Int:
    return FoldFill<std::int32_t>(scalar, cache);
  case Code::Unsigned:
    return FoldFill<std::uint32_t>(scalar, cache);
  case Code::Float:
    return FoldFill<float>(scalar, cache);
  case Code::Float2:
    return FoldFill<Vector2>(scalar, cache);
  case Code::Float3:
    return FoldFill<Vector3>(scalar, cache);
  case Code::Float4:
    return FoldFill<Vector4>(scalar, cache);
  case Code::Int2:
    return FoldFill<Int2>(scalar, cache);
  case Code::Int3:
    return FoldFill<Int3>(scalar, cache);
  case Code::Int4:
    return FoldFill<Int4>(scalar, cache);
  default:
    return nullptr;
  }
}

// The known result of an operation on one operand with itself, or null.
TAbstractTypedEvaluable *FoldSameOperand(TIntrinsicNameToken op, std::int32_t type,
                                         TGlobalEvaluableCache &cache) {
  if (FoldIs(op, "==") || FoldIs(op, "<=") || FoldIs(op, ">=")) {
    return CreateTypedConstant(true, cache);
  }
  if (FoldIs(op, "!=") || FoldIs(op, "<") || FoldIs(op, ">")) {
    return CreateTypedConstant(false, cache);
  }
  if (FoldIs(op, "-")) {
    return FoldConstantOf(type, 0.0f, cache);
  }
  if (FoldIs(op, "/")) {
    return FoldConstantOf(type, 1.0f, cache);
  }
  return nullptr;
}

// Hands a node the simplification replaced to the cache's next sweep (a node already interned
// belongs to the cache's structures and stays there).
void FoldDiscard(TAbstractTypedEvaluable *node, TAbstractTypedEvaluable *kept,
                 TGlobalEvaluableCache &cache) {
  if (node != kept && !node->HasFlag(TAbstractTypedEvaluable::FlagInterned)) {
    cache.KeepNode(node);
  }
}

void FoldReportMissing(const char *name) {
  const TStringStreamableImpl<const char *> parameter(name);
  const TStringStreamable *const parameters[] = {&parameter};
  TMessageBoxDescription box;
  box.Icon = MBI_Error;
  box.Buttons = MBB_Ok;
  ShowMessageBox(box, FoldMissingIntrinsicFormat, parameters, 1);
}

// The reciprocal intrinsic the cache holds, fetched from the database on first use; null after
// reporting what is missing.
TIntrinsic *FoldReciprocalIntrinsic(TGlobalEvaluableCache &cache) {
  if (cache.GetReciprocalIntrinsic() == nullptr || cache.GetMultiplicationIntrinsic() == nullptr) {
    refptr<TIntrinsic> reciprocal;
    refptr<TIntrinsic> multiplication;
    TNdfDatabase::GetObjectAs(TNdfName(TNamedBinaryFoldIntrinsic::ReciprocalPath), reciprocal);
    TNdfDatabase::GetObjectAs(TNdfName(TNamedBinaryFoldIntrinsic::MultiplicationPath),
                              multiplication);
    if (reciprocal == nullptr) {
      FoldReportMissing("GoodPrecisionRcp");
    }
    if (multiplication == nullptr) {
      FoldReportMissing("IntrinsicOperatorMul");
    }
    if (reciprocal == nullptr || multiplication == nullptr) {
      return nullptr;
    }
    cache.SetIntrinsics(reciprocal.Get(), multiplication.Get());
  }
  return static_cast<TIntrinsic *>(cache.GetReciprocalIntrinsic());
}

bool FoldIsConstant(const TAbstractTypedEvaluable &node) {
  return node.GetVariability() == GetVariabilityAt(TVariabilities::Constant);
}

} // namespace

QEL_IMPLEMENT_CLASS(TNamedBinaryFoldIntrinsic, 0, &TNamedBinaryFoldIntrinsic::RegisterProperties)

void TNamedBinaryFoldIntrinsic::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TIntrinsicNameToken>::Create(
          "Operator", &TNamedBinaryFoldIntrinsic::Operator)));
}

void TNamedBinaryFoldIntrinsic::QelLoaded(RTTI::TQelLoadedContext *context) {
  TIntrinsic::QelLoaded(context);
  DefaultOperatorToShortName(Operator, _ShortDatabaseName);
}

TAbstractTypedEvaluable *TNamedBinaryFoldIntrinsic::CreateTypedCall(
    TEvaluable *const *untyped, TAbstractTypedEvaluable *const *typed, std::uint32_t count,
    TGlobalEvaluableCache &cache, const TEvaluationContext *context, TTypingFrame *frame) {
  if (count < 2) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *accumulator = typed[0];
  for (std::uint32_t i = 1; i < count; ++i) {
    if (i > 1) {
      // An inner step belongs to no cache entry of its own: the cache interns it (sharing equal
      // chains) so that it is owned and swept like every typed node.
      accumulator = cache.Intern(StatifyNode(accumulator, cache, context, frame));
    }
    accumulator =
        MakeOperator(accumulator, typed[i], untyped[i - 1], untyped[i], cache, context, frame);
  }
  return accumulator;
}

TAbstractTypedEvaluable *TNamedBinaryFoldIntrinsic::MakeOperator(
    TAbstractTypedEvaluable *left, TAbstractTypedEvaluable *right, TEvaluable *leftUntyped,
    TEvaluable *rightUntyped, TGlobalEvaluableCache &cache, const TEvaluationContext *context,
    TTypingFrame *frame) {
  const TEvaluableOverloadRegistry &registry = GetTypingRegistry();
  TAbstractTypedEvaluable *const typed[] = {left, right};
  TEvaluable *const untyped[] = {leftUntyped, rightUntyped};
  TAbstractTypedEvaluable *node =
      registry.CreateTypedOverload(Operator, typed, untyped, 2, cache, context, frame);
  if (node->GetChildCount() != 2) {
    return node;
  }
  TAbstractTypedEvaluable *a = node->GetChild(0);
  TAbstractTypedEvaluable *b = node->GetChild(1);
  const std::int32_t type = node->GetValueType();
  if (a == b) {
    if (TAbstractTypedEvaluable *known = FoldSameOperand(Operator, type, cache)) {
      FoldDiscard(node, known, cache);
      return known;
    }
  }
  // A product with a constant zero operand is the zero of the result type.
  const auto zeroProduct = [&](EFoldValue value) -> TAbstractTypedEvaluable * {
    if (value != EFoldValue::Zero || !FoldIs(Operator, "*")) {
      return nullptr;
    }
    TAbstractTypedEvaluable *zero = FoldConstantOf(type, 0.0f, cache);
    if (zero != nullptr) {
      FoldDiscard(node, zero, cache);
    }
    return zero;
  };
  const bool aConstant = FoldIsConstant(*a);
  const bool bConstant = FoldIsConstant(*b);
  if (aConstant && !bConstant) {
    const EFoldValue value = FoldClassify(*a);
    if (FoldIsLeftNeutral(Operator, value)) {
      TAbstractTypedEvaluable *kept =
          GetTypedEvaluable(*rightUntyped, cache, context, frame, false, type);
      FoldDiscard(node, kept, cache);
      return kept;
    }
    if (TAbstractTypedEvaluable *zero = zeroProduct(value)) {
      return zero;
    }
  }
  if (bConstant && !aConstant) {
    const EFoldValue value = FoldClassify(*b);
    if (FoldIsRightNeutral(Operator, value, b->GetValueType())) {
      TAbstractTypedEvaluable *kept = left;
      if (left->GetValueType() != type) {
        TAbstractTypedEvaluable *const argument[] = {left};
        kept = registry.CreateExact(TEvaluableOverloadRegistry::GetImplicitConversionName(type),
                                    argument, 1, frame);
      }
      FoldDiscard(node, kept, cache);
      return kept;
    }
    if (TAbstractTypedEvaluable *zero = zeroProduct(value)) {
      return zero;
    }
  }
  if (FoldIs(Operator, "/") && a->GetVariability() != nullptr && b->GetVariability() != nullptr &&
      b->GetVariability()->GetLevel() < a->GetVariability()->GetLevel()) {
    if (TIntrinsic *reciprocal = FoldReciprocalIntrinsic(cache)) {
      TAbstractTypedEvaluable *inverse =
          TypeIntrinsicCall(*reciprocal, &rightUntyped, 1, cache, context, frame);
      static const TIntrinsicNameToken multiply("*");
      TAbstractTypedEvaluable *const product[] = {a, inverse};
      if (TAbstractTypedEvaluable *rewritten = registry.TryCreateExact(multiply, product, 2,
                                                                       frame)) {
        FoldDiscard(node, rewritten, cache);
        return rewritten;
      }
    }
  }
  return node;
}

} // namespace Qelvane::Evaluable
