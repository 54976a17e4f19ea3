// The map a simrun battle plays on: the generated test map's folder mounted as "DATASMAP", its
// compiled description loaded (terrains, hexagon configuration naming the map information file),
// and the world's map information and path finder made from it through the world's own loading
// entry; the sides take the starting points of the map's scenario, as the game's scripts give
// them. Seeded path requests on that map check that routes are part of the deterministic result:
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
class TNativeGameFlow;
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
  // transaction named dataName); false with a message when the folder does not exist or the data
  // does not load.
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

// Reads the starting points of the map's scenario (the file its compiled description, named
// "$/<dataName>/Map", gives) and hands each playing side the points of its alliance, by priority
// then in the file's order; sides of one alliance take them in turn, each its own first. False,
// with nothing changed, when the scenario does not read; a map without points changes nothing.
bool SimrunGiveStartingPoints(const std::string &dataName, IA::TNativeGameFlow &flow);

// With a map in the options: loads its map information into the flow's world, gives the sides
// of a new battle the map's starting points and, when asked, answers the options' path requests (drawn from the
// run's seed) and prints their digest; false when the map information or its scenario does not
// load. True without a map.
bool SimrunPrepareMap(const TSimrunOptions &options, IA::TNativeGameFlow &flow,
                      std::FILE *messages);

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
