// The scanner of every unit in the tactical game type. Instead of listing what a unit sees, each
// scan pass asks, for every unit, which enemy observers see it, and writes the answer into the
// unit's visibility module as the marks of the current period (spotted, identified by side i).
// A seen unit becomes identified through one observer that took it as its identification target
// and won a roll (or at once: close targets, units of an identified company, units that show
// themselves). The pass runs three steps: a serial identification step (the rolls, drawn on the
// pass's thread), the reverse scan in parallel batches (each worker writes only into the unit it
// scans, its own batch context and the atomic seen byte of observers), and a serial step that
// hands new identification targets to observers. Results never depend on the number of workers:
// candidates are ordered by an integer key, and company levels are read as committed by the
// previous visibility update, which the scan never writes.
#pragma once

#include "core/runtime/Vector.h"
#include "ia/placement/Scanner.h"
#include "ia/world/KordaneScannerThreadLocalBatchContext.h"
#include "ia/world/ScannerManager.h"
#include "ia/world/SightTests.h"

#include <atomic>
#include <cstdint>

namespace Qelvane::IA {

class TKordaneScannerModuleDescriptor;
class TKordaneScannerReverse;
class TScannerConfiguration;
class TVisibilityModule;
class IIdentifyRollDraw;

// The scan's per-thread scratch is the scanner manager's context.
using Scanner::TKordaneScannerThreadLocalBatchContext;

// What the scan pass reads of the world; the scanner manager gives the world's, tests give fakes.
// Every answer may be asked from worker threads and only reads.
class IScanPassWorld {
public:
  virtual ~IScanPassWorld() = default;
  virtual TVisibilityModule *GetVisibility(TModularUnitId unit) const = 0;
  // False without position module.
  virtual bool GetPosition(TModularUnitId unit, Vector3 &position) const = 0;
  virtual TKordaneScannerReverse *GetScanner(TModularUnitId unit) const = 0;
  virtual const TScannerConfiguration *GetConfiguration(TModularUnitId unit) const = 0;
  // The unit's side (team number; -1 for none) and whether two sides are allied (or equal).
  virtual std::int32_t GetSide(TModularUnitId unit) const = 0;
  virtual bool AreSidesAllied(std::int32_t a, std::int32_t b) const = 0;
  // The side's observers in side-list order.
  virtual const evector<TModularUnitId> &GetObservers(std::int32_t side) const = 0;
  // The viewer's sight record against the target, and the line of sight between them.
  virtual TSightRecord MakeSightRecord(TModularUnitId viewer, TModularUnitId target) const = 0;
  virtual bool HasLineOfSight(TKordaneScannerThreadLocalBatchContext &context,
                              TModularUnitId viewer, TModularUnitId target,
                              const TSightRecord &record) const = 0;
  virtual void GetCompanyUnits(TModularUnitId unit, evector<TModularUnitId> &units) const = 0;
  // The unit shows itself to whoever sees it (statuses 108 and 4).
  virtual bool IsIdentifiedOnSight(TModularUnitId unit) const = 0;
  // "Chance_Identification" of the observer's experience level; whether the unit moves.
  virtual float GetIdentificationBonus(TModularUnitId observer) const = 0;
  virtual bool IsMoving(TModularUnitId unit) const = 0;
};

struct TScanPassParameters {
  // Seconds.
  float Now = 0.0f;
  const IScanPassWorld *World = nullptr;
  // The draw of the thread running the serial steps.
  IIdentifyRollDraw *Draw = nullptr;
  // The calling worker's context (the reverse scan only).
  TKordaneScannerThreadLocalBatchContext *Context = nullptr;
};

class TKordaneScannerReverse final : public TScanner, public Scanner::IScannerModule {
public:
  // Sides a unit can be seen by.
  static constexpr std::int32_t kSideCount = 32;
  // Intervals at or below this disable the rolls' pacing.
  static constexpr float kMinimumRollInterval = 0.0001f;
  // Bytes of the record after the base scanner's.
  static constexpr std::uint32_t kOwnRawBytes = 152;

  explicit TKordaneScannerReverse(const TKordaneScannerModuleDescriptor *descriptor);

  // The base, then the pacing of the rolls from the descriptor's rule.
  void SetOwner(const TModularUnitId &unit, std::int32_t value,
                TUnitCreationParameters &params) override;
  // Every reference to the removed unit becomes -1.
  void OnKillableRemoved(std::int32_t unit, std::int32_t eventKind) override;
  void WriteRawState(TSaveWriter &writer) const override;
  bool ReadRawState(TSaveReader &reader) override;

  // The scanner manager's launch: the three steps below over the battle's tables (the
  // identification step's rolls draw from the world's generator; the reverse scan uses the
  // batch context the manager hands to the calling thread).
  void PrepareScan(float currentTime, const TModuleTableView &visibility,
                   const TModuleTableView &positions) override;
  void ScanReverse(const Scanner::TScannerProcessAndLaunchScanReverse &job,
                   TKordaneScannerThreadLocalBatchContext &context) override;
  void CompleteScan(float currentTime) override;

  // The three steps of a pass (see the header comment), for this unit as observer and as target.
  void IdentifyStep(const TScanPassParameters &pass);
  void ReverseScan(const TScanPassParameters &pass);
  void ApplyIdentifyCandidates(const TScanPassParameters &pass);

  TModularUnitId GetIdentifiedBy(std::int32_t side) const {
    return side >= 0 && side < kSideCount ? IdentifiedBy[side] : TModularUnitId();
  }
  TModularUnitId GetIdentifyTarget() const { return IdentifyTarget; }
  void SetIdentifyTarget(TModularUnitId target) { IdentifyTarget = target; }
  float GetLastRollTime() const { return LastRollTime; }
  float GetRollInterval() const { return RollInterval; }
  std::uint16_t GetRollsMade() const { return RollsMade; }
  std::uint16_t GetRollsThisPass() const { return RollsThisPass; }
  bool IsRollEnabled() const { return RollEnabled != 0; }
  bool IsAutoIdentify() const { return AutoIdentify != 0; }
  bool HasIdentifiedThisPass() const { return IdentifiedThisPass != 0; }
  bool HasSeenTargetThisPass() const {
    return TargetSeenThisPass.load(std::memory_order_relaxed) != 0;
  }
  const evector<TModularUnitId> &GetPendingObservers() const { return PendingObservers; }

private:
  const TKordaneScannerModuleDescriptor *ScannerDescriptor() const;
  float ShortDistancePercent() const;

  evector<TModularUnitId> PendingObservers;
  TModularUnitId IdentifiedBy[kSideCount];
  TModularUnitId IdentifyTarget;
  float LastRollTime = 0.0f;
  float RollInterval = 0.0f;
  float RollMultiplier = 1.0f;
  std::uint16_t RollsMade = 0;
  std::uint16_t RollsThisPass = 0;
  std::uint16_t MaxRollsPerPass = 1;
  std::uint8_t RollWaiting = 0;
  std::uint8_t RollEnabled = 0;
  std::uint8_t AutoIdentify = 0;
  std::uint8_t IdentifiedThisPass = 0;
  // Stored by any worker that sees this observer's target: always the same value 1.
  std::atomic<std::uint8_t> TargetSeenThisPass{0};
};

} // namespace Qelvane::IA
