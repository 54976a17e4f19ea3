// Fuzzes the movement path's load, which reads saved games: any bytes load the whole segments
// they hold and stop, never reading past the bytes or reserving memory for a damaged count.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/movement/Path.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

namespace {

std::string PathFuzzBytes(const IA::TPath &path) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { path.FillState(writer); });
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  IA::TPath path;
  seeds.Add("empty", PathFuzzBytes(path));
  path.AddSegment(IA::TSegmentPath({0, 0}, {100, 0}, 3));
  path.AddSegment(IA::TSegmentPath({100, 0}, {100, 250}));
  path.SetSharedRoute(true);
  seeds.Add("two-segments", PathFuzzBytes(path));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  using namespace Qelvane;
  if (size > 0xFFFFFFFFu) {
    return 0;
  }
  IA::TBytesSaveReader bytes(data, size);
  IA::TStreamSaveReader &reader = bytes.Get();
  IA::TPath path;
  path.LoadState(reader);
  // What loaded is used as any path is: measured, normalised and written again.
  (void)path.GetCost(0.5f);
  path.Normalise();
  (void)Fuzz::PathFuzzBytes(path);
  return 0;
}
