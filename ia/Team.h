// A side of the battle. Messages and saves name a team by pointer in memory and by its networkable
// id on disk and on the wire; dispatch trees order teams by their number, never by address, so the
// delivery order is the same on every machine. A side enters the world's networkable database when
// it is made (player commands find it there), so the world must exist before its sides.
// A side is killable: the world holds it in its side lists and forgets it when it dies.
// The creation hooks make the objects of the request kinds that belong to a side (factory
// output, trucks, paratroopers, buildings, decoys, restored units); the base makes none, game
// scripts and the game's side classes override them. Each receives last the address of the
// request's networkable identifier, which a maker may use for the object it makes.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/Killable.h"
#include "core/runtime/QelString.h"
#include "ia/data/Networkable.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/teams/TeamStats.h"

#include <cstdint>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TBaseUnite;
class TModularUnitInstance;
class TTeam;

// Told when the local player's side changes (the side's interface listener).
class ITeamPlayerListener {
public:
  virtual ~ITeamPlayerListener() = default;
  // The world's local side became the given side.
  virtual void OnLocalSideChanged(TTeam *localSide) = 0;
};

class TTeam : public TNetworkable {
public:
  // The state of a side that still plays.
  static constexpr std::int32_t kStateActive = 6;

  // A side with a new networkable id (none while no world exists), its team number and the
  // number of the alliance it belongs to.
  explicit TTeam(std::int32_t teamnum = 0, std::int32_t alliancenum = 0)
      : TNetworkable(true), TeamNumber(teamnum), AllianceNum(alliancenum) {}
  // A side registered under a known networkable id (the load path).
  TTeam(std::int32_t networkableId, std::int32_t teamnum, std::int32_t alliancenum)
      : TNetworkable(networkableId, true), TeamNumber(teamnum), AllianceNum(alliancenum) {}

  const char *GetDebugName() const override { return "TTeam"; }

  // The team number ("teamnum"): row and column of the alliance table, index in the world's side
  // list; negative for a side that takes no part.
  std::int32_t GetTeamNumber() const { return TeamNumber; }
  void SetTeamNumber(std::int32_t teamNumber) { TeamNumber = teamNumber; }
  // The alliance number ("alliancenum"); sides of one alliance are allies.
  std::int32_t GetAllianceNum() const { return AllianceNum; }
  void SetAllianceNum(std::int32_t alliancenum) { AllianceNum = alliancenum; }
  std::int32_t GetState() const { return State; }
  void SetState(std::int32_t state) { State = state; }
  bool IsActive() const { return State == kStateActive; }
  // Index into the player colours.
  std::int32_t GetColourIndex() const { return ColourIndex; }
  void SetColourIndex(std::int32_t index) { ColourIndex = index; }
  // The player option committed for this side.
  std::int32_t GetPlayerOption() const { return PlayerOption; }
  void SetPlayerOption(std::int32_t option) { PlayerOption = option; }
  // The name of the player who plays the side (8-bit text, as the session gives it).
  const TQelString<char> &GetPlayerName() const { return PlayerName; }
  void SetPlayerName(const TQelString<char> &name) { PlayerName = name; }
  // The side's match statistics; never null.
  TTeamStats *GetBookkeeping() { return &Bookkeeping; }
  const TTeamStats *GetBookkeeping() const { return &Bookkeeping; }
  // Not owned; null when no interface follows the side.
  ITeamPlayerListener *GetPlayerListener() const { return PlayerListener; }
  void SetPlayerListener(ITeamPlayerListener *listener) { PlayerListener = listener; }

  // The side's unit list gains or loses a unit (the base keeps no list).
  virtual void AddUnit(TBaseUnite *unit) { (void)unit; }
  virtual void RemoveUnit(TBaseUnite *unit) { (void)unit; }
  // The side's signal pack (not owned; null when none is installed).
  TPackSignaux_Team_Manager *Get_PackSignaux_Team() const { return PackSignaux; }
  void Set_PackSignaux_Team(TPackSignaux_Team_Manager *pack) { PackSignaux = pack; }

  // --- Creation hooks: each returns the object made, or null (the base makes nothing) ---
  virtual TModularUnitInstance *CreateUnitFromFactory(TModularUnitDescriptor *kind,
                                                      TModularUnitInstance *factory,
                                                      std::uint8_t flag, std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateConstructionTruck(TModularUnitDescriptor *kind,
                                                        Vector3 position, float heading,
                                                        std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateParachutiste(TModularUnitDescriptor *kind, Vector3 position,
                                                   float heading, std::uint8_t flag,
                                                   std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateDepotTruck(TModularUnitDescriptor *kind, Vector3 position,
                                                 float heading, std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateFakeTarget(const Vector3 *position,
                                                 std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateFakeTargetInGeoDB(const Vector3 *position,
                                                        std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateFakeTargetGhost(const Vector3 *position,
                                                      std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateFakeTargetGhostInGeoDB(const Vector3 *position,
                                                             std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateBatiment(TModularUnitDescriptor *kind, Vector3 position,
                                               float heading, TModularUnitInstance *source,
                                               std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateUniteDefenseFromBatimentDefense(
      TModularUnitInstance *building, std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateSpawnedUnit(TModularUnitDescriptor *kind, Vector3 position,
                                                  float heading, std::int32_t *networkableId);
  // A base unit restored from a save, under its saved networkable id.
  virtual TModularUnitInstance *CreateUnitFromSave(TModularUnitDescriptor *kind,
                                                   std::int32_t savedNetworkableId,
                                                   const Vector3 *position, float heading,
                                                   std::int32_t restoreValue,
                                                   std::int32_t *networkableId);
  virtual TModularUnitInstance *CreateMaskorrUnit(TModularUnitDescriptor *kind, Vector3 position,
                                                  float heading, std::int32_t *networkableId);

private:
  std::int32_t TeamNumber;
  std::int32_t AllianceNum;
  std::int32_t State = 0;
  std::int32_t ColourIndex = 0;
  std::int32_t PlayerOption = 0;
  ITeamPlayerListener *PlayerListener = nullptr;
  TPackSignaux_Team_Manager *PackSignaux = nullptr;
  TQelString<char> PlayerName;
  TTeamStats Bookkeeping;
};

} // namespace Qelvane::IA
