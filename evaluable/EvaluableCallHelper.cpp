#include "evaluable/EvaluableCallHelper.h"

#include "evaluable/StatificationException.h"
#include "evaluable/TypingDriver.h"
#include "evaluable/TypingFrame.h"

#include <cstdio>

namespace Qelvane::Evaluable {

namespace {

// Slot bits of a variability that owns no typed-form slot.
constexpr std::uint32_t CallHelperNoSlot = 3;
// Room for an address printed in hexadecimal.
constexpr std::size_t CallHelperAddressTextSize = 2 + 2 * sizeof(void *) + 1;

TQelString<char> CallHelperFailureText(TEvaluable *expression, const TEvaluationContext *context,
                                       const char *callSite) {
  TQelString<char> text;
  if (callSite != nullptr) {
    text += "Callsite : ";
    text += callSite;
    text += " ";
  }
  text += "Evaluable incrimin\xC3\xA9 : ";
  text += expression->GetDebugName();
  void *action = context != nullptr ? context->GetActionInstance() : nullptr;
  if (action != nullptr) {
    char address[CallHelperAddressTextSize];
    std::snprintf(address, sizeof address, "%p", action);
    text += " appel\xC3\xA9 par l'action : ";
    text += address;
  } else {
    text += " appel\xC3\xA9 en dehors d'une action";
  }
  text += "\n";
  return text;
}

} // namespace

TAbstractTypedEvaluable *TBaseEvaluableCallHelper::_CreateTypedEvaluable(
    std::int32_t expectedType, TEvaluable *expression, const TVariability *contextVariability,
    const TEvaluationContext *context, const char *callSite, bool lock) {
  if (expression == nullptr) {
    return nullptr;
  }
  TTypingFrame frame(contextVariability);
  frame.PushName(nullptr, EntryPointLabel);
  try {
    TAbstractTypedEvaluable *typed =
        lock ? TypeAndStatify(*expression, expectedType, context, &frame)
             : TypeAndStatifyLocked(*expression, expectedType, context, &frame);
    frame.PopName();
    return typed;
  } catch (const EStatificationException &) {
    frame.AddReport(CallHelperFailureText(expression, context, callSite), frame.FormatNameStack());
  }
  frame.FlushReports();
  return nullptr;
}

const TVariability *TBaseEvaluableCallHelper::GetTableEntryFromTag(std::uint32_t tag) {
  const TVariabilities *variabilities = TVariabilities::GetInstance();
  return variabilities != nullptr ? variabilities->GetDefault(tag >> SlotShift) : nullptr;
}

std::uint32_t TBaseEvaluableCallHelper::MakeTag(const TVariability *variability) {
  if (variability == nullptr) {
    return 0;
  }
  const std::uint32_t code = variability->GetCode();
  return (code < CallHelperNoSlot ? code : CallHelperNoSlot) << SlotShift;
}

bool TBaseEvaluableCallHelper::IsExpressionIndependentOfBindings(TEvaluable *expression) {
  if (expression == nullptr) {
    return true;
  }
  std::uint32_t count = 0;
  expression->GetDependencies(count);
  return !expression->IsRebindable() && count == 0;
}

} // namespace Qelvane::Evaluable
