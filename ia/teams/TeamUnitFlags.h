// The unit flags a side reads to sort its units and to take them out of the battle, by the
// numbers units and kinds carry them under (the scripts' names in the comments).
#pragma once

#include "ia/unit/BaseUnite.h"

#include <cstdint>

namespace Qelvane::IA::TeamUnitFlags {

inline constexpr std::uint32_t kAvion = 2;                  // avion
inline constexpr std::uint32_t kBatiment = 4;               // batiment
inline constexpr std::uint32_t kBatimentDefense = 6;        // batiment_defense
inline constexpr std::uint32_t kBatimentDepot = 7;          // batiment_depot
inline constexpr std::uint32_t kBatimentHq = 8;             // batiment_hq
inline constexpr std::uint32_t kDalleBatimentDepot = 23;    // dalle_batiment_depot
inline constexpr std::uint32_t kFake = 29;                  // fake
inline constexpr std::uint32_t kFakeBatiment = 30;          // fake_batiment
inline constexpr std::uint32_t kFakeTruck = 31;             // fake_truck
inline constexpr std::uint32_t kGhost = 33;                 // ghost
inline constexpr std::uint32_t kHasWeapon = 40;             // has_weapon
inline constexpr std::uint32_t kLdDetectable = 43;          // ld_detectable
inline constexpr std::uint32_t kTransportParachutiste = 59; // transport_parachutiste
inline constexpr std::uint32_t kTruck = 62;                 // truck
inline constexpr std::uint32_t kTruckConstruction = 63;     // truck_construction
inline constexpr std::uint32_t kTruckDevise = 64;           // truck_devise
inline constexpr std::uint32_t kAircraftKind = 67;          // the kind bit of aircraft
inline constexpr std::uint32_t kHandedOver = 75;            // status: handed to another side
inline constexpr std::uint32_t kSecondSpecialState = 85;    // status: second special state
inline constexpr std::uint32_t kBatimentAdministratif = 91; // batiment_administratif

// The unit's current flag set holds the flag.
inline bool Has(const TBaseUnite &unit, std::uint32_t flag) { return unit.GetFlags().Test(flag); }

} // namespace Qelvane::IA::TeamUnitFlags
