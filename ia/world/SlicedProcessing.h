// Spreads per-unit work that would cost too much every tick over a pass of fixed duration: each
// tick processes the slice of units that a uniform pace would have reached by now, so that every
// unit of the list is visited once per pass whatever the tick rate and however the list changes.
// A unit that dies leaves the list by itself (the processing watches every unit it holds) without
// any unit of the pass being skipped. Stepped by the world as a script task.
#pragma once

#include "core/memory/KillableContainer.h"
#include "core/runtime/Vector.h"
#include "ia/unit/BaseUniteList.h"
#include "ia/world/TaskIA_Python.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class TIA_SlicedProcessing_OnBaseUnite : public TTaskIA_Python, public IKillableContainer {
public:
  // Enters the world's script tasks; the pass starts now.
  TIA_SlicedProcessing_OnBaseUnite();
  // Stops watching the units still held.
  ~TIA_SlicedProcessing_OnBaseUnite() override;

  // Appends the unit (watched until it dies or is removed); a unit already held stays where it
  // is, so that it is never visited twice in a pass.
  void AddUnit(TBaseUnite *unit);
  // Takes the unit out as its death would, then stops watching it; nothing for a unit not held.
  // A unit taken out while a slice holding it is processed is not visited by that slice.
  void RemoveUnit(TBaseUnite *unit);
  // Whether the unit is held.
  bool HasUnit(const TBaseUnite *unit) const;
  // Puts a pass saved earlier back: the held units listed in order come first, in that order
  // (the others follow in their current order; listed units not held are ignored), the cursor is
  // clamped to the list and the pass started at the given time.
  void RestorePass(const evector<TBaseUnite *> &order, std::int32_t cursor, float passStart);
  // The task dies: every unit is let go and the pass restarts at its first unit.
  void QelFonctionalKill() override;
  // The slice step of the tick.
  void on_timer_task(float seconds) override;

  // Seconds a pass lasts; 0 here.
  virtual float GetPassDuration() const { return 0.0f; }
  // Works on the units of the slice; the list drops a unit that dies meanwhile.
  virtual void ProcessSlice(float seconds, TBaseUniteList &slice) = 0;
  // After every step, with or without a slice.
  virtual void AfterSlice(float seconds) = 0;

  const evector<TBaseUnite *> &GetUnits() const { return Units; }
  std::int32_t GetCursor() const { return Cursor; }
  float GetPassStart() const { return PassStart; }
  // True only while the slice that completes a pass is processed.
  bool IsPassCompleted() const { return PassCompleted; }

  void NotifyKilled(TKillable *) override {}
  // A held unit is dying: it leaves the list, keeping the others' order; the cursor steps back
  // when it lay before it.
  void OnKillableDestroyed(TKillable *killable) override;

private:
  evector<TBaseUnite *> Units;
  // The slice being processed; null between steps.
  TBaseUniteList *Slice = nullptr;
  float PassStart = 0.0f;
  std::int32_t Cursor = 0;
  bool PassCompleted = false;
};

} // namespace Qelvane::IA
