// The map a simrun battle plays on: the generated test map's folder mounted as "DATASMAP", its
// compiled description loaded (terrains, hexagon configuration naming the map information file),
// and the world's map information and path finder made from it through the world's own loading
// entry. Seeded path requests on that map check that routes are part of the deterministic result:
// their saved bytes digest the same in every process and build. Message boxes, which a headless
// run has nobody to show, are printed as simrun messages.
#pragma once

#include "core/platform/MessageBoxPresenter.h"
#include "core/runtime/MD5Digest.h"
#include "reflection/ndf/NDFTransaction.h"
#include "tools/simrun/SimrunOptions.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace Qelvane::IA {
class TKordaneTerrainsManager;
class TWorld;
} // namespace Qelvane::IA

namespace Qelvane::Simrun {

// The test map's data, held for the whole process.
class TSimrunMapData {
public:
  TSimrunMapData();
  // Unloads the map's data.
  ~TSimrunMapData();
  TSimrunMapData(const TSimrunMapData &) = delete;
  TSimrunMapData &operator=(const TSimrunMapData &) = delete;

  // Mounts folder as "DATASMAP" in the current file system and loads the map's compiled data (the
  // transaction named dataName); false with a message when the data does not load.
  bool Load(const std::string &folder, const std::string &dataName, std::string &error);

private:
  std::unique_ptr<IA::TKordaneTerrainsManager> Terrains;
  refptr<TNDFTransaction> Transaction;
};

// Loads the loaded map data's map information into the world and says so on messages; false when
// the file is missing or does not read (the loader's box says why).
bool SimrunLoadMapInfo(IA::TWorld &world, std::FILE *messages);

// What count path requests drawn from a seed gave.
struct TSimrunPathSummary {
  // Of the found flags and saved bytes of every path, in request order.
  MD5Digest Digest;
  std::uint32_t Found = 0;
  std::uint32_t Segments = 0;
  std::uint32_t RoadSegments = 0;
};

// Answers count requests drawn from seed with the world's finder: end points over the map and a
// little beyond, every search mode, the tactical movement kinds, with and without a road weight.
TSimrunPathSummary SimrunAnswerPaths(IA::TWorld &world, std::uint32_t count, std::uint64_t seed);

// With a map in the options: loads its map information into the world and, when asked, answers
// the options' path requests (drawn from the run's seed) and prints their digest; false when the
// map information does not load. True without a map.
bool SimrunPrepareMap(const TSimrunOptions &options, IA::TWorld &world, std::FILE *messages);

// Prints every message box to a file as "simrun: box: <text>" and answers Ok.
class TSimrunBoxPrinter final : public Platform::MessageBoxPresenter {
public:
  // Installs itself until destroyed.
  explicit TSimrunBoxPrinter(std::FILE *out);
  ~TSimrunBoxPrinter() override;
  TSimrunBoxPrinter(const TSimrunBoxPrinter &) = delete;
  TSimrunBoxPrinter &operator=(const TSimrunBoxPrinter &) = delete;

  int Present(const Platform::MessageBoxRequest &request) override;

private:
  std::FILE *Out;
  Platform::MessageBoxPresenter *Previous;
};

} // namespace Qelvane::Simrun
