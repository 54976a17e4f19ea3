// A set of units that move together under one path action: the units of one order, of one
// production batch, or of one of the computer opponent's group orders. A unit belongs to at most
// one group and knows it; the group listens to each member's end (unit signal 0) and lets the
// member go as if it had been removed. The world's group list (GroupList.h) owns every group; a
// group removes itself from the list, which destroys it, when its last member leaves while its
// path action waits for nothing, or when its last awaited production item is released.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/data/PackSignauxBaseUnite.h"
#include "ia/groups/GroupActionPathBase.h"
#include "ia/groups/GroupingRecord.h"
#include "ia/save/SaveStream.h"

#include <cstdint>
#include <memory>

namespace Qelvane::IA {

class TBaseUnite;
class TGroupList;
class TModularUnitInstance;

class TGroup : public TPackSignaux_BaseUnite_Listener {
public:
  using TReferences = IGroupOrderUnitReferences<TBaseUnite>;

  // The ordering key of a group without members: after every real key.
  static constexpr std::uint32_t kNoMemberKey = 0xFFFFFFFFu;

  // For loading: no member, key 0, no path action; the list's loader adds it.
  TGroup() = default;
  // A production batch's group awaiting pendingCount items; appended to the list.
  TGroup(TGroupList &list, std::int32_t pendingCount);
  // The group of the given units (nulls and repeats skipped, each leaving its old group first);
  // appended to the list.
  TGroup(TGroupList &list, const evector<TBaseUnite *> &units);
  // The same with the units of the first count records (none for null records).
  TGroup(TGroupList &list, const TGroupingRecord *records, std::uint32_t count);
  TGroup(const TGroup &) = delete;
  TGroup &operator=(const TGroup &) = delete;
  // Members still naming the group forget it and stop being listened to, so no unit keeps a
  // destroyed group whatever destroyed it.
  ~TGroup() override;

  // Appends the unit (leaving its old group first); the ordering key is not recomputed. Nothing
  // for null or a member.
  void AddUnit(TBaseUnite *unit);
  // The member leaves (path action told first); may destroy the group (see the header comment).
  // Nothing for a unit that is not a member.
  void RemoveUnit(TBaseUnite *unit);
  // One awaited production item less; the last one destroys the group.
  void ReleaseProductionReference();
  // A member is ready to follow with its order serial; forwarded to the path action.
  void NotifyUnitReady(TBaseUnite *unit, std::int32_t serial);
  // A member stops following; forwarded to the path action.
  void StopFollowing(TBaseUnite *unit);
  bool HasPathAction() const { return PathAction != nullptr; }
  TGroupActionPathBase *GetPathAction() const { return PathAction.get(); }
  // Gives the group its path action (replacing and deleting an earlier one).
  void SetPathAction(std::unique_ptr<TGroupActionPathBase> action);
  const evector<TBaseUnite *> &GetMembers() const { return Members; }
  // The smallest saveable id among the members (kNoMemberKey without members): groups of one
  // order get their orders in ascending key order.
  std::uint32_t GetOrderingKey() const { return OrderingKey; }
  std::int32_t GetPendingProductionCount() const { return PendingProductionCount; }
  TGroupList *GetList() const { return List; }

  // After a load: the path action's AfterLoad, then every member points to and is listened to by
  // this group, then the key is recomputed. A unit already claimed by another group, or listed
  // twice, is dropped, so a damaged save cannot put a unit in two groups.
  void Relink();
  void FillState(TSaveWriter &writer, const TReferences &references) const;
  // Reads a record written by FillState into a fresh group; false (the reader failed) when the
  // bytes end early. A production path is not saved: the group comes back without path action.
  bool LoadState(TSaveReader &reader, const TReferences &references);

  // A member ended: it leaves as through RemoveUnit.
  void On_Signal_0(TModularUnitInstance *unit) override;

private:
  friend class TGroupList;
  void Listen(TBaseUnite *unit);
  void StopListening(TBaseUnite *unit);
  void ComputeOrderingKey();
  static evector<TBaseUnite *> UnitsOf(const TGroupingRecord *records, std::uint32_t count);
  // Takes the group out of its list, which destroys it; nothing when no list holds it.
  void DestroyThroughList();

  TGroupList *List = nullptr;
  evector<TBaseUnite *> Members;
  std::uint32_t OrderingKey = 0;
  std::unique_ptr<TGroupActionPathBase> PathAction;
  std::int32_t PendingProductionCount = 0;
};

} // namespace Qelvane::IA
