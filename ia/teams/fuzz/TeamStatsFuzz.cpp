// Fuzzes the reader of a side's match statistics on damaged saves: any bytes load or are refused
// without reading outside them, and what a load accepted saves to bytes that load back the same.
#include "core/files/MemoryStream.h"
#include "core/testsupport/fuzz/FuzzSupport.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/TeamStats.h"
#include "ia/unit/BaseUnite.h"

#include <cstdint>
#include <string>

namespace Qelvane::Fuzz {

using namespace IA;
namespace {

std::string TeamStatsFuzzBytes(const TTeamStats &stats) {
  TMemoryStream stream;
  stats.FillState(stream);
  const auto *data = static_cast<const char *>(stream.GetData());
  return std::string(data, data + stream.GetSize());
}

// The record the bytes hold, saved again; empty when the load refused them.
std::string TeamStatsFuzzReload(const std::uint8_t *data, std::size_t size, bool &loaded) {
  TMemoryStream stream;
  stream.Write(data, static_cast<std::uint32_t>(size));
  stream.SetPosition(0);
  TTeamStats stats;
  loaded = stats.LoadState(stream);
  return loaded ? TeamStatsFuzzBytes(stats) : std::string();
}

} // namespace

void WriteSeeds(TSeedWriter &seeds) {
  TUniteDescriptor tank(9201);
  tank.SetFactory(8);
  TBaseUnite first(TModularUnitId(1), &tank), second(TModularUnitId(2), &tank);
  first.SetName(u"\u00c9clair");
  TTeamStats stats;
  seeds.Add("empty", TeamStatsFuzzBytes(stats));
  stats.RecordProduced(&tank);
  stats.RecordKill(&tank, nullptr, &tank, 40);
  stats.RecordUnitKill(&first, &second);
  stats.RecordUnitLost(&second, &first);
  stats.RecordExperienceChange(&first, 0, 1);
  stats.RecordCommandPoints(&first, 3);
  stats.AddIncome(12);
  seeds.Add("full", TeamStatsFuzzBytes(stats));
}

} // namespace Qelvane::Fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  Qelvane::Fuzz::CheckReloadIsStable(data, size, Qelvane::Fuzz::TeamStatsFuzzReload);
  return 0;
}
