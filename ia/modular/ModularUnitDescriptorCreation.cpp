// Creation, restoring and teardown of the modules of a unit kind's units, and the making of the
// unit object by request kind.
#include "ia/modular/ModularUnitDescriptor.h"

#include "core/files/Stream.h"
#include "ia/Team.h"
#include "ia/data/Networkable.h"
#include "ia/data/WorldDatabases.h"
#include "ia/modular/ModularUnitInstance.h"
#include "ia/modular/ModularUnitMakers.h"
#include "ia/modular/ModuleDescriptor.h"
#include "ia/modular/ModuleInstance.h"
#include "ia/modular/PlacedModule.h"
#include "ia/unit/ModularUnitDynamicParameters.h"
#include "ia/unit/UnitCreationParameters.h"

#include <cmath>

namespace Qelvane::IA {

namespace {

// The module whose place and heading a new unit starts with, unless it is restored.
const TModuleNameToken &PositionModuleName() {
  static const TModuleNameToken name("Position");
  return name;
}

// The module whose presence makes a restored base unit a corpse's unit.
const TModuleNameToken &CorpseModuleName() {
  static const TModuleNameToken name("Cadavre");
  return name;
}

// The request kinds the framework makes itself; the others go to a side hook or a maker.
constexpr std::int32_t kMakeModularUnitRegistered = 1;
constexpr std::int32_t kMakeModularUnitUnregistered = 10;
constexpr std::int32_t kMakeMaskorrUnit = 14;
constexpr std::int32_t kMakeSpawnedUnit = 15;
constexpr std::int32_t kMakeBaseUnitFromSave = 19;
constexpr std::int32_t kMakeModularUnitFromSave = 20;
// Paratroopers are made facing backwards along their drop direction.
constexpr float kHalfTurn = 3.1415927f;

// Each module of a map taken once: descriptor entries may share a name (creation inserts every
// one), so a name look-up alone could give the same instance to two entries.
class TModuleMapClaims {
public:
  explicit TModuleMapClaims(const TModuleInstanceMap &modules) : Modules(modules) {
    Claimed.Resize(modules.size(), false);
  }
  // The last unclaimed instance of that name, claimed; null when none is left.
  TModuleInstance *Claim(const TModuleNameToken &name) {
    for (std::uint32_t i = Modules.size(); i-- > 0;) {
      if (!Claimed[i] && Modules.begin()[i].first == name) {
        Claimed[i] = true;
        return Modules.begin()[i].second;
      }
    }
    return nullptr;
  }
  // Instances that no entry of the kind names (modules attached under other names), last first.
  template <class Visit> void ForEachUnclaimed(Visit &&visit) const {
    for (std::uint32_t i = Modules.size(); i-- > 0;) {
      if (!Claimed[i] && Modules.begin()[i].second != nullptr) {
        visit(Modules.begin()[i].second);
      }
    }
  }

private:
  const TModuleInstanceMap &Modules;
  evector<bool> Claimed;
};

TModularUnitInstance *SourceObjectOf(const TModularUnitDynamicParameters &request) {
  TNetworkableDatabase *database = GetWorldDatabases().Networkable;
  if (database == nullptr || request.ProducingObject == 0) {
    return nullptr;
  }
  return dynamic_cast<TModularUnitInstance *>(database->Find(request.ProducingObject));
}

TModularUnitInstance *MakeThroughMaker(EModularUnitMaker kind, TModularUnitDescriptor &descriptor,
                                       TModularUnitDynamicParameters &request,
                                       const Vector3 &position, float heading) {
  TModularUnitMaker maker = GetModularUnitMaker(kind);
  return maker != nullptr ? maker(descriptor, request, position, heading) : nullptr;
}

} // namespace

void TModularUnitDescriptor::CreateModuleInstances(const TModularUnitId &unit,
                                                   TModuleInstanceList &list,
                                                   TModularUnitDynamicParameters &request,
                                                   TUnitCreationParameters &params) const {
  for (const TModuleEntry &entry : Modules) {
    TModuleInstance *instance =
        entry.second != nullptr ? entry.second->CreateInstance(unit, request, params) : nullptr;
    list.push_back({entry.first, instance});
  }
}

void TModularUnitDescriptor::AddModuleInstances(const TModularUnitId &unit,
                                                const TModuleInstanceList &list,
                                                TModularUnitDynamicParameters &request,
                                                TUnitCreationParameters &params,
                                                bool networkable) const {
  for (std::uint32_t i = 0; i < list.size() && i < Modules.size(); ++i) {
    if (Modules[i].second == nullptr) {
      continue;
    }
    const std::int32_t value = request.GetModuleValue(&Modules[i]);
    Modules[i].second->AddInstance(unit, list[i].second, value, request, params, networkable);
  }
}

void TModularUnitDescriptor::BindModulesToUnit(TModularUnitInstance *unit,
                                               const TModuleInstanceList &list) const {
  evector<bool> bound;
  bound.Resize(list.size(), false);
  for (const TModuleEntry &entry : Modules) {
    for (std::uint32_t i = 0; i < list.size(); ++i) {
      if (!bound[i] && list[i].second != nullptr && list[i].first == entry.first) {
        bound[i] = true;
        list[i].second->SetUnit(unit);
      }
    }
  }
}

void TModularUnitDescriptor::RemoveModuleInstances(const TModularUnitId &unit,
                                                   const TModuleInstanceMap &modules,
                                                   bool networkable) const {
  TModuleMapClaims claims(modules);
  for (std::uint32_t i = Modules.size(); i-- > 0;) {
    TModuleInstance *instance = claims.Claim(Modules[i].first);
    if (Modules[i].second != nullptr) {
      Modules[i].second->RemoveInstance(unit, instance, networkable);
    } else if (instance != nullptr) {
      instance->DetachOwner();
    }
  }
  claims.ForEachUnclaimed([&](TModuleInstance *instance) {
    if (const TModuleDescriptor *own = instance->GetDescriptor()) {
      own->RemoveInstance(unit, instance, networkable);
    } else {
      instance->DetachOwner();
    }
  });
}

void TModularUnitDescriptor::DestroyModuleInstances(const TModularUnitId &unit,
                                                    const TModuleInstanceMap &modules) const {
  TModuleMapClaims claims(modules);
  auto destroy = [&unit](const TModuleDescriptor *descriptor, TModuleInstance *instance) {
    if (descriptor != nullptr) {
      descriptor->DestroyInstance(unit, instance);
    } else {
      instance->OnDiscarded();
      delete instance;
    }
  };
  for (std::uint32_t i = Modules.size(); i-- > 0;) {
    if (TModuleInstance *instance = claims.Claim(Modules[i].first)) {
      destroy(Modules[i].second.Get(), instance);
    }
  }
  claims.ForEachUnclaimed(
      [&](TModuleInstance *instance) { destroy(instance->GetDescriptor(), instance); });
}

TModularUnitInstance *TModularUnitDescriptor::Create(TModularUnitDynamicParameters &request,
                                                     TUnitCreationParameters &params,
                                                     TModularUnitId &id, bool networkable) {
  TModuleInstanceList list;
  CreateModuleInstances(id, list, request, params);
  AddModuleInstances(id, list, request, params, networkable);
  TModuleInstanceMap modules;
  for (const auto &element : list) {
    if (element.second != nullptr) {
      modules.InsertNew(element.first, element.second);
    }
  }
  return FinishCreation(request, params, id, list, modules, !request.IsRestoring(), networkable);
}

TModularUnitInstance *TModularUnitDescriptor::CreateFromCreationInfo(
    TModularUnitDynamicParameters &request, TUnitCreationParameters &params, TModularUnitId &id) {
  TStream *stream = request.SavedState;
  if (stream == nullptr) {
    return nullptr;
  }
  // The record comes from a save or a script: its count must fit in the bytes that follow it,
  // checked before anything is read or made.
  const std::uint32_t size = stream->GetSize();
  const std::uint32_t position = stream->GetPosition();
  const std::uint32_t left = position <= size ? size - position : 0;
  constexpr std::uint32_t kHeaderBytes = sizeof(std::int32_t) + sizeof(std::uint8_t);
  if (left < kHeaderBytes) {
    return nullptr;
  }
  std::int32_t count = 0;
  std::uint8_t inWorld = 0;
  stream->Read(&count, sizeof(count));
  stream->Read(&inWorld, sizeof(inWorld));
  if (count < 0 || std::uint32_t(count) > (left - kHeaderBytes) / sizeof(std::int32_t)) {
    return nullptr;
  }
  TModuleInstanceList list;
  TModuleInstanceMap modules;
  for (std::int32_t i = 0; i < count; ++i) {
    std::int32_t index = 0;
    stream->Read(&index, sizeof(index));
    const TModuleLeafEntry leaf = GetModuleEntryAt(static_cast<std::uint32_t>(index));
    if (leaf.second == nullptr) {
      continue;
    }
    // A unit holds one module of a name: a record naming one twice is damaged, and what it made
    // so far is taken back as when the unit cannot be made.
    if (modules.Find(leaf.first) != nullptr) {
      RemoveModuleInstances(id, modules, true);
      DestroyModuleInstances(id, modules);
      return nullptr;
    }
    TModuleInstance *instance = leaf.second->CreateInstanceWithDefaults(id);
    if (instance != nullptr) {
      instance->SetUnitId(id);
      modules.InsertNew(leaf.first, instance);
    }
    list.push_back({leaf.first, instance});
    const std::int32_t value = request.GetModuleValue(&leaf);
    leaf.second->AddInstance(id, instance, value, request, params, true);
  }
  return FinishCreation(request, params, id, list, modules, false, true);
}

TModularUnitInstance *TModularUnitDescriptor::FinishCreation(
    TModularUnitDynamicParameters &request, TUnitCreationParameters &params, TModularUnitId &id,
    const TModuleInstanceList &list, TModuleInstanceMap &modules, bool readPositionModule,
    bool networkable) {
  for (const auto &entry : modules) {
    if (const TModuleDescriptor *own = entry.second->GetDescriptor()) {
      own->ResolveModuleLinks(modules, *entry.second);
    }
  }
  request.Handle = id;
  request.ModuleTable = &modules;
  request.CreationParameters = &params;

  float position[3] = {request.Position[0], request.Position[1], request.Position[2]};
  float heading = std::atan2(request.Direction[0], request.Direction[1]);
  if (readPositionModule) {
    const auto *entry = modules.Find(PositionModuleName());
    const auto *placed =
        entry != nullptr ? dynamic_cast<const IPlacedModule *>(entry->second) : nullptr;
    if (placed != nullptr) {
      const Vector3 place = placed->GetPlacementPosition();
      position[0] = place.x;
      position[1] = place.y;
      position[2] = place.z;
      heading = placed->GetPlacementHeading();
    }
  }

  TModularUnitInstance *unit = CreateModularUnit(request, position, heading, networkable);
  if (unit != nullptr) {
    unit->SetId(id);
    unit->SetDescriptor(this);
    unit->SwapModules(modules);
    BindModulesToUnit(unit, list);
  } else {
    RemoveModuleInstances(id, modules, networkable);
    DestroyModuleInstances(id, modules);
  }
  request.Handle = TModularUnitId();
  request.ModuleTable = nullptr;
  request.CreationParameters = nullptr;
  return unit;
}

TModularUnitInstance *TModularUnitDescriptor::CreateModularUnit(
    TModularUnitDynamicParameters &request, const float *position, float heading, bool) {
  TTeam *side = request.Team;
  const Vector3 pos{request.Position[0], request.Position[1], request.Position[2]};
  const float h = std::atan2(request.Direction[1], request.Direction[0]);
  auto *networkableId = reinterpret_cast<std::int32_t *>(&request.CreatorValue);
  const auto flag = static_cast<std::uint8_t>(request.ClearFlags ? 1 : 0);
  const std::int32_t kind = request.CreationKind;
  auto needSide = [side](auto make) -> TModularUnitInstance * {
    return side != nullptr ? make(*side) : nullptr;
  };

  TModularUnitInstance *unit = nullptr;
  switch (kind) {
  case kMakeModularUnitRegistered:
    unit = new TModularUnitInstance(true);
    break;
  case 2:
    unit = needSide([&](TTeam &team) {
      return team.CreateUnitFromFactory(this, SourceObjectOf(request), flag, networkableId);
    });
    break;
  case 3:
    unit = needSide(
        [&](TTeam &team) { return team.CreateConstructionTruck(this, pos, h, networkableId); });
    break;
  case 4:
    unit = needSide([&](TTeam &team) {
      return team.CreateParachutiste(this, pos, h + kHalfTurn, flag, networkableId);
    });
    break;
  case 5:
    unit = needSide([&](TTeam &team) { return team.CreateDepotTruck(this, pos, h, networkableId); });
    break;
  case 6:
    unit = needSide([&](TTeam &team) { return team.CreateFakeTarget(&pos, networkableId); });
    break;
  case 7:
    unit = needSide([&](TTeam &team) { return team.CreateFakeTargetInGeoDB(&pos, networkableId); });
    break;
  case 8:
    unit = needSide([&](TTeam &team) { return team.CreateFakeTargetGhost(&pos, networkableId); });
    break;
  case 9:
    unit = needSide(
        [&](TTeam &team) { return team.CreateFakeTargetGhostInGeoDB(&pos, networkableId); });
    break;
  case kMakeModularUnitUnregistered:
    unit = new TModularUnitInstance(false);
    break;
  case 11:
    unit = MakeThroughMaker(EModularUnitMaker::Ghost, *this, request, pos, h);
    break;
  case 12:
    unit = needSide([&](TTeam &team) {
      return team.CreateBatiment(this, pos, h, SourceObjectOf(request), networkableId);
    });
    break;
  case 13:
    unit = needSide([&](TTeam &team) {
      return team.CreateUniteDefenseFromBatimentDefense(SourceObjectOf(request), networkableId);
    });
    break;
  case kMakeMaskorrUnit:
    unit = needSide([&](TTeam &team) {
      TModularUnitInstance *made = team.CreateMaskorrUnit(
          this, Vector3{position[0], position[1], position[2]}, heading, networkableId);
      if (made != nullptr) {
        made->SetTeamNumber(team.GetTeamNumber());
      }
      return made;
    });
    break;
  case kMakeSpawnedUnit:
    // Kinds with the facing flag (23) turn towards the map's navigation graph; the simulation
    // has no navigation graph yet, so every spawned unit keeps the request's heading.
    unit = needSide([&](TTeam &team) { return team.CreateSpawnedUnit(this, pos, h, networkableId); });
    break;
  case 16:
    unit = MakeThroughMaker(EModularUnitMaker::InfanterieFromPara, *this, request, pos, h);
    break;
  case 17:
    unit = MakeThroughMaker(EModularUnitMaker::Corpse, *this, request, pos, h);
    break;
  case 18:
    unit = MakeThroughMaker(EModularUnitMaker::Barycentre, *this, request, pos, h);
    break;
  case kMakeBaseUnitFromSave: {
    const auto *modules = static_cast<const TModuleInstanceMap *>(request.ModuleTable);
    if (modules != nullptr && modules->Contains(CorpseModuleName())) {
      unit = MakeThroughMaker(EModularUnitMaker::BaseUnitWithCorpse, *this, request, pos, h);
    } else {
      unit = needSide([&](TTeam &team) {
        return team.CreateUnitFromSave(this, *networkableId, &pos, h, request.Value,
                                       networkableId);
      });
    }
    break;
  }
  case kMakeModularUnitFromSave:
    unit = new TModularUnitInstance(*networkableId);
    break;
  default:
    break;
  }
  if (unit != nullptr) {
    const bool plain = kind == kMakeModularUnitRegistered || kind == kMakeModularUnitUnregistered ||
                       kind == kMakeModularUnitFromSave;
    unit->SetBaseUnitFlag(plain ? 0 : 1);
  }
  return unit;
}

} // namespace Qelvane::IA
