// What a side's scripts and its computer player ask of its production: the buildings that make a
// kind, the pace of a computer side's production (its generation delay multiplier), whether a
// decoy building may be played, and the defence hint.
#include "ia/Team.h"

#include "ia/gameplay/BatimentDescriptor.h"
#include "ia/gameplay/UniteDescriptor.h"
#include "ia/teams/TeamLists.h"
#include "ia/teams/TeamNeighbours.h"

namespace Qelvane::IA {
namespace {

// Building types whose production a computer side's multiplier paces: headquarters and
// administrations.
constexpr std::int32_t kProductionHqType = 3;
constexpr std::int32_t kProductionAdministrationType = 5;
// The decoy types the bluff cards play, and the folded factory types they need.
constexpr std::int32_t kBluffAnyFactory = 18;
constexpr std::int32_t kBluffTankFactory = 19;
constexpr std::int32_t kBluffAirfield = 20;
constexpr std::int32_t kProductionBarracks = 8;
constexpr std::int32_t kProductionAirfield = 9;
constexpr std::int32_t kProductionTankFactory = 10;
constexpr std::int32_t kProductionAntiTankFactory = 11;
constexpr std::int32_t kProductionPrototypeFactory = 12;
constexpr std::int32_t kProductionArtilleryFactory = 13;
// The unit category of tanks ("Char").
constexpr std::int32_t kProductionTankCategory = 2;
// The weight of "no defence hint": callers use a hint's point only for a positive weight.
constexpr float kProductionNoDefenceHint = -1.0f;

const TBaseUniteList &ProductionEmptyList() {
  static const TBaseUniteList empty;
  return empty;
}

} // namespace

void TTeam::SetComputerPlayed(std::int32_t level) {
  IsIA = true;
  TTeamNeighbours::Get().AddComputerPlayer(*this, level);
}

void TTeam::SetGenerationDelayMultiplier(float value) {
  GenerationDelayMultiplier = value;
  ChangeProductionDelays(value, false);
}

void TTeam::MultiplyGenerationDelay(float factor) {
  GenerationDelayMultiplier *= factor;
  ChangeProductionDelays(factor, true);
}

void TTeam::ChangeProductionDelays(float value, bool multiply) {
  if (!IsIA) {
    return;
  }
  TTeamNeighbours &services = TTeamNeighbours::Get();
  services.ChangeComputerProductionDelay(*this, value, multiply);
  // Chosen first: a service may change the side's buildings while it is told.
  evector<TBaseUnite *> paced;
  for (std::uint32_t i = 0; i < Lists->Batiments.GetCount(); ++i) {
    TBaseUnite *building = Lists->Batiments[i];
    const std::int32_t type = GetTypeBatimentOf(building->GetUniteDescriptor());
    if (type == kProductionHqType || type == kProductionAdministrationType) {
      paced.push_back(building);
    }
  }
  for (TBaseUnite *building : paced) {
    services.ChangeBuildingProductionDelay(*building, value, multiply);
  }
}

const TBaseUniteList &TTeam::GetFactoryList(const TUniteDescriptor *kind, bool folded) const {
  if (kind == nullptr) {
    return ProductionEmptyList();
  }
  return folded ? GetBatimentListByFoldedType(kind->GetFactory())
                : GetBatimentListByType(kind->GetFactory());
}

bool TTeam::HasFactoryFor(const TUniteDescriptor *kind, bool folded) const {
  return GetFactoryList(kind, folded).GetCount() != 0;
}

TBaseUnite *TTeam::GetNearestProducer(const TUniteDescriptor *kind, const Vector3 &point,
                                      bool folded) const {
  return GetNearestUnit(GetFactoryList(kind, folded), point);
}

float TTeam::GetDefenceHint(std::int32_t, Vector3 &) const { return kProductionNoDefenceHint; }

bool TTeam::CanApplyBluffCard(std::int32_t kind) const {
  const auto holds = [this](std::int32_t folded) {
    return Lists->ByFoldedType[folded].GetCount() != 0;
  };
  switch (kind) {
  case kBluffAirfield:
    return holds(kProductionAirfield);
  case kBluffAnyFactory:
    for (std::int32_t folded = kProductionBarracks; folded <= kProductionArtilleryFactory;
         ++folded) {
      if (holds(folded)) {
        return true;
      }
    }
    return false;
  case kBluffTankFactory: {
    if (holds(kProductionTankFactory) || holds(kProductionAntiTankFactory) ||
        holds(kProductionPrototypeFactory)) {
      return true;
    }
    const evector<const TUniteDescriptor *> known =
        TTeamNeighbours::Get().GetKnownAvailableTechnologyKinds(*this);
    const auto makesTank = [&known](std::int32_t factory) {
      for (const TUniteDescriptor *unit : known) {
        if (unit != nullptr && unit->Category == kProductionTankCategory &&
            unit->GetFactory() == factory && !unit->HasFlag(TUniteDescriptor::kFlagAvion)) {
          return true;
        }
      }
      return false;
    };
    return (holds(kProductionBarracks) && makesTank(kProductionBarracks)) ||
           (holds(kProductionArtilleryFactory) && makesTank(kProductionArtilleryFactory));
  }
  default:
    return true;
  }
}

} // namespace Qelvane::IA
