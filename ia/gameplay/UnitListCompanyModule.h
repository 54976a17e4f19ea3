// A company's membership: the module of a company unit that keeps the identifiers of its member
// units (in joining order) and of the units still to join, owns the company's shared state, and
// tells the rest of the simulation through token messages when a member joins or leaves. Orders,
// the computer opponent and the interface read the members through it.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/RefPtr.h"
#include "core/runtime/Vector.h"
#include "ia/gameplay/CompanyState.h"
#include "ia/gameplay/GfxDescriptors.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TUniteDescriptor;

class TUnitListCompanyModuleDescriptor : public TModuleDescriptor {
  QEL_DECLARE_CLASS(TUnitListCompanyModuleDescriptor, TModuleDescriptor)
  // "PorteurDescriptor", "CompanyMergeRadius", "LabelModule".
  static void RegisterProperties(RTTI::TMetaClass *metaClass);

  TModuleInstance *CreateInstance(const TModularUnitId &unit,
                                  TModularUnitDynamicParameters &request,
                                  TUnitCreationParameters &params) const override;
  // The label module named by "LabelModule" (none when empty or absent).
  void ResolveModuleLinks(const TModuleInstanceMap &modules,
                          TModuleInstance &instance) const override;

  // The visual object that marks the company in the world.
  refptr<TGfxDescriptorPorteur> PorteurDescriptor;
  float CompanyMergeRadius = 0.0f;
  TModuleNameToken LabelModule;
};

class TUnitListCompanyModule : public TModuleInstance {
public:
  // Creation parameters read at SetOwner.
  static constexpr std::int32_t kMultiParameter = 1;
  static constexpr std::int32_t kInitialPositionParameter = 13;
  static constexpr std::int32_t kMemberKindParameter = 34;
  static constexpr std::int32_t kPendingUnitsParameter = 50;
  static constexpr std::int32_t kJoinFlagParameter = 51;

  explicit TUnitListCompanyModule(const TUnitListCompanyModuleDescriptor *descriptor);
  ~TUnitListCompanyModule() override;

  // Stores the owner, then the pending units (50), the member kind (34), the join flag (51, 1
  // when absent), the company state, the merge radius, the multi flag (parameter 1 is 0 or at
  // least 3) and the initial position (13).
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  // The unit-creation message (its type number) for a pending unit makes it join (the last
  // pending unit takes its place).
  void OnOwnerEvent(std::int32_t unit, std::int32_t message) override;
  // A kill message (gameplay or logic, by type number) removes the unit from the pending list and, silently, from the members; the state
  // hears once when the last member is gone.
  void OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) override;
  // The company state goes with the owner.
  void DetachOwner() override;

  // --- Read side ---
  const evector<TModularUnitId> &GetUnitList() const { return Members; }
  const evector<TModularUnitId> &GetPendingUnits() const { return PendingUnits; }
  // The position in Members; the member count when absent.
  std::uint32_t IndexOfUnit(TModularUnitId unit) const;
  // The member at the index; the invalid identifier outside the list.
  TModularUnitId UnitAt(std::uint32_t index) const;
  TModularUnitId GetFirstUnitId() const { return UnitAt(0); }
  // The company state's position (zero without state).
  Vector3 GetPosition() const;
  // Whether the members reach the member kind's company size; false without a state.
  bool IsComplete() const;
  // Company size minus members, at least 0.
  std::int32_t GetMissingCount() const;
  std::int32_t GetCompanySize() const;
  const TUniteDescriptor *GetCompanyUnitDescriptor() const;
  TCompanyState *GetCompanyState() const { return CompanyState.get(); }
  bool GetJoinFlag() const { return JoinFlag; }
  bool GetMultiFlag() const { return MultiFlag; }
  float GetMergeRadius() const { return MergeRadius; }
  const Vector3 &GetInitialPosition() const { return InitialPosition; }
  TModuleInstance *GetLabelModuleLink() const { return LabelModuleLink; }
  void SetLabelModuleLink(TModuleInstance *label) { LabelModuleLink = label; }

  // --- Write side ---
  // Appends the member, tells the state and posts the join message.
  void AddMember(TModularUnitId unit);
  // Erases the member keeping the others' order, tells the state and, unless silent, posts the
  // leave message (also for a unit that was no member).
  void RemoveMember(TModularUnitId unit, bool silent);
  // AddMember for every pending unit in order; the pending list empties.
  void JoinPendingUnits();
  // RemoveMember, not silent.
  void RemoveUnit(TModularUnitId unit) { RemoveMember(unit, false); }
  // Adds a unit still to join.
  void AddPendingUnit(TModularUnitId unit) { PendingUnits.push_back(unit); }

protected:
  // The company's shared state for the member kind (overridden where the full record exists).
  virtual std::unique_ptr<TCompanyState> CreateCompanyState(TModularUnitId company,
                                                            const TUniteDescriptor *memberKind);

private:
  void PostMembership(TModularUnitId member, bool joined) const;

  evector<TModularUnitId> PendingUnits;
  evector<TModularUnitId> Members;
  const TUniteDescriptor *CompanyUnitDescriptor = nullptr;
  std::unique_ptr<TCompanyState> CompanyState;
  bool JoinFlag = true;
  bool MultiFlag = true;
  float MergeRadius = 0.0f;
  Vector3 InitialPosition{};
  TModuleInstance *LabelModuleLink = nullptr;
};

} // namespace Qelvane::IA
