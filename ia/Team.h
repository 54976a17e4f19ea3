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
#include "ia/teams/TeamMoneyAccount.h"
#include "ia/teams/TeamStats.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TBaseUnite;
class TModularUnitInstance;
class TBaseUnite;
class TTeam;
namespace AlliancesManager {
class TAlliance;
}

// A side's colour: red, green, blue, alpha bytes.
struct TTeamColor {
  std::uint8_t R = 0xFF, G = 0xFF, B = 0xFF, A = 0xFF;
  bool operator==(const TTeamColor &) const = default;
};

// The player colour table that colours other sides relative to the local player (observer views
// and relative colours); installed by the interface, absent in a headless simulation.
class ITeamColorTable {
public:
  virtual ~ITeamColorTable() = default;
  // The colour of `team` as the local player sees it, for the two flags of GetDisplayColor.
  virtual TTeamColor GetRelativeColor(const TTeam *team, bool relative, bool variant) const = 0;
};

// Told when the local player's side changes (the side's interface listener).
class ITeamPlayerListener {
public:
  virtual ~ITeamPlayerListener() = default;
  // The world's local side became the given side.
  virtual void OnLocalSideChanged(TTeam *localSide) = 0;
};

class TTeam : public TNetworkable, public TPackSignaux_Team_Listener {
public:
  // The state of a side that still plays.
  static constexpr std::int32_t kStateActive = 6;
  // The defeat state of a side that surrendered.
  static constexpr std::int32_t kStateSurrender = 3;
  // The team signal that tells a side's elimination.
  static constexpr EPackSignaux_Team kEliminatedSignal = EPackSignaux_Team::Signal5;
  // Colour bytes to shader components.
  static constexpr float kColorByteScale = 0.003921569f;

  // A side with a new networkable id (none while no world exists), its team number and the
  // number of the alliance it belongs to.
  explicit TTeam(std::int32_t teamnum = 0, std::int32_t alliancenum = 0)
      : TNetworkable(true), TeamNumber(teamnum), AllianceNum(alliancenum) {}
  // A side registered under a known networkable id (the load path).
  TTeam(std::int32_t networkableId, std::int32_t teamnum, std::int32_t alliancenum)
      : TNetworkable(networkableId, true), TeamNumber(teamnum), AllianceNum(alliancenum) {}
  ~TTeam() override;

  const char *GetDebugName() const override { return "TTeam"; }

  // The team number ("teamnum"): row and column of the alliance table, index in the world's side
  // list; negative for a side that takes no part.
  std::int32_t GetTeamNumber() const { return TeamNumber; }
  void SetTeamNumber(std::int32_t teamNumber) { TeamNumber = teamNumber; }
  // The alliance number ("alliancenum"); the alliance table groups sides by it.
  std::int32_t GetAllianceNum() const { return AllianceNum; }
  void SetAllianceNum(std::int32_t alliancenum) { AllianceNum = alliancenum; }
  // The defeat state: 0 time, 1 score, 2 army destroyed, 3 surrender, 4 invoke, 5 local player
  // disconnected; 6 while the side still fights.
  std::int32_t GetState() const { return State; }
  void SetState(std::int32_t state) { State = state; }
  bool IsActive() const { return State == kStateActive; }
  // The side left the battle (any defeat state but 6).
  bool IsDefeated() const { return State != kStateActive; }
  // The side surrendered (defeat state 3).
  bool HasSurrender() const { return State == kStateSurrender; }

  // The current score.
  std::int32_t GetActualScore() const { return Score; }
  void SetActualScore(std::int32_t score) { Score = score; }
  // The computer plays this side ("is_IA").
  bool Is_IA() const { return IsIA; }
  void Set_IA(bool computer) { IsIA = computer; }
  // Money sharing with the alliance (on at creation).
  bool IsSharingMoney() const { return SharingMoney; }
  void SetSharingMoney(bool sharing) { SharingMoney = sharing; }

  // --- Colours ---
  // Stores the side's own colour (scripts override it).
  virtual void SetColor(const TTeamColor &color) { Color = color; }
  const TTeamColor &GetColorAsByte4() const { return Color; }
  // The own colour's bytes times 1/255, in red, green, blue, alpha order.
  void GetColorAsFloat4(float out[4]) const;
  // The colour other code shows this side in: the colour table's answer when the local side is
  // an observer or either flag is set and a table is installed; else the own colour.
  TTeamColor GetDisplayColor(bool relative, bool variant) const;
  // The process's colour table (null: every side shows its own colour); not owned.
  static void SetColorTable(const ITeamColorTable *table);
  // Whether the local player's side is one of the world's observer sides (set by the world).
  static void SetLocalSideIsObserver(bool observer);

  // --- Team signals ---
  // Moves this side's elimination listener from the previous manager to the new one (either may
  // be null); the side emits its signals through it.
  void Set_PackSignaux_Team(TPackSignaux_Team_Manager *manager);
  TPackSignaux_Team_Manager *Get_PackSignaux_Team() const { return SignalManager; }

  // --- Alliances, read and written through the world's alliance table by team number ---
  bool IsAllie(const TTeam *other) const;
  bool IsEnnemi(const TTeam *other) const;
  bool IsNeutre(const TTeam *other) const;
  bool IsAllie(std::int32_t otherTeamNumber) const;
  bool IsEnnemi(std::int32_t otherTeamNumber) const;
  bool IsNeutre(std::int32_t otherTeamNumber) const;
  void SetAllie(const TTeam *other);
  void SetAllieBidirectionnel(const TTeam *other);
  void SetNeutre(const TTeam *other);
  void SetNeutreBidirectionnel(const TTeam *other);
  void SetEnnemi(const TTeam *other);
  void SetEnnemiBidirectionnel(const TTeam *other);
  // Takes the other side's alliance number, money sharing and relations.
  void JoinOtherTeamAlliance(const TTeam *other);
  std::int32_t GetNumberOfAllies() const;
  std::int32_t GetNumberOfEnemies() const;
  std::int32_t GetNumberOfNeutrals() const;
  // The alliance record of this side's alliance number; null without table or record.
  AlliancesManager::TAlliance *Alliance() const;

  // --- Membership: the side's unit lists (their bodies come with the side's unit lists) ---
  // A unit joins the side.
  virtual void AddUnit(TBaseUnite *unit);
  // A unit leaves the side.
  virtual void RemoveUnit(TBaseUnite *unit);
  // Index into the player colours.
  std::int32_t GetColourIndex() const { return ColourIndex; }
  void SetColourIndex(std::int32_t index) { ColourIndex = index; }
  // The player option committed for this side.
  std::int32_t GetPlayerOption() const { return PlayerOption; }
  void SetPlayerOption(std::int32_t option) { PlayerOption = option; }
  // The name of the player who plays the side (8-bit text, as the session gives it).
  const TQelString<char> &GetPlayerName() const { return PlayerName; }
  void SetPlayerName(const TQelString<char> &name) { PlayerName = name; }
  // The side's money account; never null.
  ITeamMoneyAccount &PiggyBank() { return *Money; }
  const ITeamMoneyAccount &PiggyBank() const { return *Money; }
  // The side's match statistics; never null.
  TTeamStats *GetBookkeeping() { return &Bookkeeping; }
  const TTeamStats *GetBookkeeping() const { return &Bookkeeping; }
  // Not owned; null when no interface follows the side.
  ITeamPlayerListener *GetPlayerListener() const { return PlayerListener; }
  void SetPlayerListener(ITeamPlayerListener *listener) { PlayerListener = listener; }

  // --- Creation hooks: each returns the object made, or null (the base makes nothing but the
  // spawned base unit) ---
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

  // The camp type the scripts give the side (the base only stores it).
  virtual void SetTypeCamp(std::int32_t type) { CampType = type; }
  std::int32_t GetTypeCamp() const { return CampType; }

  // --- Score gains ---
  // Points of the score reason (1 unit kills, 3 money changes) at a world position: added to the
  // score and to the alliance's score.
  void AddScore(std::int32_t points, const Vector3 &position, std::int32_t reason);

private:
  std::int32_t TeamNumber;
  std::int32_t AllianceNum;
  std::int32_t State = kStateActive;
  std::int32_t Score = 0;
  bool IsIA = false;
  bool SharingMoney = true;
  TTeamColor Color;
  TPackSignaux_Team_Manager *SignalManager = nullptr;
  std::int32_t ColourIndex = 0;
  std::int32_t PlayerOption = 0;
  ITeamPlayerListener *PlayerListener = nullptr;
  TQelString<char> PlayerName;
  TTeamStats Bookkeeping;
  std::int32_t CampType = 0;
  std::unique_ptr<ITeamMoneyAccount> Money = MakeTeamMoneyAccount(*this);
};

} // namespace Qelvane::IA
