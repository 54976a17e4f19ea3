#include "ia/world/TargetFinder.h"

#include "ia/unit/BaseUnite.h"
#include "ia/world/GeoDBWithTimer.h"
#include "ia/world/World.h"

#include <algorithm>

namespace Qelvane::IA {
namespace {

// Candidates are compared by their identifiers, which every machine agrees on.
std::uint32_t CandidateKey(const TBaseUnite *unit) {
  return static_cast<std::uint32_t>(unit->GetObjectId());
}

void SortByIdentifier(evector<TBaseUnite *> &units) {
  std::stable_sort(units.begin(), units.end(), [](const TBaseUnite *a, const TBaseUnite *b) {
    return CandidateKey(a) < CandidateKey(b);
  });
}

} // namespace

TTargetFinder::TTargetFinder(TBaseUnite *owner, float range) : Owner(owner), Range(range) {}

TTargetFinder::~TTargetFinder() {
  for (TBaseUnite *unit : Candidates) {
    Disconnect(unit);
  }
}

void TTargetFinder::Connect(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Connect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TTargetFinder::Disconnect(TBaseUnite *unit) {
  if (TPackSignaux_BaseUnite_Manager_CPP *pack = unit->Get_PackSignaux_BaseUnite()) {
    pack->Disconnect(EPackSignaux_BaseUnite::Signal0, this);
  }
}

void TTargetFinder::RemoveAt(std::uint32_t index) {
  Disconnect(Candidates[index]);
  Candidates[index] = Candidates.back();
  Candidates.pop_back();
}

void TTargetFinder::RefreshCandidates() {
  TBaseUnite *owner = Owner.Get();
  if (owner == nullptr) {
    return;
  }
  if (!(Range > 0.0f)) {
    for (TBaseUnite *unit : Candidates) {
      Disconnect(unit);
    }
    Candidates.Clear();
    return;
  }
  evector<TBaseUnite *> old = Candidates;
  SortByIdentifier(old);
  evector<TBaseUnite *> fresh;
  const TWorld *world = TWorld::GetInstance();
  if (const TGeoDBWithTimer *geoDB = world != nullptr ? world->GetGeoDB() : nullptr) {
    const Vector3 position = owner->GetPosition3D();
    TUnitList found;
    geoDB->Find(TGeoDBWithTimer::kGridA, position.x, position.y, Range, found);
    for (TBaseUnite *unit : found) {
      if (unit != owner &&
          (unit->HasStatusFlag(kCandidateFlagA) || unit->HasStatusFlag(kCandidateFlagB)) &&
          AcceptCandidate(unit)) {
        fresh.push_back(unit);
      }
    }
  }
  SortByIdentifier(fresh);
  std::uint32_t o = 0;
  std::uint32_t n = 0;
  auto leave = [&](TBaseUnite *unit) {
    auto at = std::find(Candidates.begin(), Candidates.end(), unit);
    if (at != Candidates.end()) {
      RemoveAt(static_cast<std::uint32_t>(at - Candidates.begin()));
    }
  };
  auto join = [&](TBaseUnite *unit) {
    Candidates.push_back(unit);
    Connect(unit);
  };
  while (o < old.size() && n < fresh.size()) {
    const std::uint32_t oldKey = CandidateKey(old[o]);
    const std::uint32_t newKey = CandidateKey(fresh[n]);
    if (oldKey == newKey) {
      ++o;
      ++n;
    } else if (oldKey < newKey) {
      leave(old[o++]);
    } else {
      join(fresh[n++]);
    }
  }
  while (o < old.size()) {
    leave(old[o++]);
  }
  while (n < fresh.size()) {
    join(fresh[n++]);
  }
}

void TTargetFinder::RefreshIfDue() {
  if (RefreshInterval < 0) {
    return;
  }
  const TWorld *world = TWorld::GetInstance();
  const std::int32_t now = world != nullptr ? world->GetTimeDeterministe() : 0;
  if (LastRefreshTick < 0 || now - LastRefreshTick >= RefreshInterval) {
    RefreshCandidates();
    LastRefreshTick = now;
  }
}

void TTargetFinder::PruneKilledCandidates() {
  for (std::uint32_t i = Candidates.size(); i-- > 0;) {
    if (!Candidates[i]->IsAlive()) {
      RemoveAt(i);
    }
  }
}

const evector<TBaseUnite *> &TTargetFinder::GetCandidates() {
  RefreshIfDue();
  PruneKilledCandidates();
  return Candidates;
}

evector<TBaseUnite *> TTargetFinder::GetLiveCandidates() {
  RefreshIfDue();
  evector<TBaseUnite *> live;
  live.ReserveAtLeast(Candidates.size());
  for (TBaseUnite *unit : Candidates) {
    if (unit->IsAlive()) {
      live.push_back(unit);
    }
  }
  return live;
}

void TTargetFinder::On_Signal_0(TModularUnitInstance *unit) {
  auto at = std::find(Candidates.begin(), Candidates.end(), unit);
  if (at != Candidates.end()) {
    RemoveAt(static_cast<std::uint32_t>(at - Candidates.begin()));
  }
}

} // namespace Qelvane::IA
