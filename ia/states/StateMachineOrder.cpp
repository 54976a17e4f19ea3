#include "ia/states/StateMachineOrder.h"

#include "ia/data/SaveReferences.h"
#include "ia/save/SaveStream.h"
#include "ia/unit/OrderType.h"

#include <limits>

namespace Qelvane::IA {
namespace {

// Flags of the block saved before the order kind.
constexpr int kLeadingFlags = 5;

} // namespace

TStateMachineOrder::TStateMachineOrder() {
  Type = TOrderType::DoNothing;
  Target = TModularUnitId();
  const float infinity = std::numeric_limits<float>::infinity();
  Position = Vector3{infinity, infinity, infinity};
  Mode = 0;
  IssueTime = 0.0f;
  Counter = 0;
}

void WriteOrderOptions(TSaveWriter &writer, const TOrderParams &params) {
  for (int i = 0; i < kLeadingFlags; ++i) {
    writer.WriteValue<std::uint8_t>(params.Flags[i]);
  }
  writer.WriteValue<std::int32_t>(params.OrderType);
  // Block bytes 18, 16, 5 and 17.
  writer.WriteValue<std::uint8_t>(params.LateFlags[2]);
  writer.WriteValue<std::uint8_t>(params.LateFlags[0]);
  writer.WriteValue<std::uint8_t>(params.Flags[5]);
  writer.WriteValue<std::uint8_t>(params.LateFlags[1]);
}

TOrderParams ReadOrderOptions(TSaveReader &reader) {
  TOrderParams params;
  for (int i = 0; i < kLeadingFlags; ++i) {
    params.Flags[i] = reader.ReadValue<std::uint8_t>();
  }
  params.OrderType = reader.ReadValue<std::int32_t>();
  params.LateFlags[2] = reader.ReadValue<std::uint8_t>();
  params.LateFlags[0] = reader.ReadValue<std::uint8_t>();
  params.Flags[5] = reader.ReadValue<std::uint8_t>();
  params.LateFlags[1] = reader.ReadValue<std::uint8_t>();
  params.Count = TOrderParams::kDefaultCount;
  return params;
}

void TStateMachineOrder::Write(TSaveWriter &writer) const {
  writer.WriteValue<std::int32_t>(Serial);
  writer.WriteValue<std::int32_t>(Type);
  SaveUnitReference(writer, Target);
  writer.WriteValue<float>(Position.x);
  writer.WriteValue<float>(Position.y);
  writer.WriteValue<float>(Position.z);
  WriteOrderOptions(writer, Params);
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
  read.Params = ReadOrderOptions(reader);
  read.Mode = reader.ReadValue<std::int32_t>();
  read.IssueTime = reader.ReadValue<float>();
  if (reader.HasFailed()) {
    return false;
  }
  *this = read;
  return true;
}

} // namespace Qelvane::IA
