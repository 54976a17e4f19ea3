#include "evaluable/GetFromContext.h"

#include "evaluable/EvaluableOnceReport.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/TypeCodes.h"

#include <string>

namespace Qelvane::Evaluable {

namespace {

std::string GetFromContextTypeName(std::int32_t code) {
  const char *name = RTTI::GetTypeCodeName(code);
  return name != nullptr ? name : std::to_string(code);
}

} // namespace

const TEvaluationContextEntry *FindContextEntry(const TEvaluationContext &context,
                                                TContextNameToken name) {
  return context.FindEntryInChain(name.GetEntry());
}

bool ContextEntryHasValueType(const TEvaluationContextEntry &entry, std::int32_t wantedCode) {
  if (entry.GetObject() == nullptr) {
    return false;
  }
  const std::int32_t code = entry.GetValueTypeCode();
  const auto isWord = [](std::int32_t c) {
    return c == RTTI::TypeCode::Int || c == RTTI::TypeCode::Unsigned;
  };
  return code == wantedCode || (isWord(code) && isWord(wantedCode));
}

TContextMemoryView FindContextMemoryView(const TEvaluationContext &context,
                                         TContextNameToken name) {
  const TEvaluationContextEntry *entry = FindContextEntry(context, name);
  if (entry == nullptr) {
    return {};
  }
  const auto *view = static_cast<const TContextMemoryView *>(GetEntryObjectPointer(*entry));
  return view != nullptr ? *view : TContextMemoryView();
}

void ReportContextTypeMismatch(TContextNameToken name, std::int32_t wantedCode,
                               std::int32_t foundCode) {
  const std::string message = std::string("TGetFromContext : the context value \"") +
                              name.c_str() + "\" is of type " +
                              GetFromContextTypeName(foundCode) + ", not " +
                              GetFromContextTypeName(wantedCode) + "; the default value is used";
  ReportEvaluableProblemOnce("TGetFromContext", name.GetEntry(),
                             TQelString<char>(message.c_str()));
}

QEL_IMPLEMENT_CLASS(TGetFromContext, 0, &TGetFromContext::RegisterProperties)

void TGetFromContext::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TContextNameToken>::Create(
          "Name", &TGetFromContext::Name)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<const TVariability *>::Create(
          "Variability", &TGetFromContext::Variability)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("IsMemoryView",
                                                             &TGetFromContext::IsMemoryView)));
}

const TVariability *TGetFromContext::GetEffectiveVariability() const {
  return Variability != nullptr ? Variability : GetVariabilityAt(TVariabilities::Frame);
}

template <class T>
TAbstractTypedEvaluable *
TGetFromContextWithExpectedType<T>::CreateTypedEvaluable(TGlobalEvaluableCache &,
                                                         const TEvaluationContext *,
                                                         TTypingFrame *) {
  if (IsMemoryView) {
    return new TTypedEvaluableGetFromContext<T, 1>(GetEffectiveVariability(), Name);
  }
  return new TTypedEvaluableGetFromContext<T, 0>(GetEffectiveVariability(), Name);
}

#define QEL_IMPLEMENT_GET_FROM_CONTEXT(Class, Type)                                                \
  template class TGetFromContextWithExpectedType<Type>;                                            \
  QEL_IMPLEMENT_CLASS(Class, 0, nullptr)

QEL_FOR_EACH_GET_FROM_CONTEXT(QEL_IMPLEMENT_GET_FROM_CONTEXT)

#undef QEL_IMPLEMENT_GET_FROM_CONTEXT

} // namespace Qelvane::Evaluable
