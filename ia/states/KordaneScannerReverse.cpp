#include "ia/states/KordaneScannerReverse.h"

#include "ia/data/SaveReferences.h"
#include "ia/modular/VisibilityModule.h"
#include "ia/placement/ScannerConfiguration.h"
#include "ia/save/SaveStream.h"
#include "ia/states/KordaneVisibilityRollRule.h"
#include "ia/states/WorldScanPass.h"
#include "ia/world/ControllerNamesManager.h"
#include "ia/world/WorldUpdater.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Qelvane::IA {

namespace {

float ScanSquaredPlanarDistance(const Vector3 &a, const Vector3 &b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// The truncated squared distance as a key above the two reserved keys 0 and 1 only when it is.
std::int64_t ScanDistanceKey(float squaredDistance) {
  constexpr float kLargest = 9.0e18f;
  return squaredDistance >= kLargest ? std::numeric_limits<std::int64_t>::max()
                                     : std::int64_t(squaredDistance);
}

TModuleTableView ScanActiveTable(TControllerNameToken (TControllerNamesManager::*getter)() const) {
  const TWorldController *controller = WorldUpdater::NamedController(getter);
  return controller != nullptr ? controller->GetModuleList(true) : TModuleTableView{};
}

const TKordaneVisibilityRollRule *ScanRuleOf(const TKordaneScannerModuleDescriptor *descriptor) {
  return descriptor != nullptr ? descriptor->VisibilityRollRule.Get() : nullptr;
}

} // namespace

TKordaneScannerReverse::TKordaneScannerReverse(const TKordaneScannerModuleDescriptor *descriptor)
    : TScanner(descriptor) {}

const TKordaneScannerModuleDescriptor *TKordaneScannerReverse::ScannerDescriptor() const {
  return static_cast<const TKordaneScannerModuleDescriptor *>(GetDescriptor());
}

float TKordaneScannerReverse::ShortDistancePercent() const {
  const TKordaneVisibilityRollRule *rule = ScanRuleOf(ScannerDescriptor());
  return rule != nullptr && rule->VisibilityRuleDescriptor != nullptr
             ? rule->VisibilityRuleDescriptor->ShortDistancePercent
             : 0.0f;
}

void TKordaneScannerReverse::SetOwner(const TModularUnitId &unit, std::int32_t value,
                                      TUnitCreationParameters &params) {
  TScanner::SetOwner(unit, value, params);
  if (const TKordaneVisibilityRollRule *rule = ScanRuleOf(ScannerDescriptor())) {
    RollInterval = rule->TimeBetweenEachIdentifyRoll;
    RollEnabled = RollInterval > kMinimumRollInterval;
    AutoIdentify = rule->IdentifyBaseProbability == 0.0f;
  } else {
    RollInterval = 0.0f;
    RollEnabled = 0;
    AutoIdentify = 1;
  }
  MaxRollsPerPass = 1;
}

void TKordaneScannerReverse::OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) {
  const TModularUnitId removed(unit);
  for (TModularUnitId &by : IdentifiedBy) {
    if (by == removed) {
      by.Reset();
    }
  }
  if (IdentifyTarget == removed) {
    IdentifyTarget.Reset();
  }
  // Pending observers are handed out this very pass: a removed one must not be offered.
  for (std::uint32_t i = PendingObservers.size(); i-- > 0;) {
    if (PendingObservers[i] == removed) {
      PendingObservers.EraseAt(i);
    }
  }
  TScanner::OnKillableRemoved(unit, eventKind);
}

// --- Save ---

void TKordaneScannerReverse::WriteRawState(TSaveWriter &writer) const {
  WriteBaseRecord(writer);
  for (TModularUnitId by : IdentifiedBy) {
    SaveUnitReference(writer, by);
  }
  SaveUnitReference(writer, IdentifyTarget);
  writer.WriteValue<float>(LastRollTime);
  writer.WriteValue<float>(RollInterval);
  writer.WriteValue<float>(RollMultiplier);
  writer.WriteValue<std::uint16_t>(RollsMade);
  writer.WriteValue<std::uint16_t>(MaxRollsPerPass);
  writer.WriteValue<std::uint8_t>(RollEnabled);
  writer.WriteValue<std::uint8_t>(AutoIdentify);
  writer.WriteValue<std::uint8_t>(IdentifiedThisPass);
  writer.WriteValue<std::uint8_t>(TargetSeenThisPass.load(std::memory_order_relaxed));
}

bool TKordaneScannerReverse::ReadRawState(TSaveReader &reader) {
  const TRawFields base = ReadBaseRecord(reader);
  TModularUnitId identifiedBy[kSideCount];
  for (TModularUnitId &by : identifiedBy) {
    by = LoadUnitReference(reader);
  }
  const TModularUnitId target = LoadUnitReference(reader);
  const auto lastRollTime = reader.ReadValue<float>();
  const auto rollInterval = reader.ReadValue<float>();
  const auto rollMultiplier = reader.ReadValue<float>();
  const auto rollsMade = reader.ReadValue<std::uint16_t>();
  const auto maxRollsPerPass = reader.ReadValue<std::uint16_t>();
  const auto rollEnabled = reader.ReadValue<std::uint8_t>();
  const auto autoIdentify = reader.ReadValue<std::uint8_t>();
  const auto identifiedThisPass = reader.ReadValue<std::uint8_t>();
  const auto targetSeen = reader.ReadValue<std::uint8_t>();
  if (reader.HasFailed()) {
    return false;
  }
  ApplyBaseRecord(base);
  std::copy(std::begin(identifiedBy), std::end(identifiedBy), IdentifiedBy);
  IdentifyTarget = target;
  LastRollTime = lastRollTime;
  RollInterval = rollInterval;
  RollMultiplier = rollMultiplier;
  RollsMade = rollsMade;
  MaxRollsPerPass = maxRollsPerPass;
  RollEnabled = rollEnabled;
  AutoIdentify = autoIdentify;
  IdentifiedThisPass = identifiedThisPass;
  TargetSeenThisPass.store(targetSeen, std::memory_order_relaxed);
  PendingObservers.Clear();
  RollsThisPass = 0;
  RollWaiting = 0;
  return true;
}

// --- The scanner manager's launch ---

void TKordaneScannerReverse::PrepareScan(float currentTime, const TModuleTableView &visibility,
                                         const TModuleTableView &positions) {
  const TWorldScanPass world(ScanActiveTable(&TControllerNamesManager::GetScannerControllerName),
                             visibility, positions, {});
  TWorldRollDraw draw;
  TScanPassParameters pass;
  pass.Now = currentTime;
  pass.World = &world;
  pass.Draw = &draw;
  IdentifyStep(pass);
}

void TKordaneScannerReverse::ScanReverse(const Scanner::TScannerProcessAndLaunchScanReverse &job,
                                         TKordaneScannerThreadLocalBatchContext &context) {
  std::span<const evector<TModularUnitId>> sides;
  if (job.SideUnitLists != nullptr) {
    sides = std::span<const evector<TModularUnitId>>(job.SideUnitLists->data(),
                                                     job.SideUnitLists->size());
  }
  const TWorldScanPass world(job.ScannerModules, job.VisibilityModules, job.PositionModules,
                             sides);
  TScanPassParameters pass;
  pass.Now = job.Parameters.CurrentTime;
  pass.World = &world;
  pass.Context = &context;
  ReverseScan(pass);
}

void TKordaneScannerReverse::CompleteScan(float currentTime) {
  const TWorldScanPass world(
      ScanActiveTable(&TControllerNamesManager::GetScannerControllerName),
      ScanActiveTable(&TControllerNamesManager::GetVisibilityControllerName),
      ScanActiveTable(&TControllerNamesManager::GetPositionControllerName), {});
  TScanPassParameters pass;
  pass.Now = currentTime;
  pass.World = &world;
  ApplyIdentifyCandidates(pass);
}

// --- The pass ---

void TKordaneScannerReverse::IdentifyStep(const TScanPassParameters &pass) {
  IdentifiedThisPass = 0;
  TargetSeenThisPass.store(0, std::memory_order_relaxed);
  RollsThisPass = 0;
  RollWaiting = pass.Now <= LastRollTime + RollInterval;
  if (!IdentifyTarget.IsValid()) {
    return;
  }
  IdentifiedThisPass = AutoIdentify;
  if (IdentifiedThisPass) {
    return;
  }
  const IScanPassWorld &world = *pass.World;
  const TModularUnitId self = GetUnitId();
  TVisibilityModule *targetVisibility = world.GetVisibility(IdentifyTarget);
  Vector3 targetPosition;
  Vector3 ownPosition;
  if (targetVisibility == nullptr || !world.GetPosition(IdentifyTarget, targetPosition) ||
      !world.GetPosition(self, ownPosition)) {
    return;
  }
  const float d2 = ScanSquaredPlanarDistance(ownPosition, targetPosition);
  const float r = world.MakeSightRecord(self, IdentifyTarget).Range;
  const std::int32_t side = world.GetSide(self);
  if (d2 > r * r ||
      targetVisibility->GetVisibilityLevel(side) == TVisibilityModule::kRevealed) {
    IdentifyTarget.Reset();
    return;
  }
  const float close = ShortDistancePercent() * r;
  if (d2 < close * close) {
    IdentifiedThisPass = 1;
    return;
  }
  const TKordaneVisibilityRollRule *rule = ScanRuleOf(ScannerDescriptor());
  while (rule != nullptr && RollEnabled && !AutoIdentify && !RollWaiting &&
         RollsThisPass < MaxRollsPerPass && pass.Draw != nullptr) {
    TIdentifyRollInputs inputs;
    inputs.SquaredDistance = d2;
    inputs.SightRange = r;
    inputs.RollsMade = RollsMade;
    inputs.Now = pass.Now;
    inputs.LastIdentificationTime = targetVisibility->GetLastIdentifiedTime(side);
    inputs.Multiplier = RollMultiplier;
    inputs.ExperienceBonus = world.GetIdentificationBonus(self);
    inputs.TargetMoving = world.IsMoving(IdentifyTarget);
    const TIdentifyRollResult result = rule->IdentifyRoll(inputs, *pass.Draw);
    RollsThisPass += 1;
    if (result.Succeeded()) {
      IdentifiedThisPass = 1;
      break;
    }
  }
}

void TKordaneScannerReverse::ReverseScan(const TScanPassParameters &pass) {
  const IScanPassWorld &world = *pass.World;
  TKordaneScannerThreadLocalBatchContext &context = *pass.Context;
  const TModularUnitId self = GetUnitId();
  TVisibilityModule *visibility = world.GetVisibility(self);
  Vector3 position;
  if (visibility == nullptr || !world.GetPosition(self, position)) {
    return;
  }
  const std::int32_t ownSide = world.GetSide(self);
  const float stealth = visibility->GetStealthValue();
  bool companyKnown = false;
  for (std::int32_t side = 0; side < kSideCount; ++side) {
    if (side == ownSide || world.AreSidesAllied(ownSide, side)) {
      continue;
    }
    const evector<TModularUnitId> &observers = world.GetObservers(side);
    if (observers.empty()) {
      continue;
    }
    context.Candidates.ClearKeepingStorage();
    for (TModularUnitId observer : observers) {
      TScanCandidate candidate;
      TKordaneScannerReverse *scanner = world.GetScanner(observer);
      const TScannerConfiguration *configuration = world.GetConfiguration(observer);
      // A fake's scanner is switched off: it sees nothing.
      if (scanner == nullptr || scanner->IsFake() || configuration == nullptr ||
          !world.GetPosition(observer, candidate.Position)) {
        continue;
      }
      const float d2 = ScanSquaredPlanarDistance(candidate.Position, position);
      if (d2 > configuration->GetSquaredScanRadius()) {
        continue;
      }
      candidate.Sight = world.MakeSightRecord(observer, self);
      if (d2 > candidate.Sight.Range * candidate.Sight.Range) {
        continue;
      }
      candidate.Observer = observer;
      candidate.SpotDistanceLimit = configuration->GetLimit();
      candidate.Scanner = scanner;
      if (observer == IdentifiedBy[side]) {
        candidate.Key = 0;
      } else if (scanner->IdentifyTarget == self && scanner->IdentifiedThisPass) {
        candidate.Key = 1;
      } else {
        candidate.Key = ScanDistanceKey(d2);
      }
      context.Candidates.push_back(candidate);
    }
    if (context.Candidates.empty()) {
      continue;
    }
    std::stable_sort(context.Candidates.begin(), context.Candidates.end(),
                     [](const TScanCandidate &a, const TScanCandidate &b) { return a.Key < b.Key; });
    if (!companyKnown) {
      world.GetCompanyUnits(self, context.Company);
      companyKnown = true;
    }
    // The committed levels of the company, which no worker writes during the scan; a level not
    // computed yet says nothing.
    std::int32_t companyLevel = TVisibilityModule::kInvisible;
    for (TModularUnitId member : context.Company) {
      if (const TVisibilityModule *mate = world.GetVisibility(member)) {
        const std::int32_t level = mate->GetVisibilityLevel(side);
        if (level <= TVisibilityModule::kRevealed) {
          companyLevel = std::max(companyLevel, level);
        }
      }
    }
    bool seen = false;
    TModularUnitId identifiedThrough;
    for (const TScanCandidate &candidate : context.Candidates) {
      TKordaneScannerReverse &observer = *candidate.Scanner;
      const bool targetsMe = observer.IdentifyTarget == self;
      if (seen && !targetsMe) {
        continue;
      }
      if (!world.HasLineOfSight(context, candidate.Observer, self, candidate.Sight)) {
        continue;
      }
      const float k = std::sqrt(ScanSquaredPlanarDistance(candidate.Position, position));
      if (k * stealth > candidate.SpotDistanceLimit) {
        continue;
      }
      seen = true;
      if (companyLevel == TVisibilityModule::kRevealed || world.IsIdentifiedOnSight(self)) {
        identifiedThrough = candidate.Observer;
        break;
      }
      if (targetsMe) {
        observer.TargetSeenThisPass.store(1, std::memory_order_relaxed);
        if (observer.IdentifiedThisPass) {
          identifiedThrough = candidate.Observer;
          break;
        }
      } else {
        PendingObservers.push_back(candidate.Observer);
      }
    }
    if (identifiedThrough.IsValid()) {
      IdentifiedBy[side] = identifiedThrough;
      visibility->MarkIdentified(side);
      visibility->MarkSpotted(side);
    } else if (seen) {
      visibility->MarkSpotted(side);
    }
  }
  context.Candidates.ClearKeepingStorage();
}

void TKordaneScannerReverse::ApplyIdentifyCandidates(const TScanPassParameters &pass) {
  if (TargetSeenThisPass.load(std::memory_order_relaxed) && RollsThisPass > 0) {
    RollsMade = std::uint16_t(std::min<std::uint32_t>(std::uint32_t(RollsMade) + RollsThisPass,
                                                      std::numeric_limits<std::uint16_t>::max()));
    LastRollTime = pass.Now;
  }
  if (PendingObservers.empty()) {
    return;
  }
  const IScanPassWorld &world = *pass.World;
  const TModularUnitId self = GetUnitId();
  const TVisibilityModule *visibility = world.GetVisibility(self);
  for (TModularUnitId observerId : PendingObservers) {
    TKordaneScannerReverse *observer = world.GetScanner(observerId);
    if (observer == nullptr || visibility == nullptr) {
      continue;
    }
    const std::int32_t side = world.GetSide(observerId);
    if (visibility->GetVisibilityLevel(side) != TVisibilityModule::kPawn) {
      continue;
    }
    bool free = !observer->IdentifyTarget.IsValid();
    if (!free) {
      const TVisibilityModule *current = world.GetVisibility(observer->IdentifyTarget);
      free = current != nullptr && current->IsIdentifiedThisPeriod(side);
    }
    if (free) {
      observer->IdentifyTarget = self;
      break;
    }
  }
  PendingObservers.ClearKeepingStorage();
}

} // namespace Qelvane::IA
