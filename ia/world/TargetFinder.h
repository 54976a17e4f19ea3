// A unit's view of the units around it that may become its targets. The list is rebuilt from the
// world's geo database at the finder's own interval of ticks and otherwise kept as it is; the
// finder listens to each candidate's unit signals, so a candidate that signals its end leaves at
// once, and a candidate that dies between refreshes is never handed out. Subclasses say which
// units they accept (the automatic behaviour, the threat evaluation). Simulation thread only.
#pragma once

#include "core/memory/KillablePtr.h"
#include "core/memory/ObjectWithRefcount.h"
#include "core/runtime/Vector.h"
#include "ia/data/PackSignauxBaseUnite.h"

#include <cstdint>

namespace Qelvane::IA {

class TBaseUnite;

class TTargetFinder : public TObjectWithRefcount, public TPackSignaux_BaseUnite_Listener {
public:
  // Unit flags of the units that may be offered as candidates (either one).
  static constexpr std::uint32_t kCandidateFlagA = 24;
  static constexpr std::uint32_t kCandidateFlagB = 103;
  // Never refreshed automatically.
  static constexpr std::int32_t kNoRefresh = -1;

  // The finder of the owner, searching within the range; no automatic refresh until
  // SetRefreshInterval.
  TTargetFinder(TBaseUnite *owner, float range);
  // Stops listening to every candidate.
  ~TTargetFinder() override;
  TTargetFinder(const TTargetFinder &) = delete;
  TTargetFinder &operator=(const TTargetFinder &) = delete;

  // Whether the unit may be a candidate (asked only of units that passed the owner and flag tests).
  virtual bool AcceptCandidate(TBaseUnite *unit) = 0;

  // The owner; null once it is gone.
  TBaseUnite *GetFinderOwner() const { return Owner.Get(); }
  float GetRange() const { return Range; }
  void SetRange(float range) { Range = range; }
  std::int32_t GetRefreshInterval() const { return RefreshInterval; }
  // Ticks between automatic refreshes; negative: never.
  void SetRefreshInterval(std::int32_t ticks) { RefreshInterval = ticks; }
  std::int32_t GetLastRefreshTick() const { return LastRefreshTick; }

  // Rebuilds the candidates from the units within the range of the owner; only the units that
  // join or leave are connected or disconnected. Nothing once the owner is gone.
  void RefreshCandidates();
  // RefreshCandidates when the interval is not negative and has run out (or never ran).
  void RefreshIfDue();
  // Removes the killed candidates (last one moved into each freed place).
  void PruneKilledCandidates();
  // RefreshIfDue, PruneKilledCandidates, then the stored candidates.
  const evector<TBaseUnite *> &GetCandidates();
  // RefreshIfDue, then the stored candidates that are alive, in stored order (valid until the
  // next change of the candidates).
  evector<TBaseUnite *> GetLiveCandidates();
  // The stored candidates as they are, dead ones included.
  const evector<TBaseUnite *> &GetStoredCandidates() const { return Candidates; }

  // A candidate ended: it leaves the list.
  void On_Signal_0(TModularUnitInstance *unit) override;

private:
  void Connect(TBaseUnite *unit);
  void Disconnect(TBaseUnite *unit);
  // Removes the candidate at the index (disconnected), the last one moving into its place.
  void RemoveAt(std::uint32_t index);

  TKillablePtr<TBaseUnite> Owner;
  float Range = 0.0f;
  std::int32_t LastRefreshTick = -1;
  std::int32_t RefreshInterval = kNoRefresh;
  evector<TBaseUnite *> Candidates;
};

} // namespace Qelvane::IA
