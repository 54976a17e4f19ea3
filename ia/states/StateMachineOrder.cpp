#include "ia/states/StateMachineOrder.h"

#include "ia/data/SaveReferences.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/OrderType.h"

#include <limits>

namespace Qelvane::IA {

TStateMachineOrder::TStateMachineOrder() {
  Type = TOrderType::DoNothing;
  Target = TModularUnitId();
  const float infinity = std::numeric_limits<float>::infinity();
  Position = Vector3{infinity, infinity, infinity};
  Mode = 0;
  IssueTime = 0.0f;
  Counter = 0;
}

void TStateMachineOrder::Write(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(Serial);
  writer.WriteValue<std::int32_t>(Type);
  SaveUnitReference(writer, Target);
  writer.WriteValue<float>(Position.x);
  writer.WriteValue<float>(Position.y);
  writer.WriteValue<float>(Position.z);
  Params.FillState(writer);
  writer.WriteValue<std::int32_t>(Mode);
  writer.WriteValue<float>(IssueTime);
}

bool TStateMachineOrder::Read(TSaveReader &reader) {
  TStateMachineOrder read;
  read.Serial = reader.ReadValue<std::int32_t>();
  read.Type = reader.ReadValue<std::int32_t>();
  read.Target = LoadUnitReference(reader);
  read.Position.x = reader.ReadValue<float>();
  read.Position.y = reader.ReadValue<float>();
  read.Position.z = reader.ReadValue<float>();
  read.Params.LoadState(reader);
  read.Mode = reader.ReadValue<std::int32_t>();
  read.IssueTime = reader.ReadValue<float>();
  if (reader.HasFailed()) {
    return false;
  }
  *this = read;
  return true;
}

} // namespace Qelvane::IA
