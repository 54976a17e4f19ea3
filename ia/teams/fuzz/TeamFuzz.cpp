// Fuzzes the reader of a side's saved state on damaged saves: any bytes load or are refused
// without reading outside them, and what a load accepted saves to bytes that load back the same.
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/Team.h"
#include "ia/save/SavedBytes.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string TeamFuzzBytes(const TTeam &side) {
  return IA::SaveToBytes([&](IA::TSaveWriter &writer) { side.FillState(writer); });
}

// The side the bytes hold, saved again; empty when the load refused them.
std::string TeamFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  IA::TBytesSaveReader bytes(data, size);
  IA::TStreamSaveReader &reader = bytes.Get();
  TTeam side(-1, 0);
  loaded = side.LoadState(reader);
  return loaded ? TeamFuzzBytes(side) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TTeam side(-1, 2);
  seeds.Add("fresh", TeamFuzzBytes(side));
  side.PiggyBank().SetMoney(100);
  side.SetState(3);
  side.SetActualScore(40);
  side.AddSnapshotScore();
  side.AddSnapshotScore();
  side.SetStartingPoints({Vector3{1.0f, 2.0f, 3.0f}});
  side.SetColor(TTeamColor{1, 2, 3, 4});
  side.IgnoreStarLimitation();
  side.GetBookkeeping()->AddIncome(12);
  seeds.Add("full", TeamFuzzBytes(side));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::TeamFuzzReload);
  return 0;
}
