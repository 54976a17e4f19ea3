#include "reflection/rtti/PropertyBlock.h"

#include "reflection/rtti/ClassImplementation.h"
#include "reflection/rtti/PropertyFastAndDumbReadWriteField.h"
#include "reflection/rtti/QelBValues.h"

#include <algorithm>

namespace Qelvane {

QEL_IMPLEMENT_CLASS(TPropertyBlock, 0, &TPropertyBlock::RegisterProperties)

TPropertyBlock::TPropertyBlock() = default;

TPropertyBlock::~TPropertyBlock() = default;

void TPropertyBlock::RegisterProperties(RTTI::TMetaClass *metaClass) {
  metaClass->RegisterProperty(
      refptr<RTTI::IAbstractProperty>(RTTI::TPropertyFastAndDumbReadWriteField<TParameters>::Create(
          "ParameterDico", &TPropertyBlock::Parameters)));
  metaClass->RegisterProperty(refptr<RTTI::IAbstractProperty>(
      RTTI::TPropertyFastAndDumbReadWriteField<TTags>::Create("Tags", &TPropertyBlock::Tags)));
}

void TPropertyBlock::QelLoaded(RTTI::TQelLoadedContext *context) {
  RTTI::TBaseClass::QelLoaded(context);
  Finish();
}

bool TPropertyBlock::HasTag(TTag tag) const {
  return std::find(Tags.begin(), Tags.end(), tag) != Tags.end();
}

void TPropertyBlock::Finish() {
  if (Parameters.size() >= 2) {
    std::stable_sort(Parameters.begin(), Parameters.end(),
                     [](const TParameter &a, const TParameter &b) {
                       return a.first.GetIndex() < b.first.GetIndex();
                     });
  }
  if (Tags.size() >= 2) {
    std::sort(Tags.begin(), Tags.end(), [](TTag a, TTag b) { return a.GetIndex() < b.GetIndex(); });
  }
}

void TPropertyBlock::AddTag(TTag tag) {
  if (!HasTag(tag)) {
    Tags.push_back(tag);
  }
  Finish();
}

void TPropertyBlock::RemoveTag(TTag tag) {
  TTag *found = std::find(Tags.begin(), Tags.end(), tag);
  if (found != Tags.end()) {
    Tags.Erase(found, found + 1);
  }
  Finish();
}

void TPropertyBlock::Assign(const TPropertyBlock &other) {
  if (&other == this) {
    return;
  }
  Parameters = other.Parameters;
  Tags = other.Tags;
}

void TPropertyBlock::Merge(const TPropertyBlock &other) {
  if (&other == this) {
    return;
  }
  for (const TParameter &parameter : other.Parameters) {
    const bool present =
        std::any_of(Parameters.begin(), Parameters.end(),
                    [&](const TParameter &own) { return own.first == parameter.first; });
    if (!present) {
      Parameters.push_back(parameter);
    }
  }
  for (const TTag &tag : other.Tags) {
    Tags.push_back(tag);
  }
  Finish();
}

} // namespace Qelvane
