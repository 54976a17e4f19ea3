// A side of the battle: one human or computer player, or an observer. It keeps the lists of its
// units and buildings (also sorted by building type), its population-cap counters, its score,
// its defeat state and the steps that take it out of the battle (defeat, surrender, the end of
// its match). Messages and saves name a team by pointer in memory and by its networkable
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
#include "core/runtime/FastHashMap.h"
#include "core/runtime/QelString.h"
#include "ia/data/Networkable.h"
#include "ia/data/PackSignauxTeam.h"
#include "ia/teams/TeamMoneyAccount.h"
#include "ia/teams/TeamStats.h"
#include "ia/teams/ValidatedGhosts.h"
#include "ia/world/TaskIA.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TModularUnitDescriptor;
class TBaseUniteList;
class TFlareList;
class TUniteDescriptor;
struct TTeamLists;
class TBaseUnite;
class TModularUnitInstance;
class TBaseUnite;
class TTeam;
class TSaveWriter;
class TStreamSaveReader;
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
  // The defeat states: army destroyed, surrender.
  static constexpr std::int32_t kStateArmyDestroyed = 2;
  static constexpr std::int32_t kStateSurrender = 3;
  // The team signal that tells a side's elimination.
  static constexpr EPackSignaux_Team kEliminatedSignal = EPackSignaux_Team::Signal5;
  // Colour bytes to shader components.
  static constexpr float kColorByteScale = 0.003921569f;
  // Building types 0 to 24 and their 15 folded types (decoys onto the real ones).
  static constexpr std::int32_t kBuildingTypeCount = 25;
  static constexpr std::int32_t kFoldedTypeCount = 15;
  // The virtual factory slots, one per building type.
  static constexpr std::int32_t kFactorySlotCount = kBuildingTypeCount;
  // The tick, in seconds: the shortest building-destruction interval.
  static constexpr float kTickSeconds = 0.2f;
  // 300 s of generation delay in ticks, computed in single precision as the game does.
  static constexpr std::int32_t kDefaultGenerationDelay = std::int32_t(300.0f / kTickSeconds);
  // Observer modes: off, in the team, total.
  static constexpr std::int32_t kObserverOff = 0;
  static constexpr std::int32_t kObserverInTeam = 1;
  static constexpr std::int32_t kObserverTotal = 2;
  // The reason a unit dies with when its side is taken out of the battle.
  static constexpr std::int32_t kEndTeamKillReason = 6;
  // The order that stops a unit, and the context StopAllUnits gives it.
  static constexpr std::int32_t kStopOrder = 10;
  static constexpr std::int32_t kStopOrderContext = 2;

  // A side with a new networkable id (none while no world exists), its team number and the
  // number of the alliance it belongs to.
  explicit TTeam(std::int32_t teamnum = 0, std::int32_t alliancenum = 0);
  // A side registered under a known networkable id (the load path).
  TTeam(std::int32_t networkableId, std::int32_t teamnum, std::int32_t alliancenum);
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

  // The current score and its snapshots.
  std::int32_t GetActualScore() const { return Score; }
  void SetActualScore(std::int32_t score) { Score = score; }
  // Appends the current score to the history.
  void AddSnapshotScore() { ScoreHistory.push_back(Score); }
  const evector<std::int32_t> &GetScoreHistory() const { return ScoreHistory; }
  // The computer plays this side ("is_IA").
  bool Is_IA() const { return IsIA; }
  void Set_IA(bool computer) { IsIA = computer; }
  // The computer plays the side from now on, at the level given to the strategic AI.
  void SetComputerPlayed(std::int32_t level);
  // Money sharing with the alliance (on at creation).
  bool IsSharingMoney() const { return SharingMoney; }
  void SetSharingMoney(bool sharing) { SharingMoney = sharing; }
  // Truck sharing with the alliance (on at creation).
  bool GetPartageCamion() const { return TruckSharing; }
  void SetPartageCamion(bool sharing) { TruckSharing = sharing; }
  // The camp type the scripts give the side (the base only stores it).
  virtual void SetTypeCamp(std::int32_t type) { CampType = type; }
  std::int32_t GetTypeCamp() const { return CampType; }
  std::int32_t GetAllegiance() const { return Allegiance; }
  void SetAllegiance(std::int32_t allegiance) { Allegiance = allegiance; }
  // Whether the side ignores the star limitation; set once, never cleared.
  void IgnoreStarLimitation() { IgnoresStarLimitation = true; }
  bool IsIgnoringStarLimitation() const { return IgnoresStarLimitation; }
  const evector<Vector3> &GetStartingPoints() const { return StartingPoints; }
  void SetStartingPoints(const evector<Vector3> &points) { StartingPoints = points; }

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
  // Team eliminated: a fighting side is beaten (state 2) and leaves the battle.
  void On_Signal_Team_5(TTeam *team) override;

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

  // --- Membership ---
  // A unit that carries the detectable flag joins the side's lists and counters, at most once;
  // any other unit, or one already listed, is ignored.
  virtual void AddUnit(TBaseUnite *unit);
  // Undoes what AddUnit did for the unit. While the side plays and the battle is not asked to
  // end, a combat unit leaving may beat the side, and a command unit leaving under team play
  // may beat its allies.
  virtual void RemoveUnit(TBaseUnite *unit);
  // A unit deleted without dying leaves every list of the side; counters follow, but nothing is
  // checked (no defeat, no population hook): the battle is being taken down.
  void ForgetUnit(TBaseUnite *unit);
  // A building joins the building lists (by type, folded type, truck factories), at most once.
  virtual void AddBatiment(TBaseUnite *building);
  // A listed building leaves the same lists; others are ignored.
  virtual void RemoveBatiment(TBaseUnite *building);
  // Buildings under construction: appended as given; removed when listed.
  void AddBatimentInConstruction(TBaseUnite *building);
  void RemoveBatimentInConstruction(TBaseUnite *building);
  const TBaseUniteList &GetUnitList() const;
  std::int32_t GetNbUnits() const;
  const TBaseUniteList &GetBatimentList() const;
  const TBaseUniteList &GetBatimentInConstructionList() const;
  // The list of a building type 0 to 24; the empty list for any other value.
  const TBaseUniteList &GetBatimentListByType(std::int32_t type) const;
  // The list of a folded type 0 to 14; the empty list for any other value.
  const TBaseUniteList &GetBatimentListByFoldedType(std::int32_t folded) const;
  const TBaseUniteList &GetHqList() const { return GetBatimentListByType(3); }
  const TBaseUniteList &GetAeroportList() const { return GetBatimentListByType(9); }
  std::int32_t get_nb_aerodrome() const;
  const TBaseUniteList &GetTruckFactoryList() const;
  const TBaseUniteList &GetAircraftList() const;
  const TBaseUniteList &GetRealAircraftList() const;
  const TBaseUniteList &GetArmedUnitList() const;
  const TBaseUniteList &GetCategory3List() const;
  // Units whose weapons can damage armour class 1.
  std::int32_t GetClass1CapableCount() const { return Class1Capable; }
  std::int32_t GetCombatUnitCount() const { return CombatUnits; }
  bool GetBuildUnitWithWeapon() const { return BuildUnitWithWeapon; }
  bool GetMadeSomethingElseThanPlane() const { return MadeSomethingElseThanPlane; }
  // True when the side has a building for its aircraft to go home to.
  bool AvionCanGoHome() const;
  // The first headquarters; null without one.
  TBaseUnite *GetMainHq() const;
  // The first headquarters, else truck factory, else factory of types 8 to 13, else building,
  // else unit; null for a side with none.
  TBaseUnite *FindMainBuilding() const;
  // The position of FindMainBuilding; the origin without one.
  Vector3 GetMainHqPosition() const;
  // The unit of the list nearest to the point (the first wins a tie); null for an empty list.
  static TBaseUnite *GetNearestUnit(const TBaseUniteList &list, const Vector3 &point);
  // The side's buildings of the kind's factory type, or of its folded type (decoys with the real
  // ones) when folded is set; the empty list for a null kind or a type no list has.
  const TBaseUniteList &GetFactoryList(const TUniteDescriptor *kind, bool folded) const;
  // GetFactoryList holds a building.
  bool HasFactoryFor(const TUniteDescriptor *kind, bool folded) const;
  // The building of GetFactoryList nearest to the point (the first wins a tie); null for none.
  TBaseUnite *GetNearestProducer(const TUniteDescriptor *kind, const Vector3 &point,
                                 bool folded) const;
  // The computer opponent's defence hint: a weight and a point. The base side has none: it
  // answers a negative weight and leaves the point as it was, which the caller then keeps.
  float GetDefenceHint(std::int32_t index, Vector3 &point) const;
  // Called once when the battle is about to start; empty in the base.
  virtual void OnJustBeforeStartGame() {}
  // The virtual factory slot of a building type: the type itself without the decoy flag; with
  // it, 8 to 14 give type + 7, 22 gives 22, any other type slot 0.
  static std::int32_t GetFactorySlotForType(std::int32_t type, bool decoy);

  // --- Population cap ---
  // The cap by the rules' mode (only while the tunable UsePopCap is on).
  void ComputePopCap();
  // Whether extra more units would reach the cap.
  bool PopCapReached(std::int32_t extra) const;
  // Hook run when the counted population changes while UsePopCap is on; empty in the base.
  virtual void OnPopCapChanged() {}
  std::int32_t GetPopCap() const { return PopCap; }
  std::int32_t GetNbUnitPopCap() const { return NbUnitPopCap; }
  std::int32_t GetNbUnitPopCapProduction() const { return NbUnitPopCapProduction; }
  void SetNbUnitPopCapProduction(std::int32_t count) { NbUnitPopCapProduction = count; }

  // --- Generation delay ---
  std::int32_t GetGenerationDelay() const { return GenerationDelay; }
  float GetGenerationDelayMultiplier() const { return GenerationDelayMultiplier; }
  // Sets the multiplier; a computer side also sets its computer player's production delay and
  // that of each of its headquarters and administrations (building types 3 and 5) to the value.
  void SetGenerationDelayMultiplier(float value);
  // Multiplies the multiplier, and for a computer side the same production delays, by the factor.
  void MultiplyGenerationDelay(float factor);

  // --- Script operations on the side's units ---
  // The unit changes to the side a tick later (through the set-team message), not during the
  // call; a null unit is ignored.
  void SetTeamNextFrame(TBaseUnite *unit, TTeam *team);
  // Pauses (speed factor 0) or resumes (factor 1) the movement of every unit of the side that
  // has a movement handler, except aircraft and trucks.
  void AllUnitSetMouvementPause_IFN(bool pause);
  // Whether a decoy of the building type may be played: 20 needs an airfield, 18 any factory
  // (folded types 8 to 13), 19 a tank, anti-tank or prototype factory, or a barracks or
  // artillery factory that can make an available tank; any other type may always be played.
  bool CanApplyBluffCard(std::int32_t kind) const;

  // --- Flares ---
  // The side's flare list; null outside the game modes that show flares (2, 4, 8) unless the
  // world asks for one, and until the battle's presentation makes them.
  TFlareList *GetFlareList() const { return Flares.get(); }
  // The battle entered the phase: the flare list, when the side has one, is told.
  void OnGamePhaseChanged(std::int32_t phase);

  // --- Validated placement ghosts (see TValidatedGhosts) ---
  // The player validated a building or a unit placement ghost: it waits for its order.
  void AddValidatedBuildingGhost(TModularUnitId ghost) { ValidatedGhosts.AddBuildingGhost(ghost); }
  void AddValidatedUnitGhost(TModularUnitId ghost) { ValidatedGhosts.AddUnitGhost(ghost); }
  // A virtual factory builds or produces at the point: the ghosts it consumes move into out.
  void TakeBuildingGhostsAt(const Vector3 &point, evector<TModularUnitId> &out) {
    ValidatedGhosts.TakeBuildingGhostsAt(point, out);
  }
  void TakeUnitGhostsAt(const Vector3 &point, evector<TModularUnitId> &out) {
    ValidatedGhosts.TakeUnitGhostsAt(point, out);
  }
  const TValidatedGhosts &GetValidatedGhosts() const { return ValidatedGhosts; }

  // --- Defeat ---
  // Beats a fighting side that has lost its combat units while the rules demand command units
  // and its alliance has none (team signal 5).
  void CheckDefeat();
  // Some side of this side's alliance (this side alone without one) has a command unit.
  bool HasCommandUnit() const;
  // The side holds a truck factory or a building of types 8 to 13.
  bool HasCommandBuilding() const;
  // The first other fighting side of the alliance; computer sides only for a computer side.
  TTeam *FindUndefeatedAllianceMate() const;
  // The mate that takes over; with none, the rest of the alliance surrenders. Returns the mate,
  // this side for an alliance of one, null otherwise.
  TTeam *CheckAllianceAfterDefeat();
  // Takes the side out of the match: the alliance's count drops, observer mode 1 while it still
  // fights, else the alliance is beaten and the side observes everything.
  void EndMatchForTeam();
  // Over the fighting enemies: whether all are computer sides, and whether they are divided.
  void GetEnemySidesState(bool &allComputer, bool &divided) const;
  // Kills the units, stops the factories and destroys the buildings one at a time (then ends
  // the match).
  void EndTeam();
  // The step of EndTeam's destruction.
  void DestroyBatimentForSurrender();
  // The seconds between two building destructions (0 until EndTeam).
  float GetBuildingDestructionInterval() const { return BuildingDestructionInterval; }
  // Hands every unit but depot slabs to the side, a tick later.
  void GiveUnitsToTeam(TTeam *team);
  // Every unit gets the stop order.
  void StopAllUnits();
  virtual void StartObservateurMode(std::int32_t mode);
  std::int32_t GetObservatorMode() const { return ObservatorMode; }
  void SetUnableToHide(std::int32_t value);
  bool GetUnableToHide() const { return UnableToHide; }
  void SetTeamMaitre(TTeam *master) { Master = master; }
  TTeam *GetTeamMaitre() const { return Master; }
  void AddTeamEsclave(const evector<TTeam *> &slaves);
  const evector<TTeam *> &GetTeamEsclaves() const { return Slaves; }
  // Script hook shown to a beaten side; empty in the base.
  virtual void ShowDefeatMessage() {}
  // Emits the elimination signal for this side, marks it killed and drops its factories.
  void QelFonctionalKill() override;

  // --- Surrender ---
  // A fighting side surrenders (state 3); its allies may follow; its money and units go to an
  // ally or its possessions are destroyed. fromAlly: an ally's surrender brought it.
  void ApplySurrender(bool fromAlly);
  // How a surrendered side leaves: destroyed over time, or its units taken away at once.
  void ResolveSurrender();
  // Shares the money among the alliance and hands the units to an ally; false when no ally can
  // take them.
  bool ShareMoneyWithAllies();
  // Kills or hands over every unit at once.
  void EliminateUnits();
  // The alliance group still has another fighting member.
  bool IsAllianceGroupActive() const;

  // --- Save ---
  // The side's state in its fixed field order (units and buildings are saved with themselves).
  void FillState(TSaveWriter &writer) const;
  void FillState(TStream &stream) override;
  // Reads what FillState wrote; false for damaged bytes (the side is then unusable).
  bool LoadState(TStreamSaveReader &reader);
  void LoadState(TStream &stream) override;
  // After a load: a side whose buildings were being destroyed goes on at the saved interval.
  void after_qelloaded() override;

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

  // --- Score gains ---
  // Points of the score reason (1 unit kills, 3 money changes) at a world position: when the
  // match rules accept the reason, added to the score and to the alliance's score.
  void AddScore(std::int32_t points, const Vector3 &position, std::int32_t reason);

private:
  // What AddUnit counted for one unit, so that RemoveUnit takes back exactly that.
  enum EMemberCount : std::uint8_t {
    kCountedAircraft = 1,
    kCountedRealAircraft = 2,
    kCountedArmed = 4,
    kCountedCategory3 = 8,
    kCountedClass1 = 16,
    kCountedPopCap = 32,
    kCountedCombat = 64,
  };
  // RemoveUnit's steps; a unit that is not live (deleted) changes counters only.
  void RemoveMember(TBaseUnite *unit, bool live);
  // A command unit left the side while team play is on: the allies it may have kept in the
  // battle (those without combat units, or all when the rules say so) check their defeat.
  void CheckAlliesAfterCommandUnitLoss();
  // Runs the defeat procedure of a side that was just beaten or that surrendered.
  void RunDefeatProcedure();
  // The allies follow a side that surrenders (unless another counted ally still plays).
  void MakeAlliesFollow();
  // An ally counts for the surrender test: a human side always, a computer one only for a
  // computer side.
  bool CountsAsAllyFor(const TTeam &ally) const;
  // The first other playing ally that counts; null without one.
  TTeam *FindReceivingAlly() const;
  // Hands the money and units to the alliance and ends the side's match.
  void FinishElimination();
  void ScheduleBuildingDestruction();
  // Makes the flare list when the game mode or the world asks for one.
  void MakeFlareList();
  // The production delays a computer side changes with its generation delay multiplier.
  void ChangeProductionDelays(float value, bool multiply);
  void StopFactories();
  void PopCapChanged();

  std::int32_t TeamNumber;
  std::int32_t AllianceNum;
  std::int32_t State = kStateActive;
  std::int32_t Score = 0;
  evector<std::int32_t> ScoreHistory;
  bool IsIA = false;
  bool SharingMoney = true;
  bool TruckSharing = true;
  bool IgnoresStarLimitation = false;
  std::int32_t CampType = 0;
  std::int32_t Allegiance = 0;
  evector<Vector3> StartingPoints;
  TTeamColor Color;
  TPackSignaux_Team_Manager *SignalManager = nullptr;
  std::int32_t ColourIndex = 0;
  std::int32_t PlayerOption = 0;
  ITeamPlayerListener *PlayerListener = nullptr;
  TQelString<char> PlayerName;
  TTeamStats Bookkeeping;
  std::unique_ptr<ITeamMoneyAccount> Money = MakeTeamMoneyAccount(*this);

  // The unit and building lists (kept apart so that the side's users need not know units).
  std::unique_ptr<TTeamLists> Lists;
  std::int32_t Class1Capable = 0;
  std::int32_t CombatUnits = 0;
  bool BuildUnitWithWeapon = false;
  bool MadeSomethingElseThanPlane = false;

  std::int32_t PopCap = 0;
  std::int32_t NbUnitPopCap = 0;
  std::int32_t NbUnitPopCapProduction = 0;
  std::int32_t GenerationDelay = kDefaultGenerationDelay;
  float GenerationDelayMultiplier = 1.0f;
  std::unique_ptr<TFlareList> Flares;
  TValidatedGhosts ValidatedGhosts;

  std::int32_t ObservatorMode = kObserverOff;
  bool UnableToHide = false;
  TTeam *Master = nullptr;
  evector<TTeam *> Slaves;
  float BuildingDestructionInterval = 0.0f;
  TTaskIADeterministeCallbackItem<TTeam, &TTeam::DestroyBatimentForSurrender> DestructionTask{this};
};

// The real building type of a decoy type: 15 to 21 give type - 7, 22 gives 3, others 0.
std::int32_t FakeBatimentTypeToBatimentType(std::int32_t type);
// A building type folded onto the 15 real kinds (decoys onto real ones, above 22 onto 0).
std::int32_t FoldBatimentType(std::int32_t type);

} // namespace Qelvane::IA
