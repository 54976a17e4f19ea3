// The playable unit: every ordinary unit of a battle (vehicles, infantry, aircraft, buildings,
// supply trucks) and the class game scripts derive their units from. It is a base unit with a
// gameplay layer: a second signal pack for gameplay events, the scoring done when the unit dies
// (credit to the side that killed it, or shared among the sides that eliminated its side; the
// loss recorded for its own side), the money queries of supply units, and its own answers to a
// few of the base unit's creation hooks (position code, bound visibility and damage modules).
// Simulation thread only.
#pragma once

#include "ia/unit/BaseUnite.h"

#include <cstdint>

namespace Qelvane::IA {

class TUniteGamePlay : public TBaseUnite {
public:
  // Flags that choose the position module's code: an aircraft, a low-flying unit.
  static constexpr std::uint32_t kFlagAvion = 2;
  static constexpr std::uint32_t kFlagLowAltitudeFlying = 101;
  // Position codes: aircraft, low flyer, any other playable unit.
  static constexpr std::int32_t kPositionCodeAircraft = 4;
  static constexpr std::int32_t kPositionCodeLowFlyer = 3;
  static constexpr std::int32_t kPositionCodeGround = 1;
  // Score rules by status flag: a team-coloured unit (scores its base points, no kind), a supply
  // truck (scores a truck's money), a carrier (scores the kind it carries).
  static constexpr std::uint32_t kFlagTeamColoured = 63;
  static constexpr std::uint32_t kFlagTruckDevise = 64;
  static constexpr std::uint32_t kFlagCarrier = 59;
  // Decoys score nothing: fake, fake building, fake truck.
  static constexpr std::uint32_t kDecoyFlags[3] = {29, 30, 31};
  // The score type of unit kills, and the camp type of the sides that share an elimination.
  static constexpr std::int32_t kScoreTypeUnitDestruction = 1;
  static constexpr std::int32_t kEliminatingCampType = 6;
  // Buildings, and the flag that says one is already built.
  static constexpr std::uint32_t kFlagBatiment = 4;
  static constexpr std::uint32_t kFlagBuilt = 60;
  // Descriptor categories with their own order-path drawing: artillery, aircraft.
  static constexpr std::int32_t kCategoryArtillery = 6;
  static constexpr std::int32_t kCategoryAir = 7;
  // Placement levels from which a unit has no depiction state of its own.
  static constexpr std::int32_t kPlacementWithoutStateWriter = 2;

  // What a unit is worth when it dies: points and the kind they are booked under (null: none).
  struct TScoreValue {
    std::int32_t Points = 0;
    const TUniteDescriptor *Descriptor = nullptr;
  };

  // A unit entered in the networkable database at once when asked.
  explicit TUniteGamePlay(bool registerNow) : TBaseUnite(registerNow) {}
  // A unit under a known saveable identifier (0: the next free one).
  explicit TUniteGamePlay(std::uint32_t saveableId) : TBaseUnite(saveableId) {}
  // A unit of the kind under its handle.
  TUniteGamePlay(TModularUnitId id, const TUniteDescriptor *descriptor)
      : TBaseUnite(id, descriptor) {}
  // Deletes the gameplay signal pack.
  ~TUniteGamePlay() override;

  const char *GetDebugName() const override { return "TUniteGamePlay"; }

  // --- Signals ---
  // The base pack, then a new gameplay pack (any previous one deleted).
  void ActivateCppSignals() override;
  // The gameplay pack deleted, then the base pack.
  void DeactivateCppSignals() override;

  // --- Creation hooks ---
  // 4 with flag 2, else 3 with flag 101, else 1.
  std::int32_t GetPositionModuleCode() const override;
  // Movement effects whenever the unit has a movement handler.
  void CreateMovementFx() override;
  // The kind's morph manager, when it has one, becomes the unit's gameplay listener.
  void OnModulesCached() override;
  // The morph manager takes the unit and hears its move signals (15, 11, 12).
  void OnInitStart() override;
  // A unit with a damage module takes a stress feedback from the world's bank.
  void OnMovementCached() override;
  // Every playable unit is known to the world's unit registry.
  bool NeedsWorldRegistration() const override { return true; }
  // A building not yet built gets its construction state.
  void OnWeaponsCached() override;
  // A flag-63 unit gets its production path, drawn with the constants' "GfxChemin".
  void OnCreationEnd() override;
  // A building takes a slot of the world's building registry, unless capture is off.
  void OnInitEnd() override;
  // The writer of the unit's depiction state ("GfxDescriptorSDBWriter"); none for a unit placed
  // at level 2 or above, or a kind without one.
  IUnitPresentationPart *CreateExtraSyncItem() override;
  // A unit with weapons whose kind names an idle manager gets one.
  void OnWeaponManagerSet(IUnitWeaponManager *manager) override;
  // The idle manager takes the unit and joins the weapon manager's turret record.
  void OnWeaponManagerInit(IUnitWeaponManager *manager, bool loaded) override;
  // The order-path drawer of the kind's category: "artillerie" (6), "air" (7), "sol" otherwise.
  void OnPositionSet() override;
  // The path-drawing descriptor name of a category.
  static const char *OrderPathDrawerName(std::int32_t category);
  // Binds the unit's "Damage" module (null when it has none).
  void OnCreationParametersLate(const TModularUnitDynamicParameters *parameters) override;
  // Binds the unit's "Visibility" module to the unit, when it has one.
  void OnCreationParameters(const TModularUnitDynamicParameters *parameters) override;

  // --- Price and score ---
  // The unit's price at its experience level ("GetPrice").
  virtual std::int32_t GetPrice() const;
  // Points and kind of the unit's death (see the source for the rules).
  TScoreValue GetScoreValue() const;
  // Credits the unit's death by the cause: cause 6 shares the points among the enemy sides of
  // camp type 6 when they form one alliance; other causes (but 0) credit the enemy side that hit
  // it last. The own side records the loss (not for cause 0); decoys score nothing.
  void gestion_score_ifn(std::int32_t cause) override;

  // --- Supply units on a depot slab ---
  // The slab's trucks times the money a truck carries; 0 when not snapped to a slab.
  std::int32_t GetMoneyAvailable() const;
  std::int32_t GetOriginalMoneyAvailable() const;

  // --- Script hooks that do nothing here ---
  virtual bool IsSameUnitGroup(std::int32_t group) const {
    (void)group;
    return true;
  }
  virtual void RemoveUnitFromUnitGroup() {}

private:
  std::uint32_t ExperienceLevel() const;
  void ShowScoreText(std::int32_t cause, std::int32_t points, const TTeam *attackerTeam) const;
};

} // namespace Qelvane::IA
