#include "ia/groups/TargetFactory.h"

#include "ia/groups/TargetFormation.h"
#include "ia/groups/TargetPosition.h"
#include "ia/modular/TargetEscapeUnit.h"
#include "ia/save/SaveStream.h"

namespace Qelvane::IA {

std::int32_t GetTargetTypeCode(const TTarget *target) {
  return target != nullptr ? target->GetTargetKind() : kTargetNone;
}

std::unique_ptr<TTarget> CreateTarget(std::int32_t code) {
  switch (code) {
  case kTargetEscapeUnit:
    return std::make_unique<TTargetEscapeUnit>();
  case kTargetFormation:
    return std::make_unique<TTargetFormation>();
  case kTargetPositionDefaultPathFind:
    return std::make_unique<TTargetPositionDefaultPathFind>();
  default:
    return nullptr;
  }
}

void SaveTarget(const TTarget *target, TSaveWriter &writer) {
  writer.WriteValue<std::int32_t>(GetTargetTypeCode(target));
  if (target != nullptr) {
    target->FillState(writer);
  }
}

std::unique_ptr<TTarget> LoadTarget(TSaveReader &reader) {
  const auto code = reader.ReadValue<std::int32_t>();
  if (code == kTargetNone) {
    return nullptr;
  }
  std::unique_ptr<TTarget> target = CreateTarget(code);
  // The fields of a target of an unknown code cannot be skipped: reading on would take them for
  // the owner's own, so the load fails here.
  if (target == nullptr) {
    reader.MarkFailed();
    return nullptr;
  }
  if (!target->LoadState(reader)) {
    return nullptr;
  }
  return target;
}

} // namespace Qelvane::IA
