// The spawn of units as production, reinforcements and the computer player ask for it: in the
// tactical game a kind that comes in companies spawns its whole company (the company object
// first, then its units placed on hexagons or in a formation around the requested point); other
// kinds, and every kind in other games, spawn one unit under a new handle. Either may be taken
// out of the world at once, for units that wait outside it (in a transport, for instance).
#pragma once

#include "ia/ModularUnitId.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TModularUnitDynamicParameters;
class TModularUnitInstance;
class TUniteDescriptor;
class TUnitCreationParameters;

// A kind with one of these flags never comes in companies (buildings among them).
constexpr std::uint32_t kSpawnStandaloneFlags[] = {4, 23, 62};
// Units of a kind with this flag stand in formation kind 3 when hexagons are on.
constexpr std::uint32_t kSpawnFormationThreeFlag = 42;
// The formation kinds of a company placed without free hexagons.
constexpr std::int32_t kSpawnFormationHexagons = 0;
constexpr std::int32_t kSpawnFormationHexagonsFlagged = 3;
constexpr std::int32_t kSpawnFormationNoHexagons = 4;
// The world modes of units taken out at once: a single unit, a company's members.
constexpr std::int32_t kSpawnLeaveModeUnit = 2;
constexpr std::int32_t kSpawnLeaveModeCompany = 0;

// True when the kind has a standalone flag.
bool IsStandaloneKind(const TUniteDescriptor &kind);
// The units of a company of the kind: "NbUniteInCompagnieToSpawn", else (below 1)
// "NbUniteInCompagnieMax", else (below 1) 1.
std::uint32_t GetCompanyUnitCount(const TUniteDescriptor &kind);

// In the tactical game a unit kind without standalone flag that names a company kind spawns its
// company (SpawnCompany); any other kind is one unit under a new handle, taken out of the world
// at once (mode 2) when outOfWorld is set. In other games: one unit under a new handle, which
// stays in the world. Answers the (first) unit, null when none was made.
// Throws EException when the kind's bank page is missing or full.
TModularUnitInstance *SpawnUnitOrCompany(TModularUnitDynamicParameters &request,
                                         TUnitCreationParameters &params,
                                         TModularUnitDescriptor &kind, std::uint32_t options,
                                         bool outOfWorld);

// Spawns the company of the unit kind around the request's position: the company object (its
// kind's, under its own handle, at the mean of the units' positions, the units' handles in the
// request's Handles), then each unit at its place. With outOfWorld every unit, then the company,
// leaves the world at once (mode 0). Answers the first unit made; null without a company kind,
// without a unit bank, or when the company object cannot be made (the units' handles are then
// given back and no unit is made). Throws EException when a bank page is missing or full, after
// giving back the handles it had reserved.
TModularUnitInstance *SpawnCompany(TModularUnitDynamicParameters &request,
                                   TUnitCreationParameters &params, TUniteDescriptor &kind,
                                   std::uint32_t options, bool outOfWorld);

} // namespace Qelvane::IA
