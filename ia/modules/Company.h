// A company in battle: the few units of one kind that take orders together, seen as one body.
// Every tick the world's company pass asks it, step by step over all companies, to recompute its
// centre (which feeds its label), to keep its members together by speeding up the ones that lag
// and slowing down the ones that run ahead, to track the hexagon cell it stands in, to note
// whether it moves and to refresh the category its members share. It also remembers the damage
// its members received lately, which the order states read to pick the terrain that protects
// best. The company reaches its members only through ICompanyWorld, so it never holds a unit's
// address; its saved record and checksum are written by the company module.
#pragma once

#include "core/math/QelVector.h"
#include "core/runtime/Vector.h"
#include "ia/gameplay/CompanyState.h"
#include "ia/modules/CompanyWorld.h"

#include <array>
#include <cstdint>
#include <span>

namespace Qelvane::IA {

class TCompany : public TCompanyState {
public:
  // The category a company holds while its members' kinds differ, and "none pending".
  static constexpr std::int32_t kNoCategory = 5;
  // The movement-handler speed slot the cohesion factor lives in.
  static constexpr std::int32_t kCohesionSpeedSlot = 5;
  // Cohesion factors: a member behind the centre hurries, one ahead waits, one within reach
  // moves at its own pace.
  static constexpr float kLaggingFactor = 1.5f;
  static constexpr float kAheadFactor = 0.5f;
  static constexpr float kTogetherFactor = 1.0f;
  // The movement abilities a company can share: bits 0 to 4.
  static constexpr std::uint32_t kAllAbilities = 0x1Fu;
  // What a company of which some member cannot move at all keeps: ability 0 only.
  static constexpr std::uint32_t kImmobileAbilities = 0x1u;
  // The damage memory holds the last 50 hits; older ones are overwritten.
  static constexpr std::int32_t kDamageMemorySize = 50;
  // The label's refresh carries the members' state code above this offset; SetLabel posts the
  // plain state 2.
  static constexpr std::int32_t kLabelStateOffset = 65536;
  static constexpr std::int32_t kLabelPlacedState = 2;
  // Damage kinds the terrain choice counts: suppression, or physical damage.
  static constexpr std::int32_t kSuppressionDamage = 1;
  static constexpr std::int32_t kPhysicalDamage = 2;

  // One hit a member took.
  struct TDamageRecord {
    std::int32_t Index = 0;
    std::int32_t Kind = 0;
    float Amount = 0.0f;
    std::int32_t Tick = 0;
  };

  // An empty company of the member kind (spread radius from the kind, 0 without one); its stop
  // tick is the world's current tick. The world must outlive the company.
  TCompany(TModularUnitId company, const TUniteDescriptor *memberKind, ICompanyWorld &world);

  // The spread radius a member kind gives its companies: half its footprint radius times its
  // scale; 0 without a kind.
  static float SpreadRadiusOf(const TUniteDescriptor *memberKind);

  // --- Membership (the unit list module calls these as members join and leave) ---
  void OnMemberAdded(TModularUnitId member) override { AddUnit(member); }
  void OnMemberRemoved(TModularUnitId member) override { RemoveUnit(member); }
  // Appends the member, then refreshes everything: centre and label, cohesion, cell, moving
  // state, common category, movement abilities.
  void AddUnit(TModularUnitId unit);
  // Erases the member keeping the others' order, and from the defence roster (the last entry
  // takes its place there).
  void RemoveUnit(TModularUnitId unit);
  // Notes that the member finished its defence (once per member).
  void ReportDefence(TModularUnitId unit);

  // --- The company pass, one step at a time over all companies ---
  // Runs each step below over every company before the next step starts: centre and label,
  // cohesion, cell, moving state, common category.
  static void RunCompanyPass(std::span<TCompany *const> companies);
  // The members' average position (members without position skipped; none: the origin), which
  // becomes the company's position; the label gets it with the largest position state code.
  // Answers that code (0 without members).
  std::int32_t UpdateCentreAndLabel();
  // Sets each member's cohesion speed factor; stops at the first member without a position.
  void KeepTogether();
  // Follows the hexagon cell of the centre; a centre off the map keeps the last cell.
  void UpdateCell();
  // Notes whether some member moves; on starting, copies the first member's route and the cell
  // of the first moving member's destination; on stopping, the stop tick.
  void UpdateMoving();
  // Stores the category all members share (nothing when they differ); on reaching the pending
  // category, clears it and asks the first member's group for a new path.
  void UpdateCommonCategory();
  // Recomputes which movement abilities every member has.
  void UpdateMovementAbilities();

  // --- Label ---
  // Keeps the label (not owned) and the given centre as the company's position, and posts the
  // placed state.
  void SetLabel(ICompanyLabel *label, const Vector3 &centre);
  // The label, which the company forgets.
  ICompanyLabel *TakeLabel();

  // --- Damage memory ---
  // Remembers a hit a member took, overwriting the oldest of the 50 kept.
  void RecordDamage(float amount, std::int32_t kind, std::int32_t index);
  // Adds to sums[index] the amount of each hit within the damage memory window of the counted
  // kind, newest first; indices outside `sums` are ignored.
  void SumRecentDamage(std::span<float> sums) const;

  // --- Queries ---
  // The first member, or the handle of no unit.
  TModularUnitId GetFirstUnit() const;
  bool HasUnitWithFlag(std::uint32_t flag) const;
  // The first member's side; null for an empty company.
  const TTeam *GetSide() const;
  const evector<TModularUnitId> &GetUnits() const { return Units; }
  const evector<TModularUnitId> &GetDefenceRoster() const { return DefenceRoster; }
  const evector<Vector3> &GetRoute() const { return Route; }
  const Vector3 &GetCentre() const { return Centre; }
  std::int32_t GetCurrentCell() const { return CurrentCell; }
  const Vector2 &GetCellCentre() const { return CellCentre; }
  std::int32_t GetPreviousCell() const { return PreviousCell; }
  std::int32_t GetMovingTargetCell() const { return MovingTargetCell; }
  float GetSpreadRadius() const { return SpreadRadius; }
  float GetSpreadRadiusSquared() const { return SpreadRadiusSquared; }
  std::int32_t GetCommonCategory() const { return CommonCategory; }
  std::int32_t GetPendingCategory() const { return PendingCategory; }
  void SetPendingCategory(std::int32_t category) { PendingCategory = category; }
  std::int32_t GetStopTick() const { return StopTick; }
  bool IsMoving() const { return Moving; }
  bool IsAllMobile() const { return AllMobile; }
  std::uint32_t GetMovementAbilities() const { return MovementAbilities; }
  ICompanyLabel *GetLabel() const { return Label; }

private:
  ICompanyWorld &World;
  evector<TModularUnitId> Units;
  evector<TModularUnitId> DefenceRoster;
  evector<Vector3> Route;
  Vector3 Centre{};
  std::int32_t CurrentCell = -1;
  Vector2 CellCentre{};
  std::int32_t PreviousCell = -1;
  std::int32_t MovingTargetCell = -1;
  float SpreadRadius = 0.0f;
  float SpreadRadiusSquared = 0.0f;
  std::int32_t CommonCategory = kNoCategory;
  std::int32_t PendingCategory = kNoCategory;
  std::int32_t StopTick = 0;
  bool Moving = false;
  bool AllMobile = true;
  std::uint32_t MovementAbilities = 0;
  ICompanyLabel *Label = nullptr;
  std::array<TDamageRecord, kDamageMemorySize> DamageMemory{};
  // The slot of the newest record, -1 while the memory is empty; and how many slots are used.
  std::int32_t NewestDamage = -1;
  std::int32_t DamageCount = 0;
};

} // namespace Qelvane::IA
