#include "evaluable/BaseTable.h"

#include "evaluable/Evaluable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedTable.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"

#include <bit>

namespace Qelvane::Evaluable {

namespace {

// 1/255 as the single-precision constant colour bytes are scaled by (a multiply, not a divide).
const float ColorByteScale = std::bit_cast<float>(std::uint32_t(0x3B808081));

} // namespace

QEL_IMPLEMENT_CLASS(TBaseTable, 0, &TBaseTable::RegisterProperties)
QEL_IMPLEMENT_CLASS(TFloatTable, 0, &TFloatTable::RegisterProperties)
QEL_IMPLEMENT_CLASS(TFloat3Table, 0, &TFloat3Table::RegisterProperties)
QEL_IMPLEMENT_CLASS(TColorTable, 0, &TColorTable::RegisterProperties)

void TBaseTable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create("Interpolate",
                                                             &TBaseTable::Interpolate)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "IndexBetween0AndCountMinusOne", &TBaseTable::IndexBetween0AndCountMinusOne)));
}

TAbstractTypedEvaluable *TBaseTable::CreateTypedCall(TEvaluable *const *untyped,
                                                     TAbstractTypedEvaluable *const *,
                                                     std::uint32_t count,
                                                     TGlobalEvaluableCache &cache,
                                                     const TEvaluationContext *context,
                                                     TTypingFrame *frame) {
  if (count != 1) {
    throw EStatificationException();
  }
  return CreateTypedTable(
      GetTypedEvaluable(*untyped[0], cache, context, frame, false, RTTI::TypeCode::Float));
}

void TFloatTable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<float>>::Create("Values",
                                                                       &TFloatTable::Values)));
}

TAbstractTypedEvaluable *TFloatTable::CreateTypedTable(TAbstractTypedEvaluable *index) {
  return CreateTypedFloatTable(index, Values.data(), Values.size(), Interpolate,
                               IndexBetween0AndCountMinusOne);
}

void TFloat3Table::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<QelVector<float, 3>>>::Create(
          "Values", &TFloat3Table::Values)));
}

TAbstractTypedEvaluable *TFloat3Table::CreateTypedTable(TAbstractTypedEvaluable *index) {
  return CreateTypedFloat3Table(index, Values.data(), Values.size(), Interpolate,
                                IndexBetween0AndCountMinusOne);
}

void TColorTable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<ColorRGBA>>::Create("Colors",
                                                                           &TColorTable::Colors)));
}

void TColorTable::QelLoaded(RTTI::TQelLoadedContext *context) {
  TBaseTable::QelLoaded(context);
  FloatColors.Clear();
  FloatColors.Reserve(Colors.size());
  for (const ColorRGBA &color : Colors) {
    FloatColors.push_back(QelVector<float, 4>{float(color.r) * ColorByteScale,
                                              float(color.g) * ColorByteScale,
                                              float(color.b) * ColorByteScale,
                                              float(color.a) * ColorByteScale});
  }
}

TAbstractTypedEvaluable *TColorTable::CreateTypedTable(TAbstractTypedEvaluable *index) {
  return CreateTypedColorTable(index, FloatColors.data(), FloatColors.size(), Interpolate,
                               IndexBetween0AndCountMinusOne);
}

} // namespace Qelvane::Evaluable
