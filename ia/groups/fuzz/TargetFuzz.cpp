// Fuzzes the order targets' load, which reads saved games: a damaged record gives no target or a
// whole one, never reading past the bytes.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/groups/TargetFactory.h"
#include "ia/groups/TargetFormation.h"
#include "ia/groups/TargetPosition.h"
#include "ia/modular/TargetEscapeUnit.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string TargetFuzzBytes(const IA::TTarget *target) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { IA::SaveTarget(target, writer); });
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  seeds.Add("none", TargetFuzzBytes(nullptr));
  IA::TPath path;
  path.AddSegment(IA::TSegmentPath({0, 0}, {100, 0}, 3));
  path.AddSegment(IA::TSegmentPath({100, 0}, {100, 250}));
  const IA::TTargetFormation formation(IA::kPathSearchLayerWithRoads, path);
  seeds.Add("formation", TargetFuzzBytes(&formation));
  IA::TTargetPositionDefaultPathFind position(path, IA::kPathSearchLayer, 1);
  position.SetOverrides(1.0f, 2.0f);
  seeds.Add("position", TargetFuzzBytes(&position));
  IA::TTargetEscapeUnit escape(nullptr, 300.0f);
  IA::TPathMover mover;
  escape.ComputePath(mover);
  seeds.Add("escape", TargetFuzzBytes(&escape));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  IA::TBytesSaveReader bytes(data, size);
  IA::TStreamSaveReader &reader = bytes.Get();
  const std::unique_ptr<IA::TTarget> target = IA::LoadTarget(reader);
  if (target != nullptr) {
    (void)target->GetDestination();
    (void)target->GetRemainingDistance({0.0f, 0.0f}, 0);
    (void)Fuzz::TargetFuzzBytes(target.get());
  }
  return 0;
}
