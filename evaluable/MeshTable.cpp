#include "evaluable/MeshTable.h"

#include "evaluable/Evaluable.h"
#include "evaluable/StatificationException.h"
#include "evaluable/TypedSelect.h"
#include "evaluable/TreeRelease.h"
#include "evaluable/TypingDriver.h"
#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/TypeCodes.h"

namespace Qelvane::Evaluable {

namespace {

// Meshes travel as plain reflected-object pointers.
using TMeshPointer = RTTI::TBaseClass *;

} // namespace

TMeshTable::~TMeshTable() { ReleaseAllWithoutRecursion(Values); }

QEL_IMPLEMENT_CLASS(TMeshTable, 0, &TMeshTable::RegisterProperties)

void TMeshTable::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<evector<refptr<TEvaluable>>>::Create(
          "Values", &TMeshTable::Values)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<bool>::Create(
          "IndexBetween0AndCountMinusOne", &TMeshTable::IndexBetween0AndCountMinusOne)));
}

TAbstractTypedEvaluable *TMeshTable::CreateTypedCall(TEvaluable *const *untyped,
                                                     TAbstractTypedEvaluable *const *typed,
                                                     std::uint32_t count,
                                                     TGlobalEvaluableCache &cache,
                                                     const TEvaluationContext *context,
                                                     TTypingFrame *frame) {
  if (count != 1 || Values.empty()) {
    throw EStatificationException();
  }
  TAbstractTypedEvaluable *index = typed != nullptr ? typed[0] : nullptr;
  if (index == nullptr || index->GetValueType() != RTTI::TypeCode::Float) {
    index = GetTypedEvaluable(*untyped[0], cache, context, frame, false, RTTI::TypeCode::Float);
  }
  evector<TAbstractTypedEvaluable *> meshes;
  TypeAll(Values.data(), Values.size(), std::uint32_t(sizeof(refptr<TEvaluable>)), cache, context,
          frame, meshes);
  bool allConstant = true;
  const TVariability *constant = GetVariabilityAt(TVariabilities::Constant);
  for (TAbstractTypedEvaluable *mesh : meshes) {
    // Anything but an object pointer would be read as one.
    if (mesh->GetValueType() != TFunctionResultValueTraits<TMeshPointer>::Code) {
      throw EStatificationException();
    }
    allConstant = allConstant && mesh->GetVariability() == constant;
  }
  const TChoiceList choices{meshes.data(), meshes.size()};
  if (allConstant) {
    return new TTypedSelectFromConstants<TMeshPointer>(index->GetVariability(), index, choices,
                                                       context, IndexBetween0AndCountMinusOne);
  }
  // A mesh that changes more often than the index must not be frozen at the index's level.
  const TVariability *variability = index->GetVariability();
  for (TAbstractTypedEvaluable *mesh : meshes) {
    variability = TAbstractTypedEvaluable::CombineVariabilities(variability, mesh->GetVariability());
  }
  return new TTypedSelect<TMeshPointer>(variability, index, choices,
                                        IndexBetween0AndCountMinusOne);
}

} // namespace Qelvane::Evaluable
