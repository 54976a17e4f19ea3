#include "evaluable/CommonValueType.h"

#include "core/runtime/MessageBox.h"
#include "core/runtime/StringStreamable.h"
#include "evaluable/AbstractTypedEvaluable.h"
#include "evaluable/StatificationException.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::Evaluable {

namespace {

constexpr TCommonValueTypeTable MakeCommonValueTypeTable() {
  TCommonValueTypeTable table;
  for (std::int32_t a = 0; a < CommonValueTypeCount; ++a) {
    for (std::int32_t b = 0; b < CommonValueTypeCount; ++b) {
      table.Entries[a][b] = std::int8_t(a == b ? a : -1);
    }
  }
  table.Entries[RTTI::TypeCode::Int][RTTI::TypeCode::Float] = RTTI::TypeCode::Float;
  table.Entries[RTTI::TypeCode::Float][RTTI::TypeCode::Int] = RTTI::TypeCode::Float;
  return table;
}

TQelString<char> ChoiceTypeName(std::int32_t code) {
  const char *name = RTTI::GetTypeCodeName(code);
  return TQelString<char>(name != nullptr ? name : "?");
}

} // namespace

constinit const TCommonValueTypeTable CommonValueTypeTable = MakeCommonValueTypeTable();

TChoiceValueTypes FoldChoiceValueTypes(TAbstractTypedEvaluable *const *choices,
                                       std::uint32_t count, const TVariability *start,
                                       const TChoiceTypeClash &clash) {
  TChoiceValueTypes fold;
  fold.Variability = start;
  const TVariability *constant = GetVariabilityAt(TVariabilities::Constant);
  fold.ValueType = count != 0 ? choices[0]->GetValueType() : -1;
  for (std::uint32_t i = 0; i < count; ++i) {
    const TAbstractTypedEvaluable &choice = *choices[i];
    fold.Variability =
        TAbstractTypedEvaluable::CombineVariabilities(fold.Variability, choice.GetVariability());
    fold.AllConstant = fold.AllConstant && choice.GetVariability() == constant;
    const std::int32_t shared = CommonValueTypeTable.Get(fold.ValueType, choice.GetValueType());
    if (shared < 0) {
      TMessageBoxDescription box;
      box.SourceLine = clash.SourceLine;
      box.Icon = MBI_Error;
      box.Buttons = MBB_IgnoreOnceIgnoreAlwaysQuit;
      box.Caption = "Quit game ?";
      const TQelString<char> firstName = ChoiceTypeName(fold.ValueType);
      const TQelString<char> secondName = ChoiceTypeName(choice.GetValueType());
      const TStringStreamableImpl<TQelString<char>> first(firstName);
      const TStringStreamableImpl<TQelString<char>> second(secondName);
      const TStringStreamable *parameters[] = {&first, &second};
      box.Show(clash.Format, parameters, 2);
      // No node kind exists without a common type: going on would build from a table at -1.
      throw EStatificationException();
    }
    fold.ValueType = shared;
  }
  return fold;
}

} // namespace Qelvane::Evaluable
