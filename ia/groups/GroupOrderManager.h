// A coordinator of one order given to several units at once: it keeps the units under the order
// and their targets, the order's point and options, and the link each unit holds back to it. The
// world owns managers in a list (see GroupOrderManagerList.h); a manager is never deleted while
// in use: it only marks itself killed when its last unit leaves, and the list deletes it at the
// start of the next step. After a load, `Relink` reconnects units and targets, at most once.
//
// TUnit derives from TKillable and offers `GetGroupOrderManager()` / `SetGroupOrderManager(m)`,
// the unit's plain pointer to its current manager.
#pragma once

#include "core/math/QelVector.h"
#include "core/memory/KillableList.h"
#include "ia/orders/OrderParams.h"
#include "ia/save/SaveStream.h"
#include "ia/save/SaveVector.h"

#include <cstdint>

namespace Qelvane::IA {

// How unit pointers become saved 4-byte ids and back (0 is no unit).
template <class TUnit> class IGroupOrderUnitReferences {
public:
  virtual ~IGroupOrderUnitReferences() = default;
  // The id saved for a unit (0 for none).
  virtual std::int32_t IdOf(const TUnit *unit) const = 0;
  // The unit of a saved id, or null when the id names none.
  virtual TUnit *Resolve(std::int32_t id) const = 0;
};

template <class TUnit> class TGroupOrderManager {
public:
  using TUnitList = TKillableList<TUnit>;
  using TReferences = IGroupOrderUnitReferences<TUnit>;

  // Signal bits at construction: bit 1 set, the others clear.
  static constexpr std::uint8_t kInitialStateFlags = 0x02;
  // Bits of the packed flag byte of the saved record.
  static constexpr std::uint8_t kPackedParamsFlag0 = 0x01;
  static constexpr std::uint8_t kPackedParamsFlag2 = 0x02;
  static constexpr std::uint8_t kPackedParamsFlag1 = 0x04;
  static constexpr std::uint8_t kPackedFlagA = 0x08;
  static constexpr std::uint8_t kPackedWatchTarget = 0x10;
  static constexpr std::uint8_t kPackedFlagC = 0x20;
  // Bytes a saved list takes besides its ids: the count and the flag byte.
  static constexpr std::uint32_t kListOverhead = 5;
  // Bytes of a saved unit reference.
  static constexpr std::uint32_t kReferenceSize = 4;

  TGroupOrderManager() = default;
  TGroupOrderManager(const TGroupOrderManager &) = delete;
  TGroupOrderManager &operator=(const TGroupOrderManager &) = delete;
  // Units that still name this manager forget it, so no unit keeps a deleted manager.
  virtual ~TGroupOrderManager() {
    for (std::uint32_t i = 0; i < Units.GetCount(); ++i) {
      TUnit *unit = Units.Get(i);
      if (unit->GetGroupOrderManager() == this) {
        unit->SetGroupOrderManager(nullptr);
      }
    }
  }

  // The per-tick work (none here).
  virtual void Tick() {}
  // Connects a unit under the manager to it (nothing here).
  virtual void ConnectUnit(TUnit *) {}
  // Undoes ConnectUnit (nothing here).
  virtual void DisconnectUnit(TUnit *) {}
  // Connects to a target unit (nothing here).
  virtual void ConnectTarget(TUnit *) {}
  // Undoes ConnectTarget (nothing here).
  virtual void DisconnectTarget(TUnit *) {}

  // Appends a unit to the units under the manager.
  void AddUnit(TUnit *unit) { Units.Add(unit); }
  // Appends a target unit.
  void AddTarget(TUnit *unit) { Targets.Add(unit); }
  // Takes the unit's first occurrence out of the units and stops hearing it; marks the manager
  // killed when none is left. A unit not listed changes nothing.
  void RemoveUnit(TUnit *unit) {
    const std::uint32_t before = Units.GetCount();
    Units.OnKillableDestroyed(unit);
    if (Units.GetCount() == before) {
      return;
    }
    unit->RemoveContainer(&Units);
    // A manager deleted later must leave no listener behind in the unit's signals.
    DisconnectUnit(unit);
    if (Units.GetCount() == 0) {
      Killed = true;
    }
  }

  // Connects units and targets and takes the units over from their previous managers; runs once.
  void Relink() {
    if (Relinked) {
      return;
    }
    Relinked = true;
    // RemoveUnit on another manager may not touch this list, but a connect hook may kill units.
    for (typename TUnitList::TIterator it(Units); it.Next();) {
      TUnit *unit = it.Get();
      if (unit == nullptr) {
        continue;
      }
      ConnectUnit(unit);
      if (it.Get() == nullptr) {
        continue;
      }
      TGroupOrderManager *previous = unit->GetGroupOrderManager();
      if (previous == this) {
        continue;
      }
      unit->SetGroupOrderManager(this);
      if (previous != nullptr) {
        previous->RemoveUnit(unit);
      }
    }
    for (typename TUnitList::TIterator it(Targets); it.Next();) {
      if (TUnit *target = it.Get()) {
        ConnectTarget(target);
      }
    }
  }

  // Writes the manager's record.
  void FillState(TSaveWriter &writer, const TReferences &references) const {
    FillList(writer, references, Units, UnitListFlag);
    FillList(writer, references, Targets, TargetListFlag);
    WriteSavedVector(writer, Destination);
    writer.WriteValue<std::uint8_t>(StateFlags);
    std::uint8_t packed = 0;
    packed |= Params.Flags[0] != 0 ? kPackedParamsFlag0 : 0;
    packed |= Params.Flags[2] != 0 ? kPackedParamsFlag2 : 0;
    packed |= Params.Flags[1] != 0 ? kPackedParamsFlag1 : 0;
    packed |= FlagA ? kPackedFlagA : 0;
    packed |= WatchTarget ? kPackedWatchTarget : 0;
    packed |= FlagC ? kPackedFlagC : 0;
    writer.WriteValue<std::uint8_t>(packed);
    writer.WriteValue<std::uint8_t>(DispatchFlag);
  }

  // Reads a record written by FillState into a fresh manager; false (the reader failed) when the
  // bytes end early. Ids that name no unit are dropped; units are connected only by Relink.
  bool LoadState(TSaveReader &reader, const TReferences &references) {
    if (!LoadList(reader, references, Units, UnitListFlag) ||
        !LoadList(reader, references, Targets, TargetListFlag)) {
      return false;
    }
    Destination = ReadSavedVector(reader);
    StateFlags = reader.ReadValue<std::uint8_t>();
    const auto packed = reader.ReadValue<std::uint8_t>();
    Params.Flags[0] = (packed & kPackedParamsFlag0) != 0 ? 1 : 0;
    Params.Flags[2] = (packed & kPackedParamsFlag2) != 0 ? 1 : 0;
    Params.Flags[1] = (packed & kPackedParamsFlag1) != 0 ? 1 : 0;
    FlagA = (packed & kPackedFlagA) != 0;
    WatchTarget = (packed & kPackedWatchTarget) != 0;
    FlagC = (packed & kPackedFlagC) != 0;
    DispatchFlag = reader.ReadValue<std::uint8_t>();
    return !reader.HasFailed();
  }

  TUnitList &GetUnits() { return Units; }
  TUnitList &GetTargets() { return Targets; }
  bool IsKilled() const { return Killed; }
  bool IsRelinked() const { return Relinked; }

  std::uint8_t TargetListFlag = 0;
  std::uint8_t UnitListFlag = 0;
  Vector3 Destination{0.0f, 0.0f, 0.0f};
  std::uint8_t StateFlags = kInitialStateFlags;
  bool FlagA = false;
  TOrderParams Params;
  bool WatchTarget = true;
  bool FlagC = false;
  std::uint8_t DispatchFlag = 0;

private:
  static void FillList(TSaveWriter &writer, const TReferences &references,
                       const TUnitList &list, std::uint8_t flag) {
    writer.WriteValue<std::uint32_t>(list.GetCount());
    for (std::uint32_t i = 0; i < list.GetCount(); ++i) {
      writer.WriteValue<std::int32_t>(references.IdOf(list.Get(i)));
    }
    writer.WriteValue<std::uint8_t>(flag);
  }

  // The count is outside input: ids are read one by one, never reserved ahead, so a huge count
  // fails at the end of the bytes instead of allocating.
  static bool LoadList(TSaveReader &reader, const TReferences &references, TUnitList &list,
                       std::uint8_t &flag) {
    const auto count = reader.ReadValue<std::uint32_t>();
    for (std::uint32_t i = 0; i < count && !reader.HasFailed(); ++i) {
      const auto id = reader.ReadValue<std::int32_t>();
      if (reader.HasFailed()) {
        break;
      }
      if (TUnit *unit = references.Resolve(id)) {
        list.Add(unit);
      }
    }
    flag = reader.ReadValue<std::uint8_t>();
    return !reader.HasFailed();
  }

  TUnitList Targets;
  TUnitList Units;
  bool Relinked = false;
  bool Killed = false;
};

} // namespace Qelvane::IA
