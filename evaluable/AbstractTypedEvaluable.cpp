#include "evaluable/AbstractTypedEvaluable.h"

#include "core/runtime/CriticalSection.h"
#include "reflection/rtti/AbstractBaseClass.h"

#include <algorithm>
#include <new>

namespace Qelvane::Evaluable {

namespace {

// Levels up to "RenderLayer" keep their stamp themselves; from "Fx" on, the context does.
constexpr std::uint32_t TypedEvaluableFirstContextStampLevel = TVariabilities::Fx;

using TWeakCountedValue = refptr<RTTI::TWeakAndRefCountableWithVirtualDestructor>;

// The higher of two levels, an absent one giving way to the other.
const TVariability *TypedEvaluableHigherLevel(const TVariability *a, const TVariability *b) {
  if (a == nullptr) {
    return b;
  }
  if (b == nullptr) {
    return a;
  }
  return GetVariabilityIndex(a) >= GetVariabilityIndex(b) ? a : b;
}

// The largest height a node records.
constexpr std::uint32_t TypedEvaluableMaxHeight = 0xFFFF;

bool TypedEvaluableIsPerEvaluationLevel(const TVariability *variability) {
  const std::uint32_t index = GetVariabilityIndex(variability);
  return index == TVariabilities::Always || index == TVariabilities::ParticleAlways;
}

} // namespace

TCriticalSection &GetTypedEvaluableCacheLock() {
  // Lives until the process ends: evaluations may run on threads still alive at exit.
  static TCriticalSection *lock = new TCriticalSection();
  return *lock;
}

TAbstractTypedEvaluable::TAbstractTypedEvaluable(bool contextDependent, bool neverCache)
    : Flags(std::uint8_t((contextDependent ? FlagContextDependent : 0) |
                         (neverCache ? FlagNeverCache : 0))) {}

TAbstractTypedEvaluable::TAbstractTypedEvaluable(const TVariability *variability,
                                                 std::int32_t valueType,
                                                 TAbstractTypedEvaluable **children,
                                                 std::uint32_t childCount, bool contextDependent,
                                                 bool neverCache)
    : TAbstractTypedEvaluable(contextDependent, neverCache) {
  ValueType = valueType;
  Variability = variability;
  SetChildren(children, childCount);
}

TAbstractTypedEvaluable::TAbstractTypedEvaluable(std::int32_t valueType, bool contextDependent,
                                                 bool neverCache)
    : TAbstractTypedEvaluable(nullptr, valueType, nullptr, 0, contextDependent, neverCache) {}

TAbstractTypedEvaluable::~TAbstractTypedEvaluable() {
  CutTwinLinks();
  if (HasFlag(FlagCached)) {
    DestroyCachedValue();
  }
}

void TAbstractTypedEvaluable::Evaluate(void *, std::uint32_t, TAbstractFunctionResult *,
                                       const TEvaluationContext &) const {}

TTypedEvaluableDescription *
TAbstractTypedEvaluable::Describe(TTypedEvaluableDescription *record) const {
  record->Text[0] = '\0';
  record->OperandCount = 0;
  record->Form = TTypedEvaluableDescription::FormNone;
  record->VectorisedBatch = 0;
  return record;
}

void TAbstractTypedEvaluable::SetParams(TAbstractTypedEvaluable **children,
                                        std::uint32_t childCount,
                                        const TVariability *variability) {
  const TVariability *level =
      variability != nullptr ? variability : (childCount != 0 ? children[0]->Variability : nullptr);
  for (std::uint32_t i = 0; i < childCount; ++i) {
    level = TypedEvaluableHigherLevel(level, children[i]->Variability);
  }
  Variability = level;
  SetChildren(children, childCount);
}

void TAbstractTypedEvaluable::SetChildren(TAbstractTypedEvaluable **children,
                                          std::uint32_t childCount) {
  Children = children;
  ChildCount = childCount;
  std::uint32_t height = 1;
  for (std::uint32_t i = 0; i < childCount; ++i) {
    if (children[i]->HasFlag(FlagContextDependent)) {
      Flags |= FlagContextDependent;
    }
    height = std::max(height, children[i]->Height + 1u);
  }
  Height = std::uint16_t(std::min(height, TypedEvaluableMaxHeight));
}

void TAbstractTypedEvaluable::SetTypeAndVariability(std::int32_t valueType,
                                                    const TVariability *variability) {
  ValueType = valueType;
  Variability = variability;
}

void TAbstractTypedEvaluable::ApplyContextVariability(const TVariability *contextVariability) {
  if (HasFlag(FlagContextDependent) && contextVariability != nullptr) {
    Variability = TypedEvaluableHigherLevel(Variability, contextVariability);
  }
}

const TVariability *TAbstractTypedEvaluable::CombineVariabilities(const TVariability *a,
                                                                  const TVariability *b) {
  if (a == nullptr && b == nullptr) {
    return GetVariabilityAt(TVariabilities::Always);
  }
  return TypedEvaluableHigherLevel(a, b);
}

std::int32_t TAbstractTypedEvaluable::GetChangeStamp(const TEvaluationContext &context) const {
  const std::uint32_t index = GetVariabilityIndex(Variability);
  if (index < TypedEvaluableFirstContextStampLevel) {
    return std::int32_t(Variability->GetGeneration());
  }
  return context.GetStamp(index);
}

bool TAbstractTypedEvaluable::IsCacheableValueType(std::int32_t valueType) {
  namespace TC = RTTI::TypeCode;
  switch (valueType) {
  case TC::Bool: case TC::U8: case TC::Int: case TC::Unsigned: case TC::I64: case TC::Float:
  case TC::Double: case TC::String: case TC::WideString: case TC::Object: case TC::MetaClass:
  case TC::Float3: case TC::Float4: case TC::ColorBGRA: case TC::Int3: case TC::U64:
  case TC::ClassWithVirtualDestructorPointer: case TC::RefCountable:
  case TC::WeakAndRefCountable: case TC::RefCountableThreadSafe: case TC::I16: case TC::U16:
  case TC::Int2: case TC::Int4: case TC::Float2: case TC::BaseClassPointer:
  case TC::ClassWithoutVirtualDestructorPointer:
    return true;
  default:
    return false;
  }
}

void TAbstractTypedEvaluable::ConstructCachedValue() {
  std::memset(ValueCache, 0, sizeof(ValueCache));
  switch (ValueType) {
  case RTTI::TypeCode::String:
    new (ValueCache) TQelString<char>();
    break;
  case RTTI::TypeCode::WideString:
    new (ValueCache) TQelString<char16_t>();
    break;
  case RTTI::TypeCode::Object:
    new (ValueCache) refptr<RTTI::TBaseClass>();
    break;
  case RTTI::TypeCode::RefCountable:
    new (ValueCache) TRefCountedValue();
    break;
  case RTTI::TypeCode::WeakAndRefCountable:
    new (ValueCache) TWeakCountedValue();
    break;
  case RTTI::TypeCode::RefCountableThreadSafe:
    new (ValueCache) TThreadSafeRefCountedValue();
    break;
  default:
    break;
  }
}

void TAbstractTypedEvaluable::DestroyCachedValue() {
  switch (ValueType) {
  case RTTI::TypeCode::String:
    std::launder(reinterpret_cast<TQelString<char> *>(ValueCache))->~TQelString();
    break;
  case RTTI::TypeCode::WideString:
    std::launder(reinterpret_cast<TQelString<char16_t> *>(ValueCache))->~TQelString();
    break;
  case RTTI::TypeCode::Object:
    std::launder(reinterpret_cast<refptr<RTTI::TBaseClass> *>(ValueCache))->~refptr();
    break;
  case RTTI::TypeCode::RefCountable:
    std::launder(reinterpret_cast<TRefCountedValue *>(ValueCache))->~refptr();
    break;
  case RTTI::TypeCode::WeakAndRefCountable:
    std::launder(reinterpret_cast<TWeakCountedValue *>(ValueCache))->~refptr();
    break;
  case RTTI::TypeCode::RefCountableThreadSafe:
    std::launder(reinterpret_cast<TThreadSafeRefCountedValue *>(ValueCache))->~refptr();
    break;
  default:
    break;
  }
}

void TAbstractTypedEvaluable::EnableCache() {
  if (HasFlag(FlagCached) || HasFlag(FlagNeverCache)) {
    return;
  }
  if (Variability == nullptr || GetVariabilityIndex(Variability) >= TVariabilities::Fx ||
      !IsCacheableValueType(ValueType)) {
    Flags |= FlagNeverCache;
    return;
  }
  ConstructCachedValue();
  CacheStamp.store(0, std::memory_order_relaxed);
  Flags |= FlagCached;
}

void TAbstractTypedEvaluable::Mark() {
  if (HasFlag(FlagMarked)) {
    return;
  }
  Flags |= FlagMarked;
  for (std::uint32_t i = 0; i < ChildCount; ++i) {
    TAbstractTypedEvaluable *child = Children[i];
    if (child->UseCount != UINT8_MAX) {
      ++child->UseCount;
    }
    const TVariability *level = child->Variability;
    if (level != nullptr && !TypedEvaluableIsPerEvaluationLevel(level) &&
        (child->UseCount > 1 ||
         (Variability != nullptr && GetVariabilityIndex(level) < GetVariabilityIndex(Variability))) &&
        !child->HasFlag(FlagCached)) {
      child->EnableCache();
    }
    child->Mark();
  }
}

void TAbstractTypedEvaluable::LinkTwins(TAbstractTypedEvaluable &original,
                                        TAbstractTypedEvaluable &substitute) {
  original.Twin = &substitute;
  substitute.Twin = &original;
  substitute.Flags |= FlagSubstitute;
}

TAbstractFunctionResult *
TAbstractTypedEvaluable::CreateResultAndEvaluate(const TEvaluationContext &context) const {
  const std::uint32_t index =
      GetVariabilityIndex(Variability != nullptr ? Variability
                                                 : GetVariabilityAt(TVariabilities::Always));
#define QEL_CREATE_AND_EVALUATE(Type, CodeName, HasTemporaryKind)                                  \
  case RTTI::TypeCode::CodeName: {                                                                 \
    auto *result = new TFunctionResult<Type, 2>(context, index, false);                            \
    try {                                                                                          \
      EvaluateIntoResult<Type>(*result, context);                                                  \
    } catch (...) {                                                                                \
      delete result;                                                                               \
      throw;                                                                                       \
    }                                                                                              \
    return result;                                                                                 \
  }
  switch (ValueType) {
    QEL_FOR_EACH_FUNCTION_RESULT_TYPE(QEL_CREATE_AND_EVALUATE)
  default:
    return nullptr;
  }
#undef QEL_CREATE_AND_EVALUATE
}

} // namespace Qelvane::Evaluable
