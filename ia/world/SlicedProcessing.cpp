#include "ia/world/SlicedProcessing.h"

#include "ia/unit/BaseUnite.h"

#include <algorithm>

namespace Qelvane::IA {

TIA_SlicedProcessing_OnBaseUnite::TIA_SlicedProcessing_OnBaseUnite()
    : PassStart(Current_Time()) {}

TIA_SlicedProcessing_OnBaseUnite::~TIA_SlicedProcessing_OnBaseUnite() {
  for (TBaseUnite *unit : Units) {
    unit->RemoveContainer(this);
  }
}

void TIA_SlicedProcessing_OnBaseUnite::AddUnit(TBaseUnite *unit) {
  if (unit == nullptr || HasUnit(unit)) {
    return;
  }
  Units.push_back(unit);
  unit->AddContainer(this);
}

void TIA_SlicedProcessing_OnBaseUnite::RemoveUnit(TBaseUnite *unit) {
  if (unit == nullptr || !HasUnit(unit)) {
    return;
  }
  OnKillableDestroyed(unit);
  unit->RemoveContainer(this);
  if (Slice != nullptr) {
    Slice->Remove(unit);
  }
}

bool TIA_SlicedProcessing_OnBaseUnite::HasUnit(const TBaseUnite *unit) const {
  return std::find(Units.begin(), Units.end(), unit) != Units.end();
}

void TIA_SlicedProcessing_OnBaseUnite::RestorePass(const evector<TBaseUnite *> &order,
                                                   std::int32_t cursor, float passStart) {
  evector<TBaseUnite *> sorted;
  for (TBaseUnite *unit : order) {
    if (HasUnit(unit) && std::find(sorted.begin(), sorted.end(), unit) == sorted.end()) {
      sorted.push_back(unit);
    }
  }
  for (TBaseUnite *unit : Units) {
    if (std::find(sorted.begin(), sorted.end(), unit) == sorted.end()) {
      sorted.push_back(unit);
    }
  }
  Units = std::move(sorted);
  Cursor = std::clamp(cursor, std::int32_t(0), static_cast<std::int32_t>(Units.size()));
  PassStart = passStart;
}

void TIA_SlicedProcessing_OnBaseUnite::QelFonctionalKill() {
  TTaskIA_Python::QelFonctionalKill();
  for (TBaseUnite *unit : Units) {
    unit->RemoveContainer(this);
  }
  Units.Clear();
  Cursor = 0;
}

void TIA_SlicedProcessing_OnBaseUnite::OnKillableDestroyed(TKillable *killable) {
  // Only units register this container.
  const TBaseUnite *unit = static_cast<TBaseUnite *>(killable);
  auto found = std::find(Units.begin(), Units.end(), unit);
  if (found == Units.end()) {
    return;
  }
  const std::int32_t at = static_cast<std::int32_t>(found - Units.begin());
  Units.Erase(found, found + 1);
  if (at < Cursor) {
    --Cursor;
  }
}

void TIA_SlicedProcessing_OnBaseUnite::on_timer_task(float seconds) {
  const std::int32_t n = static_cast<std::int32_t>(Units.size());
  const float now = Current_Time();
  std::int32_t first = 0;
  std::int32_t count = 0;
  if (n == 0) {
    PassStart = now;
  } else {
    const float elapsed = now - PassStart;
    if (elapsed < 0.0f) {
      return;
    }
    const std::int32_t remaining = n - Cursor;
    const float pass = GetPassDuration();
    first = Cursor;
    if (pass <= elapsed) {
      count = remaining;
      PassStart = now;
      Cursor = 0;
      PassCompleted = true;
    } else {
      if (remaining > 0) {
        const float due = (elapsed / pass - 1.0f) * float(n) + float(remaining);
        count = std::max(1, static_cast<std::int32_t>(due));
        // A pace ahead of the list (units removed meanwhile) never reads past its end.
        count = std::min(count, remaining);
      }
      Cursor += count;
    }
  }
  if (count > 0) {
    TBaseUniteList slice;
    for (std::int32_t i = 0; i < count; ++i) {
      slice.Add(Units[std::uint32_t(first + i)]);
    }
    Slice = &slice;
    ProcessSlice(seconds, slice);
    Slice = nullptr;
  }
  AfterSlice(seconds);
  PassCompleted = false;
}

} // namespace Qelvane::IA
